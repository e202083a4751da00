#include "platform/files/private_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_lock.h"
#include "tests/support/exception_message.h"
#include "tests/support/scoped_env.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

class PrivateFolderTest : public ::testing::Test {
 protected:
  std::string Own() const { return (temp_ / ("velnor-" + std::to_string(::geteuid()))).string(); }
  fs::path Cache() const { return temp_ / "cache" / "velnor"; }
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  }

  test::TempDir temp_;
  test::ScopedEnv tmpdir_{"TMPDIR", temp_.path().string()};
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
  test::ScopedEnv cache_{"XDG_CACHE_HOME", (temp_ / "cache").string()};
};

TEST_F(PrivateFolderTest, IsMadeForTheUserAloneWhateverTheUmask) {
  const mode_t previous = ::umask(0277);
  const PrivateFolder folder = PrivateFolder::Open();
  ::umask(previous);
  EXPECT_EQ(folder.Path(), Own());
  EXPECT_EQ(Mode(Own()), 0700u);
  // Opened again as it is.
  EXPECT_EQ(PrivateFolder::Open().Path(), Own());
  EXPECT_FALSE(fs::exists(temp_ / "cache"));
}

// Whatever another user (or anything else) put at the folder's place in the
// temporary folder, the user's cache folder serves; only when that cannot be
// had either is there no folder, and both reasons are told.
TEST_F(PrivateFolderTest, AnythingButTheUsersOwnFolderInTheTemporaryFolderSendsItToTheCacheFolder) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* before;  // the text before the quoted path
    const char* after;
  };
  const Case cases[] = {
      {"link to a folder",
       [&](const fs::path& at) {
         fs::create_directory(temp_ / "real");
         fs::permissions(temp_ / "real", fs::perms::owner_all, fs::perm_options::replace);
         fs::create_directory_symlink(temp_ / "real", at);
       },
       "", " não é uma pasta"},
      {"link to nothing", [&](const fs::path& at) { fs::create_directory_symlink(temp_ / "sumiu", at); }, "",
       " não é uma pasta"},
      {"FIFO", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }, "", " não é uma pasta"},
      {"file", [](const fs::path& at) { test::WriteBytes(at, "x"); }, "", " não é uma pasta"},
      {"open folder",
       [](const fs::path& at) {
         ::mkdir(at.c_str(), 0700);
         ::chmod(at.c_str(), 0755);
       },
       "a pasta ", " não tem permissão 0700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Own());
    fs::remove_all(temp_ / "cache");
    c.plant(Own());
    EXPECT_EQ(PrivateFolder::Open().Path(), Cache());
    EXPECT_EQ(Mode(Cache()), 0700u);
    // Neither place: no folder, for both reasons.
    fs::remove_all(temp_ / "cache");
    test::WriteBytes(temp_ / "cache", "x");
    EXPECT_EQ(test::ExceptionMessage([] { PrivateFolder::Open(); }),
              c.before + ("\"" + Own() + "\"") + c.after + "; a pasta \"" + Cache().string() +
                  "\" não pôde ser criada: Not a directory");
    fs::remove(temp_ / "cache");
  }
  EXPECT_FALSE(fs::exists(temp_ / "sumiu"));
}

TEST_F(PrivateFolderTest, OnceTheCacheFolderServedItServesFirst) {
  ::mkfifo(Own().c_str(), 0600);
  EXPECT_EQ(PrivateFolder::Open().Path(), Cache());
  // The FIFO gone, runs still meet where the earlier ones lock.
  fs::remove(Own());
  EXPECT_EQ(PrivateFolder::Open().Path(), Cache());
  EXPECT_FALSE(fs::exists(Own()));
  EXPECT_EQ(PrivateFolderPaths(), (std::vector<fs::path>{Cache(), Own()}));
  // A cache folder that is no longer as it must be: the temporary one serves.
  ::chmod(Cache().c_str(), 0755);
  EXPECT_EQ(PrivateFolder::Open().Path(), Own());
}

TEST_F(PrivateFolderTest, AFolderOfAnotherUserSendsItToTheCacheFolder) {
  if (::geteuid() != 0) GTEST_FAIL() << test::kRootNeeded << "to give a folder to another user";
  ASSERT_EQ(::mkdir(Own().c_str(), 0700), 0);
  ASSERT_EQ(::chown(Own().c_str(), 65534, 65534), 0);
  EXPECT_EQ(PrivateFolder::Open().Path(), Cache());
  const test::ScopedEnv noHome("XDG_CACHE_HOME", "relative");
  const test::ScopedEnv home("HOME", (temp_ / "sumiu").string());
  EXPECT_EQ(test::ExceptionMessage([] { PrivateFolder::Open(); }),
            "a pasta \"" + Own() + "\" é de outro usuário; a pasta \"" + (temp_ / "sumiu" / ".cache" / "velnor").string() +
                "\" não pôde ser criada: No such file or directory");
}

