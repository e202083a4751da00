// velnor-testtoken <folder> <key.pem> <cert.pem> [--pin X] [--label TEXT]
//
// Makes a software token that plays an A3 card for the tests and the demo:
//   <folder>/softhsm2.conf   the token store's configuration (point
//                            SOFTHSM2_CONF at it)
//   <folder>/tokens/         the token, holding the private key and the
//                            certificate under one id
// The key is stored as sensitive and not extractable: it signs on the token.
// Defaults: PIN "1234", label "VELNOR TESTE"; the security officer's PIN is
// "87654321".

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include "fiscal/base/kesp_exception.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/tls/openssl_ptr.h"

extern char** environ;

namespace {

constexpr const char* kSoPin = "87654321";

void Run(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int started = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) throw velnor::EKespException("cannot start " + arguments[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw velnor::EKespException(arguments[0] + " failed");
}

template <typename T>
T* Check(T* value, const std::string& what) {
  if (!value) throw velnor::EKespException("cannot read " + what);
  return value;
}

void Check(int result, const std::string& what) {
  if (result != 0) {
    char reason[256];
    ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
    throw velnor::EKespException(what + ": " + reason);
  }
}

// The bytes of a file named by the user, read as the program reads one.
std::string Named(const std::string& file) {
  const std::optional<std::string> bytes = velnor::ReadNamedFile(file);
  if (!bytes) throw velnor::EKespException("cannot read " + file);
  return *bytes;
}

void MakeToken(const std::filesystem::path& folder, const std::string& keyFile,
               const std::string& certFile, const std::string& pin, const std::string& label) {
  // The folders and the settings file as the program makes and writes its
  // own: a link, or another user's folder in a folder others may write, is
  // refused.
  const velnor::EnteredFolder token = velnor::EnterNamedFolder(folder, 0700);
  velnor::EnteredFolder::Enter(token.Path(), "tokens", true, 0700);
  const std::filesystem::path conf = token / "softhsm2.conf";
  velnor::PlaceFileContent(token, "softhsm2.conf",
                           "directories.tokendir = " + (token.Path() / "tokens").string() +
                               "\nobjectstore.backend = file\nlog.level = ERROR\n");
  setenv("SOFTHSM2_CONF", conf.c_str(), 1);
  Run({"softhsm2-util", "--init-token", "--free", "--label", label, "--so-pin", kSoPin,
       "--pin", pin});

  const std::string keyPem = Named(keyFile);
  const velnor::BioPtr keyIn(BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size())));
  EVP_PKEY* key = Check(PEM_read_bio_PrivateKey(keyIn.get(), nullptr, nullptr, nullptr), keyFile);
  const std::string certPem = Named(certFile);
  const velnor::BioPtr certIn(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())));
  X509* cert = Check(PEM_read_bio_X509(certIn.get(), nullptr, nullptr, nullptr), certFile);

  PKCS11_CTX* context = PKCS11_CTX_new();
  Check(PKCS11_CTX_load(context, VELNOR_SOFTHSM2_MODULE), "loading the token module");
  PKCS11_SLOT* slots = nullptr;
  unsigned int count = 0;
  Check(PKCS11_enumerate_slots(context, &slots, &count), "listing the slots");
  PKCS11_SLOT* slot = nullptr;
  for (unsigned int i = 0; i < count && !slot; ++i)
    if (slots[i].token && slots[i].token->initialized && slots[i].token->label == label)
      slot = &slots[i];
  if (!slot) throw velnor::EKespException("the new token is not listed");
  Check(PKCS11_open_session(slot, 1), "opening a session");
  Check(PKCS11_login(slot, 0, pin.c_str()), "logging in");
  unsigned char id[] = {0x01};
  char keyLabel[] = "EMPRESA";
  Check(PKCS11_store_private_key(slot->token, key, keyLabel, id, sizeof id), "storing the key");
  Check(PKCS11_store_certificate(slot->token, cert, keyLabel, id, sizeof id, nullptr),
        "storing the certificate");
  PKCS11_logout(slot);
  PKCS11_release_all_slots(context, slots, count);
  PKCS11_CTX_unload(context);
  PKCS11_CTX_free(context);
  EVP_PKEY_free(key);
  X509_free(cert);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string pin = "1234";
  std::string label = "VELNOR TESTE";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--pin" && i + 1 < argc)
      pin = argv[++i];
    else if (argument == "--label" && i + 1 < argc)
      label = argv[++i];
    else
      positional.push_back(argument);
  }
  if (positional.size() != 3) {
    std::cerr << "usage: velnor-testtoken <folder> <key.pem> <cert.pem> [--pin X] [--label TEXT]\n";
    return 2;
  }
  try {
    MakeToken(positional[0], positional[1], positional[2], pin, label);
  } catch (const velnor::EFolderNotEntered&) {
    return 1;  // told as it was refused
  } catch (const velnor::EFileNotRead&) {
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "velnor-testtoken: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
