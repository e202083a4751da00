#pragma once

// The address-table override ("NFeServicos.ini" text) that sends the program
// to this authority: the state's NF-e and NFC-e sections and the national
// environment's, both environments.

#include <string>

namespace fake_authority {

// IBGE code of a state acronym ("SP" gives "35"); empty for an unknown one.
std::string StateCode(const std::string& uf);

std::string AddressTableText(const std::string& uf, int port);

}  // namespace fake_authority
