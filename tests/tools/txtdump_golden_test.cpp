// Runs txtdump on the send files of tests/tools/txtdump/ and compares its output
// with the .json beside each file. VELNOR_UPDATE_GOLDEN=1 writes the outputs as
// the new expected files (after a change that is meant to alter them).

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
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

// Dumps every .txt file of `dir` and compares the output with the .json beside it;
// the number of files.
int CompareWithGoldens(const fs::path& dir, const std::string& flags = {}) {
  const bool update = std::getenv("VELNOR_UPDATE_GOLDEN") != nullptr;
  test::TempDir work;
  int fixtures = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".txt") continue;
    ++fixtures;
    SCOPED_TRACE(entry.path().filename().string());
    const DumpResult result = Dump(entry.path(), work, flags);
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

// The field readers of the query, print, cancellation, voiding and correction-letter
// records, line by line.
TEST(TxtDumpGolden, OperationRecordFields) {
  EXPECT_GE(CompareWithGoldens(test::SourceDir() / "tests" / "tools" / "txtdump_operacoes",
                               "--operacoes"),
            1);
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

TEST(TxtDumpGolden, AMissingFileIsReported) {
  test::TempDir work;
  const DumpResult result = Dump(work / "nada.txt", work);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("\"erro\": \"Não foi possível abrir o arquivo"), std::string::npos)
      << result.out;
}

}  // namespace
}  // namespace velnor
