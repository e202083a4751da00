#pragma once

// General settings of the NF-e component: model, layout version, the NFC-e
// security code and the writer's switches.

#include <string>

#include "fiscal/codes/enums_without_codes.h"
#include "nfe/model/nfe_codes.h"
#include "transport/settings/geral_conf.h"

namespace velnor {

class TGeralConfNFe : public TGeralConf {
 public:
  explicit TGeralConfNFe(TConfiguracoes& configuracoes) : TGeralConf(configuracoes) {}

  TpcnModeloDF ModeloDF() const { return FModeloDF; }
  void SetModeloDF(TpcnModeloDF value);
  // 55 or 65.
  int ModeloDFCodigo() const { return FModeloDFCodigo; }
  TpcnVersaoDF VersaoDF() const { return FVersaoDF; }
  void SetVersaoDF(TpcnVersaoDF value) { FVersaoDF = value; }
  bool AtualizarXMLCancelado() const { return FAtualizarXMLCancelado; }
  void SetAtualizarXMLCancelado(bool value) { FAtualizarXMLCancelado = value; }
  // Always six digits: "12" reads "000012", "1234567" reads "123456", a text
  // that is no number reads "000000".
  const std::string& IdCSC() const { return FIdCSC; }
  void SetIdCSC(const std::string& value);
  // Trimmed.
  const std::string& CSC() const { return FCSC; }
  void SetCSC(const std::string& value);
  TpcnVersaoQrCode VersaoQRCode() const { return FVersaoQRCode; }
  void SetVersaoQRCode(TpcnVersaoQrCode value) { FVersaoQRCode = value; }
  bool CamposFatObrigatorios() const { return FCamposFatObrigatorios; }
  void SetCamposFatObrigatorios(bool value) { FCamposFatObrigatorios = value; }
  TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return FForcarGerarTagRejeicao938; }
  void SetForcarGerarTagRejeicao938(TForcarGeracaoTag value) { FForcarGerarTagRejeicao938 = value; }
  TForcarGeracaoTag ForcarGerarTagRejeicao906() const { return FForcarGerarTagRejeicao906; }
  void SetForcarGerarTagRejeicao906(TForcarGeracaoTag value) { FForcarGerarTagRejeicao906 = value; }

  // The NF-e settings are copied too when the source is an NF-e group.
  void Assign(const TGeralConf& source) override;

 protected:
  // The general keys, then the NF-e ones.
  std::vector<IniKey> IniKeys() override;

 private:

  TpcnModeloDF FModeloDF = moNFe;
  int FModeloDFCodigo = 55;
  TpcnVersaoDF FVersaoDF = ve400;
  bool FAtualizarXMLCancelado = false;
  std::string FIdCSC;
  std::string FCSC;
  TpcnVersaoQrCode FVersaoQRCode = veqr200;
  bool FCamposFatObrigatorios = true;
  TForcarGeracaoTag FForcarGerarTagRejeicao938 = fgtNunca;
  TForcarGeracaoTag FForcarGerarTagRejeicao906 = fgtNunca;
};

}  // namespace velnor
