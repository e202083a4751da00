/*
 * The facade that holds the certificate settings and passes work to three replaceable back-ends:
 * cryptography, HTTP and XML signing. The setters of certificate sources and password unload the
 * current certificate, so the next use loads the new one. Assinar remembers its last result and
 * reuses it while text, choices and certificate match. Enviar sends either directly under the
 * shared send section or through a TDFeSendThread with a deadline, and threads that outlast it are
 * parked until they finish. Hash and HMAC calls are reduced to bytes here before a digest is run.
 */
#include "transport/security/dfe_ssl.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "fiscal/validators/kesp_validador.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/text/base64.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/text/xor_scramble.h"
#include "platform/time/clock.h"
#include "transport/security/back_end_factories.h"
#include "transport/security/byte_text.h"
#include "transport/security/dfe_send_thread.h"
#include "transport/security/dfe_ssl_crypt_class.h"
#include "transport/security/dfe_ssl_xml_sign_class.h"
#include "transport/security/evp_digest.h"

namespace velnor {

namespace {

// Returns the first "<?" through its "?>", both included, or an empty string when either is
// missing.
std::string XmlDeclaration(const std::string& xml) {
  const std::size_t start = xml.find("<?");
  if (start == std::string::npos) return {};
  const std::size_t end = xml.find("?>", start);
  if (end == std::string::npos) return {};
  return xml.substr(start, end + 2 - start);
}

bool DeclaresUtf8(const std::string& xml) {
  const std::string head = text::LowerCase(std::string_view(xml).substr(0, 50));
  const std::size_t encoding = head.find("encoding");
  return encoding != std::string::npos && head.find("utf-8", encoding) != std::string::npos;
}

std::string Output(const std::string& bytes, TSSLHashOutput mode) {
  switch (mode) {
    case outHexa:
      return HexUpper(bytes);
    case outBase64:
      return text::Trim(EncodeBase64(bytes));
    case outBinary:
      break;
  }
  return bytes;
}

// Every line gets a CRLF, the last one too: "a" and "b" become the six bytes "a\r\nb\r\n".
// CalcHash and ValidarHash both join this way, so their digests agree.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

// `text` is `signedText` with its last signature element written in any form
// (empty elements closed in their start tag, say): signed, both give the same bytes.
bool SameButForLastSignature(std::string_view text, std::string_view signedText) {
  constexpr std::string_view kEnd = "</Signature>";
  const size_t start = signedText.rfind("<Signature ");
  const size_t end = start == std::string_view::npos ? start : signedText.find(kEnd, start);
  if (end == std::string_view::npos) return false;
  const std::string_view head = signedText.substr(0, start);
  const std::string_view tail = signedText.substr(end + kEnd.size());
  // The size test comes first: head and tail could otherwise match overlapping parts of a short
  // text, and the subtraction below would wrap around.
  if (text.size() < head.size() + tail.size() || !text.starts_with(head) || !text.ends_with(tail)) return false;
  const std::string_view element = text.substr(head.size(), text.size() - head.size() - tail.size());
  const std::string_view startTag = signedText.substr(start, signedText.find('>', start) + 1 - start);
  // The element must open with the same start tag, hold no second signature start and have its
  // first end tag at its very end, so it is exactly one signature. The start tag has at least 12
  // characters, as many as the end tag, so the last subtraction cannot go below zero.
  return element.starts_with(startTag) && element.find("<Signature ", 1) == std::string_view::npos &&
         element.find("<Signature>") == std::string_view::npos &&
         element.find(kEnd) == element.size() - kEnd.size();
}

}  // namespace

// The back-end pointers are empty until Clear fills them, so a new facade already has its three
// default back-ends.
TDFeSSL::TDFeSSL() : FHttpSendCriticalSection(std::make_shared<std::mutex>()) { Clear(); }

TDFeSSL::~TDFeSSL() {
  // All are told to stop before any is waited for, so they wind down together; clear() then joins
  // them one by one. This must come before the members go, as their back-ends were created with a
  // reference to this facade.
  for (auto& thread : FAbandonedSends) thread->Abort();
  FAbandonedSends.clear();
  if (FSSLCryptClass) FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::Clear() {
  FSSLType = LT_TLSv1_2;
  FSSLDgst = dgstSHA1;
  FStoreLocation = slCurrentUser;
  FStoreName = "My";
  FModulosPKCS11.clear();
  FArquivoPFX.clear();
  FDadosPFX.clear();
  FURLPFX.clear();
  FNumeroSerie.clear();
  FSenha.clear();
  FChaveSenha.clear();
  FProxyHost.clear();
  FProxyPort.clear();
  FProxyUser.clear();
  FProxyPass.clear();
  FTimeOut = 5000;
  FTimeOutPorThread = false;
  FNameSpaceURI.clear();
  FUseCertificateHTTP = true;
  FAntesDeAssinar = nullptr;
  FUltimaAssinatura = {};
  FSSLCryptLib = cryNone;
  FSSLHttpLib = httpNone;
  FSSLXmlSignLib = xsNone;
  // The old crypt back-end is destroyed before its successor is created, so its certificate is
  // unloaded first.
  FSSLCryptClass.reset();
  FSSLCryptClass = NewCryptClass(*this, cryNone);
  FSSLHttpClass = NewHttpClass(*this, httpNone);
  FSSLXmlSignClass = NewXmlSignClass(*this, xsNone);
}

// The choice is recorded last, so if creation throws, FSSLCryptLib still has the old value and
// asking for the new one again is not taken for a repeat.
void TDFeSSL::SetSSLCryptLib(TSSLCryptLib value) {
  if (value == FSSLCryptLib) return;
  FSSLCryptClass.reset();  // unloads its certificate as it goes
  FSSLCryptClass = NewCryptClass(*this, value);
  FSSLCryptLib = value;
}

void TDFeSSL::SetSSLHttpLib(TSSLHttpLib value) {
  if (value == FSSLHttpLib) return;
  FSSLHttpClass.reset();
  FSSLHttpClass = NewHttpClass(*this, value);
  FSSLHttpLib = value;
}

void TDFeSSL::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (value == FSSLXmlSignLib) return;
  if (value == xsXmlSec) {
    // The previous back-end stays, so the facade never goes without one.
    throw EKespDFeException(
        "Suporte a \"xsXmlSec\" foi desativado por compilação. "
        "Verifique as diretivas \"DFE_SEM_OPENSSL\" e \"DFE_SEM_XMLSEC\"");
  }
  FSSLXmlSignClass.reset();
  FSSLXmlSignClass = NewXmlSignClass(*this, value);
  FSSLXmlSignLib = value;
}

// A new path replaces the PFX bytes and the serial number and unloads the certificate. FURLPFX is
// left as it is, and SetURLPFX likewise leaves the path, so those two can stand together. An empty
// value just forgets the path: the other sources and the loaded certificate stay.
void TDFeSSL::SetArquivoPFX(const std::string& value) {
  if (value == FArquivoPFX) return;
  FArquivoPFX = value;
  if (value.empty()) return;
  FNumeroSerie.clear();
  FDadosPFX.clear();
  DescarregarCertificado();
}

// Bytes exclude every other source, so path, address and serial number are all dropped. Setting
// the same bytes again keeps the loaded certificate.
void TDFeSSL::SetDadosPFX(const std::string& value) {
  if (value == FDadosPFX) return;
  FDadosPFX = value;
  if (value.empty()) return;
  FArquivoPFX.clear();
  FURLPFX.clear();
  FNumeroSerie.clear();
  DescarregarCertificado();
}

void TDFeSSL::SetURLPFX(const std::string& value) {
  if (value == FURLPFX) return;
  FURLPFX = value;
  if (value.empty()) return;
  FNumeroSerie.clear();
  FDadosPFX.clear();
  DescarregarCertificado();
}

void TDFeSSL::SetNumeroSerie(const std::string& value) {
  // Spaces go and letters become upper case before the comparison, so "0a 1b" and "0A1B" count as
  // the same serial and do not cause an unload.
  std::string serial;
  for (char c : value)
    if (c != ' ') serial += c;
  serial = text::Trim(text::AsciiUpperCase(serial));
  if (serial == FNumeroSerie) return;
  FNumeroSerie = serial;
  if (serial.empty()) return;
  FArquivoPFX.clear();
  FDadosPFX.clear();
  FURLPFX.clear();
  DescarregarCertificado();
}

// Scrambling twice with the same key gives the text back, so one function serves both for storing
// and for reading.
std::string TDFeSSL::Senha() const { return XorScrambleWithKey(FSenha, FChaveSenha); }

void TDFeSSL::SetSenha(const std::string& value) {
  // The new value is scrambled with the present key and compared in that form; an equal password
  // keeps the certificate loaded. The empty key of a cleared facade skips this test, so even an
  // empty password is stored the first time.
  if (!FChaveSenha.empty() && XorScrambleWithKey(value, FChaveSenha) == FSenha) return;
  // Each changed password gets a fresh key from the time of day, nine digits from hours to
  // milliseconds. Key and password must change together, or Senha would return garbage.
  FChaveSenha = FormatDateTime("hhnnsszzz", Now());
  FSenha = XorScrambleWithKey(value, FChaveSenha);
  DescarregarCertificado();
}

std::string TDFeSSL::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                             const std::string& infElement, const std::string& SignatureNode,
                             const std::string& SelectionNamespaces,
                             const std::string& IdSignature, const std::string& IdAttr) {
  // Kept when the input declares UTF-8, so that it can be put back after signing; otherwise the
  // back-end's own heading stands.
  const std::string declaration = DeclaresUtf8(ConteudoXML) ? XmlDeclaration(ConteudoXML) : "";
  if (FAntesDeAssinar) {
    // The hook works on copies. If it changes the XML, that text is returned at once as the
    // finished result, without going through the signing back-end.
    std::string xml = ConteudoXML, doc = docElement, inf = infElement, node = SignatureNode,
                namespaces = SelectionNamespaces, id = IdSignature;
    FAntesDeAssinar(xml, doc, inf, node, namespaces, id);
    if (xml != ConteudoXML) return xml;
  }
  // Signing is deterministic: the same text under the same certificate and
  // choices is not signed twice.
  std::string choices = SigningChoices(docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr);
  LastSigning& last = FUltimaAssinatura;
  // With a hook set, nothing is reused or remembered.
  const bool useLast = !FAntesDeAssinar;
  // A hit needs the same choices and certificate, and a text equal to the last input or to the
  // last output apart from its signature. The second case covers signing an already signed
  // document again.
  if (useLast && !last.output.empty() && last.choices == choices &&
      (ConteudoXML == last.input || SameButForLastSignature(ConteudoXML, last.output)) &&
      last.certificate == DadosCertificado().DERBase64())
    return last.output;
  // Forgotten before signing, so an exception below leaves no old result behind.
  last = {};

  std::string result = FSSLXmlSignClass->Assinar(ConteudoXML, docElement, infElement,
                                                 SignatureNode, SelectionNamespaces,
                                                 IdSignature, IdAttr);
  if (!declaration.empty()) {
    // A missing declaration is put in front and a different one is replaced, so the result opens
    // with the declaration the caller wrote.
    const std::string own = XmlDeclaration(result);
    if (own.empty())
      result = declaration + result;
    else if (own != declaration)
      result.replace(result.find(own), own.size(), declaration);
  }
  // Without certificate data there is nothing to match later, and two empty values would compare
  // as equal, so such a result is not remembered.
  if (useLast && !DadosCertificado().DERBase64().empty())
    last = {std::move(choices), DadosCertificado().DERBase64(), ConteudoXML, result};
  return result;
}

