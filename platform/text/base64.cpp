/*
 * Turns bytes into Base64 text and back. Encoding is left to OpenSSL, while decoding goes
 * character by character through a table built at compile time, so that it can skip blanks and
 * name the position of an error. The decoder gathers six bits per character and writes three bytes
 * at every fourth; padding closes the last group, and only blanks may follow it.
 */
#include "platform/text/base64.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>

#include "platform/base/errors.h"

namespace velnor {

std::string EncodeBase64(std::string_view bytes) {
  // Four characters for every three bytes begun, and the NUL EVP_EncodeBlock adds.
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  // The returned length leaves out the NUL: 4 bytes take a buffer of 9 and end as 8 characters.
  encoded.resize(static_cast<std::size_t>(length));
  return encoded;
}

namespace {

constexpr std::int8_t kNotBase64 = -1;

constexpr std::array<std::int8_t, 256> MakeDecodingTable() {
  std::array<std::int8_t, 256> table{};
  // An entry left at 0 would read as "A", whose value is 0.
  table.fill(kNotBase64);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr std::array<std::int8_t, 256> kDecodingTable = MakeDecodingTable();

bool IsLayoutBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The position reported counts from 1 and includes the blanks skipped before it.
[[noreturn]] void RaiseInvalid(std::size_t position) {
  throw EConvertError("Conteúdo Base64 inválido na posição " + std::to_string(position + 1) +
                      ".");
}

}  // namespace

std::string DecodeBase64(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int count = 0;    // data characters of the current group
  int padding = 0;  // "=" of the last group
  bool finished = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLayoutBlank(c)) continue;
    if (finished) RaiseInvalid(i);
    if (c == '=') {
      // Padding fills the third and fourth places of the last group only.
      if (count < 2) RaiseInvalid(i);
      // After two data characters the first "=" makes 3 and waits for another; after three, one is
      // enough.
      if (count + ++padding < 4) continue;
      // Moves the bits to where a full group has them: "QQ==" gathers 0x410, shifted by 12 to
      // 0x410000, whose top byte is 0x41, "A".
      group <<= 6 * padding;
      bytes.push_back(static_cast<char>(group >> 16));
      if (count == 3) bytes.push_back(static_cast<char>(group >> 8));
      finished = true;
      continue;
    }
    const std::int8_t value = kDecodingTable[static_cast<unsigned char>(c)];
    // Also refuses data after a first "=", as in "QQ=Q".
    if (value == kNotBase64 || padding > 0) RaiseInvalid(i);
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      bytes.push_back(static_cast<char>(group >> 16));
      bytes.push_back(static_cast<char>(group >> 8));
      bytes.push_back(static_cast<char>(group));
      group = 0;
      count = 0;
    }
  }
  // A padded group leaves `count` at 2 or 3, hence the test of `finished`. "QUJ" and "QQ=" both
  // end here.
  if (count != 0 && !finished) throw EConvertError("Conteúdo Base64 incompleto.");
  return bytes;
}

}  // namespace velnor
