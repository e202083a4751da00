/*
 * Turns a note into INI text and back by calling the group functions in a fixed order. When
 * writing, the groups share one IniTextWriter through WriteContext, and its text is the result.
 * When reading, the whole input is split into sections first, so the groups find theirs by name.
 */
#include "exchange/nfe_ini.h"

#include "exchange/ini_sections.h"
#include "exchange/nfe_ini_groups.h"
#include "fiscal/files/ini_text.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/kesp_exceptions.h"

namespace velnor::exchange {
std::string WriteNFeIni(const TNFe& nfe, TpcnModeloDF configuredModel, const TFormatSettings& fs) {
  if (!IsValidAccessKey(nfe.infNFe.ID))
    throw EKespNFeException(TpcnModeloDFToPrefix(configuredModel) +
                            " Inconsistente para gerar INI. Chave Inválida.");
  IniTextWriter out;
  const WriteContext ctx{out, fs};
  WriteHeader(ctx, nfe);
  CheckListSize(nfe.Det.Count(), kMaxEntries3, "Produto");
  int i = 0;
  for (const TDetCollectionItem* det : nfe.Det) WriteItem(ctx, nfe, *det, ++i);
  WriteTotalsAndTransport(ctx, nfe);
  WriteAutXML(ctx, nfe);
  WriteClosing(ctx, nfe);
  return out.Text();
}

void ReadNFeIni(TNFe& nfe, std::string_view iniTextOrFile, std::string_view versaoDF,
                int formaEmissaoCodigo, TpcnTipoAmbiente ambiente, const TFormatSettings& fs) {
  const IniSections ini(ReadIniLinesFromTextOrFile(iniTextOrFile));
  const ReadDefaults defaults{std::string(versaoDF), TpcnTipoAmbienteToStr(ambiente),
                              std::to_string(formaEmissaoCodigo)};
  const ReadContext ctx{ini, fs, defaults};
  ReadHeader(ctx, nfe);
  ReadAutXML(ctx, nfe);
  // ReadItem does its work in the condition, hence the empty body. The first number it refuses
  // ends the list, and items numbered after a gap stay unread.
  for (int i = 1; i <= kMaxEntries3 && ReadItem(ctx, nfe, i); ++i) {
  }
  ReadClosing(ctx, nfe);
}

}  // namespace velnor::exchange
