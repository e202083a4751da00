#pragma once

// Printed forms of document numbers.

#include <cstdint>
#include <string>
#include <string_view>

namespace velnor {

// Each "*" of the mask takes one character of the trimmed value, filling from the
// right; "*" left over give "0"; other mask characters are copied.
std::string ApplyMask(std::string_view value, std::string_view mask);

std::string FormatCPF(std::string_view number);
std::string FormatCNPJ(std::string_view number);
std::string FormatCAEPF(std::string_view number);
// Empty without digits, CNPJ for exactly 14 digits, else CPF.
std::string FormatCNPJOrCPF(std::string_view number);
// "ISENTO" (any case, blanks around) comes back unchanged.
std::string FormatStateRegistration(std::string_view registration, std::string_view uf);
std::string StateRegistrationMask(std::string_view registration, std::string_view uf);
std::string FormatCEP(std::string_view postalCode);
std::string FormatCEPFromInteger(std::int64_t postalCode);
// Empty for no number or zeros; the area code fills in for numbers of up to 9 digits.
std::string FormatPhone(std::string_view number, std::string_view areaCode = "");
std::string FormatPIS(std::string_view number);
std::string FormatCheque(std::string_view number);
std::string FormatPlate(std::string_view plate);
std::string FormatSUFRAMA(std::string_view number);

}  // namespace velnor
