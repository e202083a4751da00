#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_lock.h"
#include "tests/support/exception_message.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

class PrivateFolderTest : public ::testing::Test {
 protected:
  std::string Own() const { return (temp_ / ("velnor-" + std::to_string(::geteuid()))).string(); }
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  }

  test::TempDir temp_;
  test::ScopedEnv tmpdir_{"TMPDIR", temp_.path().string()};
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", std::nullopt};
};

TEST_F(PrivateFolderTest, IsMadeForTheUserAloneWhateverTheUmask) {
  const mode_t previous = ::umask(0277);
  const PrivateFolder folder = PrivateFolder::Open();
  ::umask(previous);
  EXPECT_EQ(folder.Path(), Own());
  EXPECT_EQ(Mode(Own()), 0700u);
  // Opened again as it is.
  EXPECT_EQ(PrivateFolder::Open().Path(), Own());
}

TEST_F(PrivateFolderTest, AnythingButTheUsersOwnFolderAtItsPlaceIsRefused) {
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
    c.plant(Own());
    EXPECT_EQ(test::ExceptionMessage([] { PrivateFolder::Open(); }), c.before + ("\"" + Own() + "\"") + c.after);
  }
  EXPECT_FALSE(fs::exists(temp_ / "sumiu"));
}

TEST_F(PrivateFolderTest, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  ASSERT_EQ(::mkdir(Own().c_str(), 0700), 0);
  ASSERT_EQ(::chown(Own().c_str(), 65534, 65534), 0);
  EXPECT_EQ(test::ExceptionMessage([] { PrivateFolder::Open(); }), "a pasta \"" + Own() + "\" é de outro usuário");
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
    EXPECT_EQ(PrivateFolderPath(), Own());
  }
  const test::ScopedEnv relative("XDG_RUNTIME_DIR", "run");
  EXPECT_EQ(PrivateFolderPath(), Own());
  if (::geteuid() != 0) return;
  ASSERT_EQ(::chown((temp_ / "run").c_str(), 65534, 65534), 0);
  const test::ScopedEnv foreign("XDG_RUNTIME_DIR", (temp_ / "run").string());
  EXPECT_EQ(PrivateFolderPath(), Own());
}

TEST_F(PrivateFolderTest, TheLockFileIsARegularFileOfTheUserOrNothingIsLocked) {
  const PrivateFolder folder = PrivateFolder::Open();
  {
    const FileLock lock(folder, "trava.lock");
    EXPECT_EQ(Mode(folder.Path() / "trava.lock"), 0600u);
  }
  ::mkfifo((folder.Path() / "fifo.lock").c_str(), 0600);
  fs::create_symlink(temp_ / "criado", folder.Path() / "link.lock");
  const std::string prefix = "\"" + folder.Path().string() + "/";
  // The FIFO is refused at once: nothing waits for a writer.
  EXPECT_EQ(test::ExceptionMessage([&] { FileLock(folder, "fifo.lock"); }),
            prefix + "fifo.lock\" não é um arquivo comum deste usuário");
  EXPECT_EQ(test::ExceptionMessage([&] { FileLock(folder, "link.lock"); }),
            "o arquivo " + prefix + "link.lock\" não pôde ser aberto: Too many levels of symbolic links");
  EXPECT_FALSE(fs::exists(temp_ / "criado"));
  if (::geteuid() != 0) return;
  test::WriteBytes(folder.Path() / "alheio.lock", "");
  ASSERT_EQ(::chown((folder.Path() / "alheio.lock").c_str(), 65534, 65534), 0);
  EXPECT_EQ(test::ExceptionMessage([&] { FileLock(folder, "alheio.lock"); }),
            prefix + "alheio.lock\" não é um arquivo comum deste usuário");
}

}  // namespace
}  // namespace velnor
