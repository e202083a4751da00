// Whole-file writes: appends that leave whole lines only, writes that never go
// through a link found at the name, and the temporary files written beside a
// destination, which a later run removes when their run is gone; reads of
// regular files only, within their bound.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/background_work.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/files/files.h"
#include "platform/files/temporary_files.h"
#include "tests/support/ended_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FileNames;
using test::FileSizeLimit;
using test::ReadBytes;
using test::WriteBytes;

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

TEST(FileRemoval, OnlyAFileIsRemovedNeverAFolder) {
  test::TempDir dir;
  std::error_code error;
  // An empty folder at the name, one that holds a file, nothing, and a file.
  fs::create_directory(dir / "vazia");
  fs::create_directories(dir / "cheia" / "dentro");
  for (const char* folder : {"vazia", "cheia"}) {
    EXPECT_FALSE(RemoveFile(dir / folder, error));
    EXPECT_EQ(error.value(), EISDIR) << folder;
    EXPECT_TRUE(fs::is_directory(dir / folder)) << folder;
  }
  EXPECT_FALSE(RemoveFile(dir / "nada", error));
  EXPECT_FALSE(error);
  WriteBytes(dir / "arquivo", "x");
  EXPECT_TRUE(RemoveFile(dir / "arquivo", error));
  EXPECT_FALSE(fs::exists(dir / "arquivo"));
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

TEST(TemporaryFiles, OnlyTheProgramsOwnNamesOfEndedRunsFromBeforeThisOneAreRemoved) {
  test::TempDir dir;
  const std::string ended = std::to_string(test::EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  struct Case {
    std::string name;
    bool old, removed;
  };
  const std::vector<Case> cases{
      {".velnor-tmp-" + ended + "-fgQxUR", true, true},    // a killed run's
      {".velnor-tmp-" + alive + "-AbC123", true, false},   // a run still writing
      {".velnor-tmp-" + ended + "-AbC124", false, false},  // newer than this run
      // Nothing but the exact shape.
      {".velnor-tmp-" + ended + "-AbC12", true, false},
      {".velnor-tmp-" + ended + "-AbC1234", true, false},
      {".velnor-tmp-0" + ended + "-AbC123", true, false},
      {".velnor-tmp-" + ended + "-AbC12.", true, false},
      {".velnor-tmp--AbC123", true, false},
      {"velnor-tmp-" + ended + "-AbC123", true, false},
      {".velnor-tmp-99999999999999999999-AbCdEf", true, false},
      // A user's files, and the names earlier versions gave their temporary files.
      {"contrato.copia-99999", true, false},
      {".planilha.backup", true, false},
      {".orcamento.xlsx.2024.final1", true, false},
      {".351000000000011-ped-rec.xml." + ended + ".fgQxUR", true, false},
      {"3510-ProcNFE.xml.copia-" + ended, true, false},
      {".config", true, false},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / c.name, "");
    if (c.old) fs::last_write_time(dir / c.name, old);
  }
  // Newer than the run: made after it started.
  fs::last_write_time(dir / cases[2].name, fs::file_time_type::clock::now() + std::chrono::minutes(1));
  // A link of that shape is not a file the program made, nor is another user's file.
  WriteBytes(dir / "alvo", "x");
  fs::create_symlink(dir / "alvo", dir / (".velnor-tmp-" + ended + "-LiNk00"));
  if (::geteuid() == 0) {
    WriteBytes(dir / (".velnor-tmp-" + ended + "-OuTrO0"), "");
    fs::last_write_time(dir / (".velnor-tmp-" + ended + "-OuTrO0"), old);
    ASSERT_EQ(::chown((dir / (".velnor-tmp-" + ended + "-OuTrO0")).c_str(), 65534, 65534), 0);
  }
  RemoveStaleTemporaries(dir.path());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_symlink(dir / (".velnor-tmp-" + ended + "-LiNk00")));
  EXPECT_EQ(ReadBytes(dir / "alvo"), "x");
  if (::geteuid() == 0) {
    EXPECT_TRUE(fs::exists(dir / (".velnor-tmp-" + ended + "-OuTrO0")));
  }
}

