// Stacked bands: controls placed in rows as the band prints, read from the
// layout file format as the DANFCe forms are written.

#include <gtest/gtest.h>

#include "platform/report/fonts.h"
#include "platform/report/layout_json.h"
#include "platform/report/report.h"

namespace velnor::report {
namespace {

const Control& Placed(const PreparedPage& page, const std::string& name) {
  for (const Control& c : page.controls)
    if (c.Name() == name) return c;
  throw std::runtime_error("not placed: " + name);
}

// A roll of 80 mm with margins of 1 mm and two stacked bands: a column with a
// title, a hidden line, a memo and a pair of texts at both ends of a row; and
// a QR code left of a column of texts.
constexpr const char* kRoll = R"({"format": "velnor-report", "version": "1.1",
  "page": {"width": 80, "height": 0, "marginLeft": 1, "marginRight": 1},
  "font": {"name": "Arial", "size": 7},
  "bands": [
    {"name": "textos", "type": "title", "stack": {"left": 3}, "controls": [
      {"name": "titulo", "kind": "memo", "text": "TÍTULO", "alignment": "center"},
      {"name": "oculto", "kind": "label", "text": "OCULTO", "visible": false},
      {"name": "memo", "kind": "memo",
       "text": "uma descrição longa que não cabe numa só linha do rolo de papel térmico de oitenta milímetros"},
      {"name": "rotulo", "kind": "label", "text": "Total"},
      {"name": "valor", "kind": "label", "text": "10,00", "alignment": "right"}
    ]},
    {"name": "lado", "type": "title", "stack": {"height": 200, "columns": [
        {"width": 144, "rows": [["qr"]]},
        {"left": 144, "rows": [["consumidor"], [{"name": "fim", "left": -40}, {"name": "inicio", "right": 40}]]}]},
     "controls": [
      {"name": "qr", "kind": "qrmatrix", "height": 120, "text": "https://exemplo"},
      {"name": "consumidor", "kind": "label", "text": "CONSUMIDOR"},
      {"name": "inicio", "kind": "label", "text": "A"},
      {"name": "fim", "kind": "label", "text": "B"}
    ]}
  ]})";

TEST(StackedBands, RowsFollowWhatTheirTextsTakeAndHiddenControlsLeaveNoGap) {
  Report report(ReadLayoutJson(kRoll));
  // The band rows of "textos" name no rows: each control is a row of its own.
  report.Layout().Bands()[0].stack.columns[0].rows = {{{"titulo"}}, {{"oculto"}}, {{"memo"}}, {{"rotulo"}, {"valor"}}};
  const auto pages = report.Prepare();
  ASSERT_EQ(pages.size(), 1u);
  const PreparedPage& page = pages[0];
  const double width = MmToPixels(80) - 2 * MmToPixels(1);
  const double line = LineHeight(FontSpec{"Arial", 7});
  const Control& titulo = Placed(page, "titulo");
  const Control& memo = Placed(page, "memo");
  const Control& valor = Placed(page, "valor");
  EXPECT_NEAR(titulo.left, MmToPixels(1) + 3, 1e-9);
  EXPECT_NEAR(titulo.width, width - 3, 1e-9);
  EXPECT_NEAR(memo.top, titulo.top + line, 1e-9) << "the hidden label takes no room";
  EXPECT_GT(memo.height, 1.5 * line) << "the memo takes its wrapped lines";
  EXPECT_NEAR(valor.top, memo.Bottom(), 1e-9);
  EXPECT_NEAR(Placed(page, "rotulo").top, valor.top, 1e-9);

  const Control& qr = Placed(page, "qr");
  EXPECT_DOUBLE_EQ(qr.width, qr.height) << "a QR code is square";
  EXPECT_NEAR(qr.left, MmToPixels(1) + (144 - 120) / 2.0, 1e-9) << "centred in its column";
  const Control& consumidor = Placed(page, "consumidor");
  EXPECT_NEAR(consumidor.left, MmToPixels(1) + 144, 1e-9);
  EXPECT_NEAR(consumidor.width, width - 144, 1e-9);
  EXPECT_NEAR(Placed(page, "fim").left, MmToPixels(1) + width - 40, 1e-9) << "a negative left counts from the right";
  EXPECT_NEAR(Placed(page, "inicio").width, width - 144 - 40, 1e-9);
  // The side band is as high as its stack says; the text band as its content.
  EXPECT_NEAR(page.height, valor.Bottom() + 200, 1e-9);
}

TEST(StackedBands, TextsWithoutAHeightTakeOneLineAndBandWidthOverridesThePage) {
  ReportLayout layout = ReadLayoutJson(kRoll);
  const Control& rotulo = layout.Bands()[0].Controls()[3];
  EXPECT_DOUBLE_EQ(rotulo.height, LineHeight(rotulo.font));
  EXPECT_DOUBLE_EQ(layout.Bands()[1].Controls()[0].height, 120) << "a height given stays";
  layout.bandWidth = 200;
  Report report(layout);
  const auto pages = report.Prepare();
  EXPECT_NEAR(Placed(pages[0], "valor").Right(), MmToPixels(1) + 200, 1e-9);
}

}  // namespace
}  // namespace velnor::report
