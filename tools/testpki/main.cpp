// velnor-testpki <folder> [--cnpj 14 digits] [--cpf 11 digits] [--name TEXT]
//                [--password X] [--expires YYYY-MM-DD]
//
// Writes a test PKI into <folder>; nothing of it is ever committed. Files:
//   ca.pem, ca-key.pem            test root CA "AC TESTE VELNOR RFB v5"
//   company.pfx                   A1 company certificate, key and CA (password)
//   company-nopass.pfx            the same with no password (for the store)
//   company-cert.pem, company-key.pem
//                                 CN "<name>:<cnpj>", otherName 2.16.76.1.3.3
//                                 holding the CNPJ as an octet string
//   server-cert.pem, server-key.pem
//                                 server certificate for 127.0.0.1 (SAN IP
//                                 127.0.0.1, DNS localhost)
//   plain-cn.pfx                  company certificate whose CN has no ":"
//   person.pfx                    e-CPF, otherName 2.16.76.1.3.1
//   keyless-first.pfx             company certificate behind a key-less CA bag
//   legacy.pfx                    RC2-40 and 3DES encryption, SHA-1 MAC
//   expired.pfx                   company certificate expired yesterday
//   expiring.pfx                  company certificate expiring on --expires at
//                                 15:00 UTC (default: in ten days)
// Defaults: CNPJ 12345678000195 (the issuer of examples/envio-nfe.txt), CPF
// 12345678909, name "EMPRESA DE TESTE LTDA", password "1234". Every PFX but
// company-nopass.pfx takes the password. The private keys and every PFX are
// written 0600, the certificates 0644.

#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "platform/files/entered_folder.h"
#include "tools/testpki/test_pki.h"

namespace {

// The issuer of the example send file, so that the examples go through as shipped.
constexpr const char* kExampleIssuerCnpj = "12345678000195";

bool Digits(const std::string& text, std::size_t count) {
  if (text.size() != count) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ParseDate(const std::string& text, std::time_t& out) {
  std::tm tm{};
  if (text.size() != 10 || ::strptime(text.c_str(), "%Y-%m-%d", &tm) == nullptr) return false;
  tm.tm_hour = 15;
  out = ::timegm(&tm);
  return out != -1;
}

int Usage() {
  std::cerr << "uso: velnor-testpki <pasta> [--cnpj 14 dígitos] [--cpf 11 dígitos] "
               "[--name TEXTO] [--password X] [--expires AAAA-MM-DD]\n"
               "  CNPJ padrão: "
            << kExampleIssuerCnpj << " (o emitente de examples/envio-nfe.txt)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  velnor::testpki::TestPkiOptions options;
  options.cnpj = kExampleIssuerCnpj;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--cnpj" && has_value && Digits(args[i + 1], 14)) {
      options.cnpj = args[++i];
    } else if (arg == "--cpf" && has_value && Digits(args[i + 1], 11)) {
      options.cpf = args[++i];
    } else if (arg == "--name" && has_value) {
      options.name = args[++i];
    } else if (arg == "--password" && has_value) {
      options.password = args[++i];
    } else if (arg == "--expires" && has_value && ParseDate(args[i + 1], options.expiring)) {
      ++i;
    } else if (!arg.starts_with("--") && options.folder.empty()) {
      options.folder = arg;
    } else {
      return Usage();
    }
  }
  if (options.folder.empty()) return Usage();
  try {
    velnor::testpki::WriteTestPki(options);
  } catch (const velnor::EFolderNotEntered&) {
    return 1;  // told as it was refused
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
