/*
 * Checks the general text helpers by calling them with literal input and comparing the exact
 * result. The accented samples matter as much as the plain ones: lengths, cuts and positions are
 * counted in characters, while the strings hold UTF-8 bytes. The tests share no state, so they can
 * run in any order.
 */
#include "platform/text/text_utils.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

TEST(TextUtils, PaddingAlwaysGivesTheWidth) {
  EXPECT_EQ(PadLeft("12345", 3, U'0'), "123");  // the end is cut
  EXPECT_EQ(PadLeftWithZerosKeepLong("12345", 3), "12345");
  EXPECT_EQ(PadLeftWithZerosKeepLong("45", 5), "00045");
  EXPECT_EQ(PadRight("ação", 6, U'.'), "ação..");
  EXPECT_EQ(PadRight("ação", 2), "aç");
  EXPECT_EQ(PadLeft("é", 3, U'ç'), "ççé");
  // The blanks around the number are dropped before padding, otherwise they would take up two of
  // the five places.
  EXPECT_EQ(PadLeftWithZeros(" 42 ", 5), "00042");
  EXPECT_EQ(IntToZeroPaddedStr(7, 3), "007");
  EXPECT_EQ(MakeSpaces(3), "   ");
  EXPECT_EQ(TextLength("ação"), 4);
  EXPECT_EQ(LeftChars("ação", 3), "açã");
}

// The count is an upper limit. When it falls inside a complete reference, the cut moves back to
// before its ampersand, so the result can be shorter than asked: five characters of "d&#39;agua"
// would end in "&#39", and just "d" is returned.
TEST(TextUtils, CuttingNeverSplitsACharacterReference) {
  struct Case {
    const char* text;
    // Counted in characters of the raw text, where a reference takes up as many as it is written
    // with: "&#39;" is five.
    int count;
    const char* cut;
  };
  const Case cases[] = {
      {"d&#39;agua", 3, "d"},        // "&#" would be left
      {"d&#39;agua", 5, "d"},        // "&#39" lacks its ";"
      {"d&#39;agua", 6, "d&#39;"},   // whole
      {"d&#39;agua", 7, "d&#39;a"},
      {"a&amp;b", 4, "a"},
      {"a&#x2F;b", 5, "a"},
      {"é&#39;", 2, "é"},           // "é" counts as one character
      {"é&#39;", 6, "é&#39;"},
      {"A & B", 3, "A &"},          // a bare ampersand is kept
      {"A &B C", 3, "A &"},         // no ";": not a reference
      {"1&#3a;", 3, "1&#"},         // not a number after "#"
      {"x&#39;", 10, "x&#39;"},     // nothing cut
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the rows share one expectation.
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.count));
    EXPECT_EQ(LeftCharsKeepingReferences(c.text, c.count), c.cut);
  }
}

// A text of zeros must not become empty, so one zero is left; an empty text stays empty.
TEST(TextUtils, RemoveLeadingZerosKeepsTheLastCharacter) {
  EXPECT_EQ(RemoveLeadingZeros("000"), "0");
  EXPECT_EQ(RemoveLeadingZeros("0012"), "12");
  EXPECT_EQ(RemoveLeadingZeros(""), "");
}

TEST(TextUtils, CharacterClasses) {
  // An empty text fails the digit check but passes the letter and hex checks below, so a caller of
  // those must test for emptiness itself.
  EXPECT_FALSE(IsDigitsOnly(""));
  EXPECT_TRUE(IsDigitsOnly("0123"));
  EXPECT_FALSE(IsDigitsOnly("１２"));  // fullwidth digits are not digits
  EXPECT_TRUE(IsLettersAndDigitsOnly(""));
  EXPECT_FALSE(IsLettersAndDigitsOnly("aç"));
  EXPECT_TRUE(IsHexDigitsOnly(""));
  EXPECT_TRUE(IsHexDigitsOnly("0aF9"));
  EXPECT_FALSE(IsHexDigitsOnly("0g"));
  // Fullwidth digits are dropped here too, in line with the digit check above.
  EXPECT_EQ(KeepDigitsOnly("12.345-6/７"), "123456");
  EXPECT_EQ(KeepLettersAndDigitsOnly("a-ç 1"), "a1");
}

