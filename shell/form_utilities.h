#pragma once

// Form utilities: masks, access-key check digit, state codes, NFC-e query pages.

#include <string>
#include <string_view>

namespace velnor {

// "###########0." and n zeros for n of 2 to 10, else "###########0.00".
std::string DefineMascara(int decimals);
// The state's NFC-e query page for environment "1" (production) or any other
// text (homologation); `otherwise` for a state without one.
std::string DizWebService(std::string_view uf, std::string_view ambiente, std::string_view otherwise = {});
// Modulo-11 check digit of the first 43 characters of an access key.
std::string DigitoChave(std::string_view key);
// Two-digit code of a state acronym (exact letters); "99" for anything else.
std::string DizEstado(std::string_view uf);

}  // namespace velnor
