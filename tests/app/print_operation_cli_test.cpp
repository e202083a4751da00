// Code 3 on an archived note, run as the business application runs it.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"
#include "tests/platform_report/pdf_tools.h"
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
  FileNote();
  const std::string missing = "43180906929383000163550010000000271000010307";
  test::WriteBytes(work_ / "in.txt", "14" + missing + "4NN2\r\n14" + kKey + "\r\n");
  const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::exists(program_ / "xmlsalvo" / (std::string(kKey) + ".pdf")));
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"),
            "Retorno: Arquivo XML da NFe n\xE3o encontrado, imposs\xEDvel imprimir.");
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
