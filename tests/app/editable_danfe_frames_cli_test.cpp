// The editable DANFE as code 3 prints it, drawn by poppler and mupdf at
// 200 dpi: its first rounded frame black at the layout's top margin, and the
// access key inside its box, clear of the box's lines.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"
#include "tests/platform_report/pdf_rendering.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

constexpr const char* kKey = "43180906929383000163550010000000261000010301";
constexpr int kDpi = 200;

int Pixels(double points) { return static_cast<int>(points * kDpi / 72); }

class EditableDanfeFramesCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  // The sample note printed by code 3 in mode 4 with the editable layout.
  std::filesystem::path Print() {
    const auto folder = program_ / "xml_notas" / "201809" / "NFe";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(test::SamplesDir() / "nfe_layout4_com_prot.xml",
                               folder / (std::string(kKey) + "-ProcNFE.xml"));
    test::WriteBytes(program_ / "VELNOR.INI", "[Danfe]\r\nModelo 2=0\r\n");
    test::WriteBytes(work_ / "in.txt", std::string("14") + kKey + "4NN2\r\n");
    const test::RunResult r = RunVelnor("in.txt 3", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.status, 0) << r.err;
    return program_ / "xmlsalvo" / (std::string(kKey) + ".pdf");
  }
};

TEST_F(EditableDanfeFramesCliTest, FirstFrameIsBlackAndTheKeyLiesInsideItsBox) {
  const auto pdf = Print();
  // The key's groups of four, on one line.
  std::vector<test::PdfWord> key;
  for (const test::PdfWord& w : test::PdfWords(pdf))
    if (w.page == 1 && w.text.size() == 4 && std::string(kKey).find(w.text) != std::string::npos &&
        (key.empty() || w.yMin == key.front().yMin) && key.size() < 11)
      key.push_back(w);
  ASSERT_EQ(key.size(), 11u);
  ASSERT_EQ(key.front().text + key.back().text, "43180301");
  const int row = Pixels((key.front().yMin + key.front().yMax) / 2);
  for (const test::PdfRenderer renderer : {test::PdfRenderer::Poppler, test::PdfRenderer::Mupdf}) {
    SCOPED_TRACE(test::RendererName(renderer));
    const test::GreyImage page = test::RenderGrey(pdf, 1, kDpi, renderer);
    ASSERT_GT(page.width, 0);
    // Down the middle: the receipt stub's rounded frame, 3 mm from the top.
    EXPECT_NEAR(page.StepsToDark(page.width / 2, 0, 0, 1), 3 * kDpi / 25.4, 1);
    // From the key's ends outwards, white before the box's line.
    const int right = page.StepsToDark(Pixels(key.back().xMax) + 1, row, 1, 0, 128);
    const int left = page.StepsToDark(Pixels(key.front().xMin) - 1, row, -1, 0, 128);
    for (const int gap : {right, left}) {
      EXPECT_GT(gap, 0);
      EXPECT_LT(gap, Pixels(20));
    }
  }
}

}  // namespace
}  // namespace velnor
