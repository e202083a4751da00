#pragma once

// Form utilities that code above the shell uses without the form.

#include <string>
#include <string_view>

namespace velnor {

// Modulo-11 check digit of the first 43 characters of an access key.
std::string DigitoChave(std::string_view key);
// Two-digit code of a state acronym (exact letters); "99" for anything else.
std::string DizEstado(std::string_view uf);

}  // namespace velnor
