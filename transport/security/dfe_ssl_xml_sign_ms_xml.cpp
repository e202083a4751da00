/*
 * Signs, validates and verifies XML in which the Signature element is chosen by an XPath
 * expression that the caller may supply. Each operation first turns its input into UTF-8 text
 * without a declaration and parses it. Assinar gathers key, certificates and error texts from the
 * facade into a TModoAssinatura; AssinarDocumento then inserts a template where needed, fills the
 * selected element and tidies the serialized text. VerificarAssinatura reads the certificate
 * inside the selected signature and checks with its public key.
 */
#include "transport/security/dfe_ssl_xml_sign_ms_xml.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>
#include <utility>

#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/signature.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"
#include "transport/security/certificate_fields.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/schema_cache.h"
#include "transport/security/signature_element_signing.h"
#include "transport/security/signature_template.h"
#include "transport/security/xmlsec_dsig.h"

namespace velnor {

namespace {

constexpr const char* kCRLF = "\r\n";

// AjustarNomes puts this in front of the namespaces, and the certificate XPath in
// VerificarAssinatura needs the "ds" prefix it declares.
std::string DsDeclaration() { return "xmlns:ds=\"" + std::string(kXmlDsigNamespace) + "\""; }

// The text as the tree loads it: UTF-8 (read as Windows-1252 when it is not
// valid UTF-8), without its declaration, whose encoding no longer applies.
std::string TextForTree(const std::string& xml) {
  // A lone byte E9, "é" in Windows-1252, is not valid UTF-8 and makes the whole text be converted,
  // giving C3 A9. Plain ASCII passes unchanged.
  std::string text = text::IsValidUtf8(xml) ? xml : text::AnsiToUtf8(xml);
  const std::size_t start = text.find("<?xml");
  // The declaration counts only when nothing but blanks or byte order mark bytes precede it, and
  // those are erased with it. A "<?xml" further inside the text stays.
  if (start != std::string::npos && text.find_first_not_of(" \t\r\n\xEF\xBB\xBF") == start) {
    const std::size_t end = text.find("?>", start);
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

// Each xmlns:prefix="uri" declaration of the text (single quotes too).
std::vector<std::pair<std::string, std::string>> NamespaceDeclarations(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> declarations;
  // 6 is the length of "xmlns:". For xmlns:ds="u" the equals sign is at 8, so the prefix is "ds"
  // and the URI is "u". A default xmlns="..." is not collected; XPath 1.0 has no use for it, as
  // its names need a prefix to match a namespace.
  for (std::size_t at = text.find("xmlns:"); at != std::string_view::npos; at = text.find("xmlns:", at + 6)) {
    const std::size_t equals = text.find('=', at);
    if (equals == std::string_view::npos || equals + 1 >= text.size()) break;
    const char quote = text[equals + 1];
    // An unquoted value skips just this declaration, while a missing equals sign or closing quote
    // ends the scan.
    if (quote != '"' && quote != '\'') continue;
    const std::size_t close = text.find(quote, equals + 2);
    if (close == std::string_view::npos) break;
    declarations.emplace_back(std::string(text.substr(at + 6, equals - at - 6)),
                              std::string(text.substr(equals + 2, close - equals - 2)));
  }
  return declarations;
}

struct XPathContextDeleter {
  void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

// With this handler on the context, libxml2 does not print XPath errors; SelectSingleNode signals
// the failure by returning null.
void IgnoreXPathError(void*, xmlError*) {}

// The first element the XPath selects from `from` (the document when null),
// prefixes declared by `selectionNamespaces`; null when none or when the
// expression does not compile.
xmlNode* SelectSingleNode(xmlDoc* doc, xmlNode* from, const std::string& xpath,
                          const std::string& selectionNamespaces) {
  std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(doc));
  if (!context) return nullptr;
  context->error = IgnoreXPathError;
  // A relative path such as ".//ds:KeyInfo" starts at this node. The cast works because xmlDoc
  // begins with the same fields as xmlNode.
  context->node = from != nullptr ? from : reinterpret_cast<xmlNode*>(doc);
  for (const auto& [prefix, uri] : NamespaceDeclarations(selectionNamespaces))
    xmlXPathRegisterNs(context.get(), reinterpret_cast<const xmlChar*>(prefix.c_str()),
                       reinterpret_cast<const xmlChar*>(uri.c_str()));
  std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context.get()));
  xmlsign::ResetLastError();
  // An expression that gives a number, string or boolean, such as count(), has no node set and
  // yields null.
  if (!result || result->type != XPATH_NODESET || result->nodesetval == nullptr) return nullptr;
  // Attributes and text nodes are passed over. The element returned belongs to the document, so it
  // outlives the XPath result but not the document.
  for (int i = 0; i < result->nodesetval->nodeNr; ++i)
    if (xmlNode* node = result->nodesetval->nodeTab[i]; node->type == XML_ELEMENT_NODE) return node;
  return nullptr;
}

// The parse error of the text as "Err: <code>, Lin: <line>, Pos: <column> - <reason>".
std::string ParseErrorText() {
  // Has to run right after the failed parse, before another libxml2 call changes the last error.
  // libxml2 keeps the column in int2, and without an error the three numbers are 0.
  const xmlError* error = xmlGetLastError();
  std::string reason = error != nullptr && error->message != nullptr ? error->message : "";
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  const std::string text = "Err: " + std::to_string(error != nullptr ? error->code : 0) +
                           ", Lin: " + std::to_string(error != nullptr ? error->line : 0) +
                           ", Pos: " + std::to_string(error != nullptr ? error->int2 : 0) + " - " + reason;
  // The reset comes after the text is built, because the message belongs to the error record it
  // clears.
  xmlsign::ResetLastError();
  return text;
}

}  // namespace

// Afterwards the node expression is not empty and the namespaces begin with the "ds" declaration.
// Given xmlns:n="u", the result is the "ds" declaration, a blank and then xmlns:n="u".
void TDFeSSLXmlSignMsXml::AjustarNomes(std::string& SignatureNode, std::string& SelectionNamespaces) {
  if (SignatureNode.empty()) SignatureNode = kDefaultSignatureNode;
  const std::string declaration = DsDeclaration();
  if (SelectionNamespaces.empty())
    SelectionNamespaces = declaration;
  else if (SelectionNamespaces.compare(0, declaration.size(), declaration) != 0)
    SelectionNamespaces = declaration + " " + SelectionNamespaces;
}

std::string TDFeSSLXmlSignMsXml::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                                         const std::string&, const std::string& SignatureNode,
                                         const std::string& SelectionNamespaces, const std::string& IdSignature,
                                         const std::string& IdAttr) {
  // The certificate must be loaded before its context and data are read below.
  FpDFeSSL.CarregarCertificadoSeNecessario();
  const TCertContext loaded = FpDFeSSL.CertContextWinApi();
  TModoAssinatura modo;
  modo.semNoAssinatura = "Erro ao encontrar nó para Assinatura";
  modo.semChave = "Falha ao obter a Chave Privada do Certificado para Assinatura.";
  // A null key is not refused here; AssinarDocumento does that with the `semChave` text, after it
  // has looked for the signature node.
  modo.chave = loaded.PrivateKey;
  if (loaded.Certificate != nullptr) modo.certificados.push_back(loaded.Certificate);
  modo.certificadoFinal = FpDFeSSL.DadosCertificado().DERBase64();
  return AssinarDocumento(ConteudoXML, docElement, SignatureNode, SelectionNamespaces, IdSignature, IdAttr, modo);
}

