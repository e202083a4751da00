#pragma once

// A software token holding the test PKI's company key, made once per test process.

#include <filesystem>
#include <string>

namespace velnor::test {

// A software token holding the test PKI's company key and certificate, made
// once per test process by tools/testtoken in a temporary folder. Making it
// points SOFTHSM2_CONF at its configuration for this process and its children.
struct TestTokenFiles {
  std::filesystem::path folder;
  std::filesystem::path conf;
  std::string module;        // the token's PKCS #11 module
  std::string loginDouble;   // the same token behind a module whose login the test answers
  std::string pin;
  std::string serial;        // the company certificate's serial number, upper-case hexadecimal
};

const TestTokenFiles& TestToken();

// The serial number's content octets of a PEM certificate, upper-case
// hexadecimal, as the certificate back-end writes them.
std::string CertificateSerial(const std::filesystem::path& pem);

// C_Login and C_Logout calls the login double has answered in this process.
struct LoginCounts {
  int logins = 0;
  int logouts = 0;
};
LoginCounts LoginDoubleCounts();

}  // namespace velnor::test
