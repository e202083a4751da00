// The functions of libp11 the program uses, loaded on first use: only the
// tokens and smart cards (A3 certificates) need it.

#include <libp11.h>

#include "platform/on_demand/on_demand_library.h"

namespace {
// The handle is kept for the rest of the process: OnDemandLibrary has no step that unloads it.
constinit velnor::OnDemandLibrary p11("libp11.so.3");
}  // namespace

// ERR_get_CKR_code comes from libp11 too, despite its OpenSSL-like prefix, and calling it first
// would load the library as the others do. A library that cannot be loaded shows as an exception
// from the call, not as a null context or an error code.
VELNOR_ON_DEMAND(p11, ERR_get_CKR_code, (), ())
VELNOR_ON_DEMAND(p11, PKCS11_CTX_new, (), ())
VELNOR_ON_DEMAND(p11, PKCS11_CTX_free, (PKCS11_CTX * context), (context))
VELNOR_ON_DEMAND(p11, PKCS11_CTX_load, (PKCS11_CTX * context, const char* module), (context, module))
VELNOR_ON_DEMAND(p11, PKCS11_CTX_unload, (PKCS11_CTX * context), (context))
VELNOR_ON_DEMAND(p11, PKCS11_enumerate_slots, (PKCS11_CTX * context, PKCS11_SLOT** slots, unsigned int* count),
                 (context, slots, count))
VELNOR_ON_DEMAND(p11, PKCS11_enumerate_certs, (PKCS11_TOKEN * token, PKCS11_CERT** certificates, unsigned int* count),
                 (token, certificates, count))
VELNOR_ON_DEMAND(p11, PKCS11_find_key, (PKCS11_CERT * certificate), (certificate))
VELNOR_ON_DEMAND(p11, PKCS11_get_private_key, (PKCS11_KEY * key), (key))
VELNOR_ON_DEMAND(p11, PKCS11_login, (PKCS11_SLOT * slot, int so, const char* pin), (slot, so, pin))
VELNOR_ON_DEMAND(p11, PKCS11_logout, (PKCS11_SLOT * slot), (slot))