// A killed run's file of the second this run started in, from before it
// started, is its to remove; one written at its very start is not.
TEST(TemporaryFiles, TimesCompareToTheNanosecond) {
  test::TempDir dir;
  const std::string ended = std::to_string(test::EndedProcess());
  const timespec start = RunStart();
  const timespec justBefore = start.tv_nsec > 0 ? timespec{start.tv_sec, start.tv_nsec - 1}
                                                : timespec{start.tv_sec - 1, 999999999};
  const struct {
    std::string name;
    timespec written;
    bool removed;
  } cases[] = {
      {".velnor-tmp-" + ended + "-AntEs1", justBefore, true},
      {".velnor-tmp-" + ended + "-NoInic", start, false},
      {".velnor-tmp-" + std::to_string(::getppid()) + "-VivO01", justBefore, false},
  };
  for (const auto& c : cases) {
    WriteBytes(dir / c.name, "");
    const timespec times[2] = {c.written, c.written};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / c.name).c_str(), times, 0), 0);
  }
  RemoveStaleTemporaries(dir.path());
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

// A file written over another keeps only the permission bits of the running
// user's own regular file, never set-ID or sticky bits nor writing by every
// user; over anything else it
// gets a new file's mode (less the umask, which takes nothing from 0600).
TEST(FileWrites, OnlyTheUsersOwnRegularFileKeepsItsPermissionBits) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    mode_t written;
  };
  std::vector<Case> cases{
      {"none", [](const fs::path&) {}, 0600},
      {"own 0604", [](const fs::path& p) { WriteBytes(p, "x"); ::chmod(p.c_str(), 0604); }, 0604},
      {"own 6755", [](const fs::path& p) { WriteBytes(p, "x"); ::chmod(p.c_str(), 06755); }, 0755},
      // Never writable by every user, whatever the earlier file allowed.
      {"own 1666", [](const fs::path& p) { WriteBytes(p, "x"); ::chmod(p.c_str(), 01666); }, 0664},
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0777); }, 0600},
  };
  if (::geteuid() == 0) {
    cases.push_back({"another user's 6777",
                     [](const fs::path& p) {
                       WriteBytes(p, "x");
                       ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
                       ::chmod(p.c_str(), 06777);
                     },
                     0600});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    c.plant(dir / "nota.pdf");
    ReplaceFileContent(dir / "nota.pdf", "%PDF", 0600);
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "nota.pdf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.written);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(ReadBytes(dir / "nota.pdf"), "%PDF");
  }
}

TEST(TemporaryFiles, TheFirstWriteInAFolderRemovesWhatAnEndedRunLeft) {
  test::TempDir dir;
  const std::string stale = ".velnor-tmp-" + std::to_string(test::EndedProcess()) + "-Zz9Yy8";
  WriteBytes(dir / stale, "");
  fs::last_write_time(dir / stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
  ReplaceFileContent(dir / "nota.xml", "<NFe/>");
  WaitForBackgroundWork();
  EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{"nota.xml"});

  // Its own temporary files carry the marker and this process's id, and are
  // gone once renamed.
  const fs::path temp = WriteTemporaryBeside(dir / "outra.xml", "<NFe/>");
  EXPECT_EQ(TemporaryFileWriter(temp.filename().string()), ::getpid()) << temp;
  EXPECT_EQ(ReadBytes(temp), "<NFe/>");
  PlaceFileContent(dir / "nota.xml", "<nfeProc/>");
  EXPECT_EQ(ReadBytes(dir / "nota.xml"), "<nfeProc/>");
  EXPECT_EQ(FileNames(dir.path()), (std::vector<std::string>{temp.filename().string(), "nota.xml"}));
}