// Accepted text is not empty, has a length that is a multiple of four and at most two padding
// signs. The URL alphabet's "-" is refused.
TEST(TextUtils, Base64Text) {
  EXPECT_TRUE(IsBase64Text("QQ=="));
  EXPECT_TRUE(IsBase64Text("QUJD"));
  EXPECT_FALSE(IsBase64Text("Q==="));
  EXPECT_FALSE(IsBase64Text("QUJDRE"));
  EXPECT_FALSE(IsBase64Text(""));
  EXPECT_FALSE(IsBase64Text("QU-D"));
}

TEST(TextUtils, SearchAndExtraction) {
  // Overlapping matches count: "aa" starts at both the first and the second character.
  EXPECT_EQ(CountOccurrences("aaa", "aa"), 2);
  EXPECT_EQ(CountOccurrences("aaa", ""), 0);
  // The position is counted in characters from 1, which leaves 0 free to mean not found. By bytes
  // the last "b" would be the fifth.
  EXPECT_EQ(FindLastOccurrence("b", "ébab"), 4);
  EXPECT_EQ(FindLastOccurrence("x", "abc"), 0);
  // The comma comes first in the text and the semicolon still wins, so coming first does not
  // decide. Without a known separator the answer is a blank.
  EXPECT_EQ(DetectSeparator("a,b;c"), ";");
  EXPECT_EQ(DetectSeparator("a|b"), "|");
  EXPECT_EQ(DetectSeparator("ab"), " ");
  // The second argument replaces the candidates.
  EXPECT_EQ(DetectSeparator("a-b", "#-"), "-");
  EXPECT_EQ(ExtractBetween("<a>x</a>", "<a>", "</a>"), "x");
  EXPECT_EQ(ExtractBetween("<a>x</a>", "<a>", "</a>", true), "<a>x</a>");
  EXPECT_EQ(ExtractBetween("<a>x", "<a>", "</a>"), "");
  EXPECT_EQ(ExtractBetween("x</a>", "<a>", "</a>"), "");
  EXPECT_EQ(ExtractBetween("x</a>", "", "</a>"), "");  // an empty marker is never found
  EXPECT_EQ(ExtractBetween("<a>x", "<a>", "", true), "");
  EXPECT_EQ(DeleteAllOccurrences("ab", "xabyab"), "xy");
  EXPECT_EQ(UseDefaultIfEmpty("  ", "d"), "d");
  EXPECT_EQ(UseDefaultIfEmpty(" v ", "d"), " v ");
  EXPECT_EQ(UseDefaultIfEmpty("  ", "d", false), "  ");
}

TEST(TextUtils, SplitToListAppendsStrictPieces) {
  std::vector<std::string> list{"kept"};
  // The return value counts the pieces added, not the list's size: "kept" is left out. The quoted
  // semicolon does not split, and the final one adds an empty piece.
  EXPECT_EQ(SplitToList("a b;\"c;d\";;e;", ';', list), 5);
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "a b", "c;d", "", "e", ""}));
  EXPECT_EQ(SplitToList("", ';', list), 0);
  std::vector<std::string> quoted;
  // Inside quotes a doubled quote stands for one quote character.
  SplitToList("\"say \"\"hi\"\"\",x", ',', quoted);
  EXPECT_EQ(quoted, (std::vector<std::string>{"say \"hi\"", "x"}));
}

TEST(TextUtils, ReplaceLineBreaks) {
  // A text of nothing but white space comes back unchanged, line breaks included.
  EXPECT_EQ(ReplaceLineBreaks(" \r\n \n", "|"), " \r\n \n");
  EXPECT_EQ(ReplaceLineBreaks("a\rb", "|"), "a|b");
  // A carriage return with its line feed is one break and gives one replacement.
  EXPECT_EQ(ReplaceLineBreaks("a\r\nb\nc", ";"), "a;b;c");
  EXPECT_EQ(ReplaceLineBreaks("a\r\nb", "\n"), "a\nb");
}

