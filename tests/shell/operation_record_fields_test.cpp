// Field readers of the query, print, cancellation, voiding and correction-letter
// records.

#include <gtest/gtest.h>

#include "shell/operation_record_fields.h"
#include "tests/support/fixed_width_line.h"

namespace velnor {
namespace {

using test::LineOfFields;
using Reader = std::string (*)(std::string_view);

// One call of a field reader. The line is held as a string because the reader takes a view, and
// many cases build theirs from temporaries.
struct Case {
  const char* name;
  Reader read;
  std::string line;
  std::string expected;
};

// Uses EXPECT, so a failing case doesn't hide the ones after it; the trace names the case that
// failed.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.read(c.line), c.expected);
  }
}

// The key is 44 characters long. Starting at position 3 it ends at 46, which is why the next field
// of records 13, 14 and 15 starts at 47; in record 40 it starts at 5 and the next field at 49.
const std::string kKey = "35240112345678000195550010000001231000001239";

TEST(OperationRecordFields, QueryRecord13) {
  // Positions here count from 1 while substr counts from 0, so substr(0, 237) keeps positions 1 to
  // 237 and cuts the line just before the flag at 238.
  const std::string line = LineOfFields({{1, "13"},
                                           {3, kKey},
                                           {47, "SP"},
                                           {49, "12345678000195"},
                                           {63, "9"},
                                           {64, "S"},
                                           {65, "4"},
                                           {238, "N  "}});
  // The state keeps its blanks, but a blank e-mail flag reads as empty, the same as a flag the
  // line is too short to hold.
  Check({
      {"access key", &ReadQueryAccessKey, line, kKey},
      {"state", &ReadQueryUf, line, "SP"},
      {"issuer CNPJ", &ReadQueryIssuerCnpj, line, "12345678000195"},
      {"emission type", &ReadQueryEmissionType, line, "9"},
      {"print mode 4 makes a PDF", &ReadQueryPrintMode, line, "4"},
      {"ask for e-mail", &ReadQueryAskEmailFlag, line, "N"},
      {"as is: blanks stay", &ReadQueryUf, "13" + std::string(44, '0') + " P", " P"},
      {"a line shorter than 238 asks nothing", &ReadQueryAskEmailFlag,
       line.substr(0, 237), ""},
      {"a blank flag", &ReadQueryAskEmailFlag, LineOfFields({{238, " "}}), ""},
  });
  // Modes 1 to 4 are kept; whatever else stands there, or nothing at all, falls back to "1".
  for (const auto& [mode, expected] :
       std::vector<std::pair<std::string, std::string>>{
           {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "1"}, {"0", "1"}, {" ", "1"},
           {"x", "1"}, {"", "1"}}) {
    SCOPED_TRACE("mode '" + mode + "'");
    // Keeps positions 1 to 64 and puts the mode at 65. With the empty mode the line ends before
    // the field.
    std::string modeLine = line.substr(0, 64) + mode;
    EXPECT_EQ(ReadQueryPrintMode(modeLine), expected);
  }
  // This reader returns a bool and so doesn't fit the Case table. An upper-case "S" at position 64
  // is yes; a lower-case "s", a blank or a missing flag is no.
  EXPECT_TRUE(ReadQueryPrintFlag(line));
  for (const char* flag : {"N", "s", " ", ""})
    EXPECT_FALSE(ReadQueryPrintFlag(line.substr(0, 63) + flag)) << flag;
}

TEST(OperationRecordFields, PrintRecord14) {
  const std::string line = LineOfFields({{1, "14"}, {3, kKey}, {47, "3"}, {48, "S"}, {49, "N"}});
  // The two flags treat a blank differently: the one at position 48 becomes empty, while the one
  // at 49 comes back as the blank itself. The print mode falls back to "1" as in record 13.
  Check({
      {"print mode", &ReadPrintMode, line, "3"},
      {"print mode out of range", &ReadPrintMode, line.substr(0, 46) + "7", "1"},
      {"print mode missing", &ReadPrintMode, line.substr(0, 46), "1"},
      {"e-mail this note", &ReadPrintEmailFlag, line, "S"},
      {"blank e-mail flag", &ReadPrintEmailFlag, line.substr(0, 47) + " N", ""},
      {"ask for e-mail", &ReadPrintAskEmailFlag, line, "N"},
      {"ask for e-mail, as is", &ReadPrintAskEmailFlag, line.substr(0, 48) + " ",
       " "},
  });
}

TEST(OperationRecordFields, CancellationRecord15) {
  // The accented letters are written as single bytes, so each takes one position of the line.
  const std::string line = LineOfFields({{1, "15"},
                                           {3, kKey},
                                           {47, "135240000012345"},
                                           {62, "SP"},
                                           {64, "Emiss\xE3o  em   duplicidade, n\xBA 5"},
                                           {447, "X"},
                                           {448, "12345678000195"}});
  // The justification loses its accents and its runs of blanks shrink to one, along with the
  // padding up to position 446. A line cut at 450 still holds positions 448 to 450 of the CNPJ,
  // and those three digits are returned instead of nothing.
  Check({
      {"access key", &ReadCancelAccessKey, line, kKey},
      {"protocol", &ReadCancelProtocol, line, "135240000012345"},
      {"state", &ReadCancelUf, line, "SP"},
      {"justification: accents and blanks, right-trimmed",
       &ReadCancelJustification, line, "Emissao em duplicidade, no 5"},
      {"extra flag", &ReadCancelExtraFlag, line, "X"},
      {"issuer CNPJ", &ReadCancelIssuerCnpj, line, "12345678000195"},
      {"issuer CNPJ of a short line", &ReadCancelIssuerCnpj, line.substr(0, 450),
       "123"},
  });
}

