/*
 * Checks the text log: the exact bytes of its lines, the copy of an attached file, what happens
 * when a file cannot be read or written, and the masking of the CSC. GravaLog writes the call's
 * own line first and then the attachment, each line under the same prefix. MaskSecrets finds the
 * secret by record type and position, so it depends on the record layouts of the operation.
 * ReadInput joins the two: it returns the real text to the caller and logs a masked copy.
 */
#include "shell/log.h"

#include <sys/stat.h>

#include <algorithm>
#include <span>

#include <gtest/gtest.h>

#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "shell/frm_principal.h"
#include "shell/txt/input_records.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The program folder is a temporary one and the clock stands still, so whole log files can be
// compared byte for byte.
class LogTest : public ::testing::Test {
 protected:
  // The version is part of each line's prefix, and the log is switched on here because most tests
  // need it written.
  LogTest() {
    form_.mVersaoVelnor = "4.0.12";
    form_.Run.SetLogEnabled(true);
  }

  std::string Log() const { return ReadBytes(dir_ / "LOG_VELNOR.TXT"); }

  // The order of these members matters, as they are built from top to bottom: folder_ uses dir_,
  // and form_ comes last so that folder and clock are already replaced when it is created. They
  // are destroyed in the reverse order.
  test::TempDir dir_;
  ScopedProgramFolder folder_{dir_.folder()};
  ScopedClock clock_{EncodeDate(2024, 3, 10) + EncodeTime(14, 5, 9)};
  TFrmPrincipal form_{{}};
};

// The same call is made twice to show that the second line is added to the file and does not
// replace the first.
TEST_F(LogTest, LineHasTheExactPrefixAndTrailingBlank) {
  form_.GravaLog("Configuracao");
  form_.GravaLog("Configuracao");
  EXPECT_EQ(Log(),
            "10/03/2024 14:05:09 4.0.12: Configuracao \r\n"
            "10/03/2024 14:05:09 4.0.12: Configuracao \r\n");
}

TEST_F(LogTest, SwitchOffWritesNothing) {
  form_.Run.SetLogEnabled(false);
  form_.GravaLog("Configuracao");
  // With the log off the file is not even created, which is stricter than finding it empty.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "LOG_VELNOR.TXT"));
}

TEST_F(LogTest, AttachedFileLinesFollowWithTheSamePrefix) {
  // The attached file is copied byte for byte (an ANSI input file), CR LF or LF.
  WriteBytes(dir_ / "nfe.txt", "01VERSAO\r\n02Jo\xE3o\n99");
  form_.GravaLog("Envio de Nota " + (dir_ / "nfe.txt").string(), (dir_ / "nfe.txt").string());
  const std::string prefix =
      "10/03/2024 14:05:09 4.0.12: Envio de Nota " + (dir_ / "nfe.txt").string() + " ";
  // The call's line stands alone first. Each line of the attachment then follows the full prefix,
  // message included, and ends in CR LF, even the one that had just LF and the last, which had no
  // line end. The byte E3 passes through unchanged.
  EXPECT_EQ(Log(), prefix + "\r\n" + prefix + "01VERSAO\r\n" + prefix + "02Jo\xE3o\r\n" +
                       prefix + "99\r\n");
}

// An empty file and a missing one are treated alike: the call's line is written, and no error is
// raised.
TEST_F(LogTest, EmptyOrMissingAttachmentAddsNothing) {
  WriteBytes(dir_ / "empty.txt", "");
  form_.GravaLog("A", (dir_ / "empty.txt").string());
  form_.GravaLog("B", (dir_ / "missing.txt").string());
  EXPECT_EQ(Log(), "10/03/2024 14:05:09 4.0.12: A \r\n10/03/2024 14:05:09 4.0.12: B \r\n");
}

TEST_F(LogTest, MidnightDropsTheTimeAndTextIsWindows1252) {
  // Replaces the fixture's clock until the end of this test. The time is exactly zero, and the
  // prefix then has the date alone.
  const ScopedClock midnight(EncodeDate(2024, 3, 11));
  form_.GravaLog("Erro na abertura do arquivo: não encontrado");
  // The message is UTF-8 in the source, but in the log "ã" is the single byte E3.
  EXPECT_EQ(Log(), "11/03/2024 4.0.12: Erro na abertura do arquivo: n\xE3o encontrado \r\n");
}

TEST_F(LogTest, UnreadableAttachmentRaisesAfterTheCallsLine) {
  // A folder with the attachment's name exists but cannot be read as a file, so it gives an error
  // where a missing file gives none.
  std::filesystem::create_directory(dir_ / "folder.txt");
  EXPECT_ANY_THROW(form_.GravaLog("A", (dir_ / "folder.txt").string()));
  // The line is in the log although the call failed, so it is written before the attachment is
  // read.
  EXPECT_EQ(Log(), "10/03/2024 14:05:09 4.0.12: A \r\n");
}

