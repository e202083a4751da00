#include "fiscal/http/tls/tls_client_setup.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/base/program_folder.h"
#include "platform/tls/certificate_folder.h"
#include "platform/tls/openssl_ptr.h"
#include "platform/tls/tls_policy.h"

namespace velnor {
namespace {

using X509StorePtr = std::unique_ptr<X509_STORE, OpenSslDeleter<X509_STORE_free>>;

// A certificate bundle file read into the store at the first lookup that the
// certificates already there cannot answer, and never when they can.
struct BundleOnDemand {
  std::string file;
  std::once_flag loaded;
};

int FindInBundle(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* ret) {
  auto* bundle = static_cast<BundleOnDemand*>(X509_LOOKUP_get_method_data(lookup));
  X509_STORE* store = X509_LOOKUP_get_store(lookup);
  if (!bundle || !store || type != X509_LU_X509) return 0;
  std::call_once(bundle->loaded, [&] {
    X509_load_cert_crl_file(lookup, bundle->file.c_str(), X509_FILETYPE_PEM);
    ERR_clear_error();
  });
  if (!X509_STORE_lock(store)) return 0;
  // X509_NAME_hash-based search wants a non-const name, though it reads it only.
  X509_OBJECT* found =
      X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), type, const_cast<X509_NAME*>(name));
  X509* certificate = found ? X509_OBJECT_get0_X509(found) : nullptr;
  // The store keeps the certificate for its life: the answer borrows it, as
  // the library's own lookups do.
  const bool answered = certificate && X509_OBJECT_set1_X509(ret, certificate) == 1;
  if (answered) X509_free(certificate);
  X509_STORE_unlock(store);
  return answered ? 1 : 0;
}

void FreeBundle(X509_LOOKUP* lookup) {
  delete static_cast<BundleOnDemand*>(X509_LOOKUP_get_method_data(lookup));
  X509_LOOKUP_set_method_data(lookup, nullptr);
}

X509_LOOKUP_METHOD* BundleOnDemandMethod() {
  static X509_LOOKUP_METHOD* method = [] {
    X509_LOOKUP_METHOD* m = X509_LOOKUP_meth_new("velnor bundle on demand");
    if (m) {
      X509_LOOKUP_meth_set_get_by_subject(m, FindInBundle);
      X509_LOOKUP_meth_set_free(m, FreeBundle);
    }
    return m;
  }();
  return method;
}

// The system's certificates, as the library's default paths name them: the
// bundle file (SSL_CERT_FILE) and the hashed folder (SSL_CERT_DIR). Both are
// read only when a chain needs them; parsing the whole bundle costs a run more
// than all its exchanges when the authorities' own folder already answers.
void AddSystemCertificates(X509_STORE* store) {
  const char* file = std::getenv(X509_get_default_cert_file_env());
  if (X509_LOOKUP_METHOD* method = BundleOnDemandMethod())
    if (X509_LOOKUP* lookup = X509_STORE_add_lookup(store, method))
      X509_LOOKUP_set_method_data(lookup, new BundleOnDemand{file && *file ? file : X509_get_default_cert_file(), {}});
  if (X509_LOOKUP* lookup = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir())) {
    const char* dir = std::getenv(X509_get_default_cert_dir_env());
    X509_LOOKUP_add_dir(lookup, dir && *dir ? dir : X509_get_default_cert_dir(), X509_FILETYPE_PEM);
  }
  ERR_clear_error();
}

X509StorePtr BuildStore(const std::string& folder) {
  X509StorePtr store(X509_STORE_new());
  if (!store) return store;
  AddSystemCertificates(store.get());
  AddFolderCertificates(store.get(), folder);
  return store;
}

// One store per folder for the life of the process; a new reference each call.
X509_STORE* TrustedStore(const std::string& folder) {
  static std::mutex mutex;
  static std::map<std::string, X509StorePtr> stores;
  std::lock_guard<std::mutex> lock(mutex);
  X509StorePtr& store = stores[folder];
  if (!store) store = BuildStore(folder);
  if (!store || X509_STORE_up_ref(store.get()) != 1) return nullptr;
  return store.get();
}

// Where the alerts of the exchange running on this thread are noted.
thread_local bool* tAlertReceived = nullptr;

}  // namespace

std::string TrustedCertificatesFolder() { return ProgramFolder() + "ICP-Brasil"; }

std::string HostOfUrl(const std::string& url) {
  std::string_view rest = url;
  if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  if (rest.starts_with("[")) return std::string(rest.substr(0, rest.find(']') + 1));
  return std::string(rest.substr(0, rest.find(':')));
}

void TlsClientSetup::OnInfo(const SSL*, int where, int value) {
  // A fatal alert from the server; a closing notice is no failure of TLS.
  if ((where & SSL_CB_READ_ALERT) == 0 || (value >> 8) != SSL3_AL_FATAL) return;
  if (tAlertReceived != nullptr) *tAlertReceived = true;
}

TlsClientSetup::Exchange::Exchange(TlsClientSetup& setup) : fPrevious(tAlertReceived) {
  setup.fAlertReceived = false;
  tAlertReceived = &setup.fAlertReceived;
}

TlsClientSetup::Exchange::~Exchange() { tAlertReceived = fPrevious; }

std::string TlsClientSetup::Identity() const {
  std::string identity = TrustedCertificatesFolder() + '\n' + host + '\n';
  if (certificate == nullptr) return identity + "-";
  if (fDigested.get() != certificate) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &size) != 1) {
      ERR_clear_error();
      return {};  // no key: nothing kept
    }
    static constexpr char kHex[] = "0123456789abcdef";
    fDigest.clear();
    for (unsigned int i = 0; i < size; ++i) {
      fDigest += kHex[digest[i] >> 4];
      fDigest += kHex[digest[i] & 0x0F];
    }
    X509_up_ref(certificate);
    fDigested.reset(certificate);
  }
  return identity + fDigest;
}

bool TlsClientSetup::Apply(SSL_CTX* context) {
  if (!ApplyTlsPolicy(context)) return false;
  X509_STORE* store = TrustedStore(TrustedCertificatesFolder());
  if (!store) return false;
  SSL_CTX_set_cert_store(context, store);  // takes the reference

  std::string name = host;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context);
  if (X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str()) != 1) {
    ERR_clear_error();
    if (X509_VERIFY_PARAM_set1_host(param, name.c_str(), name.size()) != 1) return false;
  }
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_info_callback(context, &TlsClientSetup::OnInfo);

  if (certificate == nullptr) return true;
  if (privateKey == nullptr || SSL_CTX_use_certificate(context, certificate) != 1 ||
      SSL_CTX_use_PrivateKey(context, privateKey) != 1 || SSL_CTX_check_private_key(context) != 1) {
    ERR_clear_error();
    return false;
  }
  for (int i = 0; chain != nullptr && i < sk_X509_num(chain); ++i)
    SSL_CTX_add1_chain_cert(context, sk_X509_value(chain, i));
  return true;
}

}  // namespace velnor
