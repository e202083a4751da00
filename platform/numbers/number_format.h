#pragma once

// Locale-free number formatting and parsing with explicit separators.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/format_settings.h"

namespace velnor {

// A non-negative decimal value as digit strings: "12", "50" is 12.50.
struct DecimalDigits {
  bool negative = false;  // set only when some digit is not zero
  std::string integer;    // no leading zeros; empty for zero
  std::string fraction;   // exactly as many digits as asked for

  bool IsZero() const {
    return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
  }
};

// |value| rounded half away from zero at `decimals` places on its shortest decimal
// form, never on the binary double: 2.675 rounds to 2.68.
DecimalDigits RoundDecimal(double value, int decimals);

// Mask formatting: "0" digit always shown, "#" digit when significant, "." decimal
// point, "," before the point turns on grouping, quoted text and other characters
// copied. Up to three ";" sections: positive, negative, zero. An empty mask gives
// the general format.
std::string FormatFloat(std::string_view mask, double value,
                        const TFormatSettings& fs = FormatSettings());

// Up to `precision` significant digits, exponent form ("1E20", "1,5E-7") only for
// very large or small values.
std::string FloatToStrGeneral(double value, int precision = 15,
                              const TFormatSettings& fs = FormatSettings());

// Sign, digits, the settings' decimal separator and an exponent; blanks and control
// characters around it are allowed. No grouping.
bool TryTextToFloat(std::string_view text, double& out,
                    const TFormatSettings& fs = FormatSettings());
// As above; raises EConvertError.
double TextToFloat(std::string_view text, const TFormatSettings& fs = FormatSettings());

// A 32-bit decimal integer: leading blanks, an optional sign and digits, nothing
// after them.
bool TryStrToInt(std::string_view text, int& out);
// The same, 64 bits.
bool TryStrToInt(std::string_view text, std::int64_t& out);
int StrToIntDef(std::string_view text, int fallback);

}  // namespace velnor
