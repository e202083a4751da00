#pragma once

// Form utilities that code above the shell uses without the form.

#include <string>
#include <string_view>

namespace velnor {

// "###########0." and n zeros for n of 2 to 10, else "###########0.00".
std::string DefineMascara(int decimals);
// The state's NFC-e query page for environment "1" (production) or any other
// text (homologation); `otherwise` for a state without one.
std::string DizWebService(std::string_view uf, std::string_view ambiente, std::string_view otherwise = {});

}  // namespace velnor