// Answers from memory, without any cryptography: true when this exact text is the last output,
// signed with the same elements, the other names left empty, and the same certificate still
// current. False means unknown rather than invalid.
bool TDFeSSL::LastSignatureHolds(const std::string& signedXml, const std::string& docElement,
                                 const std::string& infElement) {
  const LastSigning& last = FUltimaAssinatura;
  return !FAntesDeAssinar && !last.output.empty() && last.output == signedXml &&
         last.choices == SigningChoices(docElement, infElement, "", "", "", "") &&
         last.certificate == DadosCertificado().DERBase64();
}

std::string TDFeSSL::SigningChoices(const std::string& docElement, const std::string& infElement,
                                    const std::string& SignatureNode, const std::string& SelectionNamespaces,
                                    const std::string& IdSignature, const std::string& IdAttr) const {
  // A zero byte after each name keeps the borders apart: "ab" with "c" would otherwise give the
  // same key as "a" with "bc". Digest and back-end choices follow as one byte each, so changing
  // them also ends reuse.
  std::string choices = docElement + '\0' + infElement + '\0' + SignatureNode + '\0' + SelectionNamespaces +
                        '\0' + IdSignature + '\0' + IdAttr + '\0';
  choices += {static_cast<char>(FSSLDgst), static_cast<char>(FSSLXmlSignLib), static_cast<char>(FSSLCryptLib)};
  return choices;
}

