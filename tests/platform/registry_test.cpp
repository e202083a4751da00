#include "platform/registry.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

TEST(Registry, KeysAreCreatedOnRequestAndMatchWithoutCase) {
  test::TempDir dir;
  Registry registry(dir / "velnor" / "registry.ini");
  EXPECT_FALSE(registry.OpenKey("Software\\Test", false));
  EXPECT_THROW(registry.WriteInteger("Value", 1), ERegistryException);

  ASSERT_TRUE(registry.OpenKey("Software\\Test", true));
  registry.WriteInteger("Value", 146944);
  registry.CloseKey();

  ASSERT_TRUE(registry.OpenKey("SOFTWARE\\test", false));
  EXPECT_EQ(registry.ReadInteger("value"), 146944);
  EXPECT_EQ(registry.ReadInteger("Other"), std::nullopt);
}

TEST(Registry, DefaultFileFollowsXdgConfigHome) {
  const test::ScopedEnv home("HOME", "/home/u");
  {
    const test::ScopedEnv config("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(Registry::DefaultFile(), "/srv/config/velnor/registry.ini");
  }
  const test::ScopedEnv relative("XDG_CONFIG_HOME", "relative");  // not absolute: ignored
  EXPECT_EQ(Registry::DefaultFile(), "/home/u/.config/velnor/registry.ini");
}

}  // namespace
}  // namespace velnor
