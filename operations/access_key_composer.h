#pragma once

// The composer of a note's access key.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace velnor {

// The access key of a note: state code, year and month, CNPJ digits, model
// (55 when not a number), series (0 when not a number), number, emission type,
// numeric code and check digit. A value longer than its width is written whole.
std::string FormarChaveAcessoNFe(std::string_view uf, std::string_view cnpj, TDateTime emissao,
                                 std::string_view modelo, std::string_view serie, std::int64_t numero,
                                 std::int64_t tpEmis, std::int64_t codigoNumerico);

}  // namespace velnor
