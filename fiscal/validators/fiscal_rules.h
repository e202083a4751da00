#pragma once

// Small rules of the fiscal standard on single values: state codes, the parts and
// check digit of the 44-digit access key, municipality, country, service-list and
// SUFRAMA codes, and the preparation of an XML element's text.

#include <cstdint>
#include <string>
#include <string_view>

namespace velnor {

// State (UF) codes of the IBGE; 90 and 91 stand for DF, "EX" (abroad) has no code.
std::string GetUFAcronymFromCode(std::int32_t code);
std::int32_t GetUFCodeFromAcronym(std::string_view acronym);
bool IsValidUFCode(std::int32_t code);
bool IsValidUFAcronym(std::string_view acronym);

// Parts of an access key (positions of its 44 digits).
std::string GetModelFromAccessKey(std::string_view key);
std::int32_t GetUFCodeFromAccessKey(std::string_view key);
std::int32_t GetSeriesFromAccessKey(std::string_view key);
std::int32_t GetEmissionTypeFromAccessKey(std::string_view key);
std::int32_t GetRandomCodeFromAccessKey(std::string_view key);
std::int32_t GetCheckDigitFromAccessKey(std::string_view key);
// The issuer's CNPJ (14 characters) or CPF (11), as the model and series tell.
std::string GetIssuerDocumentFromAccessKey(std::string_view key);
// Modulo 11 over 43 digits; false unless there are exactly 43.
bool CalculateAccessKeyCheckDigit(std::string_view key43, std::int32_t& digit);
bool IsValidAccessKey(std::string_view key);
// False for cNF equal to the number or a repeated-digit or ascending run of `length` (7 or 8).
bool IsAllowedRandomCode(std::int32_t cNF, std::int32_t nNF, int length);

bool IsValidYearMonth(std::string_view yymm);
bool IsValidMunicipalityCode(std::int32_t code);
// 1 listed, 0 right check digit but unlisted, -1 wrong check digit.
std::int16_t CheckCountryCode(std::int32_t code);
bool IsValidServiceListCode(std::int32_t code);
bool IsValidReferencedModel(std::int32_t model, double version);
bool IsValidSuframa(std::string_view registration);

// Boolean front ends to the document validator.
bool IsValidCNPJ(std::string_view cnpj);
bool IsValidCPF(std::string_view cpf);
bool IsValidGTIN(std::string_view gtin);
bool IsValidGTINPrefix(std::string_view gtin);
bool IsValidCNPJOrCPF(std::string_view document);
bool IsValidStateRegistration(std::string_view registration, std::string_view uf);

// The content of an XML element: accents removed (optional), narrowed to
// Windows-1252, the five entities escaped, blank runs collapsed (optional), line
// breaks replaced by `quebraLinha` (optional), trimmed.
std::string PrepareTextForXml(bool retirarEspacos, std::string_view text, bool retirarAcentos,
                              bool replaceLineBreaks = false,
                              std::string_view quebraLinha = ";");
// True for printable ASCII with nothing to escape, no line break, no space at
// either end and, when spaces are collapsed, no doubled space: PrepareTextForXml
// returns such a text as it is.
bool IsReadyForXml(std::string_view text, bool retirarEspacos);

// The decimal value padded with "0" and cut to its last `width` characters.
std::string PadIntWithZeros(std::int64_t value, int width);

template <typename T>
T ChooseVariant(bool flag, const T& a, const T& b) {
  return flag ? a : b;
}

}  // namespace velnor
