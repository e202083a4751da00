/*
 * Checks that the settings are stored in the registry file and can be read back under their
 * Windows key, and that a failure comes back as a message while success gives nullopt.
 */
#include "shell/internet_settings.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

TEST(InternetSettings, AreWrittenOrTheFirstFailureIsTold) {
  test::TempDir dir;
  Registry registry(dir / "velnor" / "registry.ini");
  EXPECT_EQ(ApplyInternetSettings(registry), std::nullopt);
  ASSERT_TRUE(registry.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", false));
  EXPECT_EQ(registry.ReadInteger("SecureProtocols"), 0x8A0);

  // A home that does not exist is not made.
  Registry homeless(dir / "sumiu" / ".config" / "velnor" / "registry.ini");
  // The message names .config, whose parent is missing, and not the velnor folder below it.
  const std::string config = (dir / "sumiu" / ".config").string();
  EXPECT_EQ(ApplyInternetSettings(homeless),
            "a pasta \"" + config + "\" não pôde ser criada: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir / "sumiu"));
}

}  // namespace
}  // namespace velnor
