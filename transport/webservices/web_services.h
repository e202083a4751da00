#pragma once

// The NF-e web-service operations and their container, as the NF-e component
// calls them.

#include <cstdint>
#include <memory>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "transport/webservices/administrar_csc_nfce.h"
#include "transport/webservices/distribuicao_dfe.h"
#include "transport/webservices/nfe_consulta.h"
#include "transport/webservices/nfe_consulta_cadastro.h"
#include "transport/webservices/nfe_env_evento.h"
#include "transport/webservices/nfe_envio_web_service.h"
#include "transport/webservices/nfe_inutilizacao.h"
#include "transport/webservices/nfe_recepcao.h"
#include "transport/webservices/nfe_ret_recepcao.h"
#include "transport/webservices/nfe_status_servico.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TKespNFe;

// The operations of one component, made with it and freed with it.
class TWebServices {
 public:
  // The owner's collection and event batch must already exist.
  explicit TWebServices(TKespNFe& AOwner);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  TNFeStatusServico& StatusServico() const { return *FStatusServico; }
  TNFeRecepcao& Enviar() const { return *FEnviar; }
  TNFeRetRecepcao& Retorno() const { return *FRetorno; }
  TNFeRecibo& Recibo() const { return *FRecibo; }
  TNFeConsulta& Consulta() const { return *FConsulta; }
  TNFeInutilizacao& Inutilizacao() const { return *FInutilizacao; }
  TNFeConsultaCadastro& ConsultaCadastro() const { return *FConsultaCadastro; }
  TNFeEnvEvento& EnvEvento() const { return *FEnvEvento; }
  TAdministrarCSCNFCe& AdministrarCSCNFCe() const { return *FAdministrarCSCNFCe; }
  TDistribuicaoDFe& DistribuicaoDFe() const { return *FDistribuicaoDFe; }
  TNFeEnvioWebService& EnvioWebService() const { return *FEnvioWebService; }

  // Batch authorisation, then the receipt polling when the batch was received
  // for later processing. Failures raise; true otherwise. A batch still in
  // processing after the last poll raises EBatchInProcessing with the
  // authority's reason.
  bool Envia(std::int64_t ALote, bool ASincrono = false, bool AZipado = false);
  bool Envia(const std::string& ALote, bool ASincrono = false, bool AZipado = false);
  // Voiding of a range of numbers; an invalid CNPJ or CPF, a short
  // justification and any answer but 102 raise.
  void Inutiliza(const std::string& CNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                 int Serie, int NumeroInicial, int NumeroFinal);

 private:
  // The receipt queries of a batch the authority received; a failure with no
  // answer raises EAnswerLost.
  bool PollReceipt();

  TKespNFe& FKespNFe;
  std::unique_ptr<TNFeStatusServico> FStatusServico;
  std::unique_ptr<TNFeRecepcao> FEnviar;
  std::unique_ptr<TNFeRetRecepcao> FRetorno;
  std::unique_ptr<TNFeRecibo> FRecibo;
  std::unique_ptr<TNFeConsulta> FConsulta;
  std::unique_ptr<TNFeInutilizacao> FInutilizacao;
  std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
  std::unique_ptr<TNFeEnvEvento> FEnvEvento;
  std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
  std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
  std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
};

}  // namespace velnor
