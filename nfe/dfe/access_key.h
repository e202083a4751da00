#pragma once

// The 44-digit access key of a fiscal document, its random numeric code, and
// the print forms of the key and of the document number.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace velnor {

// Passed as `optionalDigit` when the key has no extra one-digit field.
inline constexpr std::int32_t kNoOptionalDigit = -1;

// cUF, YYMM of the issue date, CNPJ/CPF (digits, 14 with zeros in front), model,
// series, number, emission type, numeric code (8 digits, or the optional digit
// and 7) and the modulo-11 check digit. Each number is padded with zeros to its
// width and cut to its first digits when longer. A numeric code of 0 or -1 is
// drawn at random; one below -1 is written as zeros. Never fails.
std::string BuildAccessKey(std::int32_t ufCode, std::string_view cnpjCpf, std::int32_t serie,
                           TDateTime dEmi, std::int32_t nNF, std::int32_t tpEmis,
                           std::int32_t cNF, std::int32_t modelo,
                           std::int32_t optionalDigit = kNoOptionalDigit);

// Gives a number drawn uniformly from 0 .. bound - 1.
using RandomDraw = std::function<std::int32_t(std::int32_t bound)>;

// A code of `length` digits (1 to 9; the bound is that many nines) that
// IsAllowedRandomCode accepts for the document number, drawn again until one
// is. The process's generator is seeded once from the clock. Raises
// std::out_of_range for another length.
std::int32_t GenerateRandomCode(std::int32_t nNF, int length);
std::int32_t GenerateRandomCode(std::int32_t nNF, int length, const RandomDraw& draw);

// The digits of the key in groups of four separated by one blank
// (54 characters for 44 digits).
std::string FormatAccessKey(std::string_view key);

// The trimmed number padded with zeros to nine characters (cut to the first nine)
// as "000.000.000".
std::string FormatDocumentNumber(std::string_view number);

}  // namespace velnor