TEST_F(LogTest, ALogThatCannotBeWrittenIsToldOnceAndRaisesNothing) {
  // A folder in the place of the log makes every attempt to write it fail.
  std::filesystem::create_directory(dir_ / "LOG_VELNOR.TXT");
  WriteBytes(dir_ / "nfe.txt", "01VERSAO\r\n");
  testing::internal::CaptureStderr();
  EXPECT_NO_THROW(form_.GravaLog("A"));
  EXPECT_NO_THROW(form_.GravaLog("B", (dir_ / "nfe.txt").string()));
  // Two failed calls, one with an attachment, give a single message on the error output.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "O log não pôde ser gravado: Não foi possível gravar o arquivo \"" +
                (dir_ / "LOG_VELNOR.TXT").string() + "\": Is a directory\n");
  // An unreadable attachment still raises.
  std::filesystem::create_directory(dir_ / "folder.txt");
  testing::internal::CaptureStderr();
  EXPECT_ANY_THROW(form_.GravaLog("C", (dir_ / "folder.txt").string()));
  // Nothing more is printed about the log, since its failure was already told. The exception comes
  // from the attachment alone.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A record of `size` blanks with `type` at 1 and `value` from `position` on.
std::string Record(std::string_view type, std::size_t position, std::string_view value, std::size_t size = 500) {
  std::string line(size, ' ');
  line.replace(0, type.size(), type);
  // Positions count from 1 and string indexes from 0. A position beyond `size` leaves the line
  // with its type and blanks.
  if (position - 1 < size) line.replace(position - 1, std::min(value.size(), size - position + 1), value);
  return line;
}

// Masking keeps the length: 32 characters become 32 asterisks, so the rest of the line does not
// move, and the unused blanks of the field stay blanks.
TEST(LogSecrets, TheCscOfEachOperationsRecordBecomesAsterisks) {
  const std::string csc = "A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6";  // 32 of the field's 36
  const std::string stars(32, '*');
  // The positions are taken from the record layouts and not written as numbers, so the test
  // follows a field that is moved.
  const std::size_t send = kIssuerRecord["CSC"].position;
  const std::size_t query = kQueryRecord["Csc"].position;
  const std::size_t print = kPrintRecord["Csc"].position;
  struct Case {
    const char* name;
    std::span<const InputRecord> records;
    std::string input, expected;
  };
  // The second line of the first case has the same text at the same place but is of type "02", and
  // stays readable: the type decides, not the content. An input whose layouts hold no secret, or
  // an empty list of layouts, gives the text back unchanged.
  const Case cases[] = {
      {"send", kSendInput, Record("01", send, csc) + "\r\n" + Record("02", send, csc) + "\r\n99\r\n",
       Record("01", send, stars) + "\r\n" + Record("02", send, csc) + "\r\n99\r\n"},
      {"send, line ending inside the field", kSendInput, Record("01", send, csc, send + 15) + "\n",
       Record("01", send, stars, send + 15) + "\n"},
      {"send without a CSC", kSendInput, Record("01", send, "") + "\r\n", Record("01", send, "") + "\r\n"},
      {"query", kQueryInput, Record("13", query, csc, 120), Record("13", query, stars, 120)},
      {"print, every record", kPrintInput,
       Record("14", print, csc, 100) + "\r\n" + Record("14", print, csc, 100) + "\r\n",
       Record("14", print, stars, 100) + "\r\n" + Record("14", print, stars, 100) + "\r\n"},
      {"an input without a secret", kCancelInput, Record("01", send, csc), Record("01", send, csc)},
      {"no records", {}, Record("01", send, csc), Record("01", send, csc)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskSecrets(c.input, c.records), c.expected);
  }
}

// The mask has to cover what the operation would read as the CSC, even where the start of the line
// is not the expected record type.
TEST(LogSecrets, TheLineARecordIsReadFromAndALeftoverMarkAreMaskedToo) {
  const std::string csc = "A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6";
  const std::string stars(32, '*');
  const std::size_t query = kQueryRecord["Csc"].position;
  const std::size_t send = kIssuerRecord["CSC"].position;
  // The mark is three bytes long. It hides the type "01" from a plain comparison and moves the
  // field by three, so both must be reckoned from after the mark.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* name;
    std::span<const InputRecord> records;
    std::string input, expected;
  };
  const Case cases[] = {
      // Code 2 reads its first line whatever it starts with, and only that line.
      {"query, first line of another type", kQueryInput,
       Record("31", query, csc, 120) + "\r\n" + Record("31", query, csc, 120),
       Record("31", query, stars, 120) + "\r\n" + Record("31", query, csc, 120)},
      {"query, a second record", kQueryInput,
       Record("13", query, csc, 120) + "\r\n" + Record("13", query, csc, 120),
       Record("13", query, stars, 120) + "\r\n" + Record("13", query, stars, 120)},
      // A file not wholly UTF-8 keeps its mark: the record after it is masked.
      {"mark before the issuer", kSendInput, bom + Record("01", send, csc) + "\r\n",
       bom + Record("01", send, stars) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskSecrets(c.input, c.records), c.expected);
  }
}

