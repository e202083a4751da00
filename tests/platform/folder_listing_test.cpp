// Folder listings (platform/files/folder_listing.h).

#include "platform/files/folder_listing.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_descriptor.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

TEST(FolderListing, TheNamesAreListedSortedByPathOrDescriptorAndNothingIsNothing) {
  test::TempDir dir;
  for (const char* name : {"b.xml", "a.xml", "B.xml", ".oculto"}) test::WriteBytes(dir / name, "x");
  fs::create_directory(dir / "pasta");
  // The target is never created, so the link dangles, and it is listed by its own name without
  // being followed.
  fs::create_symlink("nenhum", dir / "link");
  // The order is by byte value, not alphabetical: '.' (0x2E) comes before 'B' (0x42), which comes
  // before 'a' (0x61).
  const std::vector<std::string> expected{".oculto", "B.xml", "a.xml", "b.xml", "link", "pasta"};
  EXPECT_EQ(ListFolder(dir.path()), expected);
  const FileDescriptor fd(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  EXPECT_EQ(ListFolderAt(fd.get()), expected);
  // The descriptor given stays the caller's, and is listed again alike.
  EXPECT_EQ(ListFolderAt(fd.get()), expected);
  // An empty folder gives a list with no names, which callers can tell apart from the false result
  // below for a missing folder, a plain file or a bad descriptor.
  EXPECT_EQ(ListFolder(dir / "pasta"), std::vector<std::string>{});
  EXPECT_FALSE(ListFolder(dir / "nenhuma"));
  EXPECT_FALSE(ListFolder(dir / "a.xml"));
  EXPECT_FALSE(ListFolderAt(-1));
}

}  // namespace
}  // namespace velnor
