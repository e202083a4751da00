/*
 * Formats single values, addresses and documents into the strings the printed note shows. Numbers
 * go through a comma-decimal mask, and the address functions build on StreetAndNumber except
 * AddressLine, which joins its own fields. PartyBlock stacks a name, AddressWithCity and the
 * document into three lines. The functions read their arguments and keep nothing.
 */
#include "nfe/danfe_texts/formats.h"

#include <cmath>
#include <cstdint>

#include "fiscal/validators/document_formatters.h"
#include "nfe/model/nfe_parties.h"
#include "platform/base/format_settings.h"
#include "platform/time/datetime.h"

namespace velnor::danfe {

std::string Decimals(double value, int places) {
  return FormatFloatCommaDecimal(value, BuildDecimalMask(static_cast<std::int16_t>(places), true));
}

std::string Reais(const Currency& value) { return FormatFloatCommaDecimal(value.ToDouble(), "R$ ,0.00"); }

// The mask's second section, after the ";", applies to negative values and places the minus
// itself; the one-section mask of Reais leaves the minus in front of the whole text.
std::string SignedReais(const Currency& value) {
  return FormatFloatCommaDecimal(value.ToDouble(), "R$ ,0.00;R$ -,0.00");
}

std::string Weight(const Currency& value) { return Decimals(value.ToDouble(), 3); }

std::string TimeText(double dateTime) {
  double whole = 0;
  // The fraction of a date-time is its time of day, so 45000.5 is noon, while 45000.0, exact
  // midnight, counts as having no time.
  if (std::modf(dateTime, &whole) == 0) return "";
  return FormatDateTime(FormatSettings().LongTimeFormat, dateTime);
}

std::string FormatOne(std::string_view format, std::string_view text) {
  std::string result(format);
  // A format without "%s" comes back unchanged, and a second "%s" stays in place for a later call.
  const std::size_t at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, text);
  return result;
}

std::string StreetAndNumber(std::string_view street, std::string_view number) {
  std::string result(street);
  // The comparison is with the exact text "0"; other values, the empty one included, are appended
  // after the comma.
  if (number != "0") result += ", " + std::string(number);
  return result;
}

std::string DocumentWithLabel(const std::string& CNPJCPF) {
  if (CNPJCPF.empty()) return "";
  // The length alone picks the label, so the number must come as bare characters: 14 give CNPJ,
  // other lengths CPF.
  return (CNPJCPF.size() == 14 ? " CNPJ: " : " CPF: ") + FormatCNPJOrCPF(CNPJCPF);
}

std::string RecipientDocument(const TDest& dest) {
  return !dest.idEstrangeiro.empty() ? dest.idEstrangeiro : FormatCNPJOrCPF(dest.CNPJCPF);
}

std::string AddressLine(const TAddressFields& address) {
  return address.xLgr + ", " + address.nro + (address.xCpl.empty() ? "" : " " + address.xCpl);
}

std::string StreetNumberAndComplement(const TAddressFields& address, std::string_view beforeComplement) {
  std::string result = StreetAndNumber(address.xLgr, address.nro);
  if (!address.xCpl.empty()) result += std::string(beforeComplement) + address.xCpl;
  return result;
}

std::string AddressWithCity(const TAddressFields& e) {
  std::string texto = StreetAndNumber(e.xLgr, e.nro);
  if (!e.xCpl.empty()) texto += ", " + e.xCpl;
  if (!e.xBairro.empty()) texto += ", " + e.xBairro;
  // With street "Rua A", number "10", no complement and district "Centro", this ends as "Rua A,
  // 10, Centro, Campinas/ SP".
  return texto + ", " + e.xMun + "/ " + e.UF;
}

std::string PartyBlock(const std::string& name, const TAddressFields& address, std::string_view documentCaption,
                       const std::string& CNPJCPF, const std::string& IE) {
  return name + "\n" + AddressWithCity(address) + "\n" + std::string(documentCaption) + FormatCNPJOrCPF(CNPJCPF) +
         " IE: " + IE;
}

std::string EnvironmentText(TpcnTipoAmbiente tpAmb) {
  // Any value other than taProducao prints the no-fiscal-value text, so production has to be
  // stated explicitly.
  return tpAmb == taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL";
}

}  // namespace velnor::danfe
