// The web-service container: its operations made and freed, a batch sent and
// its receipt polled, a range of numbers voided.

#include "transport/webservices/web_services.h"

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/answer_lost.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/dfe/other_signature.h"
#include "nfe/model/answer_codes.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {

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

bool TWebServices::Envia(std::int64_t ALote, bool ASincrono, bool AZipado) {
  return Envia(std::to_string(ALote), ASincrono, AZipado);
}

bool TWebServices::Envia(const std::string& ALote, bool ASincrono, bool AZipado) {
  FEnviar->Clear();
  FRetorno->Clear();
  FEnviar->SetLote(ALote);
  FEnviar->SetSincrono(ASincrono);
  FEnviar->SetZipado(AZipado);
  if (!FEnviar->Executar()) FKespNFe.GerarException(FEnviar->Msg());

  // A synchronous batch (NFC-e always is) that the authority kept for later
  // processing is polled as an asynchronous one; its outcome is the send's.
  if (FEnviar->Sincrono() && (FEnviar->Recibo().empty() || FEnviar->cStat() != kBatchReceived)) return true;
  FRetorno->SetRecibo(FEnviar->Recibo());
  const bool confirmado = PollReceipt();
  if (FEnviar->Sincrono())
    FEnviar->AssumirProtocolo(FRetorno->cStat(), FRetorno->xMotivo(), FRetorno->Protocolo());
  if (confirmado) return true;
  // Still in processing after the last poll: no result, whatever a log handler does with it.
  if (FRetorno->EmProcessamento()) {
    FKespNFe.FazerLogDeErro(FRetorno->Msg());
    throw EBatchInProcessing(FRetorno->Msg(), 0);
  }
  FKespNFe.GerarException(FRetorno->Msg());
  return true;
}

bool TWebServices::PollReceipt() {
  try {
    return FRetorno->Executar();
  } catch (const EAnswerLost&) {
    throw;
  } catch (const EOtherSignatureProtocol&) {
    throw;
  } catch (const std::exception& e) {
    // The authority holds the batch: a query that got no answer, even one
    // that never left, leaves its notes' outcome unknown, never refused.
    throw EAnswerLost(e.what(), 0);
  }
}

void TWebServices::Inutiliza(const std::string& CNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                             int Serie, int NumeroInicial, int NumeroFinal) {
  const std::string digitos = KeepDigitsOnly(CNPJ);
  if (!IsValidCNPJOrCPF(digitos)) throw EKespNFeException("CNPJ: " + digitos + ", inválido.");
  TNFeInutilizacao& inutilizacao = *FInutilizacao;
  inutilizacao.SetCNPJ(digitos);
  inutilizacao.SetModelo(Modelo);
  inutilizacao.SetSerie(Serie);
  inutilizacao.SetAno(Ano);
  inutilizacao.SetNumeroInicial(NumeroInicial);
  inutilizacao.SetNumeroFinal(NumeroFinal);
  inutilizacao.SetJustificativa(AJustificativa);
  if (!inutilizacao.Executar()) FKespNFe.GerarException(inutilizacao.Msg());
}

}  // namespace velnor
