/*
 * Builds the operation objects of one NF-e component and frees them again, and holds what the base
 * operation answers by default. The operations are bound to the owner, and those that work on
 * notes or events also to the owner's collection or event batch, so they act on the same
 * documents.
 */
#include "transport/webservices/nfe_web_services.h"

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/component/kesp_nfe.h"

namespace velnor {

bool TNFeWebService::Executar() { NaoImplementado("Executar"); }

// ClassName is virtual, so the text names the concrete operation although the throw sits in the
// base.
void TNFeWebService::NaoImplementado(const std::string& operacao) const {
  throw EKespNFeException(operacao + " não implementado para: " + ClassName());
}

TWebServices::TWebServices(TKespNFe& AOwner)
    : FKespNFe(AOwner),
      FStatusServico(std::make_unique<TNFeStatusServico>(AOwner)),
      FEnviar(std::make_unique<TNFeRecepcao>(AOwner, AOwner.NotasFiscais())),
      FRetorno(std::make_unique<TNFeRetRecepcao>(AOwner, AOwner.NotasFiscais())),
      FRecibo(std::make_unique<TNFeRecibo>(AOwner, AOwner.NotasFiscais())),
      FConsulta(std::make_unique<TNFeConsulta>(AOwner, AOwner.NotasFiscais())),
      FInutilizacao(std::make_unique<TNFeInutilizacao>(AOwner)),
      FConsultaCadastro(std::make_unique<TNFeConsultaCadastro>(AOwner)),
      FEnvEvento(std::make_unique<TNFeEnvEvento>(AOwner, AOwner.EventoNFe())),
      FAdministrarCSCNFCe(std::make_unique<TAdministrarCSCNFCe>(AOwner)),
      FDistribuicaoDFe(std::make_unique<TDistribuicaoDFe>(AOwner)),
      FEnvioWebService(std::make_unique<TNFeEnvioWebService>(AOwner)) {}

// Freed in the order they were declared.
TWebServices::~TWebServices() {
  // Left to themselves, members are destroyed last to first; the explicit resets turn that round.
  // A new operation needs its own line here to keep the order.
  FStatusServico.reset();
  FEnviar.reset();
  FRetorno.reset();
  FRecibo.reset();
  FConsulta.reset();
  FInutilizacao.reset();
  FConsultaCadastro.reset();
  FEnvEvento.reset();
  FAdministrarCSCNFCe.reset();
  FDistribuicaoDFe.reset();
  FEnvioWebService.reset();
}

// The number becomes decimal text, 15 giving "15", and goes on to the text overload.
bool TWebServices::Envia(std::int64_t ALote, bool ASincrono, bool AZipado) {
  return Envia(std::to_string(ALote), ASincrono, AZipado);
}

bool TWebServices::Envia(const std::string&, bool, bool) {
  throw EKespNFeException("Envia não implementado para: TWebServices");
}

void TWebServices::Inutiliza(const std::string&, const std::string&, int, int, int, int, int) {
  throw EKespNFeException("Inutiliza não implementado para: TWebServices");
}

}  // namespace velnor
