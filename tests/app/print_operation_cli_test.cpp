// Code 3 on an archived note, run as the business application runs it.

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

constexpr const char* kKey = "43180906929383000163550010000000261000010301";

class PrintOperationCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  void FileNote() {
    const auto folder = program_ / "xml_notas" / "201809" / "NFe";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(program_ / "xmlsalvo");
    std::filesystem::copy_file(test::SamplesDir() / "nfe_layout4_com_prot.xml",
                               folder / (std::string(kKey) + "-ProcNFE.xml"));
  }
};

TEST_F(PrintOperationCliTest, ModeFourMakesTheWorkingAndTheFiledPdfOnBothPaths) {
  FileNote();
  for (const std::string modelo2 : {"0", "1"}) {
    // A print that succeeds answers nothing: an earlier answer is gone.
    test::WriteBytes(work_ / "recibo.txt", "Retorno: resposta de outra execução");
    test::WriteBytes(program_ / "VELNOR.INI",
                     "[Diretórios]\r\nSalvarPDF=S\r\n[Danfe]\r\nModelo 2=" + modelo2 + "\r\n");
    test::WriteBytes(work_ / "in.txt", std::string("14") + kKey + "4NN2\r\n99\r\n");
    const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf"))) << modelo2;
    EXPECT_TRUE(std::filesystem::exists(program_ / "xml_notas" / "201809" / "PDF" /
                                        (std::string(kKey) + ".pdf"))) << modelo2;
    EXPECT_FALSE(std::filesystem::exists(work_ / "recibo.txt")) << modelo2;
    // Only the DANFE components name themselves as the PDF's creator.
    const std::string info = test::PdfInfoText(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf"));
    EXPECT_EQ(info.find("Creator:") != std::string::npos, modelo2 == "1") << info;
    std::filesystem::remove(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf"));
  }
}

// A PDF the archive cannot take (a folder stands at its name) is told on
// stderr and ends the run with 1; the working PDF is made all the same.
TEST_F(PrintOperationCliTest, PdfNotFiledIsToldAndFailsTheRun) {
  FileNote();
  std::filesystem::create_directories(program_ / "xml_notas" / "201809" / "PDF" / (std::string(kKey) + ".pdf") / "x");
  test::WriteBytes(program_ / "VELNOR.INI", "[Diretórios]\r\nSalvarPDF=S\r\n");
  test::WriteBytes(work_ / "in.txt", std::string("14") + kKey + "4NN2\r\n99\r\n");
  const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("PDF da nota " + std::string(kKey) + " não arquivado: "), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf")));
}

// A record naming no filed note is answered and ends the run with 1; the
// records after it are still printed.
TEST_F(PrintOperationCliTest, MissingNoteOrBadKeyWritesTheMissingFileLine) {
  for (const std::string& key : {std::string(kKey), std::string("4318090692938300016355001000000026100001030X")}) {
    test::WriteBytes(work_ / "in.txt", "14" + key + "4NN2\r\n");
    const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"),
              "Retorno: Arquivo XML da NFe n\xE3o encontrado, imposs\xEDvel imprimir.") << key;
  }
  // Finding nothing to read, the runs made no folder.
  EXPECT_FALSE(std::filesystem::exists(program_ / "xml_notas"));
  FileNote();
  const std::string missing = "43180906929383000163550010000000271000010307";
  test::WriteBytes(work_ / "in.txt", "14" + missing + "4NN2\r\n14" + kKey + "\r\n");
  const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::exists(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf")));
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"),
            "Retorno: Arquivo XML da NFe n\xE3o encontrado, imposs\xEDvel imprimir.");
}

// As root or as another user, in a shared folder with or without the sticky
// bit: a set-ID file of another user at the DANFE's name gives way to the run's
// own file, with a new file's mode; only where the folder keeps another user's
// file from being replaced (sticky, the run not root) does the print fail,
// leaving it as it was.
TEST_F(PrintOperationCliTest, AnotherUsersSetIdFileAtTheDanfesNameGivesWayToTheRunsOwnFile) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  FileNote();
  const std::filesystem::path shared = program_ / "xmlsalvo";
  const std::filesystem::path pdf = shared / (std::string(kKey) + ".pdf");
  test::WriteBytes(work_ / "in.txt", std::string("14") + kKey + "4NN2\r\n");
  constexpr uid_t kOther = 12345;
  const struct {
    const char* name;
    bool asNobody;
    mode_t folder;
    uid_t other;
    int status;
  } cases[] = {
      {"nobody, 0777", true, 0777, kOther, 0},
      {"nobody, 1777", true, 01777, kOther, 1},
      {"root, 0777", false, 0777, test::kNobody, 0},
      {"root, 1777", false, 01777, test::kNobody, 0},
  };
  const mode_t umask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::GiveToNobody(program_.path());
    test::GiveToNobody(work_.path());
    // The input is the running user's own: another user's is not read.
    if (!c.asNobody) {
      ASSERT_EQ(::chown((work_ / "in.txt").c_str(), 0, 0), 0);
    }
    // The archive is the running user's own: another user's is not read. So is
    // the program folder with its libraries: no code runs from another user's.
    if (!c.asNobody) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(program_ / "xml_notas"))
        ASSERT_EQ(::lchown(entry.path().c_str(), 0, 0), 0);
      ASSERT_EQ(::chown(program_.path().c_str(), 0, 0), 0);
      for (const char* library : test::kProgramLibraries)
        ASSERT_EQ(::chown((program_ / library).c_str(), 0, 0), 0);
    }
    ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder), 0);
    test::WriteBytes(pdf, "do outro");
    ASSERT_EQ(::chown(pdf.c_str(), c.other, c.other), 0);
    ASSERT_EQ(::chmod(pdf.c_str(), 06777), 0);
    const test::RunResult r =
        RunVelnor("in.txt 3", std::string("QT_QPA_PLATFORM=offscreen") + (c.asNobody ? std::string(" ") + test::kAsNobody : ""));
    EXPECT_EQ(r.status, c.status) << r.err;
    struct stat info {};
    ASSERT_EQ(::lstat(pdf.c_str(), &info), 0);
    if (c.status == 0) {
      EXPECT_EQ(info.st_uid, c.asNobody ? test::kNobody : 0u);
      EXPECT_EQ(info.st_mode & 07777, 0644u);
      EXPECT_TRUE(test::ReadBytes(pdf).starts_with("%PDF"));
    } else {
      EXPECT_EQ(info.st_uid, c.other);
      EXPECT_EQ(info.st_mode & 07777, 06777u);
      EXPECT_EQ(test::ReadBytes(pdf), "do outro");
      EXPECT_TRUE(test::ReadBytes(work_ / "recibo.txt").starts_with("Retorno: ")) << test::ReadBytes(work_ / "recibo.txt");
    }
    std::filesystem::remove(pdf);
  }
  ::umask(umask);
}

TEST_F(PrintOperationCliTest, AnotherFirstRecordPrintsNothingAndIsRefused) {
  FileNote();
  test::WriteBytes(work_ / "in.txt", std::string("13") + kKey + "4NN2\r\n");
  const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(program_ / "xmlsalvo"));
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"),
            "Retorno: O primeiro registro informado deve ser o Registro 14. Verifique.");
}

// The library is loaded ahead on a thread of its own; when it cannot be loaded,
// the print still meets the loader's error itself and answers with it.
TEST_F(PrintOperationCliTest, AMissingPrintingLibraryFailsThePrintWithTheLoadersError) {
  FileNote();
  std::filesystem::remove(program_ / "libvelnor_printing.so");
  const std::string expected = "Retorno: N\xE3o foi poss\xEDvel carregar a biblioteca de impress\xE3o \"" +
                               (program_ / "libvelnor_printing.so").string() + "\": ";
  test::WriteBytes(work_ / "in.txt", std::string("14") + kKey + "4NN2\r\n");
  const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  const std::string answer = test::ReadBytes(work_ / "recibo.txt");
  EXPECT_TRUE(answer.starts_with(expected)) << answer << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(program_ / "xmlsalvo"));
}

}  // namespace
}  // namespace velnor
