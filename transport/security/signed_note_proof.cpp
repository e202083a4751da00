// A signed note proven from its own bytes: the structure the signer writes,
// the digest of the canonical infNFe, the RSA signature of SignedInfo under
// the note's certificate, that certificate's trust for the note's issuer at
// its emission time, and the protocol's digest.

#include "transport/security/signed_note_proof.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "fiscal/http/tls/tls_client_setup.h"
#include "nfe/dfe/digest.h"
#include "nfe/model/proc_nfe.h"
#include "nfe/model/signature.h"
#include "platform/text/text_utils.h"
#include "platform/tls/certificate_folder.h"
#include "platform/tls/openssl_ptr.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"
#include "transport/security/byte_text.h"
#include "transport/security/certificate_fields.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/evp_digest.h"
#include "transport/security/evp_sign.h"
#include "transport/security/libxml2_document.h"

namespace velnor {
namespace {

using xmlsign::AttributeOf;
using xmlsign::ContentOf;

constexpr std::string_view kNoSignedNote = "o documento não traz uma NF-e assinada (NFe com infNFe e Signature)";

// The algorithms the signer writes, by their URIs.
struct Algorithm {
  std::string_view uri;
  const char* digest;
};
constexpr Algorithm kDigestMethods[] = {{"http://www.w3.org/2000/09/xmldsig#sha1", "SHA1"},
                                        {"http://www.w3.org/2001/04/xmlenc#sha256", "SHA256"}};
constexpr Algorithm kSignatureMethods[] = {{"http://www.w3.org/2000/09/xmldsig#rsa-sha1", "SHA1"},
                                           {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", "SHA256"}};
constexpr std::string_view kInclusiveC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

template <std::size_t N>
const EVP_MD* DigestOf(const Algorithm (&table)[N], std::string_view uri) {
  for (const Algorithm& algorithm : table)
    if (algorithm.uri == uri) return FetchDigest(algorithm.digest);
  return nullptr;
}

bool Named(const xmlNode* node, std::string_view ns, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         ns == reinterpret_cast<const char*>(node->ns->href) && name == reinterpret_cast<const char*>(node->name);
}

// The child elements of `parent`, in order; other nodes (blanks) left out.
std::vector<xmlNode*> Elements(xmlNode* parent) {
  std::vector<xmlNode*> elements;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) elements.push_back(child);
  return elements;
}

// The children of `parent` when they are exactly the dsig elements `names`.
bool DsigChildren(xmlNode* parent, std::initializer_list<std::string_view> names, std::vector<xmlNode*>& out) {
  out = Elements(parent);
  if (out.size() != names.size()) return false;
  std::size_t i = 0;
  for (const std::string_view name : names)
    if (!Named(out[i++], kXmlDsigNamespace, name)) return false;
  return true;
}

// The note's NFe element: the root, or the one NFe of an nfeProc.
xmlNode* NoteElement(xmlNode* root) {
  if (Named(root, kNFeNamespace, "NFe")) return root;
  if (!Named(root, kNFeNamespace, "nfeProc")) return nullptr;
  xmlNode* nfe = nullptr;
  for (xmlNode* child : Elements(root)) {
    if (!Named(child, kNFeNamespace, "NFe")) continue;
    if (nfe != nullptr) return nullptr;
    nfe = child;
  }
  return nfe;
}

// A digest as a message shows it: its Base64 characters only, and no more than a digest holds.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text)
    if (shown.size() < 64 && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '='))
      shown += c;
  return shown;
}

std::string Decoded(std::string_view base64) {
  std::string bytes;
  TryDecodeBase64(base64, bytes);
  return bytes;
}

X509Ptr CertificateOf(std::string_view base64) {
  const std::string der = Decoded(base64);
  const unsigned char* at = reinterpret_cast<const unsigned char*>(der.data());
  return X509Ptr(d2i_X509(nullptr, &at, static_cast<long>(der.size())));
}

// Whether the signature value verifies over SignedInfo with the certificate's key.
bool SignatureVerifies(xmlDoc* doc, xmlNode* signedInfo, const EVP_MD* md, X509* x509, std::string_view signature) {
  EVP_PKEY* key = x509 != nullptr ? X509_get0_pubkey(x509) : nullptr;
  if (key == nullptr || signature.empty()) return false;
  const std::string canonical = xmlsign::Canonicalize(doc, signedInfo);
  ByteViewStream stream(canonical);
  return VerifyStreamSignature(stream, md, key, signature);
}

// The text of the one child element `name` (of the NF-e) of `parent`; nullopt
// when there is none or more than one.
std::optional<std::string> OnlyChildText(xmlNode* parent, std::string_view name) {
  std::optional<std::string> text;
  for (xmlNode* child : parent ? Elements(parent) : std::vector<xmlNode*>{}) {
    if (!Named(child, kNFeNamespace, name)) continue;
    if (text) return std::nullopt;
    text = ContentOf(child);
  }
  return text;
}

// The digVal of an nfeProc's own protocol; nullopt when it holds none, or more than one.
std::optional<std::string> OwnDigVal(xmlNode* root) {
  if (!Named(root, kNFeNamespace, "nfeProc")) return std::nullopt;
  xmlNode* infProt = nullptr;
  for (xmlNode* child : Elements(root))
    if (Named(child, kNFeNamespace, "protNFe"))
      for (xmlNode* inner : Elements(child))
        if (Named(inner, kNFeNamespace, "infProt")) {
          if (infProt != nullptr) return std::nullopt;
          infProt = inner;
        }
  return OnlyChildText(infProt, "digVal");
}

// The seconds since 1970 of a date and time of the NF-e ("2026-03-10T09:55:00-03:00",
// or a date alone, "2026-03-10", at its midnight in UTC); nullopt when it is not one.
std::optional<std::time_t> EmissionTime(std::string_view text) {
  std::tm at{};
  int offsetHours = 0, offsetMinutes = 0;
  char sign = '+';
  const std::string copy(text);
  const int read = std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d", &at.tm_year, &at.tm_mon, &at.tm_mday,
                               &at.tm_hour, &at.tm_min, &at.tm_sec, &sign, &offsetHours, &offsetMinutes);
  if (read != 3 && read != 9) return std::nullopt;
  if (read == 9 && sign != '+' && sign != '-') return std::nullopt;
  at.tm_year -= 1900;
  at.tm_mon -= 1;
  const std::time_t utc = ::timegm(&at);
  if (utc == -1) return std::nullopt;
  const std::time_t offset = (offsetHours * 60 + offsetMinutes) * 60;
  return sign == '-' ? utc + offset : utc - offset;
}

