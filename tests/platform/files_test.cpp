// Whole-file writes: appends that leave whole lines only, and the temporary
// files written beside a destination, which a later run removes when their run
// is gone.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/background_work.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/temporary_files.h"
#include "tests/support/ended_process.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::ReadBytes;
using test::WriteBytes;

// Files of this process may not grow past `bytes` meanwhile: a write that
// crosses the limit is cut there and then fails, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    signal_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, signal_);
  }

 private:
  rlimit saved_{};
  sighandler_t signal_;
};

TEST(AppendWholeLines, AWriteCutPartWayLeavesTheFileAsItWas) {
  test::TempDir dir;
  const fs::path journal = dir / "retorno.txt";
  AppendWholeLines(journal, "linha 1\r\n");
  AppendWholeLines(journal, "linha 2\r\n");
  EXPECT_EQ(ReadBytes(journal), "linha 1\r\nlinha 2\r\n");
  {
    const FileSizeLimit limit(24);
    try {
      AppendWholeLines(journal, "linha 3 que não cabe\r\n");
      FAIL() << "no error";
    } catch (const EFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível gravar o arquivo \"" + journal.string() +
                                           "\": File too large");
    }
  }
  EXPECT_EQ(ReadBytes(journal), "linha 1\r\nlinha 2\r\n");
  AppendWholeLines(journal, "linha 3\r\n");
  EXPECT_EQ(ReadBytes(journal), "linha 1\r\nlinha 2\r\nlinha 3\r\n");
}

TEST(AppendWholeLines, ALineLeftCutIsEndedBeforeTheNextOne) {
  test::TempDir dir;
  const fs::path journal = dir / "retorno.txt";
  WriteBytes(journal, "13/12/2026 03:");
  AppendWholeLines(journal, "13/12/2026 03:42:00: Transmissão Iniciada...\r\n", true);
  EXPECT_EQ(ReadBytes(journal), "13/12/2026 03:\r\n13/12/2026 03:42:00: Transmissão Iniciada...\r\n");
  // An answer written in parts: the line end comes with the next part.
  const fs::path answer = dir / "recibo.txt";
  AppendWholeLines(answer, "135 - Cancelamento");
  AppendWholeLines(answer, "\r\nsegunda\r\n");
  EXPECT_EQ(ReadBytes(answer), "135 - Cancelamento\r\nsegunda\r\n");
  EXPECT_THROW(AppendWholeLines(dir / "sumiu" / "retorno.txt", "x\r\n"), EFileError);
}

TEST(TemporaryFiles, OnlyThoseOfEndedRunsFromBeforeThisOneAreRemoved) {
  test::TempDir dir;
  const std::string ended = std::to_string(test::EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    std::string name;
    bool old, removed;
  };
  const std::vector<Case> cases{
      {".351000000000011-ped-rec.xml." + ended + ".fgQxUR", true, true},  // a killed run's
      {".351000000000011-ped-rec.xml.fgQxUR", true, true},                // an earlier version's
      {"3510-ProcNFE.xml.copia-" + ended, true, true},                    // an earlier version's copy
      {".recibo.txt." + alive + ".AbC123", true, false},                  // a run still writing
      {".recibo.txt." + ended + ".AbC124", false, false},                 // newer than this run
      {".config", true, false},                                           // not the program's
      {"3510-nfe.xml", true, false},
      {".3510-nfe.xml.12.abc", true, false},  // not six random characters
      // Digits too long for a process id: no id, and the walk goes on.
      {".nota.xml.99999999999999999999.AbCdEf", true, true},
      {"3510-ProcNFE.xml.copia-99999999999999999999", true, false},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / c.name, "");
    if (c.old) fs::last_write_time(dir / c.name, old);
  }
  // Newer than the run: made after it started.
  fs::last_write_time(dir / cases[4].name, fs::file_time_type::clock::now() + std::chrono::minutes(1));
  RemoveStaleTemporaries(dir.path());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

TEST(TemporaryFiles, TheFirstWriteInAFolderRemovesWhatAnEndedRunLeft) {
  test::TempDir dir;
  const std::string stale = ".nota.xml." + std::to_string(test::EndedProcess()) + ".Zz9Yy8";
  WriteBytes(dir / stale, "");
  fs::last_write_time(dir / stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
  ReplaceFileContent(dir / "nota.xml", "<NFe/>");
  WaitForBackgroundWork();
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"nota.xml"});

  // Its own temporary files carry this process's id, and are gone once renamed.
  const fs::path temp = WriteTemporaryBeside(dir / "outra.xml", "<NFe/>");
  EXPECT_TRUE(temp.filename().string().starts_with(".outra.xml." + std::to_string(::getpid()) + "."));
  EXPECT_EQ(ReadBytes(temp), "<NFe/>");
  PlaceFileContent(dir / "nota.xml", "<nfeProc/>");
  EXPECT_EQ(ReadBytes(dir / "nota.xml"), "<nfeProc/>");
  EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{temp.filename().string(), "nota.xml"}));
}

}  // namespace
}  // namespace velnor
