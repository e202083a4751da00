/*
 * Loads PKCS #11 modules through libp11, then lists the certificates on their tokens, logs in and
 * out, and fetches private keys. ReadTokenCertificates returns slot and certificate pointers that
 * live inside the loaded modules, and the login, logout and key calls take those pointers back.
 * One process-wide mutex serialises all of these calls. Failure codes travel through OpenSSL's
 * error queue, so it is emptied before a call whose result is read from it.
 */
#include "transport/security/pkcs11_tokens.h"

#include <dlfcn.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include <libp11.h>
#include <openssl/err.h>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/warnings.h"
#include "platform/files/trusted_library.h"
#include "platform/text/string_basics.h"

namespace velnor {

namespace {

// Has no destructor, so LoadModule frees the context by hand on its failure paths.
struct LoadedModule {
  std::string path;
  PKCS11_CTX* context = nullptr;
  PKCS11_SLOT* slots = nullptr;
  unsigned int slotCount = 0;
};

// Kept until the process ends: keys handed out point into these.
std::vector<std::unique_ptr<LoadedModule>>& LoadedModules() {
  static auto* modules = new std::vector<std::unique_ptr<LoadedModule>>;
  return *modules;
}

// Never destroyed, so it stays usable while other statics are torn down at exit.
std::mutex& ModulesMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// The PKCS #11 result libp11 left in OpenSSL's error queue, emptying it.
unsigned long TakeModuleResult() {
  // The library number libp11's module results are filed under; when it is 0 nothing matches and
  // kCkrGeneralError stands.
  const int library = ERR_get_CKR_code();
  unsigned long result = kCkrGeneralError;
  // Errors come out oldest first, so the latest matching one wins: 0xA0 from the module followed
  // by another library's error still gives 0xA0.
  while (const unsigned long error = ERR_get_error())
    if (library != 0 && ERR_GET_LIB(error) == library) result = ERR_GET_REASON(error);
  return result;
}

// The module at `path` loaded as the program's own code (trusted_library.h),
// by the path its walk proved; a module refused is told
// (platform/base/warnings.h) and raised, never loaded, and one the loader
// fails on is raised with the loader's reason.
std::string LoadedModulePath(const std::string& path) {
  try {
    const TrustedLibrary library = LoadTrustedLibrary(path);
    // Thrown inside the try, so the handler below adds the module's path to the message.
    if (::dlsym(library.handle, "C_GetFunctionList") == nullptr)
      throw ELibraryNotLoaded("o módulo não tem a função C_GetFunctionList");
    return library.found;
  } catch (const EFileNotTrusted& e) {
    const std::string message = "O módulo PKCS #11 \"" + path + "\" não foi carregado: " + e.what();
    LogWarning(message);
    throw EKespDFeException(message);
  } catch (const ELibraryNotLoaded& e) {
    throw EKespDFeException("Falha ao carregar o módulo PKCS #11 \"" + path + "\": " + e.what());
  }
}

// The caller holds ModulesMutex. Paths are compared as plain text, so two spellings of one file
// make two entries. The reference survives later loads because the vector holds pointers.
LoadedModule& LoadModule(const std::string& path) {
  for (const auto& module : LoadedModules())
    if (module->path == path) return *module;
  ERR_clear_error();
  auto module = std::make_unique<LoadedModule>();
  module->path = path;
  // libp11 takes the library already loaded by that path.
  const std::string found = LoadedModulePath(path);
  module->context = PKCS11_CTX_new();
  if (!module->context || PKCS11_CTX_load(module->context, found.c_str()) != 0) {
    if (module->context) PKCS11_CTX_free(module->context);
    ERR_clear_error();
    throw EKespDFeException("Falha ao carregar o módulo PKCS #11 \"" + path + "\"");
  }
  if (PKCS11_enumerate_slots(module->context, &module->slots, &module->slotCount) != 0) {
    // Taken before the unload and free, which could add errors of their own to the queue.
    const unsigned long result = TakeModuleResult();
    PKCS11_CTX_unload(module->context);
    PKCS11_CTX_free(module->context);
    char code[16];
    std::snprintf(code, sizeof code, "%08lX", result);
    throw EKespDFeException("Falha ao listar os leitores do módulo PKCS #11 \"" + path +
                            "\". Erro: " + code);
  }
  // Stored only once its slots are listed, so a module that failed is tried afresh next time.
  LoadedModules().push_back(std::move(module));
  return *LoadedModules().back();
}

}  // namespace

std::vector<std::string> PKCS11ModulePaths(std::string_view list) {
  std::vector<std::string> paths;
  std::size_t start = 0;
  // With "a;;b" the starts are 0, 2 and 3, giving "a", an empty item that is dropped, and "b";
  // start then becomes 5, past the size of 4, and the loop ends.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string path = text::Trim(std::string(list.substr(start, end - start)));
    if (!path.empty()) paths.push_back(path);
    start = end + 1;
  }
  return paths;
}

std::vector<TokenCertificate> ReadTokenCertificates(const std::vector<std::string>& modules) {
  std::lock_guard lock(ModulesMutex());
  std::vector<TokenCertificate> found;
  for (const std::string& path : modules) {
    LoadedModule& module = LoadModule(path);
    for (unsigned int s = 0; s < module.slotCount; ++s) {
      PKCS11_SLOT* slot = &module.slots[s];
      if (!slot->token || !slot->token->initialized) continue;
      PKCS11_CERT* certs = nullptr;
      unsigned int count = 0;
      // A token whose certificates cannot be listed is skipped, and the rest are still read.
      if (PKCS11_enumerate_certs(slot->token, &certs, &count) != 0) {
        ERR_clear_error();
        continue;
      }
      for (unsigned int c = 0; c < count; ++c) {
        // libp11 keeps its own reference to the certificate, so X509Ptr needs one more to release.
        if (!certs[c].x509 || X509_up_ref(certs[c].x509) != 1) continue;
        found.push_back({X509Ptr(certs[c].x509), slot, &certs[c]});
      }
    }
  }
  ERR_clear_error();
  return found;
}

unsigned long TokenLogin(PKCS11_slot_st* slot, const std::string& pin) {
  std::lock_guard lock(ModulesMutex());
  ERR_clear_error();
  // The 0 asks for the ordinary user's login, not the security officer's.
  if (PKCS11_login(slot, 0, pin.c_str()) == 0) return kCkrOk;
  return TakeModuleResult();
}

unsigned long TokenLogout(PKCS11_slot_st* slot) {
  std::lock_guard lock(ModulesMutex());
  ERR_clear_error();
  if (PKCS11_logout(slot) == 0) return kCkrOk;
  return TakeModuleResult();
}

EvpPkeyPtr TokenPrivateKey(PKCS11_cert_st* object, unsigned long& error) {
  std::lock_guard lock(ModulesMutex());
  ERR_clear_error();
  error = kCkrOk;
  PKCS11_KEY* key = PKCS11_find_key(object);
  EVP_PKEY* pkey = key ? PKCS11_get_private_key(key) : nullptr;
  // A key that was found but cannot be used reports the module's result; no key at all reports
  // kCkrKeyHandleInvalid.
  if (!pkey) error = key ? TakeModuleResult() : kCkrKeyHandleInvalid;
  ERR_clear_error();
  return EvpPkeyPtr(pkey);
}

}  // namespace velnor