// The text of the first element `name` of the NF-e among the children of `parent`.
std::string ChildText(xmlNode* parent, std::string_view name) {
  for (xmlNode* child : parent ? Elements(parent) : std::vector<xmlNode*>{})
    if (Named(child, kNFeNamespace, name)) return ContentOf(child);
  return {};
}

xmlNode* Child(xmlNode* parent, std::string_view name) {
  for (xmlNode* child : parent ? Elements(parent) : std::vector<xmlNode*>{})
    if (Named(child, kNFeNamespace, name)) return child;
  return nullptr;
}

// Why the note's certificate does not prove it: it is the run's own, or it
// chains at the emission time to a root of the trusted folder and names the
// issuer. Empty when it proves it.
std::string SignerFault(X509* certificate, std::string_view certificateText, xmlNode* infNFe,
                        const NoteSignerTrust& trust) {
  if (certificate == nullptr) return "a nota não traz um certificado legível";
  if (!trust.ownCertificate.empty() && Decoded(certificateText) == Decoded(trust.ownCertificate)) return "";
  xmlNode* ide = Child(infNFe, "ide");
  std::string emitted = ChildText(ide, "dhEmi");
  if (emitted.empty()) emitted = ChildText(ide, "dEmi");
  const std::optional<std::time_t> when = EmissionTime(emitted);
  if (!when) return "a nota não traz uma data de emissão legível";
  const std::unique_ptr<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  if (!context || !trust.roots || X509_STORE_CTX_init(context.get(), trust.roots.get(), certificate, nullptr) != 1)
    return "o certificado da nota não pôde ser conferido";
  X509_STORE_CTX_set_time(context.get(), 0, *when);
  if (X509_verify_cert(context.get()) != 1) {
    const std::string reason = X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get()));
    ERR_clear_error();
    return "o certificado da nota não é de uma autoridade certificadora confiável (pasta ICP-Brasil) na data de "
           "emissão " + emitted + ": " + reason;
  }
  xmlNode* emit = Child(infNFe, "emit");
  const std::string cnpj = ChildText(emit, "CNPJ");
  const std::string cpf = ChildText(emit, "CPF");
  const std::string holder = KeepDigitsOnly(CnpjFromAlternativeNames(certificate));
  const bool issuers = cnpj.size() == 14 ? holder.size() == 14 && holder.substr(0, 8) == cnpj.substr(0, 8)
                                         : !cpf.empty() && holder == cpf;
  if (!issuers)
    return "o certificado da nota não é do emitente (" + (cnpj.empty() ? "CPF " + cpf : "CNPJ " + cnpj) +
           "), é de " + (holder.empty() ? std::string("ninguém identificado") : holder);
  return "";
}