TEST_F(PrivateFolderTest, TheRuntimeFolderServesWhenItIsTheUsers) {
  fs::create_directory(temp_ / "run");
  {
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", (temp_ / "run").string());
    EXPECT_EQ(PrivateFolder::Open().Path(), temp_ / "run" / "velnor");
    EXPECT_EQ(Mode(temp_ / "run" / "velnor"), 0700u);
  }
  {
    // Given to Qt as its runtime folder: still the same place.
    const test::ScopedEnv runtime("XDG_RUNTIME_DIR", Own() + "/");
    EXPECT_EQ(PrivateFolderPaths().front(), Own());
    // And so is the cache folder when that one served.
    fs::create_directories(Cache());
    const test::ScopedEnv cache("XDG_RUNTIME_DIR", Cache().string());
    EXPECT_EQ(PrivateFolderPaths().front(), Cache());
    fs::remove_all(temp_ / "cache");
  }
  const test::ScopedEnv relative("XDG_RUNTIME_DIR", "run");
  EXPECT_EQ(PrivateFolderPaths().front(), Own());
  ASSERT_EQ(::geteuid(), 0u) << test::kRootNeeded << "to give a file to another user";
  ASSERT_EQ(::chown((temp_ / "run").c_str(), 65534, 65534), 0);
  const test::ScopedEnv foreign("XDG_RUNTIME_DIR", (temp_ / "run").string());
  EXPECT_EQ(PrivateFolderPaths().front(), Own());
}

TEST_F(PrivateFolderTest, TheLockFileIsARegularFileOfTheUserOrNothingIsLocked) {
  const PrivateFolder folder = PrivateFolder::Open();
  {
    const FileLock lock(folder, "trava.lock");
    EXPECT_EQ(Mode(folder.Path() / "trava.lock"), 0600u);
  }
  // Removed by its holder: no lock file outlives its run.
  EXPECT_FALSE(fs::exists(folder.Path() / "trava.lock"));
  ::mkfifo((folder.Path() / "fifo.lock").c_str(), 0600);
  fs::create_symlink(temp_ / "criado", folder.Path() / "link.lock");
  const std::string prefix = "\"" + folder.Path().string() + "/";
  // The FIFO is refused at once: nothing waits for a writer.
  EXPECT_EQ(test::ExceptionMessage([&] { FileLock(folder, "fifo.lock"); }),
            prefix + "fifo.lock\" não é um arquivo comum deste usuário");
  EXPECT_EQ(test::ExceptionMessage([&] { FileLock(folder, "link.lock"); }),
            "o arquivo " + prefix + "link.lock\" não pôde ser aberto: Too many levels of symbolic links");
  EXPECT_FALSE(fs::exists(temp_ / "criado"));
  ASSERT_EQ(::geteuid(), 0u) << test::kRootNeeded << "to give a file to another user";
  test::WriteBytes(folder.Path() / "alheio.lock", "");
  ASSERT_EQ(::chown((folder.Path() / "alheio.lock").c_str(), 65534, 65534), 0);
  EXPECT_EQ(test::ExceptionMessage([&] { FileLock(folder, "alheio.lock"); }),
            prefix + "alheio.lock\" não é um arquivo comum deste usuário");
}

// The holder removes the file while it still holds it: a run that was waiting
// on that file finds it gone from the name and locks the file there, which a
// third run then waits for.
TEST_F(PrivateFolderTest, ARunWaitingOnARemovedLockFileLocksTheOneAtItsName) {
  const PrivateFolder folder = PrivateFolder::Open();
  std::optional<FileLock> first(std::in_place, folder, "r.lock");
  std::promise<void> locked, release;
  std::thread second([&] {
    const FileLock lock(folder, "r.lock");
    locked.set_value();
    release.get_future().wait();
  });
  // Time for the second to wait on the first's file; the test holds without it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  first.reset();
  locked.get_future().wait();
  const int third = ::open((folder.Path() / "r.lock").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(third, 0);
  EXPECT_EQ(::flock(third, LOCK_EX | LOCK_NB), -1);
  EXPECT_EQ(errno, EWOULDBLOCK);
  ::close(third);
  release.set_value();
  second.join();
  EXPECT_FALSE(fs::exists(folder.Path() / "r.lock"));
}

}  // namespace
}  // namespace velnor
