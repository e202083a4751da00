// The operations' input records read through their field tables.

#include <gtest/gtest.h>

#include "shell/txt/input_records.h"
#include "tests/support/fixed_width_line.h"

namespace velnor {
namespace {

using test::LineOfFields;

// One read of one field: `name` only labels a failure, `line` holds the record as raw Windows-1252
// bytes, and `expected` is the result in UTF-8.
struct Case {
  const char* name;
  const FieldLayout* field;
  std::string line;
  std::string expected;
};

// EXPECT lets the remaining cases run after a mismatch, and the trace names the case, since they
// would all fail at the same source line.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadField(c.line, *c.field), c.expected);
  }
}

// 44 digits: placed at position 3 it fills 3 to 46, which is why the next field starts at 47 in
// records 13, 14, 15 and the reprint. A key of another length would run into that field or leave a
// gap.
const std::string kKey = "35240112345678000195550010000001231000001239";

TEST(InputRecords, QueryRecord13) {
  // Each pair is a position counted from 1 and the bytes put there. The blanks around 7 and
  // CSC-123 are there to be trimmed, and the last value starts at 238, so the line must reach that
  // far for the flag to exist.
  const std::string line = LineOfFields({{1, "13"},
                                           {3, kKey},
                                           {47, "SP"},
                                           {49, "12345678000195"},
                                           {63, "9"},
                                           {64, "S"},
                                           {65, "4"},
                                           {66, "2"},
                                           {67, "S"},
                                           {68, "  7   "},
                                           {74, " CSC-123 "},
                                           {238, "N  "}});
  // Uf is returned untrimmed: 46 characters come before " P", so it lands on 47 and 48 and keeps
  // its blank. Cutting the line to 237 characters drops position 238, and a blank there reads the
  // same as a missing flag, an empty string.
  Check({
      {"access key", &kQueryRecord["AccessKey"], line, kKey},
      {"state", &kQueryRecord["Uf"], line, "SP"},
      {"issuer CNPJ", &kQueryRecord["IssuerCnpj"], line, "12345678000195"},
      {"emission type", &kQueryRecord["EmissionType"], line, "9"},
      {"print flag", &kQueryRecord["PrintFlag"], line, "S"},
      {"print mode 4 makes a PDF", &kQueryRecord["PrintMode"], line, "4"},
      {"DANFCe model", &kQueryRecord["DanfceModel"], line, "2"},
      {"e-mail flag", &kQueryRecord["EmailFlag"], line, "S"},
      {"CSC identifier, trimmed", &kQueryRecord["CscId"], line, "7"},
      {"CSC, trimmed", &kQueryRecord["Csc"], line, "CSC-123"},
      {"ask for e-mail", &kQueryRecord["AskEmailFlag"], line, "N"},
      {"as is: blanks stay", &kQueryRecord["Uf"], "13" + std::string(44, '0') + " P", " P"},
      {"a line shorter than 238 asks nothing", &kQueryRecord["AskEmailFlag"],
       line.substr(0, 237), ""},
      {"a blank flag", &kQueryRecord["AskEmailFlag"], LineOfFields({{238, " "}}), ""},
  });
  // Modes 1 to 4 are kept; other characters, a blank and a missing position give 1. The empty mode
  // leaves a line of 64 characters, one short of the field at 65.
  for (const auto& [mode, expected] :
       std::vector<std::pair<std::string, std::string>>{
           {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "1"}, {"0", "1"}, {" ", "1"},
           {"x", "1"}, {"", "1"}}) {
    SCOPED_TRACE("mode '" + mode + "'");
    std::string modeLine = line.substr(0, 64) + mode;
    EXPECT_EQ(ReadField(modeLine, kQueryRecord["PrintMode"]), expected);
  }
}

TEST(InputRecords, PrintRecord14) {
  const std::string line =
      LineOfFields({{1, "14"}, {3, kKey}, {47, "3"}, {48, "S"}, {49, "N"}, {50, "1"}, {51, "000001"}, {57, "ABC "}});
  // substr(0, n) keeps positions 1 to n, so what is appended starts at n + 1: " N" after 47
  // characters puts a blank on 48 and the N on 49, and that N must not be taken for the e-mail
  // flag. A blank AskEmailFlag stays a blank here, while record 13 turns it into an empty string.
  Check({
      {"access key", &kPrintRecord["AccessKey"], line, kKey},
      {"DANFCe model", &kPrintRecord["DanfceModel"], line, "1"},
      {"CSC identifier", &kPrintRecord["CscId"], line, "000001"},
      {"CSC", &kPrintRecord["Csc"], line, "ABC"},
      {"a Windows-1252 byte reads as its letter", &kPrintRecord["Csc"], line.substr(0, 56) + "\xC7", "Ç"},
      {"print mode", &kPrintRecord["PrintMode"], line, "3"},
      {"print mode out of range", &kPrintRecord["PrintMode"], line.substr(0, 46) + "7", "1"},
      {"print mode missing", &kPrintRecord["PrintMode"], line.substr(0, 46), "1"},
      {"e-mail this note", &kPrintRecord["EmailFlag"], line, "S"},
      {"blank e-mail flag", &kPrintRecord["EmailFlag"], line.substr(0, 47) + " N", ""},
      {"ask for e-mail", &kPrintRecord["AskEmailFlag"], line, "N"},
      {"ask for e-mail, as is", &kPrintRecord["AskEmailFlag"], line.substr(0, 48) + " ",
       " "},
  });
}

