/*
 * Checks a registry kept in an ini file: where its default file lies, how keys and values are
 * found, and what happens when its folder or file may not be used. A key is opened first, and
 * reads and writes then act on that open key. The two kinds of refusal show at different calls. A
 * folder that cannot be used makes OpenKey return false and sets FailureReason, while a file that
 * cannot be used still lets the key open, reads as empty and makes the write throw.
 */
#include "platform/ini/registry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/home_folder.h"
#include "platform/base/user_data_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

TEST(Registry, KeysAreCreatedOnRequestAndMatchWithoutCase) {
  test::TempDir dir;
  Registry registry(dir / "velnor" / "registry.ini");
  // Without the request to create it, a missing key is not opened. No key is then open, which is
  // why the write after it throws.
  EXPECT_FALSE(registry.OpenKey("Software\\Test", false));
  EXPECT_THROW(registry.WriteInteger("Value", 1), ERegistryException);

  ASSERT_TRUE(registry.OpenKey("Software\\Test", true));
  registry.WriteInteger("Value", 146944);
  registry.CloseKey();

  ASSERT_TRUE(registry.OpenKey("SOFTWARE\\test", false));
  EXPECT_EQ(registry.ReadInteger("value"), 146944);
  // A missing value reads as nullopt, so it stays distinct from a stored 0.
  EXPECT_EQ(registry.ReadInteger("Other"), std::nullopt);
}

TEST(Registry, DefaultFileFollowsXdgConfigHome) {
  // A fixed HOME makes the fallback path below predictable on any machine.
  const test::ScopedEnv home("HOME", "/home/u");
  {
    const test::ScopedEnv config("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(Registry::DefaultFile(), "/srv/config/velnor/registry.ini");
  }
  const test::ScopedEnv relative("XDG_CONFIG_HOME", "relative");  // not absolute: ignored
  EXPECT_EQ(Registry::DefaultFile(), "/home/u/.config/velnor/registry.ini");
}

TEST(Registry, WithoutHomeTheAccountsHomeServesAndNothingFallsToTheTemporaryFolder) {
  const test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  const test::ScopedEnv home("HOME", std::nullopt);
  // The expected home comes from the password database, so the test holds for whichever account
  // runs it.
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(Registry::DefaultFile(), std::filesystem::path(account->pw_dir) / ".config/velnor/registry.ini");
  EXPECT_EQ(HomeFolder(), account->pw_dir);
  // A relative HOME is treated like a missing one. This object nests over the one that cleared
  // HOME.
  const test::ScopedEnv relative("HOME", "relativa");
  EXPECT_EQ(HomeFolder(), account->pw_dir);
  const test::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(UserDataFolder(), std::filesystem::path(account->pw_dir) / ".local/share/velnor");
}

// A registry that cannot be written is left as it is, with the reason.
TEST(Registry, LinksAndAMissingHomeAreLeftAlone) {
  test::TempDir dir;
  test::WriteBytes(dir / "alvo.ini", "[outro]\r\nvalor=1\r\n");
  std::filesystem::create_directory(dir / "velnor");
  std::filesystem::create_symlink(dir / "alvo.ini", dir / "velnor" / "registry.ini");
  std::filesystem::create_directory(dir / "pasta");
  std::filesystem::create_directory_symlink(dir / "pasta", dir / "ligada");

  // A link at the file's place is neither read nor replaced.
  Registry linked(dir / "velnor" / "registry.ini");
  // Opening succeeds although the link is not followed; the refusal comes with the write.
  ASSERT_TRUE(linked.OpenKey("Software\\Test", true));
  EXPECT_THROW(linked.WriteInteger("Value", 1), ERegistryException);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "velnor" / "registry.ini"));
  EXPECT_EQ(test::ReadBytes(dir / "alvo.ini"), "[outro]\r\nvalor=1\r\n");

  struct Case {
    std::filesystem::path file;
    std::string reason;
  };
  // The reason names the folder that stopped the work. In the second case .config is the first
  // folder to be made, and it fails because sem-casa above it is missing: a home folder is not
  // created. An empty path stands for a user without a home.
  const Case cases[] = {
      {dir / "ligada" / "registry.ini", "A pasta \"" + (dir / "ligada").string() + "\" é um link simbólico e não foi usada"},
      {dir / "sem-casa" / ".config" / "velnor" / "registry.ini",
       "a pasta \"" + (dir / "sem-casa" / ".config").string() + "\" não pôde ser criada: No such file or directory"},
      {{}, "não há pasta pessoal do usuário"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Registry registry(c.file);
    EXPECT_FALSE(registry.OpenKey("Software\\Test", true));
    EXPECT_EQ(registry.FailureReason(), c.reason);
  }
  // The refusals must leave nothing behind, neither in the link's target nor in place of the
  // missing home.
  EXPECT_TRUE(test::FileNames(dir / "pasta").empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "sem-casa"));
}

// In a settings folder others may write, another user's registry folder, or
// another user's registry file, is neither read nor written.
TEST(Registry, AnotherUsersFolderOrFileIsLeftAlone) {
  // Only root can give files away. The test fails instead of skipping, so a run without root
  // cannot pass for a checked one.
  if (::geteuid() != 0) GTEST_FAIL() << test::kRootNeeded << "to give files to another user";
  test::TempDir dir;
  ::chmod(dir.path().c_str(), 01777);
  std::filesystem::create_directory(dir / "velnor");
  ::chown((dir / "velnor").c_str(), test::kNobody, test::kNobody);
  Registry theirsFolder(dir / "velnor" / "registry.ini");
  EXPECT_FALSE(theirsFolder.KeyExists("Software\\Test"));
  EXPECT_FALSE(theirsFolder.OpenKey("Software\\Test", true));
  EXPECT_NE(theirsFolder.FailureReason().find("é de outro usuário"), std::string::npos) << theirsFolder.FailureReason();
  EXPECT_TRUE(test::FileNames(dir / "velnor").empty());

  test::TempDir shared;
  ::chmod(shared.path().c_str(), 01777);
  // Here the folder belongs to the running user and only the file is another's, so the folder
  // check passes and the file's owner decides.
  std::filesystem::create_directory(shared / "velnor");
  ::chmod((shared / "velnor").c_str(), 01777);
  test::WriteBytes(shared / "velnor" / "registry.ini", "[Software\\Test]\r\nValue=7\r\n");
  ::chown((shared / "velnor" / "registry.ini").c_str(), test::kNobody, test::kNobody);
  Registry theirsFile(shared / "velnor" / "registry.ini");
  EXPECT_FALSE(theirsFile.KeyExists("Software\\Test"));
  ASSERT_TRUE(theirsFile.OpenKey("Software\\Test", true));
  // The file does hold Value=7; nullopt shows that its content was ignored, not merely that
  // writing is barred.
  EXPECT_EQ(theirsFile.ReadInteger("Value"), std::nullopt);
  EXPECT_THROW(theirsFile.WriteInteger("Value", 1), ERegistryException);
  EXPECT_EQ(test::ReadBytes(shared / "velnor" / "registry.ini"), "[Software\\Test]\r\nValue=7\r\n");
}

}  // namespace
}  // namespace velnor
