/*
 * Prepares a software token for the tests, once per process, and reads the login double's
 * counters. TestToken first obtains the test PKI, then has a helper program build the token from
 * the company key and certificate, and finally sets the environment variable that leads to its
 * configuration.
 */
#include "tests/support/test_token.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

extern char** environ;

namespace velnor::test {

namespace {

// Runs a program to its end, with this process's environment. argv[0] must be a path, since
// posix_spawn does not search PATH. A failed start, a death by signal and a nonzero exit code all
// throw.
void Run(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int status = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("velnor-testtoken failed");
}

}  // namespace

std::string CertificateSerial(const std::filesystem::path& pem) {
  FILE* file = std::fopen(pem.c_str(), "rb");
  if (!file) throw std::runtime_error("no certificate " + pem.string());
  X509* cert = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  if (!cert) throw std::runtime_error("unreadable certificate " + pem.string());
  unsigned char* der = nullptr;
  const int size = i2d_ASN1_INTEGER(X509_get0_serialNumber(cert), &der);
  X509_free(cert);
  std::string text;
  // Skips the DER tag and length to reach the content. For 02 02 10 01 the header is 2 bytes and
  // the text "1001"; a length byte of 81 means one more length byte, so 3. A leading 00 octet
  // stays in the text.
  const int header = (der[1] & 0x80) ? 2 + (der[1] & 0x7F) : 2;
  for (int i = header; i < size; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", der[i]);
    text += hex;
  }
  OPENSSL_free(der);
  return text;
}

const TestTokenFiles& TestToken() {
  static const std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
  static const TestTokenFiles files = [] {
    const TestPkiFiles& pki = TestPki();
    TestTokenFiles out;
    out.folder = dir->path();
    out.conf = out.folder / "softhsm2.conf";
    out.module = VELNOR_SOFTHSM2_MODULE;
    out.loginDouble = PKCS11_LOGIN_DOUBLE;
    out.pin = "1234";
    Run({TESTTOKEN_EXECUTABLE, out.folder.string(), pki.company_key.string(),
         pki.company_cert.string(), "--pin", out.pin});
    ::setenv("SOFTHSM2_CONF", out.conf.c_str(), 1);
    out.serial = CertificateSerial(pki.company_cert);
    return out;
  }();
  return files;
}

LoginCounts LoginDoubleCounts() {
  LoginCounts counts;
  // RTLD_NOLOAD finds the module only if the process has already loaded it; otherwise both counts
  // stay zero. A handle found this way adds a reference, which dlclose gives back.
  void* module = dlopen(PKCS11_LOGIN_DOUBLE, RTLD_NOW | RTLD_NOLOAD);
  if (!module) return counts;
  using Counter = void (*)(int*, int*);
  if (auto counter = reinterpret_cast<Counter>(dlsym(module, "velnor_login_double_counts")))
    counter(&counts.logins, &counts.logouts);
  dlclose(module);
  return counts;
}

}  // namespace velnor::test
