// The service status call, and the wait before receipt queries taken from its
// answer.

#include "transport/webservices/nfe_status_servico.h"

#include "fiscal/codes/uf_table.h"
#include "nfe/dfe/answer_document.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/messages/message_io.h"
#include "nfe/messages/service_status.h"
#include "nfe/model/answer_codes.h"
#include "platform/time/clock.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/reception_time.h"

namespace velnor {

TNFeStatusServico::TNFeStatusServico(TKespNFe& AOwner) : TNFeWebService(AOwner, opStatusServico) {}

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  ClearAnswerHeader(FPConfiguracoesNFe.WebServices());
  FdhRecbto = 0;
  FTMed = 0;
  FdhRetorno = 0;
  FxObs.clear();
}

void TNFeStatusServico::DefinirServicoEAction() {
  const TGeralConfNFe& geral = FPConfiguracoesNFe.Geral();
  if (geral.VersaoDF() == ve400) {
    ServicoEAcaoV4("NFeStatusServico4", "nfeStatusServicoNF");
  } else if (FPConfiguracoesNFe.WebServices().UFCodigo() == 29 && geral.ModeloDF() == moNFe &&
             geral.VersaoDF() == ve310 && geral.FormaEmissao() == teNormal) {
    FPServico = GetSoapNamespace() + "NfeStatusServico";
    FPSoapAction = FPServico + "/NfeStatusServicoNF";
  } else {
    FPServico = GetSoapNamespace() + "NfeStatusServico2";
    FPSoapAction = FPServico;
  }
}

void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ mensagem(FPVersaoServico, kNFeNamespaceAttribute, "", true);
  mensagem.tpAmb = FPConfiguracoesNFe.WebServices().Ambiente();
  mensagem.cUF = FPConfiguracoesNFe.WebServices().UFCodigo();
  ApplyWriterOptions(mensagem.Gerador.Opcoes);
  mensagem.GerarXML();
  FPDadosMsg = mensagem.Gerador.ArquivoFormatoXML;
}

void TNFeStatusServico::SetIntegratorParameters() {
  TNFeWebService::SetIntegratorParameters();
  TKespIntegrador* integrador = KespNFe().Integrador();
  if (integrador == nullptr) return;
  integrador->SetParametro("versaoDados", TpcnVersaoDFToStr(FPConfiguracoesNFe.Geral().VersaoDF()));
  integrador->SetNomeMetodo("NfeStatusServico2Soap12");
}

std::string TNFeStatusServico::HostSVRS() {
  try {
    return HostDaURL(KespNFe().LerURLDeParamsSeHouver("NFe", "SVRS", FPConfiguracoesNFe.WebServices().Ambiente(),
                                                      TLayOutToStr(LayNfeStatusServico),
                                                      ConvertVersaoDFToNumber(FPConfiguracoesNFe.Geral().VersaoDF())));
  } catch (const std::exception&) {
    return {};
  }
}

bool TNFeStatusServico::TratarResposta() {
  FAnswer =
      AnswerDocument(FRawAnswer, FPServico, {"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});
  CheckResponseReceived();

  TRetConsStatServ resposta;
  resposta.LerXml(FAnswer);
  RequireReadableStatus(resposta.cStat);
  // The environment and state asked.
  RequireAskedEnvironment("tpAmb", resposta.cStat, FPConfiguracoesNFe.WebServices().Ambiente(), resposta.tpAmb);
  RequireAskedState(FPConfiguracoesNFe.WebServices().UFCodigo(), resposta.cUF);
  TakeAnswerHeader(resposta);
  // The SVRS address is looked up only for a time the correction could change.
  const TDateTime agora = Now();
  FdhRecbto = ReceptionTimeOutsideTolerance(resposta.dhRecbto, agora)
                  ? CorrigirRecebimentoSVRS(FPURL, HostSVRS(), resposta.dhRecbto, agora, UFCodeToAcronym(resposta.cUF))
                  : resposta.dhRecbto;
  FTMed = resposta.tMed;
  FdhRetorno = resposta.dhRetorno;
  FxObs = resposta.xObs;
  FPMsg = FHeader.xMotivo + "\r\n" + FxObs;

  TWebServicesConf& webServices = FPConfiguracoesNFe.WebServices();
  if (webServices.AjustaAguardaConsultaRet())
    webServices.SetAguardarConsultaRet(static_cast<std::uint32_t>(FTMed > 0 ? FTMed : 0) * 1000);
  return FHeader.cStat == kServiceInOperation;
}

std::string TNFeStatusServico::GetLogText() {
  return "Versão Layout: " + FHeader.versao + " \r\nAmbiente: " + TpcnTipoAmbienteToStr(FHeader.tpAmb) +
         "\r\nVersão Aplicativo: " + FHeader.verAplic + " \r\nStatus Código: " + std::to_string(FHeader.cStat) +
         "\r\nStatus Descrição: " + FHeader.xMotivo + "\r\nUF: " + UFCodeToAcronym(FHeader.cUF) +
         "\r\nRecebimento: " + DataHoraDoLog(FdhRecbto) + "\r\nTempo Médio: " + std::to_string(FTMed) +
         "\r\nRetorno: " + DataHoraDoLog(FdhRetorno) + "\r\nObservação: " + FxObs + "\r\n";
}

std::string TNFeStatusServico::GetErrorText(const std::exception&) {
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace velnor
