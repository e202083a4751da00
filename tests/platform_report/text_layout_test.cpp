// A text is laid out once: the fitting, the band's height and the painting
// read the size and lines kept on its control, and a change of its text, font
// or width lays it out anew.

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/report/fonts.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/report.h"
#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"
#include "platform/report/text_layout.h"

namespace velnor::report {
namespace {

const std::vector<std::string> kDescriptions = {
    "PARAFUSO SEXTAVADO DE ACO INOXIDAVEL M8 X 40 MM COM PORCA E ARRUELA DE PRESSAO",
    "CABO FLEXIVEL 2,5MM AZUL ROLO COM CEM METROS",
    "CONECTOR-TERMINAL-OLHAL-ESTANHADO-16MM-PARA-CABO-FLEXIVEL",
    "LUVA",
};

Control Description(double width, double height) {
  Control c("descricao");
  c.kind = ControlKind::Memo;
  c.width = width;
  c.height = height;
  c.font = {"Arial", 8};
  return c;
}

// How the forms print an item's description in its band.
enum class ItemBand {
  FittedByItsHandler,  // the handler shrinks and wraps it, then grows the row to it (the DANFE's)
  Stacked,             // a row of a stacked band (the receipt's)
  GrownByTheEngine,    // an auto-sized memo the engine grows
};

Report ItemsReport(ItemBand kind) {
  ReportLayout layout;
  layout.page = {80, 0, 0, 0, 1, 1};
  Band band;
  band.name = "itens";
  band.type = BandType::Detail;
  band.height = 14;
  const double line = LineHeight(FontSpec{"Arial", 8});
  band.AddControl(Description(150, kind == ItemBand::FittedByItsHandler ? 1.2 * line : line));
  if (kind == ItemBand::Stacked) band.stack.columns.push_back({});
  if (kind == ItemBand::GrownByTheEngine) band.autoSize = band.Controls()[0].autoSize = true;
  layout.AddBand(band);
  Report report(layout);
  report.SetDataRecord("", [](int recNo) { return recNo <= static_cast<int>(kDescriptions.size()); });
  report.SetBeforePrint("itens", [kind, item = 0](Band& b, bool&) mutable {
    Control& c = b.Controls()[0];
    c.text = kDescriptions[item++];
    c.font.size = 8;
    c.kind = ControlKind::Memo;
    if (kind != ItemBand::FittedByItsHandler) return;
    ShrinkThenWrapEach(b.Controls());
    b.height = std::max(14.0, c.top + PrintedHeight(c));
  });
  return report;
}

TEST(TextLayout, AnItemDescriptionIsMeasuredOncePerPass) {
  for (const ItemBand kind : {ItemBand::FittedByItsHandler, ItemBand::Stacked, ItemBand::GrownByTheEngine}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Report report = ItemsReport(kind);
    WidthCalls calls;
    const std::vector<PreparedPage> pages = report.Prepare();
    ASSERT_TRUE(WritePdfDocument(pages, {}).has_value());
    for (const std::string& description : kDescriptions) {
      const QString text = QString::fromStdString(description);
      std::vector<WidthCalls::Call> of;
      for (const WidthCalls::Call& call : calls.Calls())
        if (!call.text.isEmpty() && text.contains(call.text)) of.push_back(call);
      EXPECT_FALSE(of.empty()) << description;
      // A wrapping measures each line as it grows a word at a time: a text
      // measured twice at one size was laid out twice.
      for (std::size_t i = 0; i < of.size(); ++i)
        EXPECT_EQ(std::count(of.begin(), of.end(), of[i]), 1)
            << description << ": \"" << of[i].text.toStdString() << "\" at " << of[i].size;
    }
  }
}

TEST(TextLayout, TheLinesKeptAreThoseOfTheTextAsItStandsNow) {
  const Control designed = [] {
    Control c = Description(120, 40);
    c.text = kDescriptions[0];
    return c;
  }();
  auto fresh = [](const Control& c) { return WrapText(c.font, QString::fromStdString(c.text), c.width, c.wordWrap); };
  struct Change {
    const char* what;
    void (*apply)(Control&);
  };
  const Change changes[] = {
      {"text", [](Control& c) { c.text = kDescriptions[1]; }},
      {"width", [](Control& c) { c.width = 60; }},
      {"font size", [](Control& c) { c.font.size = 6; }},
      {"font", [](Control& c) { c.font.name = "Courier New"; }},
      {"wrapping", [](Control& c) { c.wordWrap = false; }},
      {"kind", [](Control& c) { c.kind = ControlKind::Label; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Control c = designed;
    ASSERT_EQ(LaidOut(c).lines, fresh(c));
    change.apply(c);
    Control copy = c;
    copy.laidOut = {};
    const TextLayout& laidOut = LaidOut(c);
    EXPECT_EQ(laidOut.lines, LaidOut(copy).lines);
    EXPECT_EQ(laidOut.widths, LaidOut(copy).widths);
    EXPECT_EQ(laidOut.font, LaidOut(copy).font);
  }
}

TEST(TextLayout, KeptWidthsAreThoseOfTheLines) {
  Control c = Description(90, 40);
  for (const std::string& text : kDescriptions) {
    c.text = text;
    const TextLayout& laidOut = LaidOut(c);
    ASSERT_EQ(laidOut.lines.size(), laidOut.widths.size());
    for (std::size_t i = 0; i < laidOut.lines.size(); ++i)
      if (laidOut.widths[i] >= 0) {
        EXPECT_EQ(laidOut.widths[i], TextWidth(laidOut.font, laidOut.lines[i])) << text;
      }
  }
}

// A layout laid out again in the room of an earlier one is what a fresh one
// is, whatever the earlier held; a text of the same length is another text.
TEST(TextLayout, ALayoutLaidOutAgainHoldsNothingOfTheOneBefore) {
  const Control memo = Description(60, 40);
  TextLayout reused;
  for (const LineBreaking breaking : {LineBreaking::Wrapped, LineBreaking::OneLine, LineBreaking::Paragraphs}) {
    for (const std::string& text : kDescriptions) {
      SCOPED_TRACE(text);
      LayOutInto(reused, text, memo.font, memo.width, breaking);
      const auto fresh = LayOutAt(text, memo.font, memo.width, breaking);
      EXPECT_EQ(reused.lines, fresh->lines);
      EXPECT_EQ(reused.widths, fresh->widths);
      EXPECT_TRUE(reused.hasLines);
    }
  }
  Control c = memo;
  c.text = "LUVA E";
  LaidOut(c);
  c.text = "TUBO E";
  EXPECT_EQ(KeptLayout(c, c.text, c.width), nullptr);
  EXPECT_EQ(LaidOut(c).lines, std::vector<QString>{QStringLiteral("TUBO E")});
}

}  // namespace
}  // namespace velnor::report
