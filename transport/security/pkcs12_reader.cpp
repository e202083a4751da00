#include "transport/security/pkcs12_reader.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <list>
#include <mutex>
#include <string>
#include <utility>

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

namespace velnor {

const char* const kLegacyProviderMissingMessage =
    "O certificado usa criptografia antiga e o provedor \"legacy\" do OpenSSL não está "
    "instalado";

namespace {

// The legacy provider beside the default one, in the default library context.
bool LegacyProviderLoaded() {
  static bool loaded = false;
  static std::once_flag once;
  static OSSL_PROVIDER* providers[2] = {};
  std::call_once(once, [] {
    providers[0] = OSSL_PROVIDER_load(nullptr, "default");
    providers[1] = OSSL_PROVIDER_load(nullptr, "legacy");
    loaded = providers[1] != nullptr;
    ERR_clear_error();
    // Unloaded before OpenSSL's own clean-up at exit, which leaves the legacy
    // provider's library context behind otherwise.
    std::atexit([] {
      for (OSSL_PROVIDER*& provider : providers)
        if (provider) OSSL_PROVIDER_unload(std::exchange(provider, nullptr));
    });
  });
  return loaded;
}

bool UnsupportedAlgorithm(unsigned long error) {
  const int reason = ERR_GET_REASON(error);
  return reason == ERR_R_UNSUPPORTED || reason == EVP_R_UNSUPPORTED_ALGORITHM ||
         reason == EVP_R_UNSUPPORTED_CIPHER || reason == ERR_R_FETCH_FAILED;
}

// Files opened by this process. Opening one derives its keys from the password
// (thousands of hash rounds each), and a run opens the same file for every
// signature and every exchange; so a file opened once is handed out again. A
// file another thread is opening is waited for rather than opened twice.
class OpenedFiles {
 public:
  // True with `out` filled when the file was opened; otherwise the caller opens
  // it and reports with Settle().
  bool FindOrClaim(std::string_view bytes, const std::string& password, LoadedCertificate& out) {
    std::unique_lock lock(fMutex);
    for (;;) {
      const auto found = std::find_if(fEntries.begin(), fEntries.end(), [&](const Entry& e) {
        return e.bytes == bytes && e.password == password;
      });
      if (found == fEntries.end()) break;
      if (!found->opening) {
        Share(found->certificate, out);
        return true;
      }
      fSettled.wait(lock);
    }
    const auto isOpen = [](const Entry& e) { return !e.opening; };
    if (std::count_if(fEntries.begin(), fEntries.end(), isOpen) >= static_cast<long>(kLimit))
      fEntries.erase(std::find_if(fEntries.begin(), fEntries.end(), isOpen));
    Entry& e = fEntries.emplace_back();
    e.bytes = bytes;
    e.password = password;
    return false;
  }
  // The claimed file's outcome: kept when opened, forgotten otherwise.
  void Settle(std::string_view bytes, const std::string& password, const LoadedCertificate* opened) {
    {
      const std::lock_guard lock(fMutex);
      const auto claimed = std::find_if(fEntries.begin(), fEntries.end(), [&](const Entry& e) {
        return e.opening && e.bytes == bytes && e.password == password;
      });
      if (claimed != fEntries.end()) {
        if (opened) {
          Share(*opened, claimed->certificate);
          claimed->opening = false;
        } else {
          fEntries.erase(claimed);
        }
      }
    }
    fSettled.notify_all();
  }

 private:
  static constexpr std::size_t kLimit = 8;
  struct Entry {
    std::string bytes, password;
    bool opening = true;
    LoadedCertificate certificate;
  };
  // New references to the same certificate, key and chain.
  static void Share(const LoadedCertificate& from, LoadedCertificate& to) {
    X509_up_ref(from.certificate.get());
    to.certificate.reset(from.certificate.get());
    EVP_PKEY_up_ref(from.privateKey.get());
    to.privateKey.reset(from.privateKey.get());
    to.chain.reset(from.chain ? X509_chain_up_ref(from.chain.get()) : nullptr);
  }
  std::mutex fMutex;
  std::condition_variable fSettled;
  std::list<Entry> fEntries;
};

OpenedFiles& Opened() {
  static OpenedFiles files;
  return files;
}

Pkcs12Result Open(std::string_view bytes, const std::string& password, LoadedCertificate& out,
                  unsigned long* error);

}  // namespace

void LoadPkcs12Providers() { LegacyProviderLoaded(); }

Pkcs12Result ReadPkcs12(std::string_view bytes, const std::string& password,
                        LoadedCertificate& out, unsigned long* error) {
  out.Reset();
  if (error) *error = 0;
  if (Opened().FindOrClaim(bytes, password, out)) return Pkcs12Result::kOk;
  Pkcs12Result result = Pkcs12Result::kUnreadable;
  try {
    result = Open(bytes, password, out, error);
  } catch (...) {
    Opened().Settle(bytes, password, nullptr);
    throw;
  }
  Opened().Settle(bytes, password, result == Pkcs12Result::kOk ? &out : nullptr);
  return result;
}

namespace {

Pkcs12Result Open(std::string_view bytes, const std::string& password, LoadedCertificate& out,
                  unsigned long* error) {
  const bool legacy = LegacyProviderLoaded();
  BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  Pkcs12Ptr p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
  if (!p12) {
    ERR_clear_error();
    return Pkcs12Result::kNotPkcs12;
  }
  // PKCS12_parse checks the MAC itself, an empty password as "none" and as the
  // empty text (files differ); a failed check is a wrong password.
  const bool hasMac = PKCS12_mac_present(p12.get());
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  if (!PKCS12_parse(p12.get(), password.c_str(), &key, &cert, &chain)) {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (hasMac && ERR_GET_LIB(code) == ERR_LIB_PKCS12 && ERR_GET_REASON(code) == PKCS12_R_MAC_VERIFY_FAILURE)
      return Pkcs12Result::kWrongPassword;
    if (error) *error = code;
    if (!legacy && UnsupportedAlgorithm(code)) return Pkcs12Result::kLegacyMissing;
    return hasMac ? Pkcs12Result::kUnreadable : Pkcs12Result::kWrongPassword;
  }
  out.certificate.reset(cert);
  out.privateKey.reset(key);
  out.chain.reset(chain);
  if (!cert || !key) {
    out.Reset();
    return Pkcs12Result::kNoPrivateKey;
  }
  return Pkcs12Result::kOk;
}

}  // namespace

}  // namespace velnor
