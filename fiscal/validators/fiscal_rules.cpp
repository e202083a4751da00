/*
 * Checks codes and numbers of fiscal documents, reads the parts of an access key and prepares text
 * for XML. The key readers take fixed positions and give 0 or an empty text when the key is too
 * short; IsValidAccessKey combines them with tests of check digit, state, month and issuer. CNPJ,
 * CPF, GTIN and state registration go to validators that return a message, empty when the value is
 * valid. PrepareTextForXml asks IsReadyForXml first and does its work only when something may
 * change.
 */
#include "fiscal/validators/fiscal_rules.h"

#include <algorithm>
#include <array>

#include "fiscal/codes/uf_table.h"
#include "fiscal/validators/kesp_validador.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/xml_entities.h"

namespace velnor {
namespace {

// The last digit of these codes differs from what MunicipalityCheckDigit computes, so
// IsValidMunicipalityCode must know them by name.
constexpr std::array<std::int32_t, 9> kIrregularMunicipalities = {
    2201919, 2202251, 2201988, 2611533, 3117836, 3152131, 4305871, 5203939, 5203962};

// The entries are not in order, so they need a linear search. The size must follow the list: with
// too few entries the array would be filled up with 0, and CheckCountryCode would take code 0 as
// listed.
constexpr std::array<std::int16_t, 254> kCountries = {
    9946, 132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,
    698,  728,  736,  779,  809,  9950, 817,  833,  850,  876,  884,  2291, 906,  973,  990,
    981,  1015, 1058, 1082, 1112, 310,  1155, 1198, 1279, 1457, 1414, 1490, 1511, 1546, 1376,
    1538, 7889, 1589, 1600, 1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902,
    1937, 1961, 1988, 1953, 1996, 2003, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470,
    2461, 2453, 2496, 2518, 7544, 2534, 2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852,
    2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504, 3379, 3255, 3298, 3344, 3310,
    3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832, 3867, 3913, 3999,
    1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456, 4472,
    4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855, 4880,
    4885, 4936, 930,  4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215,
    5258, 5282, 5312, 5355, 5380, 5428, 5487, 5568, 9970, 5665, 5738, 5754, 5780, 5800, 5452,
    5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 9903, 6238, 6254, 6289, 6408, 6475, 6602,
    6700, 6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971, 7102, 7153, 6955, 6980, 6998, 699,
    7005, 7200, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7595, 7600, 7641, 7676, 7706,
    7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249, 8273, 8281,
    8311, 8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653, 8958};

// Written without leading zeros, as a C++ literal such as 0101 would be read as octal.
constexpr std::array<std::int16_t, 193> kServiceList = {
    101,  102,  103,  104,  105,  106,  107,  108,  201,  302,  303,  304,  305,  401,  402,
    403,  404,  405,  406,  407,  408,  409,  410,  411,  412,  413,  414,  415,  416,  417,
    418,  419,  420,  421,  422,  423,  501,  502,  503,  504,  505,  506,  507,  508,  509,
    601,  602,  603,  604,  605,  701,  702,  703,  704,  705,  706,  707,  708,  709,  710,
    711,  712,  713,  716,  717,  718,  719,  720,  721,  722,  801,  802,  901,  902,  903,
    1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1101, 1102, 1103, 1104, 1201,
    1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216,
    1217, 1302, 1303, 1304, 1305, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409, 1410,
    1411, 1412, 1413, 1501, 1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512,
    1513, 1514, 1515, 1516, 1517, 1518, 1601, 1701, 1702, 1703, 1704, 1705, 1706, 1708, 1709,
    1710, 1711, 1712, 1713, 1714, 1715, 1716, 1717, 1718, 1719, 1720, 1721, 1722, 1723, 1724,
    1801, 1901, 2001, 2002, 2003, 2101, 2201, 2301, 2401, 2501, 2502, 2503, 2504, 2601, 2701,
    2801, 2901, 3001, 3101, 3201, 3301, 3401, 3501, 3601, 3701, 3801, 3901, 4001};

// Characters `from`..`to` (1-based, inclusive), clipped to the text.
std::string_view Chars(std::string_view s, std::size_t from, std::size_t to) {
  // substr raises an error for a start beyond the end, so a key that is too short is caught here
  // and reads as empty.
  if (from > s.size()) return {};
  return s.substr(from - 1, to - from + 1);
}

// The digits as a number; 0 when empty or not all digits.
std::int32_t NumberOrZero(std::string_view s) {
  if (s.empty() || !IsDigitsOnly(s)) return 0;
  std::int64_t value = 0;
  for (char c : s) value = value * 10 + (c - '0');
  // The callers pass at most nine digits, which fit in 32 bits; a longer field would need a wider
  // result.
  return static_cast<std::int32_t>(value);
}

bool Contains(auto const& table, std::int32_t value) {
  return std::find(table.begin(), table.end(), value) != table.end();
}

// 10 - (weighted sum mod 10) with the two digits of a product of 10 or more added.
int MunicipalityCheckDigit(std::string_view digits) {
  // Needs at least six digits. For 3550308 the products are 3, 10, 5, 0, 3 and 0; the 10 counts as
  // 1, the sum is 12, and 10 - 2 gives the final 8.
  static constexpr int kWeights[] = {1, 2, 1, 2, 1, 2};
  int sum = 0;
  for (int i = 0; i < 6; ++i) {
    const int product = (digits[i] - '0') * kWeights[i];
    sum += product >= 10 ? product / 10 + product % 10 : product;
  }
  return sum % 10 == 0 ? 0 : 10 - sum % 10;
}

}  // namespace

std::string GetUFAcronymFromCode(std::int32_t code) {
  if (code == 90 || code == 91) return "DF";
  return UFCodeToAcronym(code);
}

std::int32_t GetUFCodeFromAcronym(std::string_view acronym) {
  const int code = UFAcronymToCode(acronym);
  // Callers test for 0 as "no such state", so the table's negative answer is turned into it.
  return code < 0 ? 0 : code;
}

bool IsValidUFCode(std::int32_t code) { return !GetUFAcronymFromCode(code).empty(); }

bool IsValidUFAcronym(std::string_view acronym) {
  // "EX" is accepted here without asking the UF table.
  return acronym == "EX" || GetUFCodeFromAcronym(acronym) != 0;
}

// Counts positions in the key as passed, while the number readers count in its digits. Pass the
// key without prefix or separators, so that the model found here matches the fields they read.
std::string GetModelFromAccessKey(std::string_view key) { return std::string(Chars(key, 21, 22)); }

std::int32_t GetUFCodeFromAccessKey(std::string_view key) {
  return NumberOrZero(Chars(KeepDigitsOnly(key), 1, 2));
}

std::int32_t GetSeriesFromAccessKey(std::string_view key) {
  const std::string digits = KeepDigitsOnly(key);
  // Model 59 has nine digits in this place, other models three.
  return NumberOrZero(GetModelFromAccessKey(key) == "59" ? Chars(digits, 23, 31)
                                                         : Chars(digits, 23, 25));
}

std::int32_t GetEmissionTypeFromAccessKey(std::string_view key) {
  // A model 59 key is laid out differently from position 23 on, so its 35th digit is not read as
  // an emission type.
  if (GetModelFromAccessKey(key) == "59") return 0;
  return NumberOrZero(Chars(KeepDigitsOnly(key), 35, 35));
}

std::int32_t GetRandomCodeFromAccessKey(std::string_view key) {
  const std::string model = GetModelFromAccessKey(key);
  // The code ends at position 43 in each layout and only its start moves: 7 digits for model 66, 6
  // for model 59 and 8 for the others.
  const std::size_t first = model == "66" ? 37 : model == "59" ? 38 : 36;
  return NumberOrZero(Chars(KeepDigitsOnly(key), first, 43));
}

std::int32_t GetCheckDigitFromAccessKey(std::string_view key) {
  const std::string digits = KeepDigitsOnly(key);
  // The last digit is taken whatever the length, so the caller must pass the complete key.
  return digits.empty() ? 0 : digits.back() - '0';
}

std::string GetIssuerDocumentFromAccessKey(std::string_view key) {
  const std::string model = GetModelFromAccessKey(key);
  // The issuer field has 14 places, 7 to 20. A CPF has only 11 digits and stands at its right end,
  // from position 10.
  const auto cpf = [&] { return std::string(Chars(key, 10, 20)); };
  const auto cnpj = [&] { return std::string(Chars(key, 7, 20)); };
  const std::int32_t series = NumberOrZero(Chars(key, 23, 25));
  const std::string_view emission = Chars(key, 35, 35);
  if (model == "55" || model == "65") {
    // With emission type 3, the digit at position 30 tells whether the issuer is a CPF; otherwise
    // the series does. Series 920 gives a CPF, series 1 a CNPJ.
    const bool byCpf = emission == "3" ? Chars(key, 30, 30) == "2" : series >= 910 && series <= 969;
    return byCpf ? cpf() : cnpj();
  }
  if (model == "57") return emission == "3" ? cpf() : cnpj();
  if (model == "58") return series >= 920 && series <= 969 ? cpf() : cnpj();
  return std::string(Chars(KeepDigitsOnly(key), 7, 20));
}

bool CalculateAccessKeyCheckDigit(std::string_view key43, std::int32_t& digit) {
  // Cleared first, so a failed call leaves 0 and not an old value.
  digit = 0;
  const std::string digits = KeepDigitsOnly(key43);
  if (digits.size() != 43) return false;
  int sum = 0;
  // Weights run 2 to 9 from the right and then start again at 2.
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int remainder = sum % 11;
  // Remainders 0 and 1 would give 11 and 10, which are no single digits, so both become 0. A sum
  // of 105 leaves 6 and gives 5.
  digit = remainder <= 1 ? 0 : 11 - remainder;
  return true;
}

bool IsValidAccessKey(std::string_view key) {
  const std::string digits = KeepDigitsOnly(key);
  if (digits.size() != 44) return false;
  std::int32_t check = 0;
  // The digit is computed before it is compared, so the order of the two conditions matters.
  if (!CalculateAccessKeyCheckDigit(digits.substr(0, 43), check) || check != digits[43] - '0')
    return false;
  if (!IsValidUFCode(NumberOrZero(digits.substr(0, 2)))) return false;
  if (!IsValidYearMonth(digits.substr(2, 4))) return false;
  // The issuer is read from the digits, so that "NFe" in front or blanks between
  // groups do not move its positions.
  const std::string issuer = GetIssuerDocumentFromAccessKey(digits);
  // The reader returns 11 characters for a CPF and 14 for a CNPJ, and that length selects the
  // validator.
  return TextLength(issuer) == 11 ? IsValidCPF(issuer) : IsValidCNPJ(issuer);
}

bool IsAllowedRandomCode(std::int32_t cNF, std::int32_t nNF, int length) {
  if (cNF == nNF) return false;
  // Patterns are tested only for codes of 7 or 8 digits; with another length only the document
  // number is ruled out.
  if (length != 7 && length != 8) return true;
  for (int first = 0; first <= 9; ++first) {
    std::int32_t repeated = 0, ascending = 0;
    for (int i = 0; i < length; ++i) {
      repeated = repeated * 10 + first;
      // For length 8 and first = 3 the refused values are 33333333 and 45678901. With first = 9
      // the run starts at 0, so it is compared as 1234567; with first = 0 the repeated value
      // refuses code 0.
      ascending = ascending * 10 + (first + 1 + i) % 10;
    }
    if (cNF == repeated || cNF == ascending) return false;
  }
  return true;
}

bool IsValidYearMonth(std::string_view yymm) {
  if (yymm.size() != 4 || !IsDigitsOnly(yymm)) return false;
  // Only the month is limited; any two digits pass as the year.
  const int month = NumberOrZero(yymm.substr(2));
  return month >= 1 && month <= 12;
}

bool IsValidMunicipalityCode(std::int32_t code) {
  if (code == 9999999) return true;
  const std::string text = std::to_string(code);
  // A code that shares its first six digits with an irregular one is valid only if it is in the
  // list. 2201919 passes, while 2201911 is refused although its check digit fits the general rule.
  for (std::int32_t irregular : kIrregularMunicipalities)
    if (text.size() >= 6 && std::to_string(irregular).compare(0, 6, text, 0, 6) == 0)
      return Contains(kIrregularMunicipalities, code);
  // The digit test matters for negative input: -123456 also has seven characters.
  if (text.size() != 7 || !IsDigitsOnly(text)) return false;
  if (!IsValidUFCode(NumberOrZero(text.substr(0, 2))) || text.substr(2, 4) == "0000") return false;
  return MunicipalityCheckDigit(text) == text[6] - '0';
}

std::int16_t CheckCountryCode(std::int32_t code) {
  // Zeros in front bring short codes to four digits, so 132 is checked as "0132".
  const std::string full = "0000" + std::to_string(code);
  const std::string text = full.substr(full.size() - 4);
  if (!IsDigitsOnly(text)) return -1;
  // 1 means listed, 0 unlisted but with a correct fourth digit, -1 wrong. For 1074 the sum is 4 +
  // 0 + 14 = 18, the remainder 7 and the expected digit 4, so the result is 0.
  if (Contains(kCountries, NumberOrZero(text))) return 1;
  const int sum = (text[0] - '0') * 4 + (text[1] - '0') * 3 + (text[2] - '0') * 2;
  const int remainder = sum % 11;
  const int fourth = text[3] - '0';
  if ((remainder <= 1 && fourth == 0) || fourth == 11 - remainder) return 0;
  return -1;
}

bool IsValidServiceListCode(std::int32_t code) { return Contains(kServiceList, code); }

bool IsValidReferencedModel(std::int32_t model, double version) {
  return version >= 4.00 ? (model == 1 || model == 2) : model == 1;
}

bool IsValidSuframa(std::string_view registration) {
  const std::string digits = KeepDigitsOnly(registration);
  if (digits.size() < 9) return false;
  int sum = 0;
  // Weights fall from 9 to 2. "100000002" has the sum 9, and 11 - 9 gives its last digit 2;
  // results of 10 and 11 become 0. Digits after the ninth are not looked at.
  for (int i = 0; i < 8; ++i) sum += (digits[i] - '0') * (9 - i);
  int check = 11 - sum % 11;
  if (check > 9) check = 0;
  return digits[8] - '0' == check;
}

bool IsValidCNPJ(std::string_view cnpj) { return ValidateCNPJ(cnpj).empty(); }
bool IsValidCPF(std::string_view cpf) { return ValidateCPF(cpf).empty(); }
bool IsValidGTIN(std::string_view gtin) { return ValidateGTIN(gtin).empty(); }
bool IsValidGTINPrefix(std::string_view gtin) { return ValidateGTINPrefix(gtin).empty(); }
bool IsValidCNPJOrCPF(std::string_view document) { return ValidateCNPJOrCPF(document).empty(); }
bool IsValidStateRegistration(std::string_view registration, std::string_view uf) {
  return ValidateStateRegistration(registration, uf).empty();
}

namespace {

// Characters that PrepareTextForXml leaves as they are: printable ASCII but the
// five escaped ones.
constexpr std::array<bool, 256> kUnchangedChars = [] {
  std::array<bool, 256> table{};
  // Control characters and bytes from 128 up stay false, so line breaks and accented letters send
  // a text through the full preparation.
  for (int c = ' '; c <= '~'; ++c) table[c] = true;
  for (const unsigned char c : std::string_view("&<>\"'")) table[c] = false;
  return table;
}();

}  // namespace

// True promises that PrepareTextForXml would return the text unchanged. A new conversion added
// there needs a matching test here, or the shortcut would skip it.
bool IsReadyForXml(std::string_view text, bool retirarEspacos) {
  if (text.empty()) return true;
  if (text.front() == ' ' || text.back() == ' ') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The cast is needed because char may be signed, and a byte above 127 would then give a
    // negative index.
    if (!kUnchangedChars[static_cast<unsigned char>(c)]) return false;
    // The first character is no space, so text[i - 1] exists.
    if (c == ' ' && retirarEspacos && text[i - 1] == ' ') return false;
  }
  return true;
}

std::string PrepareTextForXml(bool retirarEspacos, std::string_view text, bool retirarAcentos,
                              bool replaceLineBreaks, std::string_view quebraLinha) {
  if (IsReadyForXml(text, retirarEspacos)) return std::string(text);
  std::string out = retirarAcentos ? RemoveAccents(text) : std::string(text);
  out = ConvertXmlEntities(EncodeAnsiBytes(out), false, false);
  if (retirarEspacos) {
    // Each run of spaces shrinks to its first one, so "a   b" becomes "a b".
    std::string collapsed;
    for (char c : out)
      if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
    out = std::move(collapsed);
  }
  // Runs after the spaces are collapsed, so several spaces inside quebraLinha are kept. Trimming
  // comes last and also removes blanks a replacement leaves at the ends.
  if (replaceLineBreaks) out = ReplaceLineBreaks(out, quebraLinha);
  return text::Trim(out);
}

std::string PadIntWithZeros(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  // Exactly `width` characters come back, counted from the right: 7 in width 3 gives "007", but
  // 12345 gives "345". A width of zero or less gives an empty text.
  return width >= 0 ? text.substr(text.size() - width) : std::string();
}

}  // namespace velnor
