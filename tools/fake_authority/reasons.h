#pragma once

// The reason texts of the fake authority's status codes.

#include <string>

namespace fake_authority {

// The authorities' reason text for a status code; "Rejeição: código <n>" for a
// code the table does not hold.
std::string Reason(int cStat);

}  // namespace fake_authority
