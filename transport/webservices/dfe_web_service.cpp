/*
 * Carries out one web-service call in a fixed order of steps that derived operations fill in.
 * Executar has the address, service and action defined, then the message built, wrapped in a SOAP
 * envelope, saved and sent, and the answer read, logged and saved. The steps share member strings,
 * so each relies on those before it: the envelope needs FPServico and FPDadosMsg, the sending
 * needs FPURL and FPEnvelopeSoap, the reading needs FRawAnswer. A failure in sending or reading
 * may be taken by the owner's log handler, and Executar then returns false instead of throwing.
 */
#include "transport/webservices/dfe_web_service.h"

#include <new>

#include "fiscal/time/time_zones.h"
#include "nfe/dfe/answer_lost.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/dfe/other_signature.h"
#include "nfe/dfe/unreadable_answer.h"
#include "platform/base/dialogs.h"
#include "platform/base/warnings.h"
#include "platform/text/base64.h"
#include "platform/text/single_line.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xml/xml_declaration.h"
#include "transport/component/kesp_dfe.h"
#include "transport/security/signature_template.h"

namespace velnor {
namespace {

// Compared in upper case, so "application/soap+xml" counts as XML whatever its casing.
bool ContainsXmlType(const std::string& mimeType) {
  return text::AsciiUpperCase(mimeType).find("XML") != std::string::npos;
}

}  // namespace

TDFeWebService::TDFeWebService(TKespDFe* AOwner) : FPDFeOwner(AOwner) {
  if (AOwner) FPConfiguracoes = &AOwner->Configuracoes();
  FPSoapVersion = "soap12";
  FPHeaderElement = "nfeCabecMsg";
  FPBodyElement = "nfeDadosMsg";
  FPSoapEnvelopeAtributtes = kSoapEnvelopeAttributes;
  FPValidateReturnCode = true;
  // Within a constructor this runs the Clear of this class, not an override; a derived class sets
  // up its own state itself. It works without an owner, since IntegratorAttached tests for one.
  Clear();
}

// The envelope, address, service and action are left as they were; the later steps of a call
// overwrite them.
void TDFeWebService::Clear() {
  FPDadosMsg.clear();
  FRawAnswer.clear();
  FAnswer = {};
  FPMsg.clear();
  if (IntegratorAttached()) FPDFeOwner->Integrador()->Clear();
}

bool TDFeWebService::IntegratorAttached() const { return FPDFeOwner && FPDFeOwner->Integrador(); }

void TDFeWebService::ApplyWriterOptions(TGeradorOpcoes& Opcoes) {
  const TGeralConf& geral = Configuracoes().Geral();
  Opcoes.FormatoAlerta = geral.FormatoAlerta();
  Opcoes.RetirarAcentos = geral.RetirarAcentos();
  Opcoes.RetirarEspacos = geral.RetirarEspacos();
  Opcoes.IdentarXML = geral.IdentarXML();
  Opcoes.QuebraLinha = Configuracoes().WebServices().QuebradeLinha();
}

void TDFeWebService::LogMessage(const std::string& Msg, bool Exibir) {
  if (Msg.empty()) return;
  bool tratado = false;
  Owner().FazerLog(Msg, tratado);
  // The dialog needs three things at once: no log handler took the message, the caller asked for
  // display, and the configuration has Visualizar on.
  if (!tratado && Exibir && Configuracoes().WebServices().Visualizar()) {
    MessageBoxRequest request;
    request.text = Msg;
    Dialogs().ShowMessage(request);
  }
}

void TDFeWebService::RaiseServiceError(const std::string& Msg, const std::exception* E) {
  Owner().GerarException(Msg, E);
}

void TDFeWebService::NotImplemented(const std::string& name) {
  RaiseServiceError(name + " não implementado para: " + ClassName());
}

// RaiseServiceError may return when a log handler takes the error, so code after it can still run.
void TDFeWebService::InitializeService() {
  Clear();
  DefinirURL();
  // If a handler takes this error the call still stops: an empty address also fails the HTTPS test
  // below, which throws in any case.
  if (FPURL.empty()) RaiseServiceError("URL não definida para: " + ClassName());
  // Notes and the certificate's signature never travel unencrypted.
  if (!text::SameTextAscii(std::string_view(FPURL).substr(0, 8), "https://")) {
    const std::string message = "Endereço do WebService sem HTTPS: " + FPURL;
    RaiseServiceError(message);
    throw EKespDFeException(message);  // also when a log handler took the error
  }
  DefinirServicoEAction();
  if (FPServico.empty()) RaiseServiceError("Servico não definido para: " + ClassName());
  if (FPSoapAction.empty()) RaiseServiceError("SoapAction não definido para: " + ClassName());
  // "*" is how an operation declares that it has no action: it passes the emptiness check above
  // and is then sent as empty.
  if (FPSoapAction == "*") FPSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() {
  FPServico.clear();
  FPSoapAction.clear();
  NotImplemented("DefinirServicoEAction");
}

void TDFeWebService::DefinirURL() { NotImplemented("DefinirURL"); }

void TDFeWebService::DefinirDadosMsg() {
  FPDadosMsg.clear();
  NotImplemented("DefinirDadosMsg");
}

void TDFeWebService::SetIntegratorParameters() {
  if (!IntegratorAttached()) return;
  TKespIntegrador& integrador = *Owner().Integrador();
  // Emptied first so that no parameter of an earlier call remains; SendRequest adds the envelope
  // itself as "dados".
  integrador.Clear();
  integrador.SetParametro("versaoDados", FPVersaoServico);
  integrador.SetParametro("cUF", std::to_string(Configuracoes().WebServices().UFCodigo()));
}

bool TDFeWebService::TratarResposta() {
  NotImplemented("TratarResposta");
  return false;
}

std::string TDFeWebService::GerarVersaoDadosSoap() {
  NotImplemented("GerarVersaoDadosSoap");
  return {};
}

std::string TDFeWebService::GenerateUfSoap() {
  return "<cUF>" + std::to_string(Configuracoes().WebServices().UFCodigo()) + "</cUF>";
}

std::string TDFeWebService::GetSoapHeaderContent() { return GenerateUfSoap() + GerarVersaoDadosSoap(); }

std::string TDFeWebService::GetSoapNamespace() const { return FPDFeOwner->GetNameSpaceURI() + "/wsdl/"; }

std::string TDFeWebService::GetFilePrefix() { return FormatDateTime("yyyymmddhhnnss", Now()); }

// With "soap12" as prefix the result is soap12:Envelope holding soap12:Header and soap12:Body. An
// empty FPHeaderElement leaves the whole Header out. FPDadosMsg goes in verbatim, so it must be
// well-formed XML without a declaration of its own.
void TDFeWebService::BuildSoapEnvelope() {
  const std::string& p = FPSoapVersion;
  const std::string xmlns = " xmlns=\"" + FPServico + "\">";
  std::string envelope = "<" + p + ":Envelope " + FPSoapEnvelopeAtributtes + ">";
  if (!FPHeaderElement.empty()) {
    envelope += "<" + p + ":Header><" + FPHeaderElement + xmlns + GetSoapHeaderContent() + "</" +
                FPHeaderElement + "></" + p + ":Header>";
  }
  // The message is long: copied once, into room made for the whole envelope.
  const std::string open = "<" + p + ":Body><" + FPBodyElement + xmlns;
  const std::string close = "</" + FPBodyElement + "></" + p + ":Body></" + p + ":Envelope>";
  envelope.reserve(envelope.size() + open.size() + FPDadosMsg.size() + close.size());
  envelope += open;
  envelope += FPDadosMsg;
  envelope += close;
  FPEnvelopeSoap = std::move(envelope);
}

void TDFeWebService::SaveFile(const std::string& suffix, const std::string& ending, const std::string& content,
                              bool contentIsUtf8) {
  // A copy of a request or an answer: nothing depends on it.
  SaveWorkingCopy([&] {
    Owner().Gravar(GetFilePrefix() + "-" + suffix + ending, content, "", contentIsUtf8, Sync::kByCaller);
  });
}

// Two independent switches: Geral().Salvar() keeps the bare message, WebServices().Salvar() the
// envelope. Signed text is passed on as already UTF-8. Executar calls this before sending, so the
// copies do not depend on the outcome of the transmission.
void TDFeWebService::SaveRequest() {
  if (FPArqEnv.empty()) return;
  if (Configuracoes().Geral().Salvar()) SaveFile(FPArqEnv, ".xml", FPDadosMsg, IsXmlSigned(FPDadosMsg));
  if (Configuracoes().WebServices().Salvar())
    SaveFile(FPArqEnv, "-soap.xml", FPEnvelopeSoap, IsXmlSigned(FPEnvelopeSoap));
}

void TDFeWebService::SaveResponse() {
  if (FPArqResp.empty()) return;
  if (Configuracoes().Geral().Salvar()) SaveFile(FPArqResp, ".xml", FAnswer.Text(), true);
  if (Configuracoes().WebServices().Salvar()) SaveFile(FPArqResp, "-soap.xml", FRawAnswer, true);
}

// Leaves the answer in FRawAnswer; FAnswer stays empty until TratarResposta reads it.
void TDFeWebService::SendRequest() {
  FAnswer = {};
  FRawAnswer.clear();

  const TCertificadosConf& certificados = Configuracoes().Certificados();
  // Without a serial number, PFX data or PFX file there is no certificate to date-check, and the
  // facade is not asked for one.
  const bool configured = !certificados.NumeroSerie().empty() || !certificados.DadosPFX().empty() ||
                          !certificados.ArquivoPFX().empty();
  if (configured && certificados.VerificarValidade()) {
    const TDateTime expiry = Owner().SSL().CertDataVenc();
    if (Now() > expiry)
      throw EKespDFeException("Data de Validade do Certificado já expirou: " + FormatDateTime("dd/mm/yyyy", expiry));
  }

  // Signed XML is kept in its UTF-8 form already.
  if ((FPMimeType.empty() || ContainsXmlType(FPMimeType)) && !FPEnvelopeSoap.empty() &&
      !IsXmlSigned(FPEnvelopeSoap))
    FPEnvelopeSoap = ConvertXmlToUtf8(FPEnvelopeSoap);

  // One pass unless the error handler sets retentar. If it sets tratado alone, the loop ends
  // normally and TratarResposta meets whatever FRawAnswer holds, often nothing.
  for (bool retentar = true; retentar;) {
    retentar = false;
    bool tratado = false;
    FAnswer = {};
    // Cleared on each pass, so a retry cannot be judged by what a failed attempt left behind.
    FRawAnswer.clear();
    int httpCode = 0;
    int internalCode = 0;
    try {
      // The owner's transmit event comes first, then an attached integrator, and the SSL facade
      // when neither is there.
      if (const TKespDFeOnTransmit& onTransmit = Owner().OnTransmit()) {
        onTransmit(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FRawAnswer, httpCode, internalCode);
        // The event reports failure through internalCode; httpCode is not judged here but is
        // passed to the error handler.
        if (internalCode != 0) throw EKespDFeException("Erro ao Transmitir");
      } else if (IntegratorAttached()) {
        TKespIntegrador& integrador = *Owner().Integrador();
        integrador.SetParametro("dados", EncodeBase64(FPEnvelopeSoap));
        integrador.Enviar(true);
        const std::vector<std::string>& lines = integrador.Respostas();
        // The answer is the seventh line, index 6. A reply of three to six lines is taken as a
        // failure whose text is the third line; a shorter one has no text to show.
        if (lines.size() < 7)
          throw EKespDFeException(lines.size() < 3 ? "Resposta do Integrador inválida" : lines[2]);
        // The payload may come encoded or plain, so it is decoded only when it looks like Base64.
        FRawAnswer = IsBase64Text(lines[6]) ? DecodeBase64(lines[6]) : lines[6];
      } else {
        TDFeSSL& ssl = Owner().SSL();
        // The facade's codes, also after a failure; a request the transport
        // posted twice is told whatever came of it.
        struct ReadCodes {
          TDFeWebService& service;
          TDFeSSL& ssl;
          int &http, &internal;
          // A destructor, because it also runs while an exception unwinds: the codes are then
          // filled in before the catch block below hands them to the error handler.
          ~ReadCodes() {
            http = ssl.HTTPResultCode();
            internal = ssl.InternalErrorCode();
            if (ssl.SentAgain()) service.TellSentAgain();
          }
        } readCodes{*this, ssl, httpCode, internalCode};
        FRawAnswer = ssl.Enviar(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FPAuthorizationHeader,
                                 FPValidateReturnCode);
      }
    } catch (const std::exception&) {
      if (const TKespDFeOnTransmitError& onError = Owner().OnTransmitError())
        onError(httpCode, internalCode, FPURL, FPEnvelopeSoap, FPSoapAction, retentar, tratado);
      // Rethrows the original exception with its type kept, since Executar chooses its handling by
      // type.
      if (!retentar && !tratado) throw;
    }
  }
}

void TDFeWebService::CheckResponseReceived() {
  // Tests the document, not the raw text: a proxy's error page, say, can leave FAnswer empty while
  // FRawAnswer holds text, which is then quoted in the message.
  if (!FAnswer.Empty()) return;
  std::string message = "Erro ao obter resposta do webservice.";
  // What the server sent, on one line.
  if (!FRawAnswer.empty()) message += "\r\n" + text::SingleLine(FRawAnswer);
  // The request went out and what came back is no answer of the service.
  throw EAnswerLost(message);
}

void TDFeWebService::TellSentAgain() noexcept {
  try {
    // Keeps what follows the last slash: a service ending in "/wsdl/CscNFCe" gives "CscNFCe".
    // Without a slash, npos + 1 wraps to 0 and the whole text is kept.
    const std::string name = FPServico.substr(FPServico.find_last_of('/') + 1);
    LogWarning("Requisição do serviço " + (name.empty() ? ClassName() : name) +
               " enviada de novo: a conexão mantida aberta fechou sem resposta e o pedido foi repetido em "
               "outra (" + FPURL + ")");
  } catch (...) {
    // Telling it must not change the exchange's outcome.
  }
}

void TDFeWebService::RequireReadableStatus(int cStat) {
  if (cStat <= 0) throw EUnreadableAnswer(kNoStatusInAnswer);
}

void TDFeWebService::SignMessage(const std::string& ConteudoXML, const std::string& docElement,
                                 const std::string& infElement, const std::string& MsgErro,
                                 const std::string& SignatureNode, const std::string& SelectionNamespaces,
                                 const std::string& IdSignature) {
  // If signing fails and a log handler takes the error, FPDadosMsg keeps its former content and
  // the method returns normally.
  try {
    FPDadosMsg = Owner().SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                       IdSignature, "");
  } catch (const std::exception& e) {
    RaiseServiceError(MsgErro + (MsgErro.empty() ? "" : "\r\n") + e.what());
  }
}

bool TDFeWebService::Executar() {
  LogMessage("Inicio " + ClassName(), false);
  // Outside the try block: an exception from here leaves without FinalizeService and without the
  // service's own error text.
  InitializeService();

  bool result = false;
  try {
    // A failure in preparing the message passes only through the outer handler: it is finalized
    // and rethrown, not reworded by GetErrorText, since the service was not yet contacted.
    DefinirDadosMsg();
    if (IntegratorAttached()) SetIntegratorParameters();
    BuildSoapEnvelope();
    SaveRequest();
    try {
      SendRequest();
      try {
        result = TratarResposta();
      } catch (...) {
        // The answer is logged and saved before the exception goes on, so that one which could not
        // be accepted can still be examined. A failure inside SendRequest skips both.
        LogMessage(GetLogText(), true);
        SaveResponse();
        throw;
      }
      LogMessage(GetLogText(), true);
      SaveResponse();
    } catch (const EOtherSignatureProtocol&) {
      // A protocol of the key for another signature: the caller settles it.
      throw;
    } catch (const EUnreadableAnswer& e) {
      // An answer came: the service's "try again" text would mislead.
      result = false;
      // The exception's own text is logged. If the handler takes it, the call ends with false;
      // otherwise the same exception goes on.
      bool tratado = false;
      Owner().FazerLog("ERRO: " + std::string(e.what()), tratado);
      if (!tratado) throw;
    } catch (const EAnswerLost& e) {
      // The service's text, and still the kind that says the request went out.
      result = false;
      try {
        RaiseServiceError(GetErrorText(e), &e);
      } catch (const EKespDFeException& raised) {
        // RaiseServiceError throws a general error with the service's text; it is turned back into
        // EAnswerLost so callers can still tell that the request may have been processed.
        throw EAnswerLost(raised.what(), 0);
      }
    } catch (const std::bad_alloc&) {
      // The process's memory, not the service: told as such by the run.
      throw;
    } catch (const std::exception& e) {
      // Reset because the failure can come after TratarResposta returned true, while logging or
      // saving the answer.
      result = false;
      RaiseServiceError(GetErrorText(e), &e);
    }
  } catch (...) {
    // Paired with the call below: once the service is initialized, FinalizeService runs exactly
    // once, whether the call throws or returns.
    FinalizeService();
    throw;
  }
  FinalizeService();
  return result;
}

}  // namespace velnor
