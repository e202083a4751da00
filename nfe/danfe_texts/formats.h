#pragma once

// The formats of the DANFE's values, dates, addresses, documents and
// environment.

#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/number_utils.h"
#include "platform/numbers/currency.h"

namespace velnor {

class TAddressFields;
class TDest;

namespace danfe {

// "1.234,56".
inline std::string Money(const Currency& value) { return FormatFloatCommaDecimal(value.ToDouble()); }
inline std::string Money(double value) { return FormatFloatCommaDecimal(value); }
// "R$ 1.234,56"; below 0 "-R$ 1.234,56".
std::string Reais(const Currency& value);
// "R$ 1.234,56"; below 0 "R$ -1.234,56".
std::string SignedReais(const Currency& value);
// With `places` decimals and thousands grouped: "1.234,560" for 3.
std::string Decimals(double value, int places);
// "1.234,560".
std::string Weight(const Currency& value);
// The time part in the long time format; empty when it is 0.
std::string TimeText(double dateTime);
// The format with its first "%s" replaced by the text.
std::string FormatOne(std::string_view format, std::string_view text);
// `street`, then the number unless it is "0".
std::string StreetAndNumber(std::string_view street, std::string_view number);
// " CNPJ: " or " CPF: " and the formatted number; empty for none.
std::string DocumentWithLabel(const std::string& CNPJCPF);
// The recipient's foreign id, else the formatted CNPJ/CPF.
std::string RecipientDocument(const TDest& dest);
// Street, ", ", number and, when there is one, a blank and the complement.
std::string AddressLine(const TAddressFields& address);
// StreetAndNumber, then `beforeComplement` and the complement when there is one.
std::string StreetNumberAndComplement(const TAddressFields& address, std::string_view beforeComplement);
// StreetAndNumber, the complement and the district when present, each after
// ", ", then ", ", the city, "/ " and the UF.
std::string AddressWithCity(const TAddressFields& address);
// The name, the address with its city, and the document's caption, the
// formatted CNPJ/CPF, " IE: " and the state registration, one a line.
std::string PartyBlock(const std::string& name, const TAddressFields& address, std::string_view documentCaption,
                       const std::string& CNPJCPF, const std::string& IE);
// "PRODUÇÃO", or "HOMOLOGAÇÃO - SEM VALOR FISCAL".
std::string EnvironmentText(TpcnTipoAmbiente tpAmb);

}  // namespace danfe
}  // namespace velnor
