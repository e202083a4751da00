#pragma once

// The test PKI: a root CA with company, server, person and faulty certificates,
// written as PEM and PFX files.

#include <ctime>
#include <filesystem>
#include <string>

namespace velnor::testpki {

// What the test PKI is made for. Every PFX file takes the same password.
struct TestPkiOptions {
  std::filesystem::path folder;
  std::string cnpj = "11222333000181";
  std::string cpf = "12345678909";
  std::string name = "EMPRESA DE TESTE LTDA";
  std::string password = "1234";
  // Expiry of expiring.pfx; 0 means ten days from now.
  std::time_t expiring = 0;
};

// Names of the files written into the folder.
namespace files {
inline constexpr const char* kCaCert = "ca.pem";                // test root CA
inline constexpr const char* kCaKey = "ca-key.pem";
inline constexpr const char* kCompanyPfx = "company.pfx";       // A1 company certificate, key and CA
inline constexpr const char* kCompanyOpenPfx = "company-nopass.pfx";  // the same, no password
inline constexpr const char* kCompanyCert = "company-cert.pem";
inline constexpr const char* kCompanyKey = "company-key.pem";
inline constexpr const char* kServerCert = "server-cert.pem";   // 127.0.0.1 and localhost
inline constexpr const char* kServerKey = "server-key.pem";
inline constexpr const char* kPlainCnPfx = "plain-cn.pfx";      // CN without ":"
inline constexpr const char* kPersonPfx = "person.pfx";         // e-CPF, 2.16.76.1.3.1
inline constexpr const char* kKeylessFirstPfx = "keyless-first.pfx";  // CA bag before the keyed one
inline constexpr const char* kLegacyPfx = "legacy.pfx";         // RC2-40 and 3DES, SHA-1 MAC
inline constexpr const char* kExpiredPfx = "expired.pfx";       // expired yesterday
inline constexpr const char* kExpiringPfx = "expiring.pfx";     // expires at TestPkiOptions::expiring
// Every file above.
inline constexpr const char* kAll[] = {kCaCert,        kCaKey,      kCompanyPfx,      kCompanyOpenPfx, kCompanyCert,
                                       kCompanyKey,    kServerCert, kServerKey,       kPlainCnPfx,     kPersonPfx,
                                       kKeylessFirstPfx, kLegacyPfx, kExpiredPfx,     kExpiringPfx};
}  // namespace files

// Writes the whole PKI into options.folder (created when missing): the private
// keys and every PFX with mode 0600, the certificates 0644, whatever the umask
// or an earlier file's mode; each file made anew, exclusively, in the folder
// entered as the program enters the folders it writes: a link at the folder's
// name, or another user's folder in a folder others may write, is refused
// (EFolderNotEntered, told as a warning), and so is a file of another user at
// any of the names, before anything is written. Throws EKespException with the
// reason on other failures.
void WriteTestPki(const TestPkiOptions& options);

}  // namespace velnor::testpki
