/*
 * Turns UTF-8 text into one unbroken run of hexadecimal digits, a unit taking two to four of them:
 * "A€" gives 4120AC.
 */
#include "printing/main_form/string_to_hex.h"

#include <cstdio>
#include <string>

#include "platform/text/utf8.h"

namespace velnor {

std::string StringToHex(std::string_view text) {
  std::string hex;
  for (const char32_t c : text::DecodeUtf8Lenient(text)) {
    char buffer[16];
    if (c > 0xFFFF) {  // a surrogate pair
      // U+1F600 leaves v = 0xF600, which splits into D83D and DE00.
      const char32_t v = c - 0x10000;
      std::snprintf(buffer, sizeof buffer, "%X%X", static_cast<unsigned>(0xD800 + (v >> 10)),
                    static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    } else {
      std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(c));
    }
    hex += buffer;
  }
  return hex;
}

}  // namespace velnor
