/*
 * Writes the test PKI on the first call and returns the same set of paths on later ones. The work
 * sits in the initializers of function statics, which the language runs once even with several
 * threads; if one throws, the next call tries again.
 */
#include "tests/support/test_pki.h"

#include <memory>

#include "tests/support/temp_dir.h"
#include "tools/testpki/test_pki.h"

namespace velnor::test {

const TestPkiFiles& TestPki() {
  // Held as a static so that the folder outlasts the call; it is removed when statics are
  // destroyed at process exit.
  static const std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
  static const TestPkiFiles files = [] {
    namespace f = testpki::files;
    testpki::TestPkiOptions options;
    options.folder = dir->path();
    testpki::WriteTestPki(options);
    const auto& at = options.folder;
    // Password and holder data are copied from the options that made the files, so tests compare
    // against the same values.
    TestPkiFiles out;
    out.folder = at;
    out.password = options.password;
    out.cnpj = options.cnpj;
    out.cpf = options.cpf;
    out.name = options.name;
    out.ca_cert = at / f::kCaCert;
    out.ca_key = at / f::kCaKey;
    out.company_pfx = at / f::kCompanyPfx;
    out.company_open_pfx = at / f::kCompanyOpenPfx;
    out.company_cert = at / f::kCompanyCert;
    out.company_key = at / f::kCompanyKey;
    out.server_cert = at / f::kServerCert;
    out.server_key = at / f::kServerKey;
    out.plain_cn_pfx = at / f::kPlainCnPfx;
    out.person_pfx = at / f::kPersonPfx;
    out.keyless_first_pfx = at / f::kKeylessFirstPfx;
    out.legacy_pfx = at / f::kLegacyPfx;
    out.expired_pfx = at / f::kExpiredPfx;
    out.expiring_pfx = at / f::kExpiringPfx;
    return out;
  }();
  return files;
}

}  // namespace velnor::test
