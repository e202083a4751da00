#pragma once

// Access keys, CNPJs and CPFs as the authority checks them.

#include <string>
#include <string_view>

namespace fake_authority {

bool AllDigits(std::string_view text);
bool ValidAccessKey(std::string_view key);
bool ValidCnpj(std::string_view cnpj);
bool ValidCpf(std::string_view cpf);

// The fields of a 44-digit key.
struct AccessKey {
  std::string cUF, yearMonth, cnpj, model, series, number, emissionType, code, digit;
  static AccessKey Split(std::string_view key);
};

}  // namespace fake_authority
