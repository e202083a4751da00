#pragma once

// Checks of codes the NF-e item groups carry. Years are two-digit years
// compared with the last two digits of the current year (Y).

#include <string_view>

namespace velnor {

// Export registration (nRE): empty or twelve zeros; otherwise 12 digits, a year
// from Y - 1 to Y + 1 in the first two and a number from 1 to 999 in the last three.
bool ValidateExportRegistrationNumber(std::string_view nRE);

// Drawback act (nDraw): its digits, the last nine of eleven; 9 digits with a
// year from Y - 2 to Y + 2 in the first two and a modulo-11 check digit last.
bool ValidateDrawbackNumber(std::string_view nDraw);

// RECOPI number: its digits, 20 of them, the last two modulo-11 check digits
// (weights 1 to 18 and 1 to 19).
bool ValidateRecopiNumber(std::string_view nRECOPI);

// NVE code: exactly two ASCII letters and four ASCII digits, not trimmed.
bool ValidateNveCode(std::string_view NVE);

}  // namespace velnor
