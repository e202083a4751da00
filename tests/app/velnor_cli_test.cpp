// Runs the built program as the business application does, from a program folder
// of its own, with no display.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using test::RunResult;

class VelnorCliTest : public ::testing::Test, public test::ProgramRunner {};

constexpr const char* kMissingInput =
    "É necessário passar um arquivo como parametro. Em caso de dúvidas, verifique o Manual na "
    "pasta de Instalação do Velnor.\n";
constexpr const char* kMissingOperation =
    "É necessário informar o tipo de transmissão. Em caso de dúvidas, verifique o Manual na "
    "pasta de Instalação do Velnor.\n";

TEST_F(VelnorCliTest, NoArgumentPrintsTheMessageWithoutReadingTheSettings) {
  // Settings that cannot be read would end the run with an error.
  std::filesystem::create_directory(program_ / "VELNOR.INI");
  for (const std::string environment : {"", "QT_QPA_PLATFORM=offscreen"}) {
    const RunResult r = RunVelnor("", environment);
    EXPECT_EQ(r.status, 0) << environment;
    EXPECT_EQ(r.err, kMissingInput) << environment;
    EXPECT_EQ(r.out, "");
  }
  // A display that cannot be reached: Qt says so, then the run goes on headless.
  const RunResult r = RunVelnor("", "DISPLAY=:97");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.err.ends_with(kMissingInput)) << r.err;
}

TEST_F(VelnorCliTest, MissingOrBadCodePrintsTheTransmissionMessage) {
  for (const std::string arguments : {"x abc", "x 99", "x"}) {
    const RunResult r = RunVelnor(arguments, "QT_QPA_PLATFORM=offscreen DISPLAY=:0");
    EXPECT_EQ(r.status, 0) << arguments;
    EXPECT_EQ(r.err, kMissingOperation) << arguments;
  }
}

TEST_F(VelnorCliTest, CodesWithoutAnOperationEndWithNoOutputAndNoFile) {
  test::WriteBytes(program_ / "VELNOR.INI", "[Configuracoes]\r\nGravar Log=1\r\n");
  for (const std::string arguments : {"x 13", "x 0", "x 32", "x -1", "x 13 saida.txt"}) {
    const RunResult r = RunVelnor(arguments);
    EXPECT_EQ(r.status, 0) << arguments;
    EXPECT_EQ(r.out, "") << arguments;
    EXPECT_EQ(r.err, "") << arguments;
  }
  // The installation only: the program, its libraries and the settings.
  EXPECT_EQ(test::FileNames(program_.path()),
            (std::vector<std::string>{"VELNOR.INI", "libvelnor_printing.so", "libvelnor_windows.so", "velnor"}));
  EXPECT_EQ(test::FileNames(work_.path()), std::vector<std::string>{"config"});
}

TEST_F(VelnorCliTest, WithoutADisplayTheWindowsEndAtOnceWritingNothing) {
  test::WriteBytes(program_ / "VELNOR.INI", "[Email]\r\nHost=smtp\r\n");
  const std::string before = test::ReadBytes(program_ / "VELNOR.INI");
  const struct {
    const char* arguments;
    const char* line;
  } cases[] = {
      {"x 4", "A tela de configurações não pode ser exibida: não há tela disponível.\n"},
      {"x 30", "A consulta de notas de compra não pode ser exibida: não há tela disponível.\n"},
  };
  for (const auto& c : cases) {
    for (const char* environment : {"", "QT_QPA_PLATFORM=offscreen DISPLAY=:0"}) {
      const RunResult r = RunVelnor(c.arguments, environment);
      EXPECT_EQ(r.status, 0) << c.arguments;
      EXPECT_EQ(r.err, c.line) << c.arguments << environment;
    }
  }
  EXPECT_EQ(test::ReadBytes(program_ / "VELNOR.INI"), before);
  EXPECT_EQ(test::FileNames(work_.path()), std::vector<std::string>{"config"});
}

}  // namespace
}  // namespace velnor
