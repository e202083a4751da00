/*
 * Signs, validates and verifies XML through libxml2 trees, leaving hashes and RSA to the facade.
 * Signing first normalises the text and tries a route without a tree; otherwise it drops the old
 * signature, canonicalises the target, appends a template and fills it in a fixed order: digest,
 * signature over SignedInfo, certificate. Verification goes through the same canonical forms,
 * checking the content digest first and then the signature with the key of the embedded
 * certificate. Both depend on the certificate state held by the facade, which verification unloads
 * when it ends.
 */
#include "transport/security/dfe_ssl_xml_sign_lib_xml2.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/signature.h"
#include "platform/text/base64.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/schema_cache.h"
#include "transport/security/signature_template.h"
#include "transport/security/tree_free_signing.h"

namespace velnor {

namespace {

using xmlsign::Canonicalize;
using xmlsign::ContentOf;
using xmlsign::Document;
using xmlsign::FindElement;
using xmlsign::LastErrorDetail;

constexpr std::string_view kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The first 50 characters, lower-cased, hold "encoding" followed by "utf-8".
bool DeclaresUtf8(std::string_view xml) {
  // The usual declaration with version 1.0 and UTF-8 takes 38 characters and fits. An encoding
  // named past character 50 counts as not declared.
  std::string head(xml.substr(0, 50));
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t encoding = head.find("encoding");
  return encoding != std::string::npos && head.find("utf-8", encoding) != std::string::npos;
}

// The text without its XML declaration (the first "<?xml" through "?>").
std::string WithoutDeclaration(std::string_view xml) {
  const size_t start = xml.find("<?xml");
  if (start == std::string_view::npos) return std::string(xml);
  const size_t end = xml.find("?>", start);
  // An unclosed declaration is left alone, so the parser gets to report it. Text in front of a
  // closed one is kept.
  if (end == std::string_view::npos) return std::string(xml);
  return std::string(xml.substr(0, start)) + std::string(xml.substr(end + 2));
}

// The text without its line breaks, copied in the runs between them.
std::string WithoutLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t lf = text.find('\n');
  std::size_t cr = text.find('\r');
  std::size_t at = 0;
  while (lf != std::string_view::npos || cr != std::string_view::npos) {
    // npos is the largest value, so min picks the break that exists. For "a\r\nb", cr is 1 and lf
    // is 2: "a" is copied, then an empty run, then "b". Only the position just used is searched
    // again, which keeps the scan linear.
    const std::size_t lineBreak = std::min(lf, cr);
    result.append(text.substr(at, lineBreak - at));
    at = lineBreak + 1;
    if (lineBreak == lf)
      lf = text.find('\n', at);
    else
      cr = text.find('\r', at);
  }
  result.append(text.substr(at));
  return result;
}

// libxml2 keeps the prefix apart from the name, so "ds:Signature" matches too, provided its
// namespace is the XMLDSig one.
bool IsSignatureNode(const xmlNode* node) {
  return node != nullptr && node->type == XML_ELEMENT_NODE &&
         std::string_view(reinterpret_cast<const char*>(node->name)) == "Signature" &&
         node->ns != nullptr && node->ns->href != nullptr &&
         std::string_view(reinterpret_cast<const char*>(node->ns->href)) == kXmlDsigNamespace;
}

// The signature that belongs to `infElement`: among the children of its
// parent after it (searched from the last one backwards), then its following
// siblings, then the root's last child.
xmlNode* FindSignatureNode(xmlDoc* doc, const std::string& infElement) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr) return nullptr;
  xmlNode* element = FindElement(root, infElement);
  if (element != nullptr) {
    xmlNode* parent = element->parent;
    // The parent of the root element is the document node, which is not an element, so this search
    // is skipped when `infElement` is the root.
    if (parent != nullptr && parent->type == XML_ELEMENT_NODE)
      for (xmlNode* node = parent->last; node != nullptr && node != element; node = node->prev)
        if (IsSignatureNode(node)) return node;
    for (xmlNode* node = element->next; node != nullptr; node = node->next)
      if (IsSignatureNode(node)) return node;
  }
  // Only the very last child counts here: if text follows the signature, root->last is that text
  // and the result is null.
  return IsSignatureNode(root->last) ? root->last : nullptr;
}

