#pragma once

// The taxpayer registry query of a state (ConsCad) by one identifier: state
// registration, CNPJ or CPF.

#include <memory>
#include <string>

#include "nfe/messages/registry_query.h"
#include "platform/time/datetime.h"
#include "transport/webservices/answer_header.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TNFeConsultaCadastro : public TNFeWebService, public AnswerHeader {
 public:
  explicit TNFeConsultaCadastro(TKespNFe& AOwner);
  ~TNFeConsultaCadastro() override;

  void Clear() override;

  // The state queried; the configured one when empty.
  const std::string& UF() const { return FUF; }
  void SetUF(const std::string& value) { FUF = value; }
  // A non-empty identifier clears the two others: one is sent.
  const std::string& IE() const { return FIE; }
  void SetIE(const std::string& value);
  const std::string& CNPJ() const { return FCNPJ; }
  void SetCNPJ(const std::string& value);
  const std::string& CPF() const { return FCPF; }
  void SetCPF(const std::string& value);

  // 111 or 112: found.
  const std::string& xMotivo() const { return FHeader.xMotivo; }
  TDateTime dhCons() const { return FdhCons; }
  TRetConsCad& RetConsCad() const { return *FRetConsCad; }

 protected:
  void InitializeService() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void FinalizeService() override;
  std::string GetLogText() override;
  std::string GenerateUfSoap() override;

 private:
  // Mato Grosso's 4.00 service takes the message wrapped, under its own body element.
  bool MensagemEnvolvida() const;

  std::string FOldBodyElement;
  std::string FUF;
  std::string FIE;
  std::string FCNPJ;
  std::string FCPF;
  TDateTime FdhCons = 0;
  std::unique_ptr<TRetConsCad> FRetConsCad;
};

}  // namespace velnor
