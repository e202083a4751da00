#pragma once

// The address-table override ("NFeServicos.ini" text) that sends the program
// to this authority: the state's NF-e and NFC-e sections and the national
// environment's, both environments.

#include <string>

#include "tools/fake_authority/published_addresses.h"

namespace fake_authority {

// IBGE code of a state acronym ("SP" gives "35"); empty for an unknown one.
std::string StateCode(const std::string& uf);

// The acronym of an IBGE state code ("35" gives "SP"); empty for an unknown one.
std::string StateAcronym(const std::string& code);

// NFC-e sections carry the state's published QR-code and consultation
// addresses, where `published` has them.
std::string AddressTableText(const std::string& uf, int port, const PublishedAddresses& published = {});

}  // namespace fake_authority
