// The functions of libxmlsec1 the program uses, loaded on first use: the
// signers and checks of the MSXML back-ends need it, the default ones do not.
// Its OpenSSL part brings the rest of it.

#include <xmlsec/xmlsec.h>
// (first: the others need its definitions)
#include <xmlsec/errors.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/transforms.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include "platform/on_demand/on_demand_library.h"

namespace {
// Names the OpenSSL part and not the core library. dlsym on a handle also searches the libraries
// that one depends on, so core functions such as xmlSecInit and xmlSecDSigCtxCreate are found
// through it as well.
constinit velnor::OnDemandLibrary xmlsec("libxmlsec1-openssl.so.1");
}  // namespace

// Loading the library does not initialise it, and the wrappers keep no order of calls: xmlSecInit
// must still be called before the functions that rely on it. The GetKlass functions at the end are
// seldom visible in calling code, because the library's headers define the transform ids as calls
// to them: xmlSecTransformExclC14NId stands for xmlSecTransformExclC14NGetKlass(). Using the id of
// another algorithm therefore needs another wrapper in this list, though no function name appears
// at the place of use.
VELNOR_ON_DEMAND(xmlsec, xmlSecInit, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLAppInit, (const char* config), (config))
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLInit, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecErrorsSetCallback, (xmlSecErrorsCallback callback), (callback))
VELNOR_ON_DEMAND(xmlsec, xmlSecErrorsGetCode, (xmlSecSize position), (position))
VELNOR_ON_DEMAND(xmlsec, xmlSecErrorsGetMsg, (xmlSecSize position), (position))
VELNOR_ON_DEMAND(xmlsec, xmlSecAddIDs, (xmlDocPtr document, xmlNodePtr node, const xmlChar** ids),
                 (document, node, ids))
VELNOR_ON_DEMAND(xmlsec, xmlSecDSigCtxCreate, (xmlSecKeysMngrPtr keys), (keys))
VELNOR_ON_DEMAND(xmlsec, xmlSecDSigCtxDestroy, (xmlSecDSigCtxPtr context), (context))
VELNOR_ON_DEMAND(xmlsec, xmlSecDSigCtxEnableReferenceTransform,
                 (xmlSecDSigCtxPtr context, xmlSecTransformId transform), (context, transform))
VELNOR_ON_DEMAND(xmlsec, xmlSecDSigCtxEnableSignatureTransform,
                 (xmlSecDSigCtxPtr context, xmlSecTransformId transform), (context, transform))
VELNOR_ON_DEMAND(xmlsec, xmlSecDSigCtxVerify, (xmlSecDSigCtxPtr context, xmlNodePtr node), (context, node))
VELNOR_ON_DEMAND(xmlsec, xmlSecKeyCreate, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecKeyDestroy, (xmlSecKeyPtr key), (key))
VELNOR_ON_DEMAND(xmlsec, xmlSecKeySetValue, (xmlSecKeyPtr key, xmlSecKeyDataPtr value), (key, value))
VELNOR_ON_DEMAND(xmlsec, xmlSecKeyDataDestroy, (xmlSecKeyDataPtr data), (data))
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLEvpKeyAdopt, (EVP_PKEY * key), (key))
VELNOR_ON_DEMAND(xmlsec, xmlSecTransformEnvelopedGetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecTransformInclC14NGetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecTransformInclC14NWithCommentsGetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecTransformExclC14NGetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecTransformExclC14NWithCommentsGetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLTransformSha1GetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLTransformSha256GetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLTransformSha512GetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLTransformRsaSha1GetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLTransformRsaSha256GetKlass, (), ())
VELNOR_ON_DEMAND(xmlsec, xmlSecOpenSSLTransformRsaSha512GetKlass, (), ())
