// A file the program runs as its own code is found only through names that
// root and the running user alone may change (platform/files/trusted_file.h).

#include "platform/files/trusted_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/exception_message.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder that its owner alone can enter, with one file that should be
// accepted. The tests then add a single flaw at a time and look at the reason given.
class TrustedFileTest : public ::testing::Test {
 protected:
  // The modes are set outright with chmod, which the process umask does not alter, so the starting
  // state is the same wherever the tests run.
  TrustedFileTest() {
    ::chmod(dir_.path().c_str(), 0700);
    test::WriteBytes(dir_ / "modulo.so", "código");
    ::chmod((dir_ / "modulo.so").c_str(), 0644);
  }

  // Why the file at `path` is not trusted; "(no exception)" when it is opened.
  static std::string Refusal(const std::string& path) {
    // Turns a refusal into plain text, so that the tests compare the exact reason and not just
    // that something was thrown.
    return test::ExceptionMessage([&] { OpenTrustedFile(path); });
  }

  test::TempDir dir_;
  // Must stay below dir_: members are initialised in the order of their declaration, and this one
  // reads the folder's path.
  std::string own_ = dir_.path().string();
};

TEST_F(TrustedFileTest, TheUsersOwnFileInTheUsersOwnFolderIsOpened) {
  const std::optional<TrustedFile> file = OpenTrustedFile(own_ + "/modulo.so");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->found, dir_ / "modulo.so");
  // The open descriptor and the name must lead to the same inode, which shows that the file opened
  // is the one reported in "found".
  struct stat checked {};
  struct stat named {};
  ASSERT_EQ(::fstat(file->fd.get(), &checked), 0);
  ASSERT_EQ(::stat((dir_ / "modulo.so").c_str(), &named), 0);
  EXPECT_EQ(checked.st_ino, named.st_ino);
  EXPECT_TRUE(CheckTrustedFolder(own_));
  // A folder that does not exist gives false, while one that fails the check throws.
  EXPECT_FALSE(CheckTrustedFolder(own_ + "/nenhuma"));
}

// The longest chain goes from absoluto.so to pasta/relativo.so, from pasta to sub, and from there
// by "../modulo.so" to the real file. A relative link counts from the folder that holds it, so
// ".." leaves sub and not pasta's place in the path.
TEST_F(TrustedFileTest, LinksOfTheUsersOwnAreFollowedOneNameAtATime) {
  fs::create_directory(dir_ / "sub");
  fs::create_symlink("../modulo.so", dir_ / "sub" / "relativo.so");
  fs::create_symlink(dir_ / "sub", dir_ / "pasta");
  fs::create_symlink(dir_ / "pasta" / "relativo.so", dir_ / "absoluto.so");
  // The last two paths bring in "..", "." and a doubled slash, which must not change the file
  // found.
  for (const std::string& path : {own_ + "/absoluto.so", own_ + "/pasta/relativo.so", own_ + "/sub/../modulo.so",
                                  own_ + "/./sub//relativo.so"}) {
    SCOPED_TRACE(path);
    const std::optional<TrustedFile> file = OpenTrustedFile(path);
    ASSERT_TRUE(file);
    // The path reported is the final one, with no link left in it.
    EXPECT_EQ(file->found, dir_ / "modulo.so");
  }
}

// Absence is an empty result and not an exception, so a caller can try another place and still
// hear of a real refusal.
TEST_F(TrustedFileTest, NothingThereIsNoFile) {
  EXPECT_FALSE(OpenTrustedFile(own_ + "/nenhum.so"));
  EXPECT_FALSE(OpenTrustedFile(own_ + "/nenhuma/modulo.so"));
  // A plain file in the middle of a path also means that nothing is there. With just a slash or
  // "/." after the file, the test below expects a refusal instead.
  EXPECT_FALSE(OpenTrustedFile(own_ + "/modulo.so/outro.so"));
  // A link whose target is missing counts as missing itself.
  fs::create_symlink(dir_ / "nenhum.so", dir_ / "quebrado.so");
  EXPECT_FALSE(OpenTrustedFile(own_ + "/quebrado.so"));
}