TEST(TextUtils, RemoveAccents) {
  // The tab and both ordinal-like signs each become a blank, which makes the three blanks before
  // "y".
  EXPECT_EQ(RemoveAccents("ção õ × ß\tº°ÿ"), "cao o x B   y");
  EXPECT_EQ(RemoveAccents("ÀÉÎÕÜ Ø ø ÷ Þ"), "AEIOU 0 0 / b");
  EXPECT_EQ(RemoveAccents("a\r\nb\b"), "a\r\nb\b");
  EXPECT_EQ(RemoveAccents("中"), "?");
}

TEST(TextUtils, AccentTableLeavesLowBytesAlone) {
  // 192 is the first accented capital in Windows-1252; lower bytes must map to themselves.
  for (int b = 0; b < 192; ++b) EXPECT_EQ(AccentedCharToAscii(static_cast<unsigned char>(b)), b);
  EXPECT_EQ(AccentedCharToAscii(199), 'C');
  EXPECT_EQ(AccentedCharToAscii(255), 'y');
}

TEST(TextUtils, WrapLines) {
  EXPECT_EQ(WrapLines("abcdefghijklmnopqrstuvwxy", 10), "abcdefghij\nklmnopqrst\nuvwxy\n");
  EXPECT_EQ(WrapLines("", 10), "\n");
  // The third argument limits the number of lines, with 0 for no limit; the fourth fills each line
  // with blanks up to the width.
  EXPECT_EQ(WrapLines("", 3, 0, true), "   \n");
  EXPECT_EQ(WrapLines("ab\r\ncd", 10, 0, true), "ab        \ncd        \n");
  EXPECT_EQ(WrapLines("abcdefghijklmnopqrstuvwxy", 10, 2), "abcdefghij\nklmnopqrst\n");
  // A tag opening at the cut stays whole on its line.
  EXPECT_EQ(WrapLines("abcd</x>ef", 5), "abcd</x\n>ef\n");
  // Here the cut falls just before "<", so the line keeps its width. In the next case "<" is the
  // fourth character, and the line takes two more, "xy".
  EXPECT_EQ(WrapLines("abcd<xyz", 4), "abcd\n<xyz\n");
  EXPECT_EQ(WrapLines("abc<xyz", 4), "abc<xy\nz\n");
  // Windows-1252 in and out.
  EXPECT_EQ(WrapLines("\xE7\xE3o", 2), "\xE7\xE3\no\n");
}

TEST(TextUtils, JustifyAtSeparator) {
  // Six fill characters are shared by two separators, three each. With width 10 there are seven,
  // and the last gap takes the odd one.
  EXPECT_EQ(JustifyAtSeparator("a|b|c", 9, U'|', U'.', false), "a...b...c");
  EXPECT_EQ(JustifyAtSeparator("a|b|c", 10, U'|', U'.', false), "a...b....c");
  // Without a separator the text is filled at its end.
  EXPECT_EQ(JustifyAtSeparator("abc", 5, U'|', U'.', false), "abc..");
  EXPECT_EQ(JustifyAtSeparator("abcdef", 4, U'|', U'.', false), "abcd");
  // Separator equal to the fill character: inserted blanks are not separators.
  EXPECT_EQ(JustifyAtSeparator("a b c", 9, U' ', U' ', false), "a   b   c");
  EXPECT_EQ(JustifyAtSeparator("Total: 10", 12, U' ', U' ', false), "Total:    10");
}

TEST(TextUtils, CodePageConversions) {
  EXPECT_EQ(DecodeUtf8OrAnsi("ação"), "ação");
  // The bytes are not valid UTF-8, so they are read as Windows-1252.
  EXPECT_EQ(DecodeUtf8OrAnsi("a\xE7\xE3o"), "ação");
  EXPECT_EQ(DecodeToText("\x80", false), "€");
  EXPECT_EQ(EncodeAnsiBytes("€ç"), "\x80\xE7");
  EXPECT_EQ(EncodeUtf8Bytes("ç"), "ç");
  EXPECT_EQ(PassThroughAnsiCodePage("a中ç"), "a?ç");
  EXPECT_EQ(ByteToAnsiChar(0xE9), "é");
  EXPECT_EQ(PassTextThrough("Mensagem"), "Mensagem");
}

}  // namespace
}  // namespace velnor
