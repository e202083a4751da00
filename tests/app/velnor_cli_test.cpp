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

// A run with no operation it can do ends with 2: nothing in the return file is
// its answer, and an earlier run's answer is left as it was.
constexpr const char* kEarlierAnswer = "107 - Serviço em Operação\r\n";

TEST_F(VelnorCliTest, NoArgumentPrintsTheMessageWithoutReadingTheSettings) {
  // Settings that cannot be read would end the run with an error.
  std::filesystem::create_directory(program_ / "VELNOR.INI");
  test::WriteBytes(work_ / "recibo.txt", kEarlierAnswer);
  for (const std::string environment : {"", "QT_QPA_PLATFORM=offscreen"}) {
    const RunResult r = RunVelnor("", environment);
    EXPECT_EQ(r.status, 2) << environment;
    EXPECT_EQ(r.err, kMissingInput) << environment;
    EXPECT_EQ(r.out, "");
  }
  // A display that cannot be reached: Qt says so, then the run goes on headless.
  const RunResult r = RunVelnor("", "DISPLAY=:97");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.ends_with(kMissingInput)) << r.err;
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"), kEarlierAnswer);
}

TEST_F(VelnorCliTest, MissingOrBadCodePrintsTheTransmissionMessage) {
  test::WriteBytes(work_ / "recibo.txt", kEarlierAnswer);
  for (const std::string arguments : {"x abc", "x 99", "x", "x 99 recibo.txt"}) {
    const RunResult r = RunVelnor(arguments, "QT_QPA_PLATFORM=offscreen DISPLAY=:0");
    EXPECT_EQ(r.status, 2) << arguments;
    EXPECT_EQ(r.err, kMissingOperation) << arguments;
  }
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"), kEarlierAnswer);
}

TEST_F(VelnorCliTest, CodesWithoutAnOperationEndWithTheirLineAndNoFile) {
  test::WriteBytes(program_ / "VELNOR.INI", "[Configuracoes]\r\nGravar Log=1\r\n");
  test::WriteBytes(work_ / "recibo.txt", kEarlierAnswer);
  const struct {
    const char* arguments;
    const char* code;
  } cases[] = {{"x 13", "13"}, {"x 0", "0"}, {"x 32", "32"}, {"x -1", "-1"}, {"x 13 recibo.txt", "13"}};
  for (const auto& c : cases) {
    const RunResult r = RunVelnor(c.arguments);
    EXPECT_EQ(r.status, 2) << c.arguments;
    EXPECT_EQ(r.out, "") << c.arguments;
    EXPECT_EQ(r.err, "Nenhuma operação para o tipo de transmissão " + std::string(c.code) + "\n") << c.arguments;
  }
  // The installation only: the program, its libraries and the settings.
  EXPECT_EQ(test::FileNames(program_.path()),
            (std::vector<std::string>{"VELNOR.INI", "libvelnor_printing.so", "libvelnor_windows.so", "velnor"}));
  EXPECT_EQ(test::FileNames(work_.path()), (std::vector<std::string>{"config", "recibo.txt"}));
  EXPECT_EQ(test::ReadBytes(work_ / "recibo.txt"), kEarlierAnswer);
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