TEST(InputRecords, CancellationRecord15) {
  // The bytes E3 and BA are ã and º in Windows-1252. With the repeated blanks they show what the
  // justification's read folds: ã becomes a, º becomes o, and a run of blanks becomes one.
  const std::string line = LineOfFields({{1, "15"},
                                           {3, kKey},
                                           {47, "135240000012345"},
                                           {62, "SP"},
                                           {64, "Emiss\xE3o  em   duplicidade, n\xBA 5"},
                                           {447, "X"},
                                           {448, "12345678000195"}});
  // Cut to 450 characters, the line still holds positions 448 to 450 of the CNPJ, so the read
  // gives "123": a field cut short by the end of the line yields what is there.
  Check({
      {"access key", &kCancelRecord["AccessKey"], line, kKey},
      {"protocol", &kCancelRecord["Protocol"], line, "135240000012345"},
      {"state", &kCancelRecord["Uf"], line, "SP"},
      {"justification: accents and blanks, right-trimmed",
       &kCancelRecord["Justification"], line, "Emissao em duplicidade, no 5"},
      {"extra flag", &kCancelRecord["ExtraFlag"], line, "X"},
      {"issuer CNPJ", &kCancelRecord["IssuerCnpj"], line, "12345678000195"},
      {"issuer CNPJ of a short line", &kCancelRecord["IssuerCnpj"], line.substr(0, 450),
       "123"},
  });
}

TEST(InputRecords, VoidingRecord16) {
  const std::string line = LineOfFields({{1, "16"},
                                           {3, "12345678000195"},
                                           {17, "24"},
                                           {19, "SP"},
                                           {21, "65"},
                                           {23, "1  "},
                                           {26, "      123"},
                                           {35, "000000125"},
                                           {44, "Falha  no sistema   "}});
  // The formatted CNPJ has 18 characters, of which the field takes the first 14, "12.345.678/000";
  // dropping the punctuation then leaves 11 digits. In the other order all 14 digits would come
  // back. Unlike the cancellation's, this justification keeps its inner double blank.
  Check({
      {"issuer CNPJ", &kVoidingRecord["IssuerCnpj"], line, "12345678000195"},
      {"a formatted CNPJ is cut to 14 positions first", &kVoidingRecord["IssuerCnpj"],
       "1612.345.678/0001-95", "12345678000"},
      {"year", &kVoidingRecord["Year"], line, "24"},
      {"year with a blank", &kVoidingRecord["Year"], line.substr(0, 16) + " 4", "4"},
      {"state", &kVoidingRecord["Uf"], line, "SP"},
      {"model", &kVoidingRecord["Model"], line, "65"},
      {"series", &kVoidingRecord["Series"], line, "1"},
      {"series with an accent", &kVoidingRecord["Series"],
       line.substr(0, 22) + "\xC1 1", "A 1"},
      {"first number, right-aligned", &kVoidingRecord["FirstNumber"], line, "123"},
      {"last number keeps its zeros", &kVoidingRecord["LastNumber"], line, "000000125"},
      {"justification, right-trimmed only", &kVoidingRecord["Justification"], line,
       "Falha  no sistema"},
  });
}

TEST(InputRecords, CorrectionLetterRecord40) {
  const std::string line = LineOfFields({{1, "40"},
                                           {3, "SP"},
                                           {5, kKey},
                                           {49, "2 "},
                                           {51, "15/03/2024"},
                                           {189, "12345678000195"},
                                           {203, "2"}});
  // A blank or missing print mode becomes 1, but the 9 comes back unchanged: this field has no
  // range check, unlike the print mode of the query and print records.
  Check({
      {"state", &kCorrectionRecord["Uf"], line, "SP"},
      {"access key", &kCorrectionRecord["AccessKey"], line, kKey},
      {"sequence", &kCorrectionRecord["Sequence"], line, "2"},
      {"date", &kCorrectionRecord["Date"], line, "15/03/2024"},
      {"issuer CNPJ", &kCorrectionRecord["IssuerCnpj"], line, "12345678000195"},
      {"print mode", &kCorrectionRecord["PrintMode"], line, "2"},
      {"blank print mode", &kCorrectionRecord["PrintMode"], line.substr(0, 202) + " ",
       "1"},
      {"missing print mode", &kCorrectionRecord["PrintMode"], line.substr(0, 202), "1"},
      {"print mode kept as given", &kCorrectionRecord["PrintMode"],
       line.substr(0, 202) + "9", "9"},
  });
}

