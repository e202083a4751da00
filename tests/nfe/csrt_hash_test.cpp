/*
 * Checks the CSRT hash, the base64 encoder and the SHA-1 digest against plain versions written
 * here, so the production code is never its own judge. The reference functions are first pinned to
 * fixed vectors and then serve as the oracle for the other tests. If the first test fails, the
 * results of the others mean little.
 */
#include "nfe/dfe/csrt_hash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "nfe/dfe/digest.h"
#include "platform/text/base64.h"

namespace velnor {
namespace {

// Reference SHA-1 (FIPS 180-4), written plainly for the test.
std::string ReferenceSha1(const std::string& message) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string padded = message;
  // One 0x80 byte, then zeros up to 56 modulo 64, leaving 8 bytes for the length. "abc" takes 3 +
  // 1 + 52 + 8 = 64 bytes, one block.
  padded += static_cast<char>(0x80);
  while (padded.size() % 64 != 56) padded += '\0';
  // The length in bits of the message before padding, appended with the high byte first; 24 for
  // "abc".
  const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
  for (int i = 7; i >= 0; --i) padded += static_cast<char>((bits >> (i * 8)) & 0xFF);

  const auto rotl = [](std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
  for (std::size_t block = 0; block < padded.size(); block += 64) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
      w[t] = 0;
      // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the bits
      // already gathered.
      for (int b = 0; b < 4; ++b)
        w[t] = (w[t] << 8) | static_cast<unsigned char>(padded[block + t * 4 + b]);
    }
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
      std::uint32_t f, k;
      if (t < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (t < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (t < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
      e = d;
      d = c;
      c = rotl(b, 30);
      b = a;
      a = temp;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
  std::string digest;
  for (std::uint32_t word : h)
    for (int i = 3; i >= 0; --i) digest += static_cast<char>((word >> (i * 8)) & 0xFF);
  return digest;
}

std::string ReferenceBase64(const std::string& bytes) {
  static const char* kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    // Missing bytes count as zero bits and show as "=". For "a", n is 0x610000, whose first two
    // groups are 24 and 16, giving "YQ==".
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

TEST(CsrtHash, ReferenceMatchesPublishedVector) {
  // FIPS 180 example "abc".
  EXPECT_EQ(ReferenceBase64(ReferenceSha1("abc")), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(ReferenceBase64("ab"), "YWI=");
  EXPECT_EQ(ReferenceBase64("a"), "YQ==");
}

// The accented case shows that the text is hashed as single Windows-1252 bytes, not as the UTF-8
// of the source.
TEST(CsrtHash, IsSha1ThenBase64OfCsrtFollowedByKey) {
  const std::string key = "35190311222333000181550010000001231123456703";
  struct Case {
    std::string csrt;
    std::string ansiBytes;  // CSRT and key as Windows-1252 bytes
  } const cases[] = {
      {"G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO" + key},
      {"", key},
      {"CSRTçã", "CSRT\xE7\xE3" + key},
      {std::string(100, 'x'), std::string(100, 'x') + key},  // more than one block
  };
  for (const Case& c : cases) {
    const std::string hash = CalculateCsrtHash(c.csrt, key);
    EXPECT_EQ(hash, ReferenceBase64(ReferenceSha1(c.ansiBytes))) << c.csrt;
    // 20 digest bytes make seven groups of three, the last one short, so 7 * 4 = 28 characters.
    EXPECT_EQ(hash.size(), 28u);
  }
  // "a" followed by "bc" is the pinned "abc", which fixes the order of the two parts without the
  // reference code.
  EXPECT_EQ(CalculateCsrtHash("a", "bc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
}

TEST(Digest, Base64OfEveryRemainder) {
  // Lengths 0 to 6 meet each remainder of division by three at least twice.
  for (const std::string bytes : {"", "f", "fo", "foo", "foob", "fooba", "foobar"})
    EXPECT_EQ(EncodeBase64(bytes), ReferenceBase64(bytes)) << bytes;
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(EncodeBase64(all), ReferenceBase64(all));
  EXPECT_EQ(Sha1Digest(all), ReferenceSha1(all));
}

}  // namespace
}  // namespace velnor
