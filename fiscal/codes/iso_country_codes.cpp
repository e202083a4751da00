/*
 * Holds the country code table as one constant array that its users search or walk. The include is
 * needed: a const object at namespace scope is private to its file unless an extern declaration,
 * here the header's, comes first.
 */
#include "fiscal/codes/iso_country_codes.h"

namespace velnor {

// The entries are not sorted ("CW" and "DE" stand between "AL" and "BF"), so a lookup has to scan
// and a binary search would miss codes. The size must follow the rows: one row too many does not
// compile, while one too few compiles and leaves an empty view at the end.
const std::array<std::string_view, 248> IsoCountryCodes = {
    "AF", "AL", "CW", "DE", "BF", "AD", "AO", "AI", "AQ", "AG", "SA", "DZ",
    "AR", "AM", "AW", "AU", "AT", "AZ", "BS", "BH", "BD", "BB", "BY", "BE",
    "BZ", "BM", "MM", "BO", "BQ", "BA", "BW", "BV", "BR", "BN", "BG", "BI",
    "BT", "CV", "KY", "KH", "CM", "CA", "KZ", "QA", "CL", "CN", "TW", "CY",
    "CC", "CO", "KM", "CG", "CK", "KP", "KR", "CI", "HR", "CR", "KW", "CU",
    "BJ", "DK", "DM", "EC", "EG", "ER", "AE", "ES", "SI", "SK", "US", "EE",
    "ET", "FK", "FO", "PH", "FI", "FR", "GA", "GM", "GH", "GE", "GS", "GI",
    "GD", "GR", "GL", "GP", "GU", "GT", "GG", "GF", "GN", "GQ", "GW", "GY",
    "HT", "HM", "HN", "HK", "HU", "YE", "IM", "IN", "ID", "IQ", "IR", "IE",
    "IS", "IL", "IT", "JM", "JE", "JP", "JO", "KI", "LA", "LS", "LV", "LB",
    "LR", "LY", "LI", "LT", "LU", "MO", "MK", "MG", "MY", "MW", "MV", "ML",
    "MT", "MP", "MA", "MH", "MQ", "MU", "MR", "YT", "MX", "MD", "MC", "MN",
    "ME", "FM", "MS", "MZ", "NA", "NR", "CX", "NP", "NI", "NE", "NG", "NU",
    "NF", "NO", "NC", "PG", "NZ", "VU", "OM", "UM", "NL", "PW", "PK", "PS",
    "PA", "PY", "PE", "PN", "PF", "PL", "PT", "PR", "KE", "KG", "GB", "CF",
    "DO", "RE", "ZW", "RO", "RW", "RU", "SB", "EH", "SV", "WS", "AS", "BL",
    "KN", "SX", "SM", "MF", "PM", "VC", "SH", "LC", "ST", "SN", "SC", "SL",
    "RS", "SG", "SY", "SO", "LK", "SZ", "SJ", "ZA", "SD", "SS", "SE", "CH",
    "SR", "TJ", "TH", "TZ", "TF", "IO", "DJ", "TD", "CZ", "TL", "TG", "TK",
    "TO", "TT", "TN", "TC", "TM", "TR", "TV", "UA", "UG", "UY", "UZ", "VA",
    "VE", "VN", "VG", "VI", "WF", "FJ", "CD", "ZM",
};

}  // namespace velnor