TEST(InputRecords, CorrectionTextIsOneField) {
  const std::string words = "Onde se l\xEA quantidade 10, leia-se quantidade 12";
  // Words that cross from one 250-character block of the line into the next, each
  // block ending in a blank (positions 252, 502 and 752): the blanks stay.
  const std::string crossing = "40" + std::string(249, 'a') + " segunda" + std::string(242, 'b') +
                               " terceira" + std::string(241, 'c') + " quarta";
  // substr counts from 0, so index 251 is position 252. ASSERT stops the test if a changed filler
  // length moves a blank off the end of its block, because the crossing case would then prove
  // nothing.
  ASSERT_EQ(crossing.substr(251, 2), " s");
  ASSERT_EQ(crossing.substr(501, 2), " t");
  ASSERT_EQ(crossing.substr(751, 2), " q");

  const std::string text300(300, 'c');
  // The text runs from position 3 to 1002, so "overflow", which begins at 1003, is dropped.
  // Whatever stands in the first two positions is skipped: "41" and two blanks do as well as "40".
  Check({
      {"short text, right-trimmed", &kCorrectionTextRecord["Text"], "41" + words + "   ",
       "Onde se lê quantidade 10, leia-se quantidade 12"},
      {"the first two characters are not examined", &kCorrectionTextRecord["Text"],
       "  ab", "ab"},
      {"300 characters", &kCorrectionTextRecord["Text"], "40" + text300, text300},
      {"blanks where the blocks meet stay", &kCorrectionTextRecord["Text"], crossing,
       crossing.substr(2)},
      {"positions after 1002 are not read", &kCorrectionTextRecord["Text"],
       "40" + std::string(1000, 'd') + "overflow", std::string(1000, 'd')},
      {"blank line", &kCorrectionTextRecord["Text"], "40", ""},
  });
}

TEST(InputRecords, TheTwoRecords42) {
  // Both lines begin with 42 but have different layouts: at position 3 the reprint has its key,
  // the manifestation a CNPJ that moves the key to 17. The record number alone therefore cannot
  // tell which table applies.
  const std::string reprint = LineOfFields({{1, "42"}, {3, kKey}, {47, "03"}, {49, "S"}, {50, " "}});
  const std::string manifestation =
      LineOfFields({{1, "42"}, {3, "12345678000195"}, {17, kKey}, {61, "91"}, {63, "0"}, {64, "Ciente "}});
  Check({
      {"reprint: access key", &kLetterReprintRecord["AccessKey"], reprint, kKey},
      {"reprint: sequence", &kLetterReprintRecord["Sequence"], reprint, "03"},
      {"reprint: sequence with a blank", &kLetterReprintRecord["Sequence"], reprint.substr(0, 46) + " 3", "3"},
      {"reprint: e-mail flag", &kLetterReprintRecord["EmailFlag"], reprint, "S"},
      {"reprint: blank print mode", &kLetterReprintRecord["PrintMode"], reprint, "1"},
      {"reprint: missing print mode", &kLetterReprintRecord["PrintMode"], reprint.substr(0, 49), "1"},
      {"reprint: print mode kept", &kLetterReprintRecord["PrintMode"], reprint.substr(0, 49) + "4", "4"},
      {"manifestation: CNPJ", &kManifestationRecord["Cnpj"], manifestation, "12345678000195"},
      {"manifestation: access key", &kManifestationRecord["AccessKey"], manifestation, kKey},
      {"manifestation: organ", &kManifestationRecord["Organ"], manifestation, "91"},
      {"manifestation: kind", &kManifestationRecord["Kind"], manifestation, "0"},
      {"manifestation: justification keeps its blanks", &kManifestationRecord["Justification"], manifestation,
       "Ciente "},
  });
}

TEST(InputRecords, PostalLookupsAndTheReceivedDocumentsWindow) {
  // The postal code is eight characters from position 6 and the hyphen uses one, so "01310-100"
  // loses its last digit. Street values start at 13, after the 12 characters of "01LOGRADOURO";
  // the X after SP shows that the UF stops at two.
  Check({
      {"postal code", &kPostalCodeRecord["Cep"], "01CEP01310-100", "01310-10"},
      {"street's city", &kStreetRecords[0].fields.front(), "01LOGRADOURO" + std::string("S\xE3o Paulo"), "São Paulo"},
      {"street's UF", &kStreetRecords[3].fields.front(), "04LOGRADOUROSPX", "SP"},
      {"recipient's UF", &kRecipientRecord["Uf"], LineOfFields({{12, "RJ"}, {14, "12345678000195"}}), "RJ"},
      {"recipient's CNPJ", &kRecipientRecord["Cnpj"], LineOfFields({{12, "RJ"}, {14, "12345678000195"}}),
       "12345678000195"},
  });
}

}  // namespace
}  // namespace velnor
