/*
 * Adds the NF-e settings to the general group, extending both its copying and its INI table. The
 * setters normalise what they store: the model carries its numeric code along, the CSC identifier
 * is zero-padded and the CSC is trimmed. Copying and INI loading go through these setters, so the
 * same rules hold on each path.
 */
#include "transport/settings/geral_conf_nfe.h"

#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "transport/settings/configuracoes.h"

namespace velnor {

// Sets the enumeration and its numeric code together, since ModeloDFCodigo only returns the stored
// number.
void TGeralConfNFe::SetModeloDF(TpcnModeloDF value) {
  FModeloDF = value;
  FModeloDFCodigo = StrToIntDef(TpcnModeloDFToStr(value), 0);
}

void TGeralConfNFe::SetIdCSC(const std::string& value) {
  // Also lets an identifier that was never set stay empty when empty text comes in, as when an INI
  // without the key is read; the padding below would make it "000000".
  if (value == FIdCSC) return;
  FIdCSC = IntToZeroPaddedStr(StrToIntDef(value, 0), 6);
}

void TGeralConfNFe::SetCSC(const std::string& value) {
  if (value == FCSC) return;
  FCSC = text::Trim(value);
}

void TGeralConfNFe::Assign(const TGeralConf& source) {
  TGeralConf::Assign(source);
  // A plain general group is a valid source: its common settings are already copied, and the NF-e
  // ones here stay as they are.
  const auto* nfe = dynamic_cast<const TGeralConfNFe*>(&source);
  if (!nfe) return;
  SetModeloDF(nfe->ModeloDF());
  SetVersaoDF(nfe->VersaoDF());
  SetAtualizarXMLCancelado(nfe->AtualizarXMLCancelado());
  SetIdCSC(nfe->IdCSC());
  SetCSC(nfe->CSC());
  SetVersaoQRCode(nfe->VersaoQRCode());
  SetCamposFatObrigatorios(nfe->CamposFatObrigatorios());
  SetForcarGerarTagRejeicao938(nfe->ForcarGerarTagRejeicao938());
  SetForcarGerarTagRejeicao906(nfe->ForcarGerarTagRejeicao906());
}

std::vector<IniKey> TGeralConfNFe::IniKeys() {
  using G = TGeralConfNFe;
  G& g = *this;
  std::vector<IniKey> keys = TGeralConf::IniKeys();
  // ModeloDF is saved as the enumeration's ordinal, not as 55 or 65. ForcarGerarTagRejeicao938 is
  // saved under "TagNT2018005", so search for that name in INI files.
  keys.insert(keys.end(), {
      TextKey("", "IdCSC", g, &G::IdCSC, &G::SetIdCSC),
      TextKey("", "CSC", g, &G::CSC, &G::SetCSC),
      IntKey("", "ModeloDF", g, &G::ModeloDF, &G::SetModeloDF, moNFCe + 1),
      IntKey("", "VersaoDF", g, &G::VersaoDF, &G::SetVersaoDF, ve400 + 1),
      BoolKey("", "AtualizarXMLCancelado", g, &G::AtualizarXMLCancelado, &G::SetAtualizarXMLCancelado),
      IntKey("", "VersaoQRCode", g, &G::VersaoQRCode, &G::SetVersaoQRCode, veqr200 + 1),
      BoolKey("", "CamposFatObrigatorios", g, &G::CamposFatObrigatorios, &G::SetCamposFatObrigatorios),
      IntKey("", "TagNT2018005", g, &G::ForcarGerarTagRejeicao938, &G::SetForcarGerarTagRejeicao938,
             fgtSempre + 1),
      IntKey("", "ForcarGerarTagRejeicao906", g, &G::ForcarGerarTagRejeicao906,
             &G::SetForcarGerarTagRejeicao906, fgtSempre + 1),
  });
  return keys;
}

}  // namespace velnor