std::string TDFeSSLXmlSignMsXml::AssinarDocumento(const std::string& ConteudoXML, const std::string& docElement,
                                                  const std::string& SignatureNode,
                                                  const std::string& SelectionNamespaces,
                                                  const std::string& IdSignature, const std::string& IdAttr,
                                                  const TModoAssinatura& modo) {
  // Line breaks go before loading, so that the signature covers the text
  // TidySignedXml gives back.
  std::string text = TextForTree(ConteudoXML);
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  std::string signatureNode = SignatureNode;
  std::string selectionNamespaces = SelectionNamespaces;
  AjustarNomes(signatureNode, selectionNamespaces);
  // A signature already present is filled again in place when the default node is used. An
  // unsigned text or a custom node expression gets a new template. The `false` leaves X509Data out
  // of it, as the certificates are supplied during signing and tidying.
  if (!IsXmlSigned(text) || signatureNode != kDefaultSignatureNode)
    text = InsertSignatureTemplate(text, false, docElement, IdSignature, IdAttr);

  xmlsign::ResetLastError();
  const xmlsign::Document doc = xmlsign::ParseDocument(text);
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr)
    throw EKespDFeException("Não foi possível carregar XML" + std::string(kCRLF) + text);
  xmlNode* signature = SelectSingleNode(doc.get(), nullptr, signatureNode, selectionNamespaces);
  if (signature == nullptr) throw EKespDFeException(modo.semNoAssinatura);
  // Only the presence of the key is tested; the signing callback below goes through the facade's
  // CalcHash.
  if (modo.chave == nullptr) throw EKespDFeException(modo.semChave);

  xmlsign::SignatureKey key;
  // The digest arrives as an argument, so SignSignatureElement decides which algorithm is used,
  // not the facade's current setting.
  key.digest = [&](const std::string& bytes, TSSLDgst digest) {
    return FpDFeSSL.CalcHash(bytes, digest, outBase64, false);
  };
  key.sign = [&](const std::string& bytes, TSSLDgst digest) { return FpDFeSSL.CalcHash(bytes, digest, outBase64, true); };
  for (X509* certificate : modo.certificados) key.certificates.push_back(CertificateDerBase64(certificate));
  std::string error;
  if (!xmlsign::SignSignatureElement(doc.get(), signature, IdAttr, key, error))
    throw EKespDFeException("Assinatura Falhou.");
  // Tidying may follow signing because SignedInfo covers neither the signature value nor the
  // certificate, and the line breaks were already gone. An empty `certificadoFinal` keeps the last
  // certificate element in place of inserting one.
  return TidySignedXml(xmlsign::SerializeDocumentContent(doc.get()), modo.certificadoFinal);
}