// A folder is swept once a run: a run after the first in the same process
// sweeps it again, and one run sweeps it once however often it writes there.
TEST(TemporaryFiles, EachRunSweepsAFolderOnce) {
  test::TempDir dir;
  const auto plantStale = [&dir](const char* letters) {
    const std::string name = ".velnor-tmp-" + std::to_string(test::EndedProcess()) + "-" + letters;
    WriteBytes(dir / name, "");
    fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return name;
  };
  const auto write = [&dir] {
    ReplaceFileContent(dir / "nota.xml", "<NFe/>");
    WaitForBackgroundWork();
  };
  std::string leftInTheRun;
  {
    const SweptFolders firstRun;
    const std::string stale = plantStale("PriMe1");
    write();
    EXPECT_FALSE(fs::exists(dir / stale));
    leftInTheRun = plantStale("SeGun2");
    write();
    EXPECT_TRUE(fs::exists(dir / leftInTheRun)) << "swept twice in one run";
  }
  {
    const SweptFolders secondRun;
    write();
    EXPECT_FALSE(fs::exists(dir / leftInTheRun)) << "not swept by the next run";
  }
}

// Every write: a link (or anything but a regular file of one name) found at
// the name is replaced by the file, and what it points to stays as it was.
TEST(FileWrites, ALinkFoundAtTheNameIsReplacedNeverWrittenThrough) {
  struct Writer {
    const char* name;
    std::function<void(const fs::path&)> write;
    std::string written;
  };
  const std::vector<Writer> writers{
      {"ReplaceFileContent", [](const fs::path& p) { ReplaceFileContent(p, "novo\r\n"); }, "novo\r\n"},
      {"ReplaceChangedFileContent", [](const fs::path& p) { ReplaceChangedFileContent(p, "novo\r\n"); },
       "novo\r\n"},
      {"PlaceFileContent", [](const fs::path& p) { PlaceFileContent(p, "novo\r\n"); }, "novo\r\n"},
      {"AppendToFile", [](const fs::path& p) { AppendToFile(p, "novo\r\n"); }, "novo\r\n"},
      {"AppendWholeLines", [](const fs::path& p) { AppendWholeLines(p, "novo\r\n", true); }, "novo\r\n"},
  };
  struct Plant {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& victim)> plant;
  };
  const std::vector<Plant> plants{
      {"link to a file", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
      {"link to a missing file",
       [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim.string() + ".novo", at); }},
      {"hard link", [](const fs::path& at, const fs::path& victim) { fs::create_hard_link(victim, at); }},
      {"FIFO", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }},
  };
  for (const Writer& writer : writers) {
    for (const Plant& plant : plants) {
      SCOPED_TRACE(std::string(writer.name) + ", " + plant.name);
      test::TempDir dir;
      const fs::path victim = dir / "segredo.txt";
      WriteBytes(victim, "segredo\r\n");
      ::chmod(victim.c_str(), 0600);
      plant.plant(dir / "recibo.txt", victim);
      writer.write(dir / "recibo.txt");
      EXPECT_EQ(ReadBytes(victim), "segredo\r\n");
      EXPECT_FALSE(fs::exists(victim.string() + ".novo"));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "recibo.txt")));
      EXPECT_EQ(ReadBytes(dir / "recibo.txt"), writer.written);
      EXPECT_EQ(fs::hard_link_count(victim), 1u);
    }
  }
  // The registry's file refuses a link instead.
  test::TempDir dir;
  fs::create_symlink(dir / "alvo.ini", dir / "registry.ini");
  EXPECT_THROW(ReplaceFileContent(dir / "registry.ini", "[S]\r\n", 0600, Links::kRefuse), EFileError);
  EXPECT_FALSE(fs::exists(dir / "alvo.ini"));
}

