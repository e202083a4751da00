// The dynamic loader looks for libraries only where the binaries' run paths
// say: an empty or relative entry would be read against the current folder,
// which the business application chooses and others may write, and $ORIGIN
// against the program folder, which its users may share.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// velnor-runpaths over the files: their entries, and whether any is empty or
// relative.
test::RunResult RunPathsOf(const std::vector<fs::path>& files) {
  test::TempDir scratch;
  std::string command = "'" + std::string(VELNOR_RUNPATHS_EXECUTABLE) + "'";
  for (const fs::path& file : files) command += " '" + file.string() + "'";
  command += " >'" + (scratch / "out").string() + "' 2>'" + (scratch / "err").string() + "'";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadBytes(scratch / "out"),
          test::ReadBytes(scratch / "err")};
}

bool IsElf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  return in.read(magic, sizeof magic) && std::string(magic, sizeof magic) == "\x7f" "ELF";
}

const fs::path kProgram = VELNOR_EXECUTABLE;
const fs::path kPrintingLibrary = kProgram.parent_path() / "libvelnor_printing.so";
const fs::path kWindowsLibrary = kProgram.parent_path() / "libvelnor_windows.so";

TEST(RunPathsCliTest, TheProgramAndItsLibrariesSearchNoFolderOfTheirOwn) {
  // The system's libraries come from the system's folders, never from the
  // program folder, which its users may share.
  const test::RunResult listing = RunPathsOf({kProgram, kPrintingLibrary, kWindowsLibrary});
  EXPECT_EQ(listing.status, 0) << listing.err;
  EXPECT_EQ(listing.out, "");
}

TEST(RunPathsCliTest, NoBinaryOfTheBuildHasAnEmptyOrRelativeEntry) {
  // Programs and shared libraries: object files and archives have no run path.
  std::vector<fs::path> binaries;
  for (auto it = fs::recursive_directory_iterator(VELNOR_BUILD_DIR); it != fs::recursive_directory_iterator();
       ++it) {
    if (it->is_directory() && it->path().filename() == "CMakeFiles") {
      it.disable_recursion_pending();
      continue;
    }
    const fs::perms perms = it->symlink_status().permissions();
    const bool program = (perms & fs::perms::owner_exec) != fs::perms::none;
    if (it->is_regular_file() && !it->is_symlink() && (program || it->path().extension() == ".so") &&
        IsElf(it->path()))
      binaries.push_back(it->path());
  }
  ASSERT_GT(binaries.size(), 10u);
  const test::RunResult listing = RunPathsOf(binaries);
  EXPECT_EQ(listing.status, 0) << listing.err;
}

class PlantedLibraryCliTest : public ::testing::Test, public test::ProgramRunner {};

TEST_F(PlantedLibraryCliTest, ALibraryPlantedInTheWorkingFolderIsNeverLookedFor) {
  // Names of libraries the program loads; the loader would fail on these files
  // if it ever opened them.
  for (const char* name : {"libsqlite3.so.0", "libcurl.so.4", "libxml2.so.2", "libc.so.6"})
    test::WriteBytes(work_ / name, "not a library");
  test::WriteBytes(work_ / "versao.txt", "01VERSAOVELNOR\r\n");
  const test::RunResult r = RunVelnor("versao.txt 11 resposta.txt", "LD_DEBUG=libs");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(test::ReadBytes(work_ / "resposta.txt"), "");
  // The loader's trace names every file it tried: a relative name would be
  // looked up in the working folder.
  int tried = 0;
  std::vector<std::string> relative;
  for (std::size_t at = 0; (at = r.err.find("trying file=", at)) != std::string::npos; ++tried) {
    at += std::string_view("trying file=").size();
    const std::string file = r.err.substr(at, r.err.find('\n', at) - at);
    if (!file.starts_with('/')) relative.push_back(file);
  }
  EXPECT_GT(tried, 0) << r.err;
  EXPECT_EQ(relative, std::vector<std::string>{});
  EXPECT_EQ(r.err.find(work_.path().string()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace velnor
