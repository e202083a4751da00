#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

#include "platform/text/utf8.h"

namespace velnor::text {
namespace {

TEST(Windows1252, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = AnsiToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(CharCount(utf8), 256u);
  EXPECT_EQ(Utf8ToAnsi(utf8), all);
}

TEST(Windows1252, MapsTheHighControlsAsWindowsDoes) {
  struct Case {
    unsigned char byte;
    char32_t cp;
  };
  const Case cases[] = {{0x80, 0x20AC}, {0x81, 0x81},   {0x8D, 0x8D},   {0x8F, 0x8F},
                        {0x90, 0x90},   {0x9D, 0x9D},   {0x9F, 0x178},  {0x96, 0x2013},
                        {0xE7, 0xE7},   {0xA0, 0xA0},   {0x41, 'A'}};
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiByteToChar(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(CharToAnsiByte(c.cp), c.byte) << int(c.byte);
  }
}

TEST(Windows1252, CharactersTheCodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToAnsi("a\u4E2Db\u0080c"), "a?b?c");  // U+0080 is not one of the five kept
  EXPECT_EQ(Utf8ToAnsi("ação €"), "a\xE7\xE3o \x80");
}

TEST(Utf8, StrictDecodingRejectsMalformedInput) {
  for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80"})
    EXPECT_FALSE(DecodeUtf8Strict(bad).has_value()) << bad;
  EXPECT_EQ(DecodeUtf8Strict("aç€\U0001F600"), std::u32string(U"aç€\U0001F600"));
}

TEST(Utf8, CountsAndCutsByCharacters) {
  const std::string s = "ção€x";
  EXPECT_EQ(CharCount(s), 5u);
  EXPECT_EQ(LeftChars(s, 2), "çã");
  EXPECT_EQ(MidChars(s, 3, 1), "€");
  EXPECT_EQ(LeftChars(s, 99), s);
  // A stray byte is one character and is never split off or lost.
  EXPECT_EQ(CharCount("a\xFF" "b"), 3u);
  EXPECT_EQ(LeftChars("a\xFF" "b", 2), "a\xFF");
}

// Long ASCII runs are skipped a word at a time: a letter or a stray byte at any
// offset of a word still counts, cuts, validates and converts as one character.
TEST(Utf8, LettersAtEveryOffsetOfLongAsciiRuns) {
  for (std::size_t before = 0; before < 20; ++before)
    for (const std::string& odd : {std::string("ç"), std::string("€"), std::string("\U0001F600"), std::string("\xFF")}) {
      const std::string s = std::string(before, 'a') + odd + std::string(11, 'b');
      EXPECT_EQ(CharCount(s), before + 12) << before << odd;
      EXPECT_EQ(LeftChars(s, before + 1), std::string(before, 'a') + odd) << before << odd;
      EXPECT_EQ(ByteOffsetOfChar(s, before + 3), before + odd.size() + 2) << before << odd;
      EXPECT_EQ(IsValidUtf8(s), odd != "\xFF") << before << odd;
    }
  for (std::size_t before = 0; before < 20; ++before)
    EXPECT_EQ(AnsiToUtf8(std::string(before, 'a') + "\xE7\x80" + std::string(11, 'b')),
              std::string(before, 'a') + "ç€" + std::string(11, 'b'));
  EXPECT_FALSE(IsValidUtf8(std::string(16, 'a') + "\xC3"));
  EXPECT_TRUE(IsValidUtf8(std::string(17, 'a')));
}

// The run is read four words at a time, then a word at a time, and its last
// bytes as the text's last word: it must count what a byte-by-byte count gives, from any start, with a
// byte that is not ASCII anywhere, before the start included.
TEST(Utf8, AsciiRunCountsAsByteByByte) {
  for (std::size_t length = 0; length <= 70; ++length)
    for (std::size_t odd = 0; odd <= length; ++odd) {
      std::string s(length, 'a');
      if (odd < length) s[odd] = '\xC3';
      for (std::size_t start = 0; start <= length; ++start) {
        std::size_t plain = start;
        while (plain < s.size() && static_cast<unsigned char>(s[plain]) < 0x80) ++plain;
        EXPECT_EQ(AsciiRun(s, start), plain - start) << length << " " << odd << " " << start;
      }
    }
}

TEST(Utf8, UpperCaseKeepsTheByteLength) {
  const std::string s = "ação é ÿ ß ñ straße ı ł";
  const std::string upper = UpperCase(s);
  EXPECT_EQ(upper, "AÇÃO É Ÿ ß Ñ STRAßE ı Ł");
  EXPECT_EQ(upper.size(), s.size());
  EXPECT_EQ(LowerCase("AÇÃO Ÿ"), "ação ÿ");
  EXPECT_EQ(UpperCase("a\xFF"), "A\xFF");
  // An ASCII text takes a way of its own: every ASCII character upper-cases as
  // it does beside a letter that is not ASCII.
  for (int c = 0; c < 0x80; ++c) {
    const std::string ascii(1, static_cast<char>(c));
    EXPECT_EQ(UpperCase(ascii) + "É", UpperCase(ascii + "é")) << c;
  }
}

}  // namespace
}  // namespace velnor::text