// `digVal` nullopt: the digVal of the document's own protocol.
std::string Fault(std::string_view document, std::optional<std::string_view> wanted, const NoteSignerTrust& trust) {
  xmlsign::EnsureLibraryReady();
  xml::ParsedXml doc;
  try {
    doc = xml::ParseOutsideXml(document);
  } catch (const xml::EDOMParseError& e) {
    return "o documento não é um XML legível: " + e.Reason();
  }
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNode* nfe = NoteElement(root);
  if (nfe == nullptr) return std::string(kNoSignedNote);
  const std::optional<std::string> own = wanted ? std::nullopt : OwnDigVal(root);
  if (!wanted && !own) return "o documento não traz um protocolo da nota com o digVal";
  const std::string_view digVal = wanted ? *wanted : std::string_view(*own);

  // infNFe, the QR code's group of an NFC-e, Signature: as the signer writes them.
  std::vector<xmlNode*> parts = Elements(nfe);
  if (parts.size() == 3 && Named(parts[1], kNFeNamespace, "infNFeSupl")) parts.erase(parts.begin() + 1);
  if (parts.size() != 2 || !Named(parts[0], kNFeNamespace, "infNFe") ||
      !Named(parts[1], kXmlDsigNamespace, "Signature"))
    return std::string(kNoSignedNote);
  xmlNode* infNFe = parts[0];
  std::vector<xmlNode*> signature, signedInfo, reference, keyInfo, x509Data;
  if (!DsigChildren(parts[1], {"SignedInfo", "SignatureValue", "KeyInfo"}, signature) ||
      !DsigChildren(signature[0], {"CanonicalizationMethod", "SignatureMethod", "Reference"}, signedInfo) ||
      !DsigChildren(signedInfo[2], {"Transforms", "DigestMethod", "DigestValue"}, reference) ||
      !DsigChildren(signature[2], {"X509Data"}, keyInfo) ||
      !DsigChildren(keyInfo[0], {"X509Certificate"}, x509Data))
    return "a assinatura da nota não tem a forma de uma assinatura de NF-e";
  const std::string id = AttributeOf(infNFe, "Id");
  if (id.empty() || AttributeOf(signedInfo[2], "URI") != "#" + id)
    return "a assinatura da nota não se refere ao infNFe da nota";
  bool transformsKnown = AttributeOf(signedInfo[0], "Algorithm") == kInclusiveC14N;
  for (xmlNode* transform : Elements(reference[0])) {
    const std::string algorithm = AttributeOf(transform, "Algorithm");
    transformsKnown = transformsKnown && Named(transform, kXmlDsigNamespace, "Transform") &&
                      (algorithm == kEnveloped || algorithm == kInclusiveC14N);
  }
  const EVP_MD* digestMd = DigestOf(kDigestMethods, AttributeOf(reference[1], "Algorithm"));
  const EVP_MD* signatureMd = DigestOf(kSignatureMethods, AttributeOf(signedInfo[1], "Algorithm"));
  if (!transformsKnown || digestMd == nullptr || signatureMd == nullptr)
    return "a assinatura da nota usa transformações ou algoritmos que não são os da NF-e";

  const std::string digestValue = ContentOf(reference[2]);
  const std::string digest = Decoded(digestValue);
  if (digest.empty() || digest != DigestBytes(digestMd, xmlsign::Canonicalize(doc.get(), infNFe)))
    return "o conteúdo da nota (infNFe) foi alterado depois de assinado: não confere com o DigestValue";
  const std::string certificateText = ContentOf(x509Data[0]);
  const X509Ptr certificate = CertificateOf(certificateText);
  if (!SignatureVerifies(doc.get(), signature[0], signatureMd, certificate.get(), Decoded(ContentOf(signature[1]))))
    return "a assinatura da nota (SignatureValue) não confere com o certificado da nota";
  if (const std::string fault = SignerFault(certificate.get(), certificateText, infNFe, trust); !fault.empty())
    return fault;
  if (digest != Decoded(digVal))
    return "a assinatura da nota não é a que o protocolo autorizou (DigestValue '" + Shown(digestValue) +
           "', digVal '" + Shown(digVal) + "')";
  return "";
}

}  // namespace

NoteSignerTrust FolderNoteSignerTrust(const std::string& folder, std::string ownCertificate) {
  std::shared_ptr<X509_STORE> roots(X509_STORE_new(), X509_STORE_free);
  if (roots) AddFolderCertificates(roots.get(), folder);
  return NoteSignerTrust{std::move(roots), std::move(ownCertificate)};
}

NoteSignerTrust RunNoteSignerTrust(TDFeSSL& ssl) {
  std::string own;
  try {
    if (ssl.CertificadoLido()) own = ssl.DadosCertificado().DERBase64();
  } catch (const std::exception&) {
    // No certificate of the run's own: the folder's roots alone.
  }
  return FolderNoteSignerTrust(TrustedCertificatesFolder(), std::move(own));
}

std::string SignedNoteFault(std::string_view document, std::string_view digVal, const NoteSignerTrust& trust) {
  try {
    return Fault(document, digVal, trust);
  } catch (const std::exception& e) {
    // A canonical form or a key the library could not make proves nothing.
    return "a assinatura da nota não pôde ser verificada: " + std::string(e.what());
  }
}

std::string FiledNoteFault(std::string_view document, const NoteSignerTrust& trust) {
  try {
    return Fault(document, std::nullopt, trust);
  } catch (const std::exception& e) {
    return "a assinatura da nota não pôde ser verificada: " + std::string(e.what());
  }
}

}  // namespace velnor