// Builds the flawed folders, files and links first, then checks the message for each. The message
// names the element at fault, which need not be the path that was passed in.
TEST_F(TrustedFileTest, WhatOthersMayChangeIsRefusedAndSaysWhy) {
  fs::create_directory(dir_ / "aberta");
  ::chmod((dir_ / "aberta").c_str(), 0777);
  test::WriteBytes(dir_ / "aberta" / "modulo.so", "código");
  // With mode 0775 the group alone can write besides the owner, and that is already enough for a
  // refusal.
  fs::create_directory(dir_ / "grupo");
  ::chmod((dir_ / "grupo").c_str(), 0775);
  test::WriteBytes(dir_ / "grupo" / "modulo.so", "código");
  fs::create_directory(dir_ / "fixa");
  ::chmod((dir_ / "fixa").c_str(), 01777);
  test::WriteBytes(dir_ / "fixa" / "modulo.so", "código");
  test::WriteBytes(dir_ / "gravavel.so", "código");
  ::chmod((dir_ / "gravavel.so").c_str(), 0666);
  // The link lies in a good folder; what is refused is the open folder its target lies in, so the
  // checks must go on after a link is followed.
  fs::create_symlink(dir_ / "aberta" / "modulo.so", dir_ / "link-para-aberta.so");
  // The two links point at each other, so following them would never end without a limit.
  fs::create_symlink("laco-b", dir_ / "laco-a");
  fs::create_symlink("laco-a", dir_ / "laco-b");
  // Relative paths are refused even when they might name a good file, because their meaning
  // depends on the current folder.
  EXPECT_EQ(Refusal("modulo.so"), "o caminho não é absoluto");
  EXPECT_EQ(Refusal("./modulo.so"), "o caminho não é absoluto");
  EXPECT_EQ(Refusal(""), "o caminho não é absoluto");
  EXPECT_EQ(Refusal(own_ + "/aberta/modulo.so"),
            "a pasta \"" + own_ + "/aberta\" pode ser gravada por outros usuários");
  EXPECT_EQ(Refusal(own_ + "/grupo/modulo.so"), "a pasta \"" + own_ + "/grupo\" pode ser gravada por outros usuários");
  // A sticky folder is no place for the program's code, though above it may be.
  EXPECT_EQ(Refusal(own_ + "/fixa/modulo.so"), "a pasta \"" + own_ + "/fixa\" pode ser gravada por outros usuários");
  EXPECT_EQ(Refusal(own_ + "/gravavel.so"),
            "o arquivo \"" + own_ + "/gravavel.so\" pode ser gravado por outros usuários");
  EXPECT_EQ(Refusal(own_ + "/link-para-aberta.so"),
            "a pasta \"" + own_ + "/aberta\" pode ser gravada por outros usuários");
  EXPECT_EQ(Refusal(own_ + "/laco-a"), "há links demais no caminho");
  // An existing folder is refused as a file, unlike a missing name, which gives an empty result.
  EXPECT_EQ(Refusal(own_), "\"" + own_ + "\" não é um arquivo comum");
  // A file named as a folder is refused, as the system refuses it.
  EXPECT_EQ(Refusal(own_ + "/modulo.so/"), "\"" + own_ + "/modulo.so\" não é uma pasta");
  EXPECT_EQ(Refusal(own_ + "/modulo.so/."), "\"" + own_ + "/modulo.so\" não é uma pasta");
  // A folder is checked as a file's own folder is.
  const auto folderRefusal = [](const std::string& path) {
    return test::ExceptionMessage([&] { CheckTrustedFolder(path); });
  };
  EXPECT_EQ(folderRefusal(own_ + "/aberta"), "a pasta \"" + own_ + "/aberta\" pode ser gravada por outros usuários");
  EXPECT_EQ(folderRefusal(own_ + "/fixa"), "a pasta \"" + own_ + "/fixa\" pode ser gravada por outros usuários");
  EXPECT_EQ(folderRefusal(own_ + "/modulo.so"), "\"" + own_ + "/modulo.so\" não é uma pasta");
  // A sticky folder above the file's own folder is passed through.
  fs::create_directory(dir_ / "fixa" / "propria");
  ::chmod((dir_ / "fixa" / "propria").c_str(), 0755);
  // In a sticky folder other users cannot rename or remove an entry they do not own, so the
  // subfolder cannot be swapped even though the folder above it is open to writing.
  test::WriteBytes(dir_ / "fixa" / "propria" / "modulo.so", "código");
  EXPECT_TRUE(OpenTrustedFile(own_ + "/fixa/propria/modulo.so"));
}

// Covers ownership by itself: in each case just one element is given to another user.
TEST_F(TrustedFileTest, AnotherUsersFileFolderOrLinkIsRefused) {
  // Only root can give files away. A run without it fails here and leaves the test, so the missing
  // check cannot pass unnoticed.
  if (::geteuid() != 0) FAIL() << "needs root to give files to another user: run the tests as root, as CI does";
  fs::create_directory(dir_ / "alheia");
  test::WriteBytes(dir_ / "alheia" / "modulo.so", "código");
  ::chown((dir_ / "alheia").c_str(), test::kNobody, test::kNobody);
  test::WriteBytes(dir_ / "alheio.so", "código");
  ::chown((dir_ / "alheio.so").c_str(), test::kNobody, test::kNobody);
  // The target is the fixture's own accepted file, which leaves the link's owner as the reason.
  // lchown changes the link itself; chown would follow it and change the target.
  fs::create_symlink(dir_ / "modulo.so", dir_ / "link-alheio.so");
  ::lchown((dir_ / "link-alheio.so").c_str(), test::kNobody, test::kNobody);
  EXPECT_EQ(Refusal(own_ + "/alheio.so"), "o arquivo \"" + own_ + "/alheio.so\" é de outro usuário");
  // The file inside still belongs to the running user; its folder's owner is enough to refuse it.
  EXPECT_EQ(Refusal(own_ + "/alheia/modulo.so"), "a pasta \"" + own_ + "/alheia\" é de outro usuário");
  EXPECT_EQ(Refusal(own_ + "/link-alheio.so"), "o link \"" + own_ + "/link-alheio.so\" é de outro usuário");
}

}  // namespace
}  // namespace velnor
