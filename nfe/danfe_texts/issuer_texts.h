#pragma once

// The issuer's address and registrations as the DANFE, the roll DANFCe and the
// A4 DANFCe print them.

#include <string>
#include <string_view>

namespace velnor {

class TEmit;
class TenderEmit;

namespace danfe {

// Street, number, complement, district, city, UF, postal code of 8 digits and
// "TEL: " and the phone, each present one after " - " (the number after ", ").
std::string IssuerAddressOnA4Receipt(const TenderEmit& address);
// Street, number, complement, district, city, UF, postal code, "Fone: " and the
// phone and "I.E.: " and the formatted state registration, the present ones.
std::string IssuerAddressOnRoll(const TEmit& issuer);
// "CNPJ: " and the formatted CNPJ.
std::string IssuerCnpj(const TEmit& issuer);
// The roll's IssuerCnpj, a blank and the name.
std::string IssuerCnpjAndName(const TEmit& issuer);
// The A4 DANFCe's "Inscrição Municipal: " and "Inscrição Estadual: ", each
// followed by the registration as stored.
std::string IssuerMunicipalRegistration(const TEmit& issuer);
std::string IssuerStateRegistration(const TEmit& issuer);
// "CNPJ:" and the CNPJ/CPF as stored, then " IE:" and " IM:" when present.
std::string IssuerRegistrations(const TEmit& issuer);
// The DANFE's issuer box: trimmed street and number, complement, district,
// `cepSeparator` and the postal code, city and UF on one line; "TEL: " and the
// phone on the next; then the site and the e-mail, each on a line when given.
std::string IssuerAddressBox(const TenderEmit& address, std::string_view cepSeparator, const std::string& site,
                             const std::string& email);

}  // namespace danfe
}  // namespace velnor
