/*
 * Builds the key by appending zero-padded fields in fixed order; after the state code come
 * 2+2+14+2+3+9+1+8 digits. Order and widths matter, since readers find fields by position.
 */
#include "operations/access_key_composer.h"

#include "platform/numbers/number_format.h"
#include "shell/form_utilities.h"
#include "shell/text_routines.h"

namespace velnor {

std::string FormarChaveAcessoNFe(std::string_view uf, std::string_view cnpj, TDateTime emissao,
                                 std::string_view modelo, std::string_view serie, std::int64_t numero,
                                 std::int64_t tpEmis, std::int64_t codigoNumerico) {
  const CivilDateTime date = DecodeDateTime(emissao);
  std::string key = DizEstado(uf);
  // May 2024 gives "24", then "05".
  key += FormatIntegerWithLeadingZeros(date.year % 100, 2);
  key += FormatIntegerWithLeadingZeros(date.month, 2);
  const std::string digits = StripNonDigits(cnpj);
  // An 11-digit CPF gets three leading zeros.
  key += std::string(digits.size() < 14 ? 14 - digits.size() : 0, '0') + digits;
  key += FormatIntegerWithLeadingZeros(StrToIntDef(modelo, 55), 2);
  key += FormatIntegerWithLeadingZeros(StrToIntDef(serie, 0), 3);
  key += FormatIntegerWithLeadingZeros(numero, 9);
  key += FormatIntegerWithLeadingZeros(tpEmis, 1);
  key += FormatIntegerWithLeadingZeros(codigoNumerico, 8);
  // Comes last because it is computed over everything before it.
  return key + DigitoChave(key);
}

}  // namespace velnor
