/*
 * Fills in the web service steps with what the caller set beforehand. SetSoapActionEnvio stores
 * the action for both uses, and DefinirServicoEAction later takes it as the service too.
 * DefinirDadosMsg must run before GerarVersaoDadosSoap, which writes the version read there.
 */
#include "transport/webservices/nfe_envio_web_service.h"

#include "fiscal/xml/leitor.h"
#include "nfe/dfe/answer_document.h"

namespace velnor {

TNFeEnvioWebService::TNFeEnvioWebService(TKespNFe& AOwner) : TNFeWebService(AOwner, opEnvioWebService) {
  FPStatus = stEnvioWebService;
}

void TNFeEnvioWebService::Clear() {
  TNFeWebService::Clear();
  FVersao.clear();
}

void TNFeEnvioWebService::SetSoapActionEnvio(const std::string& value) {
  FSoapActionEnvio = value;
  FPSoapAction = value;
}

void TNFeEnvioWebService::DefinirURL() { FPURL = FPURLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction() { FPServico = FSoapActionEnvio; }

void TNFeEnvioWebService::DefinirDadosMsg() {
  TLeitor leitor;
  leitor.Grupo = FXMLEnvio;
  FVersao = leitor.rAtributo("versao").AsText();
  FPDadosMsg = FXMLEnvio;
}

bool TNFeEnvioWebService::TratarResposta() {
  // No result element is named, as the service called is the caller's choice.
  FAnswer = AnswerDocument(FRawAnswer, FPServico, {});
  CheckResponseReceived();
  return true;
}

// The exception's own text is left out.
std::string TNFeEnvioWebService::GetErrorText(const std::exception&) {
  return "WebService: " + FPServico + "\r\n- Inativo ou Inoperante tente novamente.";
}

std::string TNFeEnvioWebService::GerarVersaoDadosSoap() { return "<versaoDados>" + FVersao + "</versaoDados>"; }

}  // namespace velnor
