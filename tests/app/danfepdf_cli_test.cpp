// danfepdf, the tool that prints a note's DANFE as PDF, chooses its window
// platform as the program does: with no display, or one it cannot reach, it
// prints off-screen.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform_report/pdf_tools.h"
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

}  // namespace
}  // namespace velnor
