/*
 * Checks the XML signature of a note or request and reads who signed it. CheckSignature first
 * compares the signature's form with the one accepted pattern, then decodes the certificate,
 * records its CNPJ and whether it chains to a trusted root, and last verifies the signature with
 * the certificate's key. The trusted roots are shared by all checks, so InitialiseSignatureChecks
 * has to run before the first check and ShutdownSignatureChecks after the last.
 */
#include "tools/fake_authority/signature_check.h"

#include <memory>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/evp.h>

#include "tools/fake_authority/certificate_cnpj.h"
#include "tools/fake_authority/xml_tools.h"
#include "tools/server_credentials.h"

namespace fake_authority {
namespace {

constexpr const char* kC14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr const char* kRsaSha1 = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
constexpr const char* kSha1 = "http://www.w3.org/2000/09/xmldsig#sha1";
constexpr const char* kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

constexpr int kSignatureDiffers = 297;   // "Assinatura difere do calculado"
constexpr int kSignaturePattern = 298;   // "Assinatura difere do padrão do Sistema"
constexpr int kSignerInvalid = 290;      // "Certificado Assinatura inválido"

// Owned by this file from initialisation to shutdown. While it is null, no certificate counts as
// trusted.
X509_STORE* gTrusted = nullptr;

struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// Base64 text in XML may be broken into lines, and EVP_DecodeBlock doesn't accept blanks inside
// its input.
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
  return out;
}

std::unique_ptr<X509, X509Deleter> CertificateFromBase64(const std::string& base64) {
  std::string clean = WithoutBlanks(base64);
  // Decoding turns four characters into three bytes, so a buffer as long as the text is large
  // enough.
  std::string der(clean.size(), '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                               reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (length <= 0) return nullptr;
  // For example, "TQ==" is reported as three bytes, and the two padding signs bring that down to
  // the one real byte.
  while (!clean.empty() && clean.back() == '=') {  // EVP_DecodeBlock counts the padding
    clean.pop_back();
    --length;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(der.data());
  // d2i_X509 moves the pointer it is given, hence the separate variable. It returns null for bytes
  // that aren't a certificate, and the caller sees an empty pointer.
  return std::unique_ptr<X509, X509Deleter>(d2i_X509(nullptr, &data, length));
}

SignatureResult Failed(int cStat) {
  SignatureResult result;
  result.cStat = cStat;
  return result;
}

// No further certificates from the message are passed in, so the chain has to be completed from
// the store alone.
bool ChainsToRoot(X509* certificate) {
  if (!gTrusted) return false;
  X509_STORE_CTX* context = X509_STORE_CTX_new();
  X509_STORE_CTX_init(context, gTrusted, certificate, nullptr);
  bool ok = X509_verify_cert(context) == 1;
  X509_STORE_CTX_free(context);
  return ok;
}

// The pattern of the authorities: C14N, RSA-SHA1, one reference to the Id of
// the signed group with the enveloped and C14N transforms, SHA-1, and the
// certificate in KeyInfo.
bool FollowsPattern(const xmlNode* signature, const std::string& id) {
  xmlNode* signedInfo = Child(signature, "SignedInfo");
  if (!signedInfo || NamespaceOf(signature) != kDsigNamespace) return false;
  if (Attribute(Child(signedInfo, "CanonicalizationMethod"), "Algorithm") != kC14n) return false;
  if (Attribute(Child(signedInfo, "SignatureMethod"), "Algorithm") != kRsaSha1) return false;
  auto references = Children(signedInfo, "Reference");
  // The single reference must name the Id of the group the caller asked about. Otherwise a valid
  // signature over some other element would count for this one.
  if (references.size() != 1 || Attribute(references[0], "URI") != "#" + id) return false;
  auto transforms = Children(Child(references[0], "Transforms"), "Transform");
  // The order of the transforms is part of the pattern: the signature is taken out first and the
  // rest is then canonicalised.
  if (transforms.size() != 2 || Attribute(transforms[0], "Algorithm") != kEnveloped ||
      Attribute(transforms[1], "Algorithm") != kC14n)
    return false;
  if (Attribute(Child(references[0], "DigestMethod"), "Algorithm") != kSha1) return false;
  return Find(Child(signature, "KeyInfo"), "X509Certificate") != nullptr;
}

}  // namespace

// Call once before any check. The store takes its own reference to each root, so the loaded list
// may be released after the loop.
void InitialiseSignatureChecks(const std::string& trustedRootFile) {
  xmlSecInit();
  xmlSecCryptoAppInit(nullptr);
  xmlSecCryptoInit();
  // A failed check is an answer, not an error of this program.
  xmlSecErrorsSetCallback([](const char*, int, const char*, const char*, const char*, int, const char*) {});
  gTrusted = X509_STORE_new();
  for (const velnor::X509Ptr& root : velnor::tools::CertificatesOfFile(trustedRootFile))
    X509_STORE_add_cert(gTrusted, root.get());
}

// Takes things down in the reverse order of their setup.
void ShutdownSignatureChecks() {
  X509_STORE_free(gTrusted);
  gTrusted = nullptr;
  xmlSecCryptoShutdown();
  xmlSecCryptoAppShutdown();
  xmlSecShutdown();
}

// A failure of form or certificate returns only a cStat, without digest or signer. A signature
// that merely doesn't verify gets 297 and keeps both.
SignatureResult CheckSignature(const xmlNode* signedElement, const std::string& infName) {
  SignatureResult result;
  // Working on a copy makes the element a root of its own and leaves the caller's tree without the
  // ID registered below.
  XmlDoc doc = CopyToDocument(signedElement);
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNode* inf = Child(root, infName);
  xmlNode* signature = Child(root, "Signature");
  if (!inf || !signature) return Failed(kSignaturePattern);
  std::string id = Attribute(inf, "Id");
  if (id.empty() || !FollowsPattern(signature, id)) return Failed(kSignaturePattern);
  result.digestValue = WithoutBlanks(Text(Find(signature, "DigestValue")));

  auto certificate = CertificateFromBase64(Text(Find(Child(signature, "KeyInfo"), "X509Certificate")));
  if (!certificate) return Failed(kSignerInvalid);
  result.signerCnpj = CertificateCnpj(certificate.get());
  // Lack of trust is recorded and not returned as an error, so each caller decides where 290 ranks
  // among its own checks.
  result.signerTrusted = ChainsToRoot(certificate.get());

  xmlAttr* idAttribute = xmlHasProp(inf, BAD_CAST "Id");
  // Without a DTD, libxml2 doesn't know that this attribute is an ID, and the reference "#" plus
  // id would find no element.
  xmlAddID(nullptr, doc.get(), BAD_CAST id.c_str(), idAttribute);

  EVP_PKEY* publicKey = X509_get_pubkey(certificate.get());
  // Ownership moves step by step: the key data takes over publicKey, the key takes over the data,
  // and the context takes over the key and frees it when destroyed.
  xmlSecKeyDataPtr data = publicKey ? xmlSecOpenSSLEvpKeyAdopt(publicKey) : nullptr;
  xmlSecKeyPtr key = data ? xmlSecKeyCreate() : nullptr;
  if (!key || xmlSecKeySetValue(key, data) < 0) {
    if (key) xmlSecKeyDestroy(key);
    else if (data) xmlSecKeyDataDestroy(data);
    return Failed(kSignerInvalid);
  }
  xmlSecDSigCtxPtr context = xmlSecDSigCtxCreate(nullptr);
  context->signKey = key;
  // References may point only into this document, so verifying never loads anything from outside.
  context->enabledReferenceUris = xmlSecTransformUriTypeSameDocument;
  // A result of zero or more says only that the processing ran to its end; whether the signature
  // matches is in the status.
  bool verified = xmlSecDSigCtxVerify(context, signature) >= 0 && context->status == xmlSecDSigStatusSucceeded;
  xmlSecDSigCtxDestroy(context);
  if (!verified) result.cStat = kSignatureDiffers;
  return result;
}

}  // namespace fake_authority
