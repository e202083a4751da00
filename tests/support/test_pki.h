#pragma once

// The test PKI's files, made once per test process.

#include <filesystem>
#include <string>

namespace velnor::test {

// The test PKI of tools/testpki, made once per test process in a temporary
// folder that lives until the process ends.
struct TestPkiFiles {
  std::filesystem::path folder;
  std::string password;  // of every PFX but company_open_pfx
  std::string cnpj;      // of the company certificates
  std::string cpf;       // of the e-CPF
  std::string name;      // holder name of the company certificates
  std::filesystem::path ca_cert, ca_key;
  std::filesystem::path company_pfx, company_open_pfx, company_cert, company_key;
  std::filesystem::path server_cert, server_key;
  std::filesystem::path plain_cn_pfx, person_pfx, keyless_first_pfx, legacy_pfx;
  std::filesystem::path expired_pfx, expiring_pfx;  // expiring: in ten days
};

const TestPkiFiles& TestPki();

}  // namespace velnor::test