// The element to canonicalise: the named one, or the whole document.
xmlNode* ReferenceTarget(xmlDoc* doc, const std::string& uri, const std::string& infElement) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr) throw EKespDFeException("Erro: Falha ao localizar o nó Raiz");
  // An empty reference URI means the whole document, so `infElement` is not looked up.
  if (uri.empty()) return root;
  xmlNode* element = FindElement(root, infElement);
  if (element == nullptr) throw EKespDFeException("Erro: Falha ao localizar o nó de Assinatura");
  return element;
}

// Appends the template as the last child of `docElement` (the root when empty)
// and returns the new Signature element.
xmlNode* AppendTemplate(xmlDoc* doc, const std::string& docElement, const std::string& templ) {
  xmlNode* root = xmlDocGetRootElement(doc);
  xmlNode* target = docElement.empty() ? root : FindElement(root, docElement);
  if (target == nullptr) throw EKespDFeException("Nenhum elemento encontrado");
  // The wrapper element lets the template parse as a document of its own; the Signature is its
  // first child.
  const Document wrapper = xmlsign::ParseDocument("<a>" + templ + "</a>");
  xmlNode* signature = wrapper ? xmlDocGetRootElement(wrapper.get())->children : nullptr;
  if (signature == nullptr) throw EKespDFeException("Nenhum elemento encontrado");
  // A deep copy is needed because the wrapper document frees its own nodes on return.
  xmlNode* copy = xmlDocCopyNode(signature, doc, 1);
  if (copy == nullptr || xmlAddChild(target, copy) == nullptr) {
    // A copy that could not be attached is still owned here and must be freed; xmlFreeNode accepts
    // null, which covers a failed copy.
    xmlFreeNode(copy);
    throw EKespDFeException("Erro ao selecionar os elementos do XML.");
  }
  return copy;
}

// Turns a missing template element into an exception, so SetContent and Canonicalize do not
// receive a null node.
xmlNode* RequiredNode(xmlNode* signature, std::string_view name) {
  xmlNode* node = FindElement(signature, name);
  if (node == nullptr)
    throw EKespDFeException("Node " + std::string(name) + " não encontrado");
  return node;
}

// xmlNodeSetContent expects text that is already escaped, so "&" or "<" would need escaping first.
// The callers pass Base64, which has neither.
void SetContent(xmlNode* node, const std::string& text) {
  xmlNodeSetContent(node, reinterpret_cast<const xmlChar*>(text.c_str()));
}

