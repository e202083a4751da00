// Runs txtdump on the send files of tests/tools/txtdump/ and compares its output
// with the .json beside each file. VELNOR_UPDATE_GOLDEN=1 writes the outputs as
// the new expected files (after a change that is meant to alter them).

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

struct DumpResult {
  int status = -1;
  std::string out;
};

fs::path FixturesDir() { return test::SourceDir() / "tests" / "tools" / "txtdump"; }

// txtdump with a fixed clock on `input`, with the options `flags`.
DumpResult Dump(const fs::path& input, const test::TempDir& work, const std::string& flags = {}) {
  const fs::path out = work / "out.json";
  const std::string command = std::string("'") + TXTDUMP_EXECUTABLE +
                              "' --agora '01/02/2024 10:00:00' " + flags + " '" +
                              input.string() + "' >'" + out.string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadBytes(out)};
}

// Dumps every .txt file of `dir` with the options `flagsOf` gives for it and
// compares the output with the .json beside it; the number of files.
int CompareWithGoldens(const fs::path& dir,
                       const std::function<std::string(const fs::path&)>& flagsOf = [](const fs::path&) {
                         return std::string();
                       }) {
  const bool update = std::getenv("VELNOR_UPDATE_GOLDEN") != nullptr;
  test::TempDir work;
  int fixtures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    ++fixtures;
    SCOPED_TRACE(entry.path().filename().string());
    const DumpResult result = Dump(entry.path(), work, flagsOf(entry.path()));
    fs::path expected = entry.path();
    expected.replace_extension(".json");
    if (update) test::WriteBytes(expected, result.out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, test::ReadBytes(expected));
  }
  return fixtures;
}

TEST(TxtDumpGolden, EveryFixtureStagesAsExpected) {
  EXPECT_GE(CompareWithGoldens(FixturesDir()), 8);
}

// Every field of each operation's input records, line by line; a fixture's
// name starts with its operation's code.
TEST(TxtDumpGolden, OperationRecordFields) {
  EXPECT_GE(CompareWithGoldens(test::SourceDir() / "tests" / "tools" / "txtdump_operacoes",
                               [](const fs::path& input) {
                                 return "--operacao " + input.filename().string().substr(0, 2);
                               }),
            11);
}

TEST(TxtDumpGolden, AnUnknownOperationIsRefused) {
  test::TempDir work;
  for (const char* code : {"99", "10", "x"}) {
    const DumpResult result = Dump(FixturesDir() / "nota_minima.txt", work, std::string("--operacao ") + code);
    EXPECT_EQ(result.status, 2) << code;
  }
}

TEST(TxtDumpGolden, LfLinesStageAsCrLfLines) {
  test::TempDir work;
  const fs::path crlf = FixturesDir() / "duas_notas.txt";
  std::string bytes = test::ReadBytes(crlf);
  ASSERT_NE(bytes.find("\r\n"), std::string::npos);
  std::erase(bytes, '\r');
  test::WriteBytes(work / "lf.txt", bytes);
  EXPECT_EQ(Dump(work / "lf.txt", work).out, Dump(crlf, work).out);
}

// What the send would tell of a file before sending its notes, in its words
// (the fixture linha_em_branco_encerra.txt: an empty line before records).
TEST(TxtDumpGolden, AFileWithNoNoteIsTold) {
  test::TempDir work;
  test::WriteBytes(work / "sem_nota.txt", "99\r\n");
  const DumpResult result = Dump(work / "sem_nota.txt", work);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("\"avisos\": [\n  \"O arquivo de envio não contém nenhuma nota: " +
                            (work / "sem_nota.txt").string() + "\"\n ],"),
            std::string::npos)
      << result.out;
}

TEST(TxtDumpGolden, AMissingFileIsReported) {
  test::TempDir work;
  const DumpResult result = Dump(work / "nada.txt", work);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("\"erro\": \"Não foi possível abrir o arquivo"), std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace velnor
