#pragma once

// The base of every web-service operation: one call in a fixed order of steps,
// with the SOAP 1.2 envelope, the saved request and response files and the
// transmission through the owner's facade (or its transmit event, or an
// attached integrator). The operations supply address, service, action,
// message and the reading of the answer.

#include <exception>
#include <string>

#include "fiscal/xml/gerador.h"
#include "platform/xml/indexed_xml.h"

namespace velnor {

class TKespDFe;
class TConfiguracoes;

class TDFeWebService {
 public:
  inline static const std::string kSoapEnvelopeAttributes =
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";

  // The owner may be none; then the configuration is none too.
  explicit TDFeWebService(TKespDFe* AOwner);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  virtual std::string ClassName() const { return "TDFeWebService"; }

  // Empties the message, the answers and the summary.
  virtual void Clear();
  // One call; the result of TratarResposta, or false when a failure was handled
  // by the owner's log event instead of being raised.
  virtual bool Executar();
  // The writer settings of the configuration; also sets the shared time zone.
  void ApplyWriterOptions(TGeradorOpcoes& Opcoes);
  bool IntegratorAttached() const;

  const std::string& SoapVersion() const { return FPSoapVersion; }
  const std::string& HeaderElement() const { return FPHeaderElement; }
  void SetHeaderElement(const std::string& value) { FPHeaderElement = value; }
  const std::string& BodyElement() const { return FPBodyElement; }
  const std::string& DadosMsg() const { return FPDadosMsg; }
  const std::string& EnvelopeSoap() const { return FPEnvelopeSoap; }
  const std::string& RetornoWS() const { return FRawAnswer; }
  // The answer's document as read (its plain form).
  const std::string& RetWS() const { return FAnswer.Text(); }
  const std::string& Msg() const { return FPMsg; }
  const std::string& URL() const { return FPURL; }
  const std::string& VersaoServico() const { return FPVersaoServico; }
  const std::string& Servico() const { return FPServico; }
  const std::string& SoapAction() const { return FPSoapAction; }
  const std::string& MimeType() const { return FPMimeType; }
  const std::string& ArqEnv() const { return FPArqEnv; }
  const std::string& ArqResp() const { return FPArqResp; }
  bool ValidateReturnCode() const { return FPValidateReturnCode; }

 protected:
  virtual void LogMessage(const std::string& Msg, bool Exibir);
  // Through the owner's GerarException: raises unless its log event handled it.
  virtual void RaiseServiceError(const std::string& Msg, const std::exception* E = nullptr);
  virtual void InitializeService();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void SetIntegratorParameters();
  virtual void BuildSoapEnvelope();
  virtual void SaveRequest();
  virtual void SendRequest();
  virtual bool TratarResposta();
  virtual void SaveResponse();
  virtual void FinalizeService() {}

  // Raises EAnswerLost "Erro ao obter resposta do webservice." when RetWS is empty.
  void CheckResponseReceived();
  // The warning that the transport posted the request a second time.
  void TellSentAgain() noexcept;
  // An answer read without a status code (cStat) holds no NF-e answer the
  // reader found (its elements in another namespace, say): EUnreadableAnswer,
  // never a status 0 taken for an answer.
  static void RequireReadableStatus(int cStat);
  std::string GetSoapNamespace() const;
  void SignMessage(const std::string& ConteudoXML, const std::string& docElement,
                   const std::string& infElement, const std::string& MsgErro,
                   const std::string& SignatureNode = "", const std::string& SelectionNamespaces = "",
                   const std::string& IdSignature = "");
  virtual std::string GetLogText() { return {}; }
  virtual std::string GetErrorText(const std::exception&) { return {}; }
  std::string GetSoapHeaderContent();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string GenerateUfSoap();
  // The local time as "yyyymmddhhnnss".
  virtual std::string GetFilePrefix();

  TKespDFe& Owner() const { return *FPDFeOwner; }
  TConfiguracoes& Configuracoes() const { return *FPConfiguracoes; }
  // "<name> não implementado para: <class>", through RaiseServiceError.
  void NotImplemented(const std::string& name);
  // One saved file, when its suffix is set.
  void SaveFile(const std::string& suffix, const std::string& ending, const std::string& content,
                bool contentIsUtf8);

  std::string FPSoapVersion;
  std::string FPSoapEnvelopeAtributtes;
  std::string FPHeaderElement;
  std::string FPBodyElement;
  std::string FPCabMsg;
  std::string FPDadosMsg;
  std::string FPEnvelopeSoap;
  // The answer as received.
  std::string FRawAnswer;
  // The answer's document read once (AnswerDocument): what its readers take.
  xml::IndexedXml FAnswer;
  std::string FPMsg;
  std::string FPURL;
  std::string FPVersaoServico;
  TConfiguracoes* FPConfiguracoes = nullptr;
  TKespDFe* FPDFeOwner = nullptr;
  std::string FPArqEnv;
  std::string FPArqResp;
  std::string FPServico;
  std::string FPSoapAction;
  std::string FPMimeType;
  std::string FPAuthorizationHeader;
  bool FPValidateReturnCode = true;
};

}  // namespace velnor
