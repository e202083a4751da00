// scripts/check-readme: the README's tables name the folders, the operations'
// files and the tools the tree holds, and nothing that is not there.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

// The outcome of one run of the script; -1 stands for a run that did not exit by itself.
struct CheckRun {
  int status = -1;
  std::string output;
};

// Runs the script on `root` with both output streams sent to a file in `scratch`, outside the
// tree, so the file cannot show up as something the README fails to name.
CheckRun CheckReadme(const std::filesystem::path& root, const test::TempDir& scratch) {
  const std::filesystem::path out = scratch / "saida.txt";
  const std::string command = "'" + (test::SourceDir() / "scripts" / "check-readme").string() + "' '" +
                              root.string() + "' > '" + out.string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadBytes(out)};
}

// Holds the real README to the real tree, so adding a folder or tool without naming it fails here.
TEST(ReadmeCheck, TheProjectsReadmeMatchesItsTree) {
  test::TempDir scratch;
  const CheckRun run = CheckReadme(test::SourceDir(), scratch);
  EXPECT_EQ(run.status, 0) << run.output;
}

// A small tree whose README names everything, then each way it stops doing so.
TEST(ReadmeCheck, WhatTheTablesMissOrNameWronglyFails) {
  test::TempDir scratch;
  const test::TempDir tree;
  for (const char* dir : {"operations/assembly", "tools/dump", "tests/operations", "build/x", "docs"})
    std::filesystem::create_directories(tree / dir);
  // The includes of this file decide which operations the README must name: send.h here stands for
  // send.cpp.
  test::WriteBytes(tree / "operations" / "operation_table.cpp",
                   "#include \"operations/operation_table.h\"\n#include \"operations/send.h\"\n");
  test::WriteBytes(tree / "operations" / "send.cpp", "#include \"operations/send.h\"\n#include \"operations/archive.h\"\n");
  test::WriteBytes(tree / "operations" / "archive.cpp", "");
  test::WriteBytes(tree / "operations" / "assembly" / "notes.cpp", "");
  test::WriteBytes(tree / "tools" / "dump" / "main.cpp", "");
  test::WriteBytes(tree / "tools" / "CMakeLists.txt", "add_executable(dump dump/main.cpp)\n");
  test::WriteBytes(tree / "tests" / "operations" / "send_test.cpp", "");
  // Neither build/ nor tests/ has a row in the README below, though both hold sources. The first
  // run passes all the same, so no row is asked for them.
  test::WriteBytes(tree / "build" / "x" / "generated.cpp", "");
  // Names count when they stand in backquotes. In a row they are relative to its folder, so
  // `send.cpp` serves for operations/send.cpp, while in running text the full path is given. A
  // tool may carry its arguments, as dump does.
  const std::string readme =
      "# P\n\n## Test tools\n\n| Tool | What |\n|---|---|\n| `build/tools/dump <file>` | dumps |\n\n"
      "## Source layout\n\n| Folder | What it holds |\n|---|---|\n"
      "| `operations/` | `send.cpp` (code 1), the archive (`archive.cpp`), assembly (`assembly/`) |\n"
      "| `tools/` | a folder each (`dump/`) |\n\nSee `docs/` and `operations/send.cpp`.\n";
  test::WriteBytes(tree / "README.md", readme);
  CheckRun run = CheckReadme(tree.path(), scratch);
  // Asserted rather than expected: unless the tree starts out matching, the failures counted below
  // would not come from the changes made to it.
  ASSERT_EQ(run.status, 0) << run.output;

  // A file an entry includes, a sub-folder, a top folder, a tool: new and unnamed.
  test::WriteBytes(tree / "operations" / "send.cpp",
                   "#include \"operations/send.h\"\n#include \"operations/archive.h\"\n"
                   "#include \"operations/consulta_form.h\"\n");
  std::filesystem::create_directories(tree / "operations" / "windows");
  test::WriteBytes(tree / "operations" / "windows" / "form.h", "");
  std::filesystem::create_directories(tree / "extras");
  test::WriteBytes(tree / "extras" / "extra.cpp", "");
  // The second call is indented and must still be found as a new program.
  test::WriteBytes(tree / "tools" / "CMakeLists.txt",
                   "add_executable(dump dump/main.cpp)\n  add_executable(velnor-new new/main.cpp)\n");
  // A file named that is not there, and a tool the build does not make.
  test::WriteBytes(tree / "README.md", readme + "\n`operations/gone.cpp` and `build/tools/old` are gone.\n");
  // README.md now holds the old text plus two names that match nothing, so both directions are
  // tested in one run: things unnamed and names without a thing.
  run = CheckReadme(tree.path(), scratch);
  EXPECT_EQ(run.status, 1);
  // Four things missing from the README and two names too many make the 6 of the last line.
  // consulta_form.cpp is never created; its name is derived from the include of consulta_form.h in
  // send.cpp.
  for (const char* line : {"README.md: `operations/consulta_form.cpp` is not named in the row of `operations/`",
                           "README.md: `operations/windows/` is not named in the row of `operations/`",
                           "README.md: `extras/` has no row in the table of \"Source layout\"",
                           "README.md: `build/tools/velnor-new` (a program of tools/) is not named",
                           "README.md: `build/tools/old` is named but tools/ makes no such program",
                           "README.md: `operations/gone.cpp` is named but not in the tree",
                           "6 place(s) where the README does not match the tree"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

}  // namespace
}  // namespace velnor
