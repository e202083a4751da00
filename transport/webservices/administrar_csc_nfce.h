#pragma once

// Administration of a company's NFC-e security codes (admCscNFCe): query of
// the active codes, a new code, or the revocation of one.

#include <cstdint>
#include <memory>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/csc_administration.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TKespNFe& AOwner);
  ~TAdministrarCSCNFCe() override;

  void Clear() override;

  // The first 8 digits of the company's CNPJ.
  const std::string& RaizCNPJ() const { return FRaizCNPJ; }
  void SetRaizCNPJ(const std::string& value) { FRaizCNPJ = value; }
  TpcnIndOperacao indOp() const { return FindOp; }
  void SetindOp(TpcnIndOperacao value) { FindOp = value; }
  std::int32_t idCsc() const { return FIdCSC; }
  void SetidCsc(std::int32_t value) { FIdCSC = value; }
  const std::string& codigoCsc() const { return FCodigoCSC; }
  void SetcodigoCsc(const std::string& value) { FCodigoCSC = value; }
  TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *FretAdmCSCNFCe; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GetErrorText(const std::exception& E) override;

 private:
  std::string FRaizCNPJ;
  TpcnIndOperacao FindOp = ioConsultaCSC;
  std::int32_t FIdCSC = 0;
  std::string FCodigoCSC;
  std::unique_ptr<TRetAdmCSCNFCe> FretAdmCSCNFCe;
};

}  // namespace velnor