// Appends go only into a regular file of the user's own with one name: a file
// another user made first at the name, writable by all, or a hard link to
// one, is replaced by a file of the user's own, and theirs keeps what it held.
// An append to the user's own file that allows more than a new file would be
// given narrows it first: a log made 0644 before is its owner's alone again.
TEST(FileAppends, TheUsersOwnFileIsNarrowedToANewFilesMode) {
  const struct Case {
    mode_t before;
    mode_t newFileMode;
    mode_t after;
  } cases[] = {{0644, 0600, 0600}, {0666, 0600, 0600}, {0400, 0600, 0400}, {0644, 0666, 0644}, {04755, 0666, 0644}};
  for (const Case& c : cases) {
    for (const bool wholeLines : {false, true}) {
      SCOPED_TRACE(std::to_string(c.before) + " " + std::to_string(c.newFileMode) + (wholeLines ? " lines" : ""));
      test::TempDir dir;
      WriteBytes(dir / "LOG.TXT", "antes\r\n");
      ::chmod((dir / "LOG.TXT").c_str(), c.before | S_IWUSR);
      if (wholeLines) {
        AppendWholeLines(dir / "LOG.TXT", "novo\r\n", true, c.newFileMode);
      } else {
        AppendToFile(dir / "LOG.TXT", "novo\r\n", c.newFileMode);
      }
      struct stat info {};
      ASSERT_EQ(::lstat((dir / "LOG.TXT").c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, c.after | S_IWUSR);
      EXPECT_EQ(ReadBytes(dir / "LOG.TXT"), "antes\r\nnovo\r\n");
    }
  }
}

TEST(FileAppends, AnotherUsersFileAtTheNameIsReplacedNeverAppendedTo) {
  if (::geteuid() != 0) GTEST_FAIL() << test::kRootNeeded << "to make another user's file";
  struct Writer {
    const char* name;
    std::function<void(const fs::path&)> write;
    std::string written;
  };
  const std::vector<Writer> writers{
      {"AppendToFile", [](const fs::path& p) { AppendToFile(p, "novo\r\n"); }, "novo\r\n"},
      {"AppendWholeLines", [](const fs::path& p) { AppendWholeLines(p, "novo\r\n", true); }, "novo\r\n"},
      {"ReplaceUnlessOwnFile", [](const fs::path& p) { ReplaceUnlessOwnFile(p); }, ""},
  };
  for (const Writer& writer : writers) {
    for (const bool hardLink : {false, true}) {
      SCOPED_TRACE(std::string(writer.name) + (hardLink ? ", hard link" : ", made first"));
      test::TempDir dir;
      ::chmod(dir.path().c_str(), 01777);
      const fs::path theirs = hardLink ? dir / "meu.txt" : dir / "retorno.txt";
      WriteBytes(theirs, "do outro\r\n");
      ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
      ::chmod(theirs.c_str(), 0666);
      if (hardLink) fs::create_hard_link(theirs, dir / "retorno.txt");
      const int held = ::open(theirs.c_str(), O_RDONLY | O_CLOEXEC);
      writer.write(dir / "retorno.txt");
      EXPECT_EQ(test::ReadOpenFile(held), "do outro\r\n");
      ::close(held);
      struct stat info {};
      ASSERT_EQ(::lstat((dir / "retorno.txt").c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, 0u);
      EXPECT_EQ(info.st_nlink, 1u);
      EXPECT_EQ(ReadBytes(dir / "retorno.txt"), writer.written);
    }
  }
}

// An append into the file a run made, checked on the file it opens: another
// file at the name, a link, or none, gets nothing and is told.
TEST(FileAppends, AnAppendToTheSameFileWritesOnlyIntoThatFile) {
  test::TempDir dir;
  const fs::path answer = dir / "recibo.txt";
  const FileIdentity made = PlaceFileContent(answer, "linha 1\r\n");
  EXPECT_EQ(IdentityAt(answer), made);
  const std::optional<FileIdentity> appended = AppendWholeLinesToSameFile(answer, "linha 2\r\n", made);
  ASSERT_TRUE(appended);
  EXPECT_EQ(IdentityAt(answer), appended);
  EXPECT_EQ(ReadBytes(answer), "linha 1\r\nlinha 2\r\n");
  // The identity before the append is no longer the file's.
  EXPECT_EQ(AppendWholeLinesToSameFile(answer, "x\r\n", made), std::nullopt);

  struct Plant {
    const char* name;
    std::function<void()> plant;
    std::optional<std::string> left;  // what the name holds after
  };
  const fs::path other = dir / "outro.txt";
  const std::vector<Plant> plants{
      {"another file", [&] { WriteBytes(answer, "107 - FORJADO\r\n"); }, "107 - FORJADO\r\n"},
      {"link to another file",
       [&] {
         WriteBytes(other, "segredo\r\n");
         fs::create_symlink(other, answer);
       },
       "segredo\r\n"},
      {"none", [] {}, std::nullopt},
  };
  for (const Plant& plant : plants) {
    SCOPED_TRACE(plant.name);
    const FileIdentity mine = PlaceFileContent(answer, "linha 1\r\n");
    fs::remove(answer);
    plant.plant();
    EXPECT_EQ(AppendWholeLinesToSameFile(answer, "linha 2\r\n", mine), std::nullopt);
    if (plant.left) {
      EXPECT_EQ(ReadBytes(answer), *plant.left);
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(answer)));
    }
    fs::remove(answer);
  }
  EXPECT_EQ(ReadBytes(other), "segredo\r\n");
}

