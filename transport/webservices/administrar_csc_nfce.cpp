// The CSC administration call: its request, and its answer read.

#include "transport/webservices/administrar_csc_nfce.h"

#include "nfe/dfe/answer_document.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/model/answer_codes.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/log_text.h"

namespace velnor {

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TKespNFe& AOwner)
    : TNFeWebService(AOwner, opAdministrarCSCNFCe), FretAdmCSCNFCe(std::make_unique<TRetAdmCSCNFCe>()) {}

TAdministrarCSCNFCe::~TAdministrarCSCNFCe() = default;

// The request fields (FRaizCNPJ, FindOp, FIdCSC, FCodigoCSC) are kept, because InitializeService
// calls Clear before DefinirDadosMsg reads them. The answer object is replaced, so a reference
// taken earlier from retAdmCSCNFCe() is no longer valid.
void TAdministrarCSCNFCe::Clear() {
  TNFeWebService::Clear();
  FretAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  // Needed beyond the address: BuildSoapEnvelope writes FPServico as the namespace of the body
  // element, and TratarResposta hands it to AnswerDocument.
  FPServico = GetSoapNamespace() + "CscNFCe";
  FPSoapAction = FPServico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe pedido;
  pedido.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente();
  pedido.raizCNPJ = FRaizCNPJ;
  pedido.indOP = FindOp;
  pedido.idCsc = FIdCSC;
  pedido.codigoCsc = FCodigoCSC;
  pedido.Versao = FPVersaoServico;
  ApplyWriterOptions(pedido.Gerador.Opcoes);
  pedido.GerarXML();
  FPDadosMsg = pedido.Gerador.ArquivoFormatoXML;
}

// The order matters: an empty document and a missing status are ruled out before the environment
// and operation are compared with those asked, so an answer to another request never reaches the
// result.
bool TAdministrarCSCNFCe::TratarResposta() {
  FAnswer = AnswerDocument(FRawAnswer, FPServico, {"cscNFCeResult", "nfeResultMsg"});
  CheckResponseReceived();
  FretAdmCSCNFCe->LerXml(FAnswer);
  RequireReadableStatus(FretAdmCSCNFCe->cStat);
  // The environment and the operation asked.
  RequireAskedEnvironment("tpAmb", FretAdmCSCNFCe->cStat, FPConfiguracoesNFe.WebServices().Ambiente(),
                          FretAdmCSCNFCe->tpAmb);
  RequireAsked("indOp", TpcnIndOperacaoToStr(FindOp), TpcnIndOperacaoToStr(FretAdmCSCNFCe->indOP));
  FPMsg = FretAdmCSCNFCe->xMotivo;
  // A status outside kCscAnswered gives false without an exception; its reason is then in FPMsg.
  return kCscAnswered.Holds(FretAdmCSCNFCe->cStat);
}

std::string TAdministrarCSCNFCe::GetLogText() {
  // Executar also asks for this text after TratarResposta has thrown, so the fields may still be
  // those of a fresh answer object.
  const TRetAdmCSCNFCe& resposta = *FretAdmCSCNFCe;
  return LogText({{kLogVersaoLayout, resposta.versao},
                  {kLogAmbiente, TpcnTipoAmbienteToStr(resposta.tpAmb)},
                  {kLogStatusCodigo, std::to_string(resposta.cStat)},
                  {kLogStatusDescricao, resposta.xMotivo}});
}

std::string TAdministrarCSCNFCe::GetErrorText(const std::exception&) {
  return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace velnor
