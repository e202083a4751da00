// danfepdf, the tool that prints a note's DANFE as PDF, chooses its window
// platform as the program does: with no display, or one it cannot reach, it
// prints off-screen.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform_report/pdf_tools.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

TEST(DanfepdfCli, WritesThePdfWithoutADisplay) {
  const test::TempDir work;
  const auto note = test::SamplesDir() / "nfe_layout4_com_prot.xml";
  struct Case {
    const char* name;
    const char* environment;
  };
  const Case cases[] = {
      {"no display", ""},
      {"a display nobody serves", "DISPLAY=:97 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pdf = work / "danfe.pdf";
    std::filesystem::remove(pdf);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(c.environment) +
                                "'" + DANFEPDF_EXECUTABLE + "' " +
                                test::Quoted(note) + " " + test::Quoted(pdf) + " retrato 2>&1; echo \"status $?\"";
    const std::string out = test::RunCommand(command);
    EXPECT_NE(out.find("status 0"), std::string::npos) << out;
    ASSERT_TRUE(std::filesystem::exists(pdf)) << out;
    EXPECT_NE(test::PdfRawText(pdf).find("DANFE"), std::string::npos);
  }
}

// The note is read and the PDF written as the program reads and writes the
// files a user names: a link at the PDF's name is refused and what it points
// to is left as it was; another user's file there, in a folder others may
// write, gives way to the tool's own; another user's note is not read.
TEST(DanfepdfCli, NoLinkOrFileOfAnotherUserIsWrittenOrReadThrough) {
  if (!test::CanRunAsNobody()) GTEST_FAIL() << test::kSecondUserNeeded;
  const test::TempDir work, own;
  ::chmod(work.path().c_str(), 01777);
  const auto note = test::SamplesDir() / "nfe_layout4_com_prot.xml";
  const auto pdf = work / "danfe.pdf";
  const auto run = [&](const std::filesystem::path& from) {
    return test::RunCommand("'" + std::string(DANFEPDF_EXECUTABLE) + "' " + test::Quoted(from) + " " +
                            test::Quoted(pdf) + " retrato 2>&1; echo \"status $?\"");
  };

  test::WriteBytes(own / "root.txt", "do usuário\n");
  std::filesystem::create_symlink(own / "root.txt", pdf);
  std::string out = run(note);
  EXPECT_NE(out.find("status 1"), std::string::npos) << out;
  EXPECT_NE(out.find("danfe.pdf"), std::string::npos) << out;
  EXPECT_EQ(test::ReadBytes(own / "root.txt"), "do usuário\n");
  EXPECT_TRUE(std::filesystem::is_symlink(pdf));

  std::filesystem::remove(pdf);
  test::WriteBytes(pdf, "de outro usuário\n");
  ::chown(pdf.c_str(), test::kNobody, test::kNobody);
  out = run(note);
  EXPECT_NE(out.find("status 0"), std::string::npos) << out;
  struct stat made {};
  ASSERT_EQ(::lstat(pdf.c_str(), &made), 0);
  EXPECT_EQ(made.st_uid, ::geteuid());
  EXPECT_NE(test::PdfRawText(pdf).find("DANFE"), std::string::npos);

  const auto theirs = work / "nota.xml";
  std::filesystem::copy_file(note, theirs);
  ::chown(theirs.c_str(), test::kNobody, test::kNobody);
  std::filesystem::remove(pdf);
  out = run(theirs);
  EXPECT_NE(out.find("status 1"), std::string::npos) << out;
  EXPECT_NE(out.find("é de outro usuário"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace velnor
