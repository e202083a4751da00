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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include "fiscal/base/kesp_exception.h"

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

void MakeToken(const std::filesystem::path& folder, const std::string& keyFile,
               const std::string& certFile, const std::string& pin, const std::string& label) {
  std::filesystem::create_directories(folder / "tokens");
  const std::filesystem::path conf = folder / "softhsm2.conf";
  std::ofstream(conf) << "directories.tokendir = " << (folder / "tokens").string() << "\n"
                      << "objectstore.backend = file\n"
                      << "log.level = ERROR\n";
  setenv("SOFTHSM2_CONF", conf.c_str(), 1);
  Run({"softhsm2-util", "--init-token", "--free", "--label", label, "--so-pin", kSoPin,
       "--pin", pin});

  FILE* in = std::fopen(keyFile.c_str(), "r");
  EVP_PKEY* key = Check(in ? PEM_read_PrivateKey(in, nullptr, nullptr, nullptr) : nullptr, keyFile);
  std::fclose(in);
  in = std::fopen(certFile.c_str(), "r");
  X509* cert = Check(in ? PEM_read_X509(in, nullptr, nullptr, nullptr) : nullptr, certFile);
  std::fclose(in);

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
  } catch (const std::exception& e) {
    std::cerr << "velnor-testtoken: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