std::string TDFeSSL::Enviar(std::string& ConteudoXML, const std::string& AURL,
                            const std::string& ASoapAction, std::string AMimeType,
                            const std::string& AAuthorizationHeader, bool AValidateReturnCode) {
  // Loaded before the request is handed on, so a certificate problem is raised to the caller here
  // and not inside the exchange or on the worker thread.
  if (FUseCertificateHTTP) CarregarCertificadoSeNecessario();
  if (AMimeType.empty()) AMimeType = kDefaultSoapMimeType;
  // Leaves before the lock is taken, because the worker locks the same section; holding it here
  // would block the worker until the deadline.
  if (FTimeOutPorThread) return EnviarPorThread(ConteudoXML, AURL, ASoapAction, AMimeType);
  std::lock_guard<std::mutex> section(*FHttpSendCriticalSection);
  return FSSLHttpClass->Enviar(ConteudoXML, AURL, ASoapAction, AMimeType, AAuthorizationHeader,
                               AValidateReturnCode);
}

std::string TDFeSSL::EnviarPorThread(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction,
                                     const std::string& AMimeType) {
  // Threads given up on earlier are removed once done, when joining them takes next to no time.
  std::erase_if(FAbandonedSends, [](const auto& thread) { return thread->Done(); });
  // The limit is cut to whole seconds: 5000 and 5999 ms both give 5 seconds, and 999 ms gives 0.
  // The rounding to nine decimals removes floating-point noise before the cut.
  const double seconds = std::round(FTimeOut / 1000.0 * 1e9) / 1e9;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(static_cast<long>(std::trunc(seconds)));
  auto thread = std::make_unique<TDFeSendThread>(this, HttpSendCriticalSection(), *FSSLHttpClass, ConteudoXML, AURL,
                                                 ASoapAction, AMimeType);
  // Polls every 50 ms, so an answer may be noticed that much late. The time the worker spends
  // waiting for the send section counts against the deadline too.
  while (!thread->Done() && std::chrono::steady_clock::now() <= deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string result = thread->Response();
  const std::string error = thread->ExceptMessage();
  // A thread still running is cancelled and parked, because destroying it here would join it and
  // hold the caller past the deadline.
  if (!thread->Done()) {
    thread->Abort();
    FAbandonedSends.push_back(std::move(thread));
  }
  if (!error.empty()) throw EKespDFeException("Erro na thread de envio: " + error);
  // An error text is reported first; an empty response then counts as a time-out even if the
  // exchange ended in time.
  if (result.empty())
    throw EKespDFeException("Timeout - Não foi possível obter a resposta do servidor");
  return result;
}

void TDFeSSL::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
  FSSLHttpClass->HTTPMethod(AMethod, AURL);
}

