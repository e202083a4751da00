/*
 * Writes the issuer's address and registrations in the wording each printed layout needs. The two
 * receipt functions append a field with its own lead-in when it is present, so no stray separator
 * is left for a missing one. IssuerAddressBox instead keeps a fixed frame of separators and makes
 * just the complement, site and e-mail optional. Formatting of phones, postal codes and
 * registrations is left to the shared formatters.
 */
#include "nfe/danfe_texts/issuer_texts.h"

#include "fiscal/validators/document_formatters.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/model/nfe_parties.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor::danfe {

std::string IssuerAddressOnA4Receipt(const TenderEmit& e) {
  std::string out = e.xLgr;
  if (!e.nro.empty()) out += ", " + e.nro;
  // The list fixes the print order; it holds pointers, so the strings are not copied.
  for (const std::string* part : {&e.xCpl, &e.xBairro, &e.xMun, &e.UF})
    if (!part->empty()) out += " - " + *part;
  if (e.CEP != 0) {
    // The postal code is stored as a number and loses its leading zeros, so it is padded before
    // being cut: 1310100 becomes "01310100", then "01310-100". The second substr relies on these
    // eight digits.
    const std::string cep = IntToZeroPaddedStr(e.CEP, 8);
    out += " - " + cep.substr(0, 5) + "-" + cep.substr(5, 3);
  }
  if (!e.fone.empty()) out += " - TEL: " + FormatPhone(e.fone);
  return out;
}

std::string IssuerAddressOnRoll(const TEmit& issuer) {
  const TenderEmit& e = issuer.EnderEmit;
  std::string out = e.xLgr;
  if (!e.nro.empty()) out += ", " + e.nro;
  if (!e.xCpl.empty()) out += " " + e.xCpl;
  if (!e.xBairro.empty()) out += " " + e.xBairro;
  if (!e.xMun.empty()) out += " - " + e.xMun;
  if (!e.UF.empty()) out += " - " + e.UF;
  if (e.CEP > 0) out += " " + FormatCEPFromInteger(e.CEP);
  if (!e.fone.empty()) out += " Fone: " + FormatPhone(e.fone);
  // The state goes along with the registration because its punctuation differs from state to
  // state. The registration belongs to the issuer, not the address, which is why this function
  // takes the whole TEmit.
  if (!issuer.IE.empty()) out += " I.E.: " + FormatStateRegistration(issuer.IE, e.UF);
  return out;
}

std::string IssuerCnpj(const TEmit& issuer) { return "CNPJ: " + FormatCNPJ(issuer.CNPJCPF); }

std::string IssuerCnpjAndName(const TEmit& issuer) { return IssuerCnpj(issuer) + " " + issuer.xNome; }

std::string IssuerMunicipalRegistration(const TEmit& issuer) { return "Inscrição Municipal: " + issuer.IM; }

std::string IssuerStateRegistration(const TEmit& issuer) { return "Inscrição Estadual: " + issuer.IE; }

std::string IssuerRegistrations(const TEmit& issuer) {
  // Numbers go in as stored here, unlike IssuerCnpj, which punctuates them.
  std::string out = "CNPJ:" + issuer.CNPJCPF;
  if (!issuer.IE.empty()) out += " IE:" + issuer.IE;
  if (!issuer.IM.empty()) out += " IM:" + issuer.IM;
  return out;
}

std::string IssuerAddressBox(const TenderEmit& e, std::string_view cepSeparator, const std::string& site,
                             const std::string& email) {
  std::string linha = StreetAndNumber(text::Trim(e.xLgr), e.nro) + " ";
  const std::string complemento = text::Trim(e.xCpl);
  if (!complemento.empty()) linha += complemento;
  // The separators around district, postal code, city and UF are written without testing the
  // fields.
  linha += " - " + text::Trim(e.xBairro) + std::string(cepSeparator) + FormatCEPFromInteger(e.CEP) + " - " + e.xMun +
           " - " + e.UF;
  // Lines in this box are divided by "\n", not CRLF.
  std::string texto = linha + "\n" + "TEL: " + FormatPhone(e.fone);
  if (!site.empty()) texto += "\n" + site;
  if (!email.empty()) texto += "\n" + email;
  return texto;
}

}  // namespace velnor::danfe
