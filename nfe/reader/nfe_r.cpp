/*
 * Runs one reading: takes Id and versao from infNFe, then calls the four stages in order. That
 * order matters, because later stages choose fields by the version and the item taxes use the
 * header's tpNF.
 */
#include "nfe/reader/nfe_r.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "fiscal/base/kesp_exception.h"
#include "nfe/reader/group_readers.h"
#include "platform/base/format_settings.h"
#include "platform/numbers/number_format.h"

namespace velnor {
namespace {

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "4.00" or "4,00"; false for anything else.
bool TryParseVersion(std::string text, double& out) {
  std::replace(text.begin(), text.end(), ',', '.');
  return !text.empty() && TryTextToFloat(text, out, TFormatSettings::Invariant());
}

}  // namespace

bool TNFeR::LerXml() {
  // The quote used for versao is taken as that of the whole document; ReadItems needs it to find
  // nItem.
  const char quote = Leitor.Arquivo.find("versao=\"") != std::string::npos ? '"' : '\'';
  {
    const DocumentAsGroup document(Leitor);
    NFe.infNFe.ID = Leitor.rAtributo("Id=", "infNFe").AsText();
    // One digit is enough: "NFe" is refused, "NFe35" passes.
    if (!HasDigit(NFe.infNFe.ID)) throw EKespException("Não encontrei o atributo: Id");

    double versao = 0;
    if (!TryParseVersion(Leitor.rAtributo("versao=", "infNFe").AsText(), versao))
      throw EKespException("Não encontrei o atributo: versao");
    NFe.infNFe.SetVersao(versao);
  }

  // The document is moved out and back while its items are read, never written.
  const TLeitor::ArquivoKept kept(Leitor);
  const FieldReader reader(Leitor);
  ReadHeaderGroups(reader, NFe);
  ReadItems(reader, NFe, quote);
  ReadTotalsTransportPayment(reader, NFe);
  ReadClosingGroups(reader, NFe);
  return true;
}

}  // namespace velnor