std::string TDFeSSL::HTTPGet(const std::string& AURL) {
  FSSLHttpClass->Clear();
  FSSLHttpClass->HTTPMethod("GET", AURL);
  return FSSLHttpClass->DataResp();
}

std::string TDFeSSL::HTTPPost(const std::string& ADataToSend, const std::string& AURL) {
  FSSLHttpClass->Clear();
  // HTTPMethod takes no body argument, so the data is placed in the back-end beforehand.
  FSSLHttpClass->DataReq() = ADataToSend;
  FSSLHttpClass->HTTPMethod("POST", AURL);
  return FSSLHttpClass->DataResp();
}

bool TDFeSSL::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                      std::string& MsgErro) {
  MsgErro.clear();
  if (ArqSchema.empty()) throw EKespDFeException("Arquivo de Schema não especificado");
  std::error_code ec;
  // With the error code given, a path that cannot be examined counts as absent and gets the
  // message below instead of a filesystem exception.
  if (!std::filesystem::exists(ArqSchema, ec))
    throw EKespDFeException("Arquivo \r\n" + ArqSchema + "\r\nNão encontrado");
  return FSSLXmlSignClass->Validar(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSL::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                  const std::string& infElement,
                                  const std::string& SignatureNode,
                                  const std::string& SelectionNamespaces,
                                  const std::string& IdSignature, const std::string& IdAttr) {
  MsgErro.clear();
  return FSSLXmlSignClass->VerificarAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode,
                                               SelectionNamespaces, IdSignature, IdAttr);
}

