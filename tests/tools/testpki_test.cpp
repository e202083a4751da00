// The test PKI keeps its private keys to their owner: anyone who reads one can
// mint certificates the program trusts while the test root is installed.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"
#include "tools/testpki/test_pki.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
namespace files = testpki::files;

mode_t Mode(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(TestPki, PrivateKeysAndPfxFilesAreTheOwnersAloneWhateverTheUmaskOrAnEarlierMode) {
  test::TempDir folder;
  // An earlier PKI's key readable by all is written over.
  test::WriteBytes(folder / files::kCaKey, "old");
  ::chmod((folder / files::kCaKey).c_str(), 0644);
  testpki::TestPkiOptions options;
  options.folder = folder.path();
  const mode_t previous = ::umask(0);
  testpki::WriteTestPki(options);
  ::umask(previous);

  const std::vector<const char*> privateFiles = {
      files::kCaKey,         files::kServerKey,   files::kCompanyKey, files::kCompanyPfx,
      files::kCompanyOpenPfx, files::kPlainCnPfx, files::kPersonPfx,  files::kKeylessFirstPfx,
      files::kLegacyPfx,     files::kExpiredPfx,  files::kExpiringPfx};
  for (const char* name : privateFiles) EXPECT_EQ(Mode(folder / name), 0600u) << name;
  for (const char* name : {files::kCaCert, files::kServerCert, files::kCompanyCert})
    EXPECT_EQ(Mode(folder / name), 0644u) << name;
  // Every file the tool writes is one of these.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".pem") && !name.ends_with("-key.pem")) continue;
    EXPECT_EQ(Mode(entry.path()), 0600u) << name;
  }
}

// In a folder every user may write, a file another user made first at any of
// the names is refused before anything is written: their file stays as it is,
// and nothing of the PKI lies where they could read it.
TEST(TestPki, AnotherUsersFileAtAnyNameIsRefusedBeforeAnythingIsWritten) {
  if (::geteuid() != 0) GTEST_FAIL() << test::kRootNeeded << "to act as a second user";
  test::TempDir folder;
  ::chmod(folder.path().c_str(), 01777);
  for (const char* theirs : {files::kCaKey, files::kCompanyPfx, files::kExpiringPfx}) {
    SCOPED_TRACE(theirs);
    test::WriteBytes(folder / theirs, "theirs");
    ASSERT_EQ(::lchown((folder / theirs).c_str(), test::kNobody, test::kNobody), 0);
    testpki::TestPkiOptions options;
    options.folder = folder.path();
    EXPECT_THROW(testpki::WriteTestPki(options), std::exception);
    EXPECT_EQ(test::ReadBytes(folder / theirs), "theirs");
    EXPECT_EQ(test::FileNames(folder.path()), std::vector<std::string>{theirs});
    fs::remove(folder / theirs);
  }
}

}  // namespace
}  // namespace velnor