// The input as the operations read it (Windows-1252, the mark dropped) is what
// the log copies and masks, whatever the file's encoding.
TEST_F(LogTest, ReadingTheInputLogsItMaskedInWindows1252WhateverItsEncoding) {
  const std::string csc = "SEGREDO0123456789SEGREDOABCDEFGHIJK";
  struct Kind {
    const char* type;
    std::span<const InputRecord> records;
    std::size_t position;
  };
  // The three operations whose input has a CSC, each with the type, layouts and position needed to
  // build its line.
  const Kind records[] = {{"01", kSendInput, kIssuerRecord["CSC"].position},
                            {"13", kQueryInput, kQueryRecord["Csc"].position},
                            {"14", kPrintInput, kPrintRecord["Csc"].position}};
  struct Encoding {
    const char* name;
    std::string (*encode)(const std::string& ansi);
  };
  const Encoding encodings[] = {
      {"Windows-1252", [](const std::string& ansi) { return ansi; }},
      {"UTF-8", [](const std::string& ansi) { return text::AnsiToUtf8(ansi); }},
      {"UTF-8 com BOM", [](const std::string& ansi) { return "\xEF\xBB\xBF" + text::AnsiToUtf8(ansi); }},
  };
  form_.Arquivo = (dir_ / "entrada.txt").string();
  for (const Kind& record : records) {
    // Accented letters before the CSC: in UTF-8 each takes two bytes.
    std::string line = Record(record.type, record.position, csc, record.position + 40);
    // Six bytes replace six, so the CSC keeps its position in Windows-1252. Four of them are
    // accented letters, which in UTF-8 would push it four bytes further on; masking before the
    // conversion would miss part of it.
    line.replace(2, 6, "A\xC7\xC3O\xC9\xE7");
    std::string masked = line;
    masked.replace(record.position - 1, csc.size(), std::string(csc.size(), '*'));
    const std::string ansi = line + "\r\n99\r\n";
    for (const Encoding& encoding : encodings) {
      SCOPED_TRACE(std::string(record.type) + ", " + encoding.name);
      // Each round starts without a log, so the comparison below sees the lines of one reading
      // only.
      std::filesystem::remove(dir_ / "LOG_VELNOR.TXT");
      WriteBytes(form_.Arquivo, encoding.encode(ansi));
      form_.Run.mInputRecords = record.records;
      // The operation gets the CSC unmasked; only the copy in the log has asterisks. All three
      // encodings must give the same Windows-1252 text.
      EXPECT_EQ(form_.Run.ReadInput("Entrada"), ansi);
      const std::string prefix = "10/03/2024 14:05:09 4.0.12: Entrada ";
      EXPECT_EQ(Log(), prefix + "\r\n" + prefix + masked + "\r\n" + prefix + "99\r\n");
    }
  }
  // With the log off the text is read all the same; a missing file raises
  // after the call's line.
  form_.Run.SetLogEnabled(false);
  std::filesystem::remove(dir_ / "LOG_VELNOR.TXT");
  WriteBytes(form_.Arquivo, "01\r\n");
  EXPECT_EQ(form_.Run.ReadInput("Entrada"), "01\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "LOG_VELNOR.TXT"));
  form_.Run.SetLogEnabled(true);
  form_.Arquivo = (dir_ / "sumiu.txt").string();
  // A missing input is an error here, where GravaLog passes over a missing attachment without one.
  EXPECT_ANY_THROW(form_.Run.ReadInput("Entrada"));
  EXPECT_EQ(Log(), "10/03/2024 14:05:09 4.0.12: Entrada \r\n");
}

// Both files have the same content, so the different results below come from which of them is the
// operation's input.
TEST_F(LogTest, TheInputIsCopiedWithoutItsCscIntoALogOnlyTheUserReads) {
  const std::string csc = "SEGREDO0123456789SEGREDO012345678";
  WriteBytes(dir_ / "nfe.txt", Record("01", 445, csc) + "\r\n");
  WriteBytes(dir_ / "outro.txt", Record("01", 445, csc) + "\r\n");
  form_.Arquivo = (dir_ / "nfe.txt").string();
  form_.TipoTransmissao = 1;
  form_.Run.mInputRecords = kSendInput;
  form_.GravaLog("Envio de Nota", form_.Arquivo);
  EXPECT_EQ(Log().find(csc), std::string::npos);
  EXPECT_NE(Log().find(std::string(csc.size(), '*')), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "LOG_VELNOR.TXT").c_str(), &info), 0);
  // The mask 0777 leaves just the permission bits; 0600 lets the owner read and write, and gives
  // the group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Only the operation's input is masked.
  form_.GravaLog("Outro", (dir_ / "outro.txt").string());
  // This attachment is not form_.Arquivo, so it is copied as it stands and its CSC can be found in
  // the log.
  EXPECT_NE(Log().find(csc), std::string::npos);
}

}  // namespace
}  // namespace velnor