std::string TDFeSSL::CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida,
                              bool Assina) {
  if (!AStream) throw EKespDFeException("Stream inválido");
  // A stream already read to its end still carries its fail flag; seekg would then do nothing and
  // tellg would return -1, making a full stream look empty.
  AStream->clear();
  AStream->seekg(0, std::ios::end);
  const auto size = AStream->tellg();
  // Covers both an empty stream and one whose position cannot be told, for which tellg gives -1.
  if (size <= 0) throw EKespDFeException("Stream vazio");
  return Output(FSSLCryptClass->CalcHash(*AStream, Digest, Assina), ModoSaida);
}

std::string TDFeSSL::CalcHash(std::string_view BinaryString, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  ByteViewStream stream(BinaryString);
  return CalcHash(&stream, Digest, ModoSaida, Assina);
}

std::string TDFeSSL::CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                              TSSLHashOutput ModoSaida, bool Assina) {
  // The joined text is a temporary that lives until this full expression ends, so the view stays
  // valid during the call.
  return CalcHash(std::string_view(JoinLines(AStringList)), Digest, ModoSaida, Assina);
}

std::string TDFeSSL::CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest,
                                     TSSLHashOutput ModoSaida, bool Assina) {
  std::optional<std::string> bytes;
  // File errors are turned into the facade's exception type. An absent file has its own message,
  // while one without bytes ends in "Stream vazio" further on.
  try {
    bytes = ReadNamedFile(NomeArquivo);
  } catch (const EFileError& e) {
    throw EKespDFeException(e.what());
  }
  if (!bytes) throw EKespDFeException("Arquivo: " + NomeArquivo + " não encontrado");
  return CalcHash(std::string_view(*bytes), Digest, ModoSaida, Assina);
}