// Only a regular file of the user's own with one name is read for it.
TEST(FileReads, OnlyTheUsersOwnFileWithOneNameIsRead) {
  test::TempDir dir;
  WriteBytes(dir / "segredo.txt", "segredo\r\n");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    std::optional<std::string> read;
  };
  std::vector<Case> cases{
      {"own file", [](const fs::path& p) { WriteBytes(p, "107 - Serviço\r\n"); }, "107 - Serviço\r\n"},
      {"none", [](const fs::path&) {}, std::nullopt},
      {"link", [&](const fs::path& p) { fs::create_symlink(dir / "segredo.txt", p); }, std::nullopt},
      {"hard link", [&](const fs::path& p) { fs::create_hard_link(dir / "segredo.txt", p); }, std::nullopt},
      {"FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, std::nullopt},
  };
  if (::geteuid() == 0) {
    cases.push_back({"another user's file",
                     [](const fs::path& p) {
                       WriteBytes(p, "do outro\r\n");
                       ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
                     },
                     std::nullopt});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove(dir / "recibo.txt", ignored);
    c.plant(dir / "recibo.txt");
    EXPECT_EQ(ReadOwnFileBytes(dir / "recibo.txt"), c.read);
  }
}

// A file a user names is read only when it is a regular file, and no further
// than its bound: a FIFO opens at once and is refused, as are a device and a
// folder.
TEST(FileReads, OnlyRegularFilesAreReadAndNoFurtherThanTheBound) {
  test::TempDir dir;
  ::mkfifo((dir / "fila").c_str(), 0600);
  fs::create_directory(dir / "pasta");
  for (const fs::path& path : {dir / "fila", fs::path("/dev/zero"), dir / "pasta"}) {
    SCOPED_TRACE(path);
    try {
      ReadFileBytes(path, 1 << 20, "Arquivo de teste");
      ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Arquivo de teste não é um arquivo comum: " + path.string());
    }
  }
  const fs::path big = dir / "grande.ini";
  WriteBytes(big, "");
  fs::resize_file(big, (4 << 20) + 1);
  try {
    ReadFileBytes(big, 4 << 20, "Arquivo de Parâmetro");
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo de Parâmetro maior que 4 MB: " + big.string());
  }
  fs::resize_file(big, 4 << 20);
  EXPECT_EQ(ReadFileBytes(big, 4 << 20, "Arquivo de Parâmetro")->size(), std::size_t{4} << 20);
  EXPECT_EQ(ReadFileBytes(dir / "sumiu"), std::nullopt);
}

}  // namespace
}  // namespace velnor