// Base64 without the blanks and line breaks a signer may have put inside.
std::string CompactBase64(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

void TDFeSSLXmlSignLibXml2::InicializarLibXml2() {
  if (FLibXml2Inicializada) return;
  try {
    xmlsign::EnsureLibraryReady();
  } catch (const std::exception&) {
    throw EKespDFeException("Erro ao inicializar a Biblioteca LibXML2");
  }
  // Set only after success, so a failed initialisation is tried again on the next call.
  FLibXml2Inicializada = true;
}

// Overwrites whatever names the caller passed; an override in a derived class can choose others.
void TDFeSSLXmlSignLibXml2::FixSignatureNodeName(std::string& SignatureNode,
                                                 std::string& SelectionNamespaces) {
  SignatureNode = "Signature";
  SelectionNamespaces = std::string(kXmlDsigNamespace);
}

std::string TDFeSSLXmlSignLibXml2::Assinar(const std::string& ConteudoXML,
                                           const std::string& docElement,
                                           const std::string& infElement,
                                           const std::string& SignatureNode,
                                           const std::string& SelectionNamespaces,
                                           const std::string& IdSignature,
                                           const std::string& IdAttr) {
  InicializarLibXml2();
  std::string signatureNode = SignatureNode;
  std::string selectionNamespaces = SelectionNamespaces;
  FixSignatureNodeName(signatureNode, selectionNamespaces);

  // Line breaks go before parsing, so the digest covers the bytes sent.
  const bool utf8 = DeclaresUtf8(ConteudoXML);
  // Both branches end with a UTF-8 declaration in front of the parser. Another declared encoding
  // is dropped without converting the bytes, so those must already be UTF-8.
  const std::string text = utf8 ? WithoutLineBreaks(ConteudoXML)
                                : WithoutLineBreaks(std::string(kUtf8Declaration) + WithoutDeclaration(ConteudoXML));
  const std::string uri = ExtractReferenceUri(text, docElement, IdAttr);

  // A text in the form the library writes is signed without a tree.
  const TSSLDgst textDigest = FpDFeSSL.SSLDgst();
  // The last argument of CalcHash separates a plain digest (false) from a signature (true). The
  // certificate is fetched only if the signer asks for it.
  const xmlsign::TextSigner signer{
      [&](const std::string& bytes) { return FpDFeSSL.CalcHash(bytes, textDigest, outBase64, false); },
      [&](const std::string& bytes) { return FpDFeSSL.CalcHash(bytes, textDigest, outBase64, true); },
      [&] { return FpDFeSSL.DadosCertificado().DERBase64(); }};
  // An empty result means the text does not suit this route, and the tree route below takes over
  // with the same text, URI and digest settings.
  if (std::optional<std::string> result = xmlsign::SignWithoutTree(text, utf8, docElement, infElement, uri,
                                                                   IdSignature, textDigest, signer))
    return std::move(*result);

  // Cleared so that LastErrorDetail describes this parse and not an earlier one.
  xmlsign::ResetLastError();
  const Document doc = xmlsign::ParseDocument(text);
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr)
    throw EKespDFeException("Erro: Falha ao interpretar o XML \"xmlParseDoc\"" + LastErrorDetail());

  // Signing again replaces the old signature instead of adding a second one. It must go before the
  // content is canonicalised, or an empty URI would put it into the digest. Unlinking comes first
  // because xmlFreeNode does not detach the node from its tree.
  if (xmlNode* old = FindSignatureNode(doc.get(), infElement)) {
    xmlUnlinkNode(old);
    xmlFreeNode(old);
  }

  // Canonicalised before the template is appended, so the new signature is not part of the content
  // it covers.
  const std::string referenced = Canonicalize(doc.get(), ReferenceTarget(doc.get(), uri, infElement));
  const TSSLDgst digest = FpDFeSSL.SSLDgst();
  // The `true` asks for X509Data in the template, which the X509Certificate lookup below depends
  // on.
  xmlNode* signature = AppendTemplate(
      doc.get(), docElement, BuildSignatureTemplate(uri, true, IdSignature, digest));

  SetContent(RequiredNode(signature, "DigestValue"),
             FpDFeSSL.CalcHash(referenced, digest, outBase64, false));
  // Must follow the DigestValue step, because the signature covers SignedInfo with the digest in
  // it. It is canonicalised inside the document so that the namespaces in scope are the same ones
  // a verifier sees there.
  const std::string signedInfo = Canonicalize(doc.get(), RequiredNode(signature, "SignedInfo"));
  SetContent(RequiredNode(signature, "SignatureValue"),
             FpDFeSSL.CalcHash(signedInfo, digest, outBase64, true));
  SetContent(RequiredNode(signature, "X509Certificate"), FpDFeSSL.DadosCertificado().DERBase64());

  std::string result = xmlsign::SerializeDocumentContent(doc.get());
  // A text that came without a UTF-8 declaration was given one just for parsing, and it is not
  // added to the result.
  if (utf8) result = std::string(kUtf8Declaration) + result;
  return result;
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                                    std::string& MsgErro) {
  InicializarLibXml2();
  return xmlsign::ValidateWithSchema(ConteudoXML, ArqSchema, MsgErro);
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const std::string& ConteudoXML,
                                                std::string& MsgErro,
                                                const std::string& infElement,
                                                const std::string& SignatureNode,
                                                const std::string& SelectionNamespaces,
                                                const std::string& /*IdSignature*/,
                                                const std::string& /*IdAttr*/) {
  InicializarLibXml2();
  MsgErro.clear();
  std::string signatureNode = SignatureNode;
  std::string selectionNamespaces = SelectionNamespaces;
  FixSignatureNodeName(signatureNode, selectionNamespaces);

  // The destructor runs on each way out, exceptions and early returns included, so the signer's
  // certificate loaded further down does not stay in the facade for later operations.
  struct UnloadAtEnd {
    TDFeSSL& ssl;
    ~UnloadAtEnd() { ssl.DescarregarCertificado(); }
  } unload{FpDFeSSL};

  xmlsign::ResetLastError();
  const Document doc = xmlsign::ParseDocument(ConteudoXML);
  if (!doc) {
    MsgErro = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"" + LastErrorDetail();
    return false;
  }
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr) {
    MsgErro = "Erro: Falha ao localizar o nó Raiz";
    return false;
  }
  xmlNode* signature = FindSignatureNode(doc.get(), infElement);
  if (signature == nullptr) {
    MsgErro = "Erro: Falha ao localizar o nó de Assinatura";
    return false;
  }

  const std::string signatureText = xmlsign::SerializeNode(doc.get(), signature);
  // Throws for an absent or unsupported algorithm, unlike the failures around it, which return
  // false with a message. The digest found here serves both the content check and the signature
  // check.
  const TSSLDgst digest = DigestOfSignatureMethod(signatureText);
  std::string uri;
  if (const size_t at = signatureText.find("<Reference URI=\""); at != std::string::npos) {
    // 16 is the length of the searched text up to and including the opening quote, so a tag with
    // URI="#A1" gives "#A1". With no match the URI stays empty and the whole document is checked.
    const size_t start = at + 16;
    uri = signatureText.substr(start, signatureText.find("\">", start) - start);
  }
  // A value that is not Base64 cannot match: it is reported as a changed digest.
  std::string digestValue;
  try {
    digestValue = DecodeBase64(ContentOf(FindElement(signature, "DigestValue")));
  } catch (const std::runtime_error&) {
    digestValue.clear();
  }

  std::string referenced;
  if (!uri.empty()) {
    xmlNode* element = FindElement(root, infElement);
    if (element == nullptr) {
      MsgErro = "Erro: Falha ao localizar o nó de Assinatura";
      return false;
    }
    referenced = Canonicalize(doc.get(), element);
  } else {
    // The whole document without its signature, which is put back afterwards.
    xmlUnlinkNode(signature);
    // Owns the detached node while it is outside the tree, so an exception from Canonicalize does
    // not leak it.
    xmlsign::OwnedNode detached(signature);
    referenced = Canonicalize(doc.get(), nullptr);
    // The signature must be back before SignedInfo is canonicalised below, since its in-scope
    // namespaces come from its ancestors. It returns as the last child of the root.
    xmlAddChild(root, detached.release());
  }

  // The content is checked before the certificate is loaded, so altered content is reported as
  // such. The empty test keeps an unreadable digest from reaching ValidarHash.
  if (digestValue.empty() || !FpDFeSSL.ValidarHash(referenced, digest, digestValue, false)) {
    MsgErro = "DigestValue não confere. Conteúdo de \"" + infElement + "\" foi alterado";
    return false;
  }

  // The signature check below uses the key of this certificate, so the load has to come first.
  FpDFeSSL.CarregarCertificadoPublico(CompactBase64(ContentOf(FindElement(signature, "X509Certificate"))));
  xmlNode* signedInfo = FindElement(signature, "SignedInfo");
  if (signedInfo == nullptr) {
    MsgErro = "Node SignedInfo não encontrado";
    return false;
  }
  const std::string canonical = Canonicalize(doc.get(), signedInfo);
  // ValidarHash runs inside the try as well, so a runtime_error it throws becomes a message and a
  // false result.
  try {
    const std::string signatureValue =
        DecodeBase64(ContentOf(FindElement(signature, "SignatureValue")));
    return FpDFeSSL.ValidarHash(canonical, digest, signatureValue, true);
  } catch (const std::runtime_error& e) {
    // An unreadable or empty signature value fails the check with its reason.
    MsgErro = e.what();
    return false;
  }
}

}  // namespace velnor