bool TDFeSSL::ValidarHash(std::istream* AStream, TSSLDgst Digest, std::string_view Hash,
                          bool Assinado) {
  if (!AStream) throw EKespDFeException("Stream inválido");
  AStream->clear();
  AStream->seekg(0, std::ios::end);
  if (AStream->tellg() <= 0) throw EKespDFeException("Stream vazio");
  // Refused here, so an empty expected value does not reach the back-end as a comparison.
  if (Hash.empty()) throw EKespDFeException("Hash vazio");
  return FSSLCryptClass->ValidarHash(*AStream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(std::string_view SourceString, TSSLDgst Digest, std::string_view Hash,
                          bool Assinado) {
  ByteViewStream stream(SourceString);
  return ValidarHash(&stream, Digest, Hash, Assinado);
}

bool TDFeSSL::ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                          std::string_view Hash, bool Assinado) {
  return ValidarHash(std::string_view(JoinLines(AStringList)), Digest, Hash, Assinado);
}

std::string TDFeSSL::CalcHMAC(std::string_view BinaryString, std::string_view AKey,
                              TSSLDgst Digest) {
  const std::string algorithm(DigestAlgorithm(Digest));
  const EVP_MD* md = FetchDigest(algorithm);
  if (!md) throw EKespDFeException("Erro ao carregar Digest: " + algorithm);
  constexpr std::size_t kBlock = 64;
  std::string key(AKey);
  // A key longer than the block is replaced by its digest: 65 bytes under SHA-256 become 32. One
  // of exactly 64 bytes is used as it is.
  if (key.size() > kBlock) key = DigestBytes(md, key);
  // Both pads start at full block length, so a short key acts as if filled up with zeros: a 3-byte
  // key changes the first three bytes and leaves the other 61. An empty key leaves both unchanged.
  std::string inner(kBlock, '\x36'), outer(kBlock, '\x5C');
  for (std::size_t i = 0; i < key.size(); ++i) {
    inner[i] = static_cast<char>(inner[i] ^ key[i]);
    outer[i] = static_cast<char>(outer[i] ^ key[i]);
  }
  // The message is appended to the inner pad and digested; the outer pad and that digest are then
  // digested together.
  const std::string innerDigest = DigestBytes(md, inner.append(BinaryString));
  return DigestBytes(md, outer + innerDigest);
}

void TDFeSSL::CarregarCertificado() { FSSLCryptClass->CarregarCertificado(); }

void TDFeSSL::CarregarCertificadoSeNecessario() {
  FSSLCryptClass->CarregarCertificadoSeNecessario();
}

void TDFeSSL::DescarregarCertificado() {
  // The pointer is empty while a setter swaps the back-end, and stays so if creating the new one
  // throws.
  if (FSSLCryptClass) FSSLCryptClass->DescarregarCertificado();
}

void TDFeSSL::LerCertificadosStore() { FSSLCryptClass->LerCertificadosStore(); }

std::string TDFeSSL::SelecionarCertificado() {
  std::string serial = FSSLCryptClass->SelecionarCertificado();
  // An empty serial means nothing was chosen, so nothing is loaded.
  if (!serial.empty()) CarregarCertificado();
  return serial;
}

bool TDFeSSL::CarregarCertificadoPublico(std::string_view DadosX509Base64) {
  // Unloaded before the empty check, so a false result does not leave the former certificate in
  // place.
  DescarregarCertificado();
  if (DadosX509Base64.empty()) return false;
  return FSSLCryptClass->CarregarCertificadoPublico(DadosX509Base64);
}

// Compares when both sides have 14 digits after punctuation is removed; an 11-digit CPF on either
// side passes without a check. The document's own number is validated before the comparison.
void TDFeSSL::ValidarCNPJCertificado(std::string_view CNPJDocumento) {
  const std::string document = KeepDigitsOnly(CNPJDocumento);
  if (document.size() != 14) return;
  const std::string certificate = KeepDigitsOnly(CertCNPJ());
  if (certificate.size() != 14) return;
  const std::string error = ValidateCNPJ(document);
  if (!error.empty()) throw EKespDFeException("Erro CNPJ Documento: " + error);
  // The first 8 digits identify the company and the next 4 the branch, so a certificate for
  // 12345678/0001 is accepted for a document of 12345678/0002.
  if (document.compare(0, 8, certificate, 0, 8) != 0)
    throw EKespDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

bool TDFeSSL::CertificadoLido() const {
  return FSSLCryptClass && FSSLCryptClass->CertificadoLido();
}

// These forwards do not test the pointer and rely on a back-end being installed, which Clear does
// even for the "none" choices. Fetch references again after SetSSLCryptLib or Clear, since the
// object that gave them has been replaced.
TCertContext TDFeSSL::CertContextWinApi() { return FSSLCryptClass->CertContextWinApi(); }
std::string TDFeSSL::CertNumeroSerie() { return FSSLCryptClass->CertNumeroSerie(); }
TDateTime TDFeSSL::CertDataVenc() { return FSSLCryptClass->CertDataVenc(); }
std::string TDFeSSL::CertCertificadora() { return FSSLCryptClass->CertCertificadora(); }
std::string TDFeSSL::CertIssuerName() { return FSSLCryptClass->CertIssuerName(); }
std::string TDFeSSL::CertSubjectName() { return FSSLCryptClass->CertSubjectName(); }
std::string TDFeSSL::CertRazaoSocial() { return FSSLCryptClass->CertRazaoSocial(); }
std::string TDFeSSL::CertCNPJ() { return FSSLCryptClass->CertCNPJ(); }
TSSLTipoCertificado TDFeSSL::CertTipo() { return FSSLCryptClass->CertTipo(); }
TDadosCertificado& TDFeSSL::DadosCertificado() { return FSSLCryptClass->DadosCertificado(); }
TListaCertificados& TDFeSSL::ListaCertificados() { return FSSLCryptClass->ListaCertificados(); }
int TDFeSSL::HTTPResultCode() const { return FSSLHttpClass->HTTPResultCode(); }
int TDFeSSL::InternalErrorCode() const { return FSSLHttpClass->InternalErrorCode(); }
bool TDFeSSL::SentAgain() const { return FSSLHttpClass->SentAgain(); }

}  // namespace velnor