TEST(OperationRecordFields, VoidingRecord16) {
  const std::string line = LineOfFields({{1, "16"},
                                           {3, "12345678000195"},
                                           {17, "24"},
                                           {19, "SP"},
                                           {21, "65"},
                                           {23, "1  "},
                                           {26, "      123"},
                                           {35, "000000125"},
                                           {44, "Falha  no sistema   "}});
  // The CNPJ field is cut before the punctuation is removed: positions 3 to 16 hold
  // "12.345.678/000", which leaves the 11 digits "12345678000". The numbers lose blanks but not
  // zeros, and the justification keeps its inner double blank, unlike that of record 15.
  Check({
      {"issuer CNPJ", &ReadVoidingIssuerCnpj, line, "12345678000195"},
      {"a formatted CNPJ is cut to 14 positions first", &ReadVoidingIssuerCnpj,
       "1612.345.678/0001-95", "12345678000"},
      {"year", &ReadVoidingYear, line, "24"},
      {"year with a blank", &ReadVoidingYear, line.substr(0, 16) + " 4", "4"},
      {"state", &ReadVoidingUf, line, "SP"},
      {"model", &ReadVoidingModel, line, "65"},
      {"series", &ReadVoidingSeries, line, "1"},
      {"series with an accent", &ReadVoidingSeries,
       line.substr(0, 22) + "\xC1 1", "A 1"},
      {"first number, right-aligned", &ReadVoidingFirstNumber, line, "123"},
      {"last number keeps its zeros", &ReadVoidingLastNumber, line, "000000125"},
      {"justification, right-trimmed only", &ReadVoidingJustification, line,
       "Falha  no sistema"},
  });
}

TEST(OperationRecordFields, CorrectionLetterRecord40) {
  // The state comes before the key here, so the key sits two positions further right than in the
  // other records.
  const std::string line = LineOfFields({{1, "40"},
                                           {3, "SP"},
                                           {5, kKey},
                                           {49, "2 "},
                                           {51, "15/03/2024"},
                                           {189, "12345678000195"},
                                           {203, "2"}});
  // Unlike the modes of records 13 and 14, this one isn't checked against a range: "9" is returned
  // as given, and "1" replaces just a blank or missing mode.
  Check({
      {"state", &ReadCorrectionUf, line, "SP"},
      {"access key", &ReadCorrectionAccessKey, line, kKey},
      {"sequence", &ReadCorrectionSequence, line, "2"},
      {"date", &ReadCorrectionDate, line, "15/03/2024"},
      {"issuer CNPJ", &ReadCorrectionIssuerCnpj, line, "12345678000195"},
      {"print mode", &ReadCorrectionPrintMode, line, "2"},
      {"blank print mode", &ReadCorrectionPrintMode, line.substr(0, 202) + " ",
       "1"},
      {"missing print mode", &ReadCorrectionPrintMode, line.substr(0, 202), "1"},
      {"print mode kept as given", &ReadCorrectionPrintMode,
       line.substr(0, 202) + "9", "9"},
  });
}

TEST(OperationRecordFields, CorrectionTextIsOneField) {
  // The byte for "ê" must come back as the letter itself: the correction text keeps its accents,
  // where the cancellation justification drops them.
  const std::string words = "Onde se l\xEA quantidade 10, leia-se quantidade 12";
  // Words that cross from one 250-character block of the line into the next, each
  // block ending in a blank (positions 252, 502 and 752): the blanks stay.
  const std::string crossing = "40" + std::string(249, 'a') + " segunda" + std::string(242, 'b') +
                               " terceira" + std::string(241, 'c') + " quarta";
  // The blanks must fall exactly at the block ends, or the case below would pass without testing
  // anything. The first is at offset 2 + 249 = 251, which is position 252.
  ASSERT_EQ(crossing.substr(251, 2), " s");
  ASSERT_EQ(crossing.substr(501, 2), " t");
  ASSERT_EQ(crossing.substr(751, 2), " q");

  const std::string text300(300, 'c');
  // The text runs from position 3 to 1002, so 1000 letters fill it and "overflow" is dropped. The
  // record type is skipped without a look, which is why "41" and two blanks work as well as "40".
  Check({
      {"short text, right-trimmed", &ReadCorrectionText, "41" + words + "   ",
       "Onde se lê quantidade 10, leia-se quantidade 12"},
      {"the first two characters are not examined", &ReadCorrectionText,
       "  ab", "ab"},
      {"300 characters", &ReadCorrectionText, "40" + text300, text300},
      {"blanks where the blocks meet stay", &ReadCorrectionText, crossing,
       crossing.substr(2)},
      {"positions after 1002 are not read", &ReadCorrectionText,
       "40" + std::string(1000, 'd') + "overflow", std::string(1000, 'd')},
      {"blank line", &ReadCorrectionText, "40", ""},
  });
}

}  // namespace
}  // namespace velnor
