// The room a fixed form's text is fitted in: a cell's value wraps into the
// room under its caption, bottom-aligned; a text reaches down to what stands
// below it; a framed text keeps its box; a band that may grow moves what
// stands below a text that grows.

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "platform/report/fonts.h"
#include "platform/report/text_fitting.h"

namespace velnor::report {
namespace {

Control Text(const std::string& name, double left, double top, double width, double height, const std::string& text) {
  Control c;
  c.Rename(name);
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.text = text;
  c.font = {"Arial", 8};
  return c;
}

const Control& Named(const Band& band, const std::string& name) {
  for (const Control& c : band.Controls())
    if (c.Name() == name) return c;
  throw std::runtime_error(name);
}

// A row of a box 30 pixels high: a caption on top, the value on the row's
// bottom line, and a control below the row.
Band Cell(const std::string& value, double width, int borders = kBorderNone) {
  Band band;
  band.height = 60;
  band.SetControls({Text("legenda", 0, 1, width, 8, "ENDEREÇO"), Text("valor", 0, 16, width, 14, value),
                   Text("abaixo", 0, 30, width, 14, "OUTRA LINHA")});
  band.Controls()[0].font.size = 5.25;
  band.Controls()[1].role = std::string(kCellValueRole);
  band.Controls()[1].borders = static_cast<std::uint8_t>(borders);
  return band;
}

TEST(FittedTexts, ValueWrapsIntoTheRoomUnderItsCaption) {
  const std::string address = "RUA DAS FLORES DO CAMPO VERDE, 1234 CASA DOS FUNDOS PERTO DA PRACA";
  const double oneLine = TextWidth({"Arial", 5.25}, QString::fromStdString(address));
  struct Case {
    const char* name;
    double width;
    int borders;
    ControlKind kind;
    double top, height;
    bool cut;
  } const cases[] = {
      // At its own size it stands where designed.
      {"fits", 2 * oneLine, kBorderNone, ControlKind::Label, 16, 14, false},
      // Shrunk on one line it stands there too.
      {"shrinks", oneLine + 1, kBorderNone, ControlKind::Label, 16, 14, false},
      // Wrapped, it takes the room from the caption's bottom to the row's.
      {"wraps", oneLine * 0.6, kBorderNone, ControlKind::Memo, 9, 21, false},
      // Framed, it keeps its box and what it cannot hold is cut.
      {"framed", oneLine * 0.6, kBorderAll, ControlKind::Label, 16, 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Band band = Cell(address, c.width, c.borders);
    const auto cut = ShrinkWrapThenCutEach(band);
    const Control& value = Named(band, "valor");
    EXPECT_EQ(value.kind, c.kind);
    EXPECT_EQ(value.top, c.top);
    EXPECT_EQ(value.height, c.height);
    EXPECT_EQ(value.Bottom(), 30);
    EXPECT_EQ(value.layout, c.kind == ControlKind::Memo ? VerticalAlignment::Bottom : VerticalAlignment::Top);
    EXPECT_EQ(!cut.empty(), c.cut);
    if (c.cut) {
      EXPECT_EQ(cut.front().control, "valor");
    }
    EXPECT_EQ(Named(band, "legenda").text, "ENDEREÇO");
  }
}

TEST(FittedTexts, TextReachesDownToWhatStandsBelowIt) {
  // Two lines of a caption whose box holds one: the room down to the next
  // control holds both, at the caption's own size.
  Band band;
  band.height = 40;
  band.SetControls({Text("cabecalho", 0, 0, 60, 10, "DESCRIÇÃO DO PRODUTO"),
                   Text("linha", 0, 21, 60, 1, "")});
  band.Controls()[0].kind = ControlKind::Memo;
  band.Controls()[0].font.size = 6;
  band.Controls()[1].kind = ControlKind::Line;
  const double two = 2 * LineHeight(band.Controls()[0].font);
  ASSERT_GT(two, 10);
  ASSERT_LT(two, 21.5);
  EXPECT_TRUE(ShrinkWrapThenCutEach(band).empty());
  const Control& header = Named(band, "cabecalho");
  EXPECT_EQ(header.font.size, 6);
  EXPECT_EQ(header.top, 0);
  EXPECT_EQ(header.height, 21);
}

TEST(FittedTexts, GrowingBandMovesWhatStandsBelow) {
  Band band;
  band.height = 40;
  band.SetControls({Text("numero", 0, 0, 50, 12, "NUMERO DE DUPLICATA MUITO LONGO QUE NAO CABE NA COLUNA ESTREITA"),
                   Text("data", 60, 0, 50, 12, "31/12/2026"), Text("proxima", 0, 13, 50, 12, "002")});
  ShrinkWrapThenGrowTheBand(band);
  const Control& numero = Named(band, "numero");
  EXPECT_EQ(numero.kind, ControlKind::Memo);
  EXPECT_GT(numero.height, 12);
  EXPECT_EQ(Named(band, "proxima").top, 13 + numero.height - 12);
  EXPECT_EQ(Named(band, "data").top, 0);
  EXPECT_EQ(band.height, 40 + numero.height - 12);
  // Every line of it within its column.
  for (const QString& line : WrapText(numero.font, QString::fromStdString(numero.text), numero.width, true))
    EXPECT_LE(TextWidth(numero.font, line), numero.width + 0.01);
}

}  // namespace
}  // namespace velnor::report
