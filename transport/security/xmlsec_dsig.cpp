/*
 * Checks an XML signature with libxmlsec1 and a public key supplied by the caller. RegisterIds has
 * to run on the document before VerifyElement if the signature refers to its element by
 * "#<value>". VerifyElement wraps the key, hands it to a restricted context and turns the
 * library's outcome into a Verdict. Errors arrive through a callback that stores text per thread,
 * and the functions here clear that text so one operation's message does not show up in the next.
 */
#include "transport/security/xmlsec_dsig.h"

#include <memory>
#include <mutex>

#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include "transport/security/libxml2_document.h"

namespace velnor::xmlsign {

namespace {

// The first message the library reported during the operation under way.
thread_local std::string tFirstError;

// The library reports again at outer levels as a failure travels up, so the first message, nearest
// the cause, is kept. Reason "R" with detail "D" gives "R (D)"; with neither, the function's name
// is used.
void CollectError(const char*, int, const char* func, const char*, const char*, int reason, const char* msg) {
  if (!tFirstError.empty()) return;
  std::string reasonText;
  for (xmlSecSize i = 0; xmlSecErrorsGetMsg(i) != nullptr; ++i)
    if (xmlSecErrorsGetCode(i) == reason) reasonText = xmlSecErrorsGetMsg(i);
  std::string detail = msg != nullptr ? msg : "";
  if (detail == "details=NULL") detail.clear();
  tFirstError = reasonText.empty() ? detail : detail.empty() ? reasonText : reasonText + " (" + detail + ")";
  if (tFirstError.empty() && func != nullptr) tFirstError = func;
}

// The static initialiser runs once, even with several threads calling, and its result is
// remembered: after a failed start later calls return false without another try. The callback is
// set last, so a failure in the start itself leaves no collected text and callers show their
// fallback.
bool Ready() {
  static const bool ready = [] {
    EnsureLibraryReady();
    if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0) return false;
    xmlSecErrorsSetCallback(CollectError);
    return true;
  }();
  return ready;
}

struct KeyDeleter {
  void operator()(xmlSecKey* key) const { xmlSecKeyDestroy(key); }
};
using Key = std::unique_ptr<xmlSecKey, KeyDeleter>;

struct ContextDeleter {
  void operator()(xmlSecDSigCtx* context) const { xmlSecDSigCtxDestroy(context); }
};
using Context = std::unique_ptr<xmlSecDSigCtx, ContextDeleter>;

// A key of the library over the OpenSSL key (shared, not taken).
Key MakeKey(EVP_PKEY* pkey) {
  // Adopting the key takes over one reference, so an extra one is added first and the caller's own
  // stays intact.
  if (pkey == nullptr || EVP_PKEY_up_ref(pkey) != 1) return nullptr;
  xmlSecKeyDataPtr value = xmlSecOpenSSLEvpKeyAdopt(pkey);
  if (value == nullptr) {
    // Nothing was adopted, so the reference added above is still ours to drop.
    EVP_PKEY_free(pkey);
    return nullptr;
  }
  Key key(xmlSecKeyCreate());
  if (!key || xmlSecKeySetValue(key.get(), value) < 0) {
    // The key did not take the value, so it has to be destroyed separately.
    xmlSecKeyDataDestroy(value);
    return nullptr;
  }
  return key;
}

// A context that reads nothing outside the document and runs only the
// algorithms of the NF-e signatures.
Context MakeContext(Key key) {
  // There is no keys manager, so the key comes from signKey below and not from the signature's
  // KeyInfo.
  Context context(xmlSecDSigCtxCreate(nullptr));
  if (!context) return nullptr;
  context->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
  const xmlSecTransformId canonical[] = {xmlSecTransformInclC14NId, xmlSecTransformInclC14NWithCommentsId,
                                         xmlSecTransformExclC14NId, xmlSecTransformExclC14NWithCommentsId};
  const xmlSecTransformId reference[] = {xmlSecTransformEnvelopedId, xmlSecTransformSha1Id,
                                         xmlSecTransformSha256Id, xmlSecTransformSha512Id};
  const xmlSecTransformId signature[] = {xmlSecTransformRsaSha1Id, xmlSecTransformRsaSha256Id,
                                         xmlSecTransformRsaSha512Id};
  // Canonicalisation is enabled in both lists because it serves as a transform of a reference and
  // as the method applied to SignedInfo.
  for (xmlSecTransformId id : canonical)
    if (xmlSecDSigCtxEnableReferenceTransform(context.get(), id) < 0 ||
        xmlSecDSigCtxEnableSignatureTransform(context.get(), id) < 0)
      return nullptr;
  for (xmlSecTransformId id : reference)
    if (xmlSecDSigCtxEnableReferenceTransform(context.get(), id) < 0) return nullptr;
  for (xmlSecTransformId id : signature)
    if (xmlSecDSigCtxEnableSignatureTransform(context.get(), id) < 0) return nullptr;
  // The context destroys signKey with itself, hence release(). Until this point the early returns
  // leave the key to its own deleter.
  context->signKey = key.release();
  return context;
}

std::string ErrorOr(std::string_view fallback) {
  std::string error = tFirstError.empty() ? std::string(fallback) : tFirstError;
  tFirstError.clear();
  return error;
}

}  // namespace

// Does nothing for a document without a root or when the library did not start; VerifyElement then
// reports the latter.
void RegisterIds(xmlDoc* doc, const std::string& idAttr) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr || !Ready()) return;
  const std::string name = idAttr.empty() ? "Id" : idAttr;
  const xmlChar* ids[] = {reinterpret_cast<const xmlChar*>(name.c_str()), nullptr};
  xmlSecAddIDs(doc, root, ids);
  tFirstError.clear();
}

// A negative return means the signature could not be processed. A mismatch is not an error to the
// library: it returns normally with another status, which becomes kInvalid, and `error` is then
// left untouched. A null public key ends in kFailed.
Verdict VerifyElement(xmlNode* signature, EVP_PKEY* publicKey, std::string& error) {
  tFirstError.clear();
  if (!Ready()) {
    error = ErrorOr("a biblioteca xmlsec não iniciou");
    return Verdict::kFailed;
  }
  Key key = MakeKey(publicKey);
  Context context = key ? MakeContext(std::move(key)) : nullptr;
  if (!context || xmlSecDSigCtxVerify(context.get(), signature) < 0) {
    error = ErrorOr("falha do xmlsec");
    return Verdict::kFailed;
  }
  tFirstError.clear();
  return context->status == xmlSecDSigStatusSucceeded ? Verdict::kValid : Verdict::kInvalid;
}

}  // namespace velnor::xmlsign
