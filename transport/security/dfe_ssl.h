#pragma once

// The security facade: one crypto, one HTTP and one XML-signature back-end,
// chosen by the settings, and the certificate settings they read.

#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "transport/security/dados_certificado.h"
#include "transport/security/dfe_ssl_http_class.h"
#include "transport/security/ssl_enums.h"

namespace velnor {

// Called before signing with a copy of the document; a changed text is the
// result of Assinar and nothing else is signed.
using TDFeSSLAntesDeAssinar = std::function<void(
    std::string& ConteudoXML, std::string& docElement, std::string& infElement,
    std::string& SignatureNode, std::string& SelectionNamespaces, std::string& IdSignature)>;

inline constexpr const char* kDefaultSoapMimeType = "application/soap+xml; charset=utf-8";

class TDFeSendThread;
class TDFeSSLCryptClass;
class TDFeSSLXmlSignClass;

class TDFeSSL {
 public:
  TDFeSSL();
  virtual ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  // Defaults, sources, password and proxy emptied, base back-ends in place.
  void Clear();

  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement,
                      const std::string& infElement, const std::string& SignatureNode = "",
                      const std::string& SelectionNamespaces = "",
                      const std::string& IdSignature = "", const std::string& IdAttr = "");
  // True when Assinar, with these element names and the other names empty, last
  // gave `signedXml` and would give it again for its own text: no hook, the same
  // certificate and choices.
  bool LastSignatureHolds(const std::string& signedXml, const std::string& docElement,
                          const std::string& infElement);
  std::string Enviar(std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, std::string AMimeType = "",
                     const std::string& AAuthorizationHeader = "",
                     bool AValidateReturnCode = true);
  void HTTPMethod(const std::string& AMethod, const std::string& AURL);
  std::string HTTPGet(const std::string& AURL);
  std::string HTTPPost(const std::string& ADataToSend, const std::string& AURL);
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
               std::string& MsgErro);
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                           const std::string& infElement = "",
                           const std::string& SignatureNode = "",
                           const std::string& SelectionNamespaces = "",
                           const std::string& IdSignature = "", const std::string& IdAttr = "");

  // A null stream raises "Stream inválido".
  std::string CalcHash(std::istream* AStream, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
  std::string CalcHash(std::string_view BinaryString, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
  // Lines joined with line breaks.
  std::string CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                       TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
  std::string CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
  bool ValidarHash(std::istream* AStream, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado = false);
  bool ValidarHash(std::string_view SourceString, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado = false);
  bool ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                   std::string_view Hash, bool Assinado = false);
  // A 64-byte block for every digest.
  std::string CalcHMAC(std::string_view BinaryString, std::string_view AKey, TSSLDgst Digest);

  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();
  void DescarregarCertificado();
  void LerCertificadosStore();
  std::string SelecionarCertificado();
  virtual bool CarregarCertificadoPublico(std::string_view DadosX509Base64);
  // Raises when the document's CNPJ is invalid or of another company root.
  void ValidarCNPJCertificado(std::string_view CNPJDocumento);

  // Back-end choices; a new value replaces the back-end object.
  TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
  // xsXmlSec raises.
  void SetSSLXmlSignLib(TSSLXmlSignLib value);
  TSSLType SSLType() const { return FSSLType; }
  void SetSSLType(TSSLType value) { FSSLType = value; }
  TSSLDgst SSLDgst() const { return FSSLDgst; }
  void SetSSLDgst(TSSLDgst value) { FSSLDgst = value; }
  TSSLStoreLocation StoreLocation() const { return FStoreLocation; }
  void SetStoreLocation(TSSLStoreLocation value) { FStoreLocation = value; }
  // "My": the certificate folder of the user; an absolute path names another.
  const std::string& StoreName() const { return FStoreName; }
  void SetStoreName(std::string value) { FStoreName = std::move(value); }
  // PKCS #11 modules whose tokens join the store, paths separated by ";".
  const std::string& ModulosPKCS11() const { return FModulosPKCS11; }
  void SetModulosPKCS11(std::string value) { FModulosPKCS11 = std::move(value); }

  // The four certificate sources exclude each other.
  const std::string& ArquivoPFX() const { return FArquivoPFX; }
  void SetArquivoPFX(const std::string& value);
  const std::string& DadosPFX() const { return FDadosPFX; }
  void SetDadosPFX(const std::string& value);
  const std::string& URLPFX() const { return FURLPFX; }
  void SetURLPFX(const std::string& value);
  const std::string& NumeroSerie() const { return FNumeroSerie; }
  // Blanks removed, upper-cased.
  void SetNumeroSerie(const std::string& value);
  // Held scrambled.
  std::string Senha() const;
  void SetSenha(const std::string& value);

  const std::string& ProxyHost() const { return FProxyHost; }
  void SetProxyHost(std::string value) { FProxyHost = std::move(value); }
  const std::string& ProxyPort() const { return FProxyPort; }
  void SetProxyPort(std::string value) { FProxyPort = std::move(value); }
  const std::string& ProxyUser() const { return FProxyUser; }
  void SetProxyUser(std::string value) { FProxyUser = std::move(value); }
  const std::string& ProxyPass() const { return FProxyPass; }
  void SetProxyPass(std::string value) { FProxyPass = std::move(value); }
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int value) { FTimeOut = value; }
  bool TimeOutPorThread() const { return FTimeOutPorThread; }
  void SetTimeOutPorThread(bool value) { FTimeOutPorThread = value; }
  const std::string& NameSpaceURI() const { return FNameSpaceURI; }
  void SetNameSpaceURI(std::string value) { FNameSpaceURI = std::move(value); }
  bool UseCertificateHTTP() const { return FUseCertificateHTTP; }
  void SetUseCertificateHTTP(bool value) { FUseCertificateHTTP = value; }
  const TDFeSSLAntesDeAssinar& AntesDeAssinar() const { return FAntesDeAssinar; }
  void SetAntesDeAssinar(TDFeSSLAntesDeAssinar value) { FAntesDeAssinar = std::move(value); }

  bool CertificadoLido() const;
  TCertContext CertContextWinApi();
  std::string CertNumeroSerie();
  TDateTime CertDataVenc();
  TDateTime GetCertDataVenc() { return CertDataVenc(); }
  std::string CertCertificadora();
  std::string CertIssuerName();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TSSLTipoCertificado CertTipo();
  TDadosCertificado& DadosCertificado();
  TListaCertificados& ListaCertificados();
  TListaCertificados& GetListaCertificados() { return ListaCertificados(); }
  int HTTPResultCode() const;
  int InternalErrorCode() const;
  // Whether the last request went out a second time, on a new connection.
  bool SentAgain() const;

  TDFeSSLCryptClass& SSLCryptClass() { return *FSSLCryptClass; }
  TDFeSSLHttpClass& SSLHttpClass() { return *FSSLHttpClass; }
  TDFeSSLXmlSignClass& SSLXmlSignClass() { return *FSSLXmlSignClass; }

  // Shared by the sends of this facade and their threads.
  std::mutex& HttpSendCriticalSection() { return *FHttpSendCriticalSection; }

 private:
  std::string EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                              const std::string& ASoapAction, const std::string& AMimeType);

  std::shared_ptr<std::mutex> FHttpSendCriticalSection;
  // Sends given up after the time-out; waited for when the facade goes.
  std::vector<std::unique_ptr<TDFeSendThread>> FAbandonedSends;
  std::unique_ptr<TDFeSSLCryptClass> FSSLCryptClass;
  std::unique_ptr<TDFeSSLHttpClass> FSSLHttpClass;
  std::unique_ptr<TDFeSSLXmlSignClass> FSSLXmlSignClass;

  TSSLCryptLib FSSLCryptLib = cryNone;
  TSSLHttpLib FSSLHttpLib = httpNone;
  TSSLXmlSignLib FSSLXmlSignLib = xsNone;
  TSSLType FSSLType = LT_TLSv1_2;
  TSSLDgst FSSLDgst = dgstSHA1;
  TSSLStoreLocation FStoreLocation = slCurrentUser;
  std::string FStoreName = "My";
  std::string FModulosPKCS11;
  std::string FArquivoPFX;
  std::string FDadosPFX;
  std::string FURLPFX;
  std::string FNumeroSerie;
  std::string FSenha;       // scrambled
  std::string FChaveSenha;  // key text of the scrambling
  std::string FProxyHost, FProxyPort, FProxyUser, FProxyPass;
  int FTimeOut = 5000;
  bool FTimeOutPorThread = false;
  std::string FNameSpaceURI;
  bool FUseCertificateHTTP = true;
  TDFeSSLAntesDeAssinar FAntesDeAssinar;
  // The last signing: its text or its result signed again, with the same
  // choices and certificate, gives the same bytes.
  struct LastSigning {
    std::string choices, certificate, input, output;
  } FUltimaAssinatura;
  // The names and back-ends a signing depends on, as one text.
  std::string SigningChoices(const std::string& docElement, const std::string& infElement,
                             const std::string& SignatureNode, const std::string& SelectionNamespaces,
                             const std::string& IdSignature, const std::string& IdAttr) const;
};

}  // namespace velnor