bool TDFeSSLXmlSignMsXml::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                                  std::string& MsgErro) {
  MsgErro.clear();
  xmlsign::ResetLastError();
  const xmlsign::Document doc = xmlsign::ParseDocumentToRead(TextForTree(ConteudoXML));
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
    MsgErro = "Não foi possível carregar o arquivo." + std::string(kCRLF) + ParseErrorText();
    return false;
  }
  const xmlsign::SchemaVerdict verdict = xmlsign::ValidateDocument(doc.get(), ArqSchema);
  // A problem with the schema itself is thrown, while a document that breaks the schema returns
  // false with the first message found.
  if (!verdict.schemaError.empty()) throw EKespDFeException(verdict.schemaError);
  if (verdict.valid) return true;
  MsgErro = verdict.firstMessage.empty() ? "Erro indefinido, ao validar o Documento com o Schema"
                                          : verdict.firstMessage;
  return false;
}

bool TDFeSSLXmlSignMsXml::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro,
                                              const std::string&, const std::string& SignatureNode,
                                              const std::string& SelectionNamespaces, const std::string&,
                                              const std::string& IdAttr) {
  MsgErro.clear();
  std::string signatureNode = SignatureNode;
  std::string selectionNamespaces = SelectionNamespaces;
  AjustarNomes(signatureNode, selectionNamespaces);

  xmlsign::ResetLastError();
  const xmlsign::Document doc = xmlsign::ParseDocument(TextForTree(ConteudoXML));
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
    xmlsign::ResetLastError();
    MsgErro = "Não foi possível carregar o arquivo.";
    return false;
  }
  xmlNode* signature = SelectSingleNode(doc.get(), nullptr, signatureNode, selectionNamespaces);
  if (signature == nullptr) {
    MsgErro = "Não foi possível ler o nó de Assinatura (" + signatureNode + ")";
    return false;
  }
  // The search starts at the selected signature, so a certificate belonging to another signature
  // in the document is not picked up.
  xmlNode* certificateNode =
      SelectSingleNode(doc.get(), signature, ".//ds:KeyInfo/ds:X509Data/ds:X509Certificate", selectionNamespaces);
  if (certificateNode == nullptr) {
    MsgErro = "Erro ao ler <X509Data> da Assinatura";
    return false;
  }
  std::string base64 = xmlsign::ContentOf(certificateNode);
  std::erase_if(base64, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  const X509Ptr certificate = CertificateFromBase64(base64);
  // X509_get0_pubkey returns a borrowed pointer, so `certificate` must stay alive until
  // VerifyElement is done. Text that gives no certificate ends in the same error as a certificate
  // without a usable key.
  EVP_PKEY* publicKey = certificate ? X509_get0_pubkey(certificate.get()) : nullptr;
  if (publicKey == nullptr) {
    MsgErro = "Erro obter a Chave Publica de <X509Certificate>";
    return false;
  }

  // Without a DTD, libxml2 does not know which attribute is an ID, so a reference such as "#A1"
  // could not be resolved. The registration must therefore precede VerifyElement.
  xmlsign::RegisterIds(doc.get(), IdAttr);
  std::string error;
  switch (xmlsign::VerifyElement(signature, publicKey, error)) {
    case xmlsign::Verdict::kValid:
      return true;
    case xmlsign::Verdict::kInvalid:
      MsgErro = "Erro ao verificar assinatura do arquivo: Assinatura inválida";
      return false;
    case xmlsign::Verdict::kFailed:
      // A check that could not be carried out leaves the switch and is reported with its own
      // reason, apart from a signature that was checked and did not match.
      break;
  }
  MsgErro = "Erro ao verificar assinatura do arquivo: " + error;
  return false;
}

}  // namespace velnor
