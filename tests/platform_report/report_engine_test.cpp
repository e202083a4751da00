// The band-report engine: pagination, page numbers, measuring, PDF output.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/report/fonts.h"
#include "platform/report/page_painter.h"
#include "platform/report/report_error.h"
#include "platform/report/report_output.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/platform_report/test_form.h"
#include "tests/support/temp_dir.h"

namespace velnor::report {
namespace {

using test::TestForm;

// Texts of the controls of a page whose name is `name`.
std::vector<std::string> TextsOf(const PreparedPage& page, const std::string& name) {
  // Duplicates are kept and the page's order is preserved, so the callers can check both the text
  // and how many times a control was printed. ShownText is given the page as well, because some
  // texts, such as the page number, depend on it.
  std::vector<std::string> out;
  for (const Control& c : page.controls)
    if (c.Name() == name) out.push_back(ShownText(c, page));
  return out;
}

// Returns the first match in the page's order, or nullptr when the name was not printed there. The
// pointer refers into page.controls, so the prepared pages must stay alive and unchanged while it
// is used.
const Control* Find(const PreparedPage& page, const std::string& name) {
  for (const Control& c : page.controls)
    if (c.Name() == name) return &c;
  return nullptr;
}

// A hundred items are enough to need at least two pages, so the repeated header, the footer
// position and the numbering are checked on first, middle and last pages alike.
TEST(ReportLayoutTest, ItemsFlowOverPagesWithHeadersFootersAndNumbers) {
  TestForm form(100);
  auto pages = form.report().Prepare();
  ASSERT_GE(pages.size(), 2u);
  int items = 0;
  for (const PreparedPage& page : pages) {
    // Comparing with a one-element vector checks two things together: the text is right and the
    // control was printed exactly once on this page.
    EXPECT_EQ(TextsOf(page, "rliPagina"), std::vector<std::string>{"FOLHA " + std::to_string(page.number)});
    EXPECT_EQ(TextsOf(page, "rliUltima"), std::vector<std::string>{"/" + std::to_string(pages.size())});
    // The column header repeats on every page the items reach; the footer sits at the page bottom.
    EXPECT_EQ(TextsOf(page, "lblColuna").size(), 1u);
    const Control* foot = Find(page, "lblRodape");
    ASSERT_NE(foot, nullptr);
    // The footer label is 16 pixels high and the bottom margin is 8 mm, so on a 297 mm page its
    // top lies 16 pixels above the 289 mm mark, whatever space the items leave.
    EXPECT_NEAR(foot->top, MmToPixels(297 - 8) - 16, 0.01);
    for (const Control& c : page.controls) {
      if (c.Name() != "txtItem") continue;
      // The counter runs on across the pages, so an item lost, repeated or printed out of order at
      // a page break makes this text differ.
      EXPECT_EQ(c.text, "Item " + std::to_string(++items));
      EXPECT_LE(c.Bottom(), foot->top + 0.01) << "item overlaps the footer";
    }
  }
  EXPECT_EQ(items, 100);
  EXPECT_EQ(TextsOf(pages.back(), "lblFim").size(), 1u);
  EXPECT_EQ(TextsOf(pages.front(), "rllTitulo").size(), 1u);
}

// A job of several reports numbers each one from 1, and the last page number shown belongs to the
// report, not to the job.
TEST(ReportLayoutTest, ChainedReportsRestartPageNumbers) {
  TestForm a(100), b(5), c(100);
  auto pages = PrepareJob({&a.report(), &b.report(), &c.report()});
  std::vector<int> numbers, lasts;
  for (const PreparedPage& p : pages) {
    numbers.push_back(p.number);
    lasts.push_back(p.lastNumber);
  }
  // The page count of the long report is measured rather than fixed, so the test does not depend
  // on how many items fit a page. Report c has the same 100 items and so the same count.
  const int n = static_cast<int>(a.report().Prepare().size());
  std::vector<int> expected;
  for (int i = 1; i <= n; ++i) expected.push_back(i);
  expected.push_back(1);
  for (int i = 1; i <= n; ++i) expected.push_back(i);
  EXPECT_EQ(numbers, expected);
  // Index n is the page right after a's n pages, which is the single page of b; its last number
  // must be 1 even though longer reports surround it.
  EXPECT_EQ(lasts[n], 1);
  EXPECT_EQ(lasts.back(), n);
}

// A handler set before printing can suppress its band through the bool reference or change the
// band's controls, and both effects must reach the prepared page.
TEST(ReportLayoutTest, BandHandlersVetoAndAdjust) {
  TestForm form(3);
  form.report().SetBeforePrint("rlbResumo", [](Band&, bool& print) { print = false; });
  // The handler edits the band it is handed, and the first control of this band is the one printed
  // as rllTitulo, as the last check of the test shows.
  form.report().SetBeforePrint("rlbCabecalho", [](Band& band, bool&) { band.Controls()[0].text = "TROCADO"; });
  auto pages = form.report().Prepare();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(TextsOf(pages[0], "lblFim").empty());
  EXPECT_EQ(TextsOf(pages[0], "rllTitulo"), std::vector<std::string>{"TROCADO"});
}

TEST(ReportLayoutTest, NewPageRequestAndAutoSizedMemo) {
  TestForm form(2);
  Band* summary = form.report().FindBand("rlbResumo");
  ASSERT_NE(summary, nullptr);
  // Two items and the summary would otherwise share a page, so the second page expected below
  // comes from this flag alone.
  summary->newPageBefore = true;
  Control& memo = form.report().ControlNamed("rlmDadosAdicionais");
  // A run of 400 letters has no blank to break at and must be cut by width, while the line feed
  // forces one more line; together they make the memo grow well past three lines.
  memo.text = std::string(400, 'x') + "\nfim";
  auto pages = form.report().Prepare();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(TextsOf(pages[1], "lblFim").size(), 1u);
  const Control* grown = Find(pages[0], "rlmDadosAdicionais");
  ASSERT_NE(grown, nullptr);
  // Wrapping the same text with the printed font and the memo's width gives the line count
  // independently of the layout, so the grown height can be checked as lines times line height.
  const auto lines = WrapText(grown->font, QString::fromStdString(memo.text), memo.width, true);
  EXPECT_GT(lines.size(), 3u);
  EXPECT_NEAR(grown->height, lines.size() * LineHeight(grown->font), 0.01);
  // The items start below the grown memo.
  const Control* firstItem = Find(pages[0], "txtItem");
  ASSERT_NE(firstItem, nullptr);
  EXPECT_GE(firstItem->top, grown->Bottom());
}

// A layout whose grown memos push what follows them: a header holding the
// items' sub-report, a footer that grows, and column rules.
ReportLayout GrowingLayout(const std::string& payments) {
  // The builder shares one left edge and width among the controls, leaving just the vertical
  // placement to vary, since that is what growing and shifting change.
  auto control = [](ControlKind kind, std::string name, double top, double height) {
    Control c;
    c.kind = kind;
    c.Rename(std::move(name));
    c.left = 10;
    c.top = top;
    c.width = 200;
    c.height = height;
    return c;
  };
  ReportLayout layout;
  // The page is 200 mm high with margins of 2 mm, so a footer must end at 198 mm.
  layout.page = {80, 200, 2, 2, 2, 2};
  Band header = test::MakeBand("cabecalho", BandType::Header, 20, {});
  header.AddControl(control(ControlKind::Label, "lblCabecalho", 0, 12));
  header.Controls().back().text = "CABEÇALHO";
  Band item = test::MakeBand("item", BandType::Detail, 14, {});
  item.autoSize = true;
  item.AddControl(control(ControlKind::Line, "regua", 0, 14));
  item.Controls().back().direction = LineDirection::Vertical;
  item.Controls().back().autoSize = true;
  // A vertical rule has no width; its autoSize height is what must follow the band down when the
  // memo beside it grows.
  item.Controls().back().width = 0;
  item.AddControl(control(ControlKind::Memo, "descricao", 0, 12));
  item.Controls().back().autoSize = true;
  item.Controls().back().text = "uma linha\nduas linhas\ntrês linhas";
  // This memo starts at the designed bottom of descricao with no height of its own. Without the
  // shift it would stay at 12 pixels and lie over the second and third lines of the grown memo.
  item.AddControl(control(ControlKind::Memo, "adicional", 12, 0));
  item.Controls().back().autoSize = true;
  item.Controls().back().shiftRelativeTo = "descricao";
  Band end = test::MakeBand("fim", BandType::Summary, 12, {});
  end.AddControl(control(ControlKind::Label, "lblFim", 0, 12));
  end.Controls().back().text = "FIM";
  // The items and their summary live in a sub-report of the header, so growth is also exercised in
  // nested bands and not just in the report's own.
  header.SetSubReports({SubReport("itens", {item, end})});
  Band footer = test::MakeBand("rodape", BandType::Footer, 26, {});
  footer.autoSize = true;
  footer.AddControl(control(ControlKind::Memo, "pagamentos", 0, 12));
  footer.Controls().back().autoSize = true;
  footer.Controls().back().text = payments;
  // The label starts 2 pixels below the designed bottom of pagamentos (14 against 0 + 12) and ends
  // at the band's designed bottom, 14 + 12 = 26. Both distances should survive when the memo
  // grows.
  footer.AddControl(control(ControlKind::Label, "tributos", 14, 12));
  footer.Controls().back().shiftRelativeTo = "pagamentos";
  footer.Controls().back().text = "TRIBUTOS";
  layout.SetBands({header, footer});
  return layout;
}

// One payment line needs no push and four lines do, so the same expectations cover the footer at
// its designed height and the grown one.
TEST(ReportLayoutTest, GrownMemosPushWhatFollowsThemInEveryKindOfBand) {
  for (const std::string payments : {"Dinheiro", "Dinheiro\nCheque\nCartão de Crédito\nCartão de Débito"}) {
    SCOPED_TRACE(payments);
    Report report(GrowingLayout(payments));
    // The handler answers whether the record of that number exists. Numbers start at 1, so recNo
    // <= 2 yields two items for the sub-report named itens.
    report.SetDataRecord("itens", [](int recNo) { return recNo <= 2; });
    const auto pages = report.Prepare();
    ASSERT_EQ(pages.size(), 1u);
    const PreparedPage& page = pages[0];
    // The header's sub-report prints once: its two items, then its summary.
    EXPECT_EQ(TextsOf(page, "lblCabecalho").size(), 1u);
    EXPECT_EQ(TextsOf(page, "descricao").size(), 2u);
    EXPECT_EQ(TextsOf(page, "lblFim").size(), 1u);
    // Under a memo of three lines the next one moves down, the rule reaches the band's bottom.
    const Control* memo = Find(page, "descricao");
    const Control* below = Find(page, "adicional");
    const Control* rule = Find(page, "regua");
    ASSERT_TRUE(memo && below && rule);
    EXPECT_NEAR(below->top, memo->Bottom(), 0.01);
    EXPECT_NEAR(rule->Bottom(), std::max(memo->Bottom(), below->Bottom()), 0.01);
    // The footer grows with its payments, up from the page's bottom margin.
    const Control* lines = Find(page, "pagamentos");
    const Control* taxes = Find(page, "tributos");
    ASSERT_TRUE(lines && taxes);
    // The designed gap of 2 pixels must remain after the shift; 1.99 leaves room for rounding.
    EXPECT_GE(taxes->top, lines->Bottom() + 1.99);
    // The footer's last control ends at the page's bottom margin, 200 - 2 = 198 mm, in both cases:
    // the extra lines raise the top of the footer and do not push its end off the page.
    EXPECT_NEAR(taxes->Bottom(), MmToPixels(198), 0.01);
  }
}

// Items with column rules and a footer (or header) whose boxed memo holds `text`.
ReportLayout ItemsAndFooterMemo(const std::string& text, BandType memoBand = BandType::Footer) {
  auto control = [](ControlKind kind, std::string name, double left, double width, double height) {
    Control c;
    c.kind = kind;
    c.Rename(std::move(name));
    c.left = left;
    c.width = width;
    c.height = height;
    return c;
  };
  ReportLayout layout;
  // The height between margins is 120 - 5 - 5 = 110 mm, about 415 pixels. Less the 60 of the
  // memo's band, some 355 remain, which hold 25 items of 14 pixels.
  layout.page = {100, 120, 5, 5, 5, 5};
  Band item;
  item.name = "item";
  item.height = 14;
  item.extendLines = true;
  Control rule = control(ControlKind::Line, "regua", 40, 0, 14);
  rule.direction = LineDirection::Vertical;
  rule.autoSize = true;
  Control label = control(ControlKind::Label, "txtItem", 45, 100, 14);
  label.text = "item";
  item.SetControls({rule, label});
  Band footer;
  footer.name = "rodape";
  footer.type = memoBand;
  footer.height = 60;
  Control memo = control(ControlKind::Memo, "infAdic", 0, 300, 50);
  memo.text = text;
  memo.font.size = 5;
  // The box stays 50 pixels high, so text beyond it has to continue on another page instead of
  // making the memo grow.
  memo.carryOver = true;  // as the text fitting finds it
  footer.SetControls({memo});
  // The memo's band comes first and the item band second; several tests rely on this when they
  // reach the items through Bands()[1].
  layout.SetBands({footer, item});
  return layout;
}

// With one item the later pages exist just to finish the memo; with thirty, items and memo text
// both run over a page break. The header case checks the same when the box comes before the items.
TEST(ReportLayoutTest, BoxedMemoOfAPageBandGoesOnInTheNextPagesBox) {
  std::string text;
  // The words are numbered so that a lost, repeated or swapped one shows up in the comparison.
  // Every fiftieth ends its paragraph, giving six paragraphs whose breaks must survive as well.
  for (int i = 1; i <= 300; ++i) text += "palavra" + std::to_string(i) + (i % 50 == 0 ? "\n" : " ");
  // The first element is spelled out as a pair because the element type of the list is deduced
  // from it; the braced ones after it convert to that type.
  for (const auto& [items, band] : {std::pair{1, BandType::Footer}, {30, BandType::Footer}, {30, BandType::Header}}) {
    SCOPED_TRACE(items);
    Report report(ItemsAndFooterMemo(text, band));
    report.SetDataRecord("", [items](int recNo) { return recNo <= items; });
    const auto pages = report.Prepare();
    ASSERT_GT(pages.size(), 2u);
    // Every word once, in order, each page's box within its height.
    std::string printed;
    int shown = 0;
    for (const PreparedPage& page : pages) {
      const Control* memo = Find(page, "infAdic");
      ASSERT_NE(memo, nullptr);
      // The part given to this page is wrapped again and measured: its lines must fit the box,
      // which shows that the text was split by what fits and not merely clipped.
      const auto lines = WrapText(memo->font, QString::fromStdString(memo->text), memo->width, true);
      EXPECT_LE(lines.size() * LineHeight(memo->font), memo->height + 0.01);
      // The line feed stands for the break between two boxes. It keeps the last word of one page
      // from joining the first word of the next.
      printed += memo->text + "\n";
      shown += static_cast<int>(TextsOf(page, "txtItem").size());
    }
    // Pages added for the rest of the memo must not print items again, nor may any be dropped.
    EXPECT_EQ(shown, items);
    std::string expected = text;
    std::string got = printed;
    std::replace(expected.begin(), expected.end(), '\n', ' ');
    std::replace(got.begin(), got.end(), '\n', ' ');
    // A page may break where the source had a blank or a line feed, so both are turned into
    // blanks, runs of blanks are merged and trailing ones dropped. What is left to compare is the
    // sequence of words.
    auto squeeze = [](std::string t) {
      t.erase(std::unique(t.begin(), t.end(), [](char a, char b) { return a == ' ' && b == ' '; }), t.end());
      while (!t.empty() && t.back() == ' ') t.pop_back();
      return t;
    };
    EXPECT_EQ(squeeze(got), squeeze(expected));
  }
}

// Every page and control as printed, in order, as one text.
std::string Printed(const std::vector<PreparedPage>& pages) {
  // Geometry, font size and kind are written along with the text, so two ways of printing compare
  // equal only if they also place the controls alike.
  std::ostringstream out;
  for (const PreparedPage& page : pages) {
    out << "page " << page.number << "/" << page.lastNumber << " " << page.height << "\n";
    for (const Control& c : page.controls)
      out << c.Name() << "|" << c.text << "|" << c.left << "," << c.top << "," << c.width << "," << c.height << "|"
          << c.font.size << "|" << static_cast<int>(c.kind) << "\n";
  }
  return out.str();
}

// The engine may take a band's controls instead of copying them when handlers fill the band anew,
// or keep what handlers append. These are shortcuts: each must print exactly what the plain
// copying way prints.
TEST(ReportLayoutTest, BandsRefilledByTheirHandlersPrintAlikeWhenTheEngineTakesTheirControls) {
  std::string text;
  for (int i = 1; i <= 120; ++i) text += "palavra" + std::to_string(i) + " ";
  Control mark;
  mark.Rename("fundo");
  mark.text = "FUNDO";
  mark.width = 50;
  mark.height = 12;
  // The items stacked in rows after the page's heading, and told again
  // after each page break.
  ReportLayout stacked = ItemsAndFooterMemo(text, BandType::Header);
  // A single default column is enough to turn on stacking for the item band, which is at index 1.
  stacked.Bands()[1].stack.columns.emplace_back();
  ReportLayout refreshed = ItemsAndFooterMemo(text);
  refreshed.Bands()[1].refreshAfterBreak = true;
  const struct {
    ReportLayout layout;
    std::string source;
  } cases[] = {{ItemsAndFooterMemo(text), ""},
               {ItemsAndFooterMemo(text, BandType::Header), ""},
               {GrowingLayout("Dinheiro\nCheque\nCartão de Crédito"), "itens"},
               {stacked, ""},
               {refreshed, ""}};
  // Taken, or added by the handlers after the page's, with room made on each
  // page for as many controls as a guess says (too few, enough), with and
  // without a page background.
  enum class Way { Copied, Taken, Added };
  // The first entry copies and reserves nothing; it is the reference the others are compared with.
  // The guesses of 3 and 1000 controls fall on either side of what a page needs, so a wrong guess
  // must not change the output.
  const struct {
    Way way;
    std::size_t room;
  } ways[] = {{Way::Copied, 0}, {Way::Taken, 0}, {Way::Taken, 3},  {Way::Taken, 1000},
              {Way::Added, 0},  {Way::Added, 3}, {Way::Added, 1000}};
  for (const auto& c : cases) {
    for (const bool withBackground : {true, false}) {
      std::string printed[std::size(ways)];
      for (std::size_t way = 0; way < std::size(ways); ++way) {
        Report report(c.layout);
        if (withBackground) report.Layout().SetBackground({mark});
        report.HandlersFillBands = ways[way].way == Way::Taken;
        report.HandlersAppendControls = ways[way].way == Way::Added;
        report.ControlsPerPage = ways[way].room;
        // Declared outside the handlers, which hold it by reference: the data handler stores the
        // current record and the band handlers read it, so it has to outlive Prepare.
        int record = 0;
        // The pointers go into the layout's own bands and those of their sub-reports, one level
        // down. No band may be added or removed after this, or they would dangle.
        std::vector<Band*> bands;
        for (Band& band : report.Layout().Bands()) {
          bands.push_back(&band);
          for (SubReport& sub : band.SubReports())
            for (Band& inner : sub.Bands()) bands.push_back(&inner);
        }
        for (Band* band : bands)
          report.SetBeforePrint(*band, [&record, added = ways[way].way == Way::Added,
                                        original = std::vector<Control>(band->Controls().begin(),
                                                                        band->Controls().end())](Band& b, bool&) {
            // When appending, the band already holds controls as the handler runs, and base marks
            // where its own begin. Starting the loop there avoids adding the record number again
            // to labels filled earlier; when replacing, the whole band is new and base is 0.
            const std::size_t base = added ? b.Controls().size() : 0;
            if (added)
              b.AddControls(original);
            else
              b.SetControls(original);
            for (std::size_t i = base; i < b.Controls().size(); ++i)
              if (b.Controls()[i].kind == ControlKind::Label) b.Controls()[i].text += " " + std::to_string(record);
          });
        report.SetDataRecord(c.source, [&record](int recNo) {
          record = recNo;
          return recNo <= 25;
        });
        printed[way] = Printed(report.Prepare());
      }
      for (std::size_t way = 1; way < std::size(ways); ++way)
        EXPECT_EQ(printed[way], printed[0]) << "way " << way << (withBackground ? ", with background" : "");
      // Guards against empty results that would compare equal: there is one line for each page and
      // each control, and 25 items with a rule and a label apiece already give 50.
      EXPECT_GT(std::count(printed[0].begin(), printed[0].end(), '\n'), 60);
    }
  }
}

TEST(ReportLayoutTest, ColumnRulesRunDownToTheFooterAndNoTextIsBelowFivePoints) {
  Report report(ItemsAndFooterMemo("nota"));
  report.SetDataRecord("", [](int recNo) { return recNo <= 2; });
  // Band 1 is the item band and its control 1 the label after the rule. Size 3 is below the
  // minimum, so the printed size must have been raised to at least 5.
  report.Layout().Bands()[1].Controls()[1].font.size = 3;
  const auto pages = report.Prepare();
  ASSERT_EQ(pages.size(), 1u);
  // Two items end far above the footer, so the lowest rule end tells whether the rules were
  // carried on down to it.
  double lowest = 0;
  for (const Control& c : pages[0].controls) {
    if (c.kind == ControlKind::Line) lowest = std::max(lowest, c.Bottom());
    if (c.kind == ControlKind::Label || c.kind == ControlKind::Memo) {
      EXPECT_GE(c.font.size, 5) << c.Name();
    }
  }
  const Control* memo = Find(pages[0], "infAdic");
  ASSERT_NE(memo, nullptr);
  // The memo sits at the top of the footer band, so its top is where the footer starts and where
  // the rules must end.
  EXPECT_NEAR(lowest, memo->top, 0.01);
  // Without the band's choice the rules stop at the last item.
  report.Layout().Bands()[1].extendLines = false;
  // Reset before the second measurement, as the maximum of the first pass would otherwise hide the
  // shorter rules.
  lowest = 0;
  // The prepared pages outlive the loop over their first page's controls.
  const auto unextended = report.Prepare();
  for (const Control& c : unextended[0].controls)
    if (c.kind == ControlKind::Line) lowest = std::max(lowest, c.Bottom());
  // The item band starts at the 5 mm top margin, and two items of 14 pixels end 28 pixels below
  // it.
  EXPECT_NEAR(lowest, MmToPixels(5) + 2 * 14, 0.01);
}

// A height of 0 means a page as long as its content: 200 items that would need several A4 pages
// come out on one, with the footer right after them.
TEST(ReportLayoutTest, UnlimitedHeightPageEndsWithItsContent) {
  TestForm form(200);
  form.report().Layout().page = {80, 0, 2, 2, 2, 2};
  auto pages = form.report().Prepare();
  ASSERT_EQ(pages.size(), 1u);
  const Control* foot = Find(pages[0], "lblRodape");
  ASSERT_NE(foot, nullptr);
  EXPECT_NEAR(pages[0].height, foot->top + 16 + MmToPixels(2), 0.01);  // footer band, margin
  EXPECT_GT(pages[0].height, MmToPixels(297));
}

// The margins the report's own handler sets before the pages are laid out are
// those of every page (the forms apply their component's margins so).
TEST(ReportLayoutTest, MarginsSetWhenTheReportStartsPlaceEveryPage) {
  TestForm form(100);
  // The handler runs as part of Prepare, so the margins it writes must be read after it and not
  // kept from before.
  form.report().SetBeforePrintReport([&form] {
    PageSetup& page = form.report().Layout().page;
    page.marginTopMm = 12;
    page.marginBottomMm = 20;
    page.marginLeftMm = 9;
  });
  auto pages = form.report().Prepare();
  ASSERT_GE(pages.size(), 2u);
  for (const PreparedPage& page : pages) {
    const Control* number = Find(page, "rliPagina");
    const Control* foot = Find(page, "lblRodape");
    ASSERT_NE(number, nullptr);
    ASSERT_NE(foot, nullptr);
    EXPECT_NEAR(number->top, MmToPixels(12), 0.01) << "page " << page.number;
    // The control is designed 600 pixels from the band's left edge, so it moves along with the
    // left margin.
    EXPECT_NEAR(number->left, MmToPixels(9) + 600, 0.01) << "page " << page.number;
    EXPECT_NEAR(foot->top, MmToPixels(297 - 20) - 16, 0.01) << "page " << page.number;
  }
}

// A band that would cross the page's bottom stops the job, rather than print a
// cut page; on a page as long as its content every band has room.
TEST(ReportLayoutTest, BandThatCannotBePlacedStopsTheJob) {
  // An item band without pageBreakCheck runs over the bottom of page 1 and stops there. The tall
  // summary does ask for a new page, fails on that too and is reported on page 2. A footer of 1000
  // pixels leaves 62 of 1062, so the 150-pixel header is the band that finds no room and is named.
  const struct {
    const char* band;
    double height;  // 0: the design's
    bool pageBreakCheck;
    int items;
    double pageHeight;
    const char* error;  // nullptr: prints
  } cases[] = {
      {"rlbItem", 0, false, 100, 297, "A banda rlbItem do relatório Teste não cabe na página 1; nada foi impresso"},
      {"rlbItem", 0, false, 100, 0, nullptr},
      {"rlbResumo", 2000, true, 1, 297, "A banda rlbResumo do relatório Teste não cabe na página 2; nada foi impresso"},
      {"rlbCabecalho", 2000, true, 1, 297,
       "A banda rlbCabecalho do relatório Teste não cabe na página 1; nada foi impresso"},
      {"rlbRodape", 1000, true, 1, 297, "A banda rlbCabecalho do relatório Teste não cabe na página 1; nada foi impresso"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.band) + " " + std::to_string(c.pageHeight));
    TestForm form(c.items);
    form.report().Layout().page.heightMm = c.pageHeight;
    Band& band = *form.report().FindBand(c.band);
    if (c.height > 0) band.height = c.height;
    band.pageBreakCheck = c.pageBreakCheck;
    if (c.error == nullptr) {
      EXPECT_EQ(form.report().Prepare().size(), 1u);
      continue;
    }
    try {
      form.report().Prepare();
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "prepared";
    } catch (const EReportError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

// The test form with title bands of these heights after its header, each
// holding a label named after it ("titulo1", ...).
TestForm FormWithTitles(int items, const std::vector<double>& heights) {
  TestForm form(items);
  std::vector<Band> titles;
  for (std::size_t i = 0; i < heights.size(); ++i) {
    Control label;
    label.Rename("titulo" + std::to_string(i + 1));
    label.text = label.Name();
    label.width = 200;
    label.height = 14;
    titles.push_back(test::MakeBand(label.Name(), BandType::Title, heights[i], {label}));
  }
  // Position 1 is right after the header band. The bands are moved in, so titles must not be used
  // afterwards.
  form.report().Layout().InsertBands(1, std::move(titles));
  return form;
}

// The page's controls of these names, in the page's order.
std::vector<std::string> NamesOn(const PreparedPage& page, const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const Control& c : page.controls)
    if (std::ranges::find(names, c.Name()) != names.end()) out.push_back(c.Name());
  return out;
}

// A page of A4 between the form's margins holds 1062 pixels: the header
// takes 150 and the footer 16.
TEST(ReportLayoutTest, TitlesThatDoNotFitTheFirstPageGoOnToTheNextBeforeTheItems) {
  const std::vector<std::string> watched = {"rllTitulo", "titulo1", "titulo2", "titulo3", "titulo4",
                                            "rlmDadosAdicionais", "lblColuna", "lblRodape"};
  // With 150 + 16 pixels taken, 896 remain for titles. Two of 300 fit and a third would need 900;
  // after 800 or 850 not even 100 more fits; a title of 890 leaves 6 pixels, too few for the first
  // record.
  const struct {
    std::vector<double> heights;
    std::vector<std::vector<std::string>> pages;  // the watched controls of each page
  } cases[] = {
      // Two titles fit the first page; the other two open the second, after
      // its header, and the items follow them.
      {{300, 300, 300, 300},
       {{"rllTitulo", "titulo1", "titulo2", "lblRodape"},
        {"rllTitulo", "titulo3", "titulo4", "rlmDadosAdicionais", "lblColuna", "lblRodape"}}},
      // A title that takes a page of its own, and the rest after it.
      {{800, 850, 100},
       {{"rllTitulo", "titulo1", "lblRodape"},
        {"rllTitulo", "titulo2", "lblRodape"},
        {"rllTitulo", "titulo3", "rlmDadosAdicionais", "lblColuna", "lblRodape"}}},
      // Titles that leave no room for the first record: it goes on to the next page.
      {{890},
       {{"rllTitulo", "titulo1", "lblRodape"}, {"rllTitulo", "rlmDadosAdicionais", "lblColuna", "lblRodape"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heights.size());
    TestForm form = FormWithTitles(3, c.heights);
    const auto pages = form.report().Prepare();
    // An assertion and not an expectation, since the loop below indexes c.pages by the prepared
    // pages.
    ASSERT_EQ(pages.size(), c.pages.size());
    int items = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(NamesOn(pages[i], watched), c.pages[i]) << "page " << i + 1;
      items += static_cast<int>(TextsOf(pages[i], "txtItem").size());
      // Every control within the page, below the header.
      const Control* header = Find(pages[i], "rllTitulo");
      ASSERT_NE(header, nullptr);
      for (const Control& control : pages[i].controls) {
        EXPECT_LE(control.Bottom(), pages[i].height - MmToPixels(8) + 0.01) << control.Name();
        if (control.Name().starts_with("titulo")) {
          EXPECT_GE(control.top, header->top + 150 - 0.01);
        }
      }
    }
    // The items are counted over all pages: titles moving to another page must neither drop a
    // record nor print it twice.
    EXPECT_EQ(items, 3);
  }
  // A title that a page of its own cannot hold stops the job, named.
  TestForm form = FormWithTitles(3, {300, 900});
  try {
    form.report().Prepare();
    ADD_FAILURE() << "prepared";
  } catch (const EReportError& e) {
    EXPECT_STREQ(e.what(), "A banda titulo2 do relatório Teste não cabe na página 2; nada foi impresso");
  }
}

TEST(ReportLayoutTest, MissingControlIsNamed) {
  TestForm form(1);
  try {
    form.report().ControlNamed("naoExiste");
    FAIL();
  } catch (const EReportError& e) {
    EXPECT_STREQ(e.what(), "Controle não encontrado no relatório: naoExiste");
  }
}

// The lines of one paragraph broken greedily, every candidate line measured whole.
std::vector<QString> GreedyLines(const FontSpec& spec, const QString& paragraph, double width) {
  // A paragraph that fits is returned untouched, with its leading and trailing blanks.
  if (TextWidth(spec, paragraph) <= width) return {paragraph};
  std::vector<QString> lines;
  QString line;
  qsizetype pos = 0;
  while (pos < paragraph.size()) {
    // A word is taken together with the blanks before it, so that adding it to the line also adds
    // the spacing, and the width measured is that of the text really shown.
    qsizetype end = pos;
    while (end < paragraph.size() && paragraph[end] == ' ') ++end;
    while (end < paragraph.size() && paragraph[end] != ' ') ++end;
    const QString word = paragraph.mid(pos, end - pos);
    if (TextWidth(spec, line + word) <= width) {
      line += word;
      pos = end;
    } else if (!line.isEmpty()) {
      // The word stays unread and is tried again on an empty line. The blanks before it are
      // skipped, so the new line starts with the word itself.
      lines.push_back(line);
      line.clear();
      while (pos < paragraph.size() && paragraph[pos] == ' ') ++pos;
    } else {
      // A word too wide for an empty line is cut at the last character that fits. At least one is
      // taken even when none fits; otherwise pos would not advance and the loop would not end.
      qsizetype take = 1;
      while (pos + take < end && TextWidth(spec, paragraph.mid(pos, take + 1)) <= width) ++take;
      lines.push_back(paragraph.mid(pos, take));
      pos += take;
    }
  }
  // Trailing blanks skipped after a full line leave the line empty, and no extra line is added for
  // them; a paragraph that gave no line at all still counts as one.
  if (!line.isEmpty() || lines.empty()) lines.push_back(line);
  return lines;
}

// GreedyLines is slow but simple, and serves as the reference: WrapText must give the same breaks
// for long words, nested marks, leading blanks and accented letters, at wide and very narrow
// widths.
TEST(TextMeasureTest, LongTextsBreakAsIfEveryLineWereMeasuredWhole) {
  const FontSpec font{"Arial", 7};
  const QString nested = QStringLiteral("<nivel>").repeated(120);
  const struct {
    QString text;
    double width;
  } cases[] = {
      {nested, 258},
      {nested, 40},
      {"RECEBEMOS DE " + nested + " OS PRODUTOS CONSTANTES DA NOTA FISCAL", 258},
      {"      " + QStringLiteral("x").repeated(600) + " fim", 40},
      {QStringLiteral("palavra acentuação ").repeated(40), 258},
      {QStringLiteral("ÇÃOçãoÉ").repeated(100) + " ção", 40},
      {QStringLiteral("<").repeated(300), 1},  // not one character fits
  };
  for (const auto& c : cases)
    EXPECT_EQ(WrapText(font, c.text, c.width, true), GreedyLines(font, c.text, c.width))
        << c.width << " " << c.text.left(40).toStdString();
}

TEST(TextMeasureTest, WidthsScaleWithSizeAndWrapBreaksAtBlanks) {
  const FontSpec small{"Arial", 6};  // 8 pixels
  const FontSpec large{"Arial", 12};
  const QString text = QStringLiteral("NOTA FISCAL ELETRÔNICA");
  // At 96 pixels to the inch 6 points are 8 pixels and 12 points are 16, so the width doubles
  // exactly.
  EXPECT_NEAR(TextWidth(large, text), 2 * TextWidth(small, text), 1e-6);
  // A size is measured at the whole pixels it is drawn at.
  EXPECT_EQ(DrawnPixelSize({"Arial", 6.2}), 8);
  // 6.2 points come to 8.27 pixels and round to 8, while 6.5 come to 8.67 and round to 9. Widths
  // follow the rounded size, so 6.2 measures like 6.
  EXPECT_EQ(DrawnPixelSize({"Arial", 6.5}), 9);
  EXPECT_EQ(TextWidth({"Arial", 6.2}, text), TextWidth(small, text));
  EXPECT_EQ(SubstituteFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(SubstituteFamily("Lucida Console"), "DejaVu Sans Mono");
  EXPECT_EQ(SubstituteFamily("Verdana"), "Verdana");
  const double word = TextWidth(small, QStringLiteral("palavra"));
  // The width of 2.2 words holds two words and the blank between them but not a third, which goes
  // to the second line without its leading blank.
  auto lines = WrapText(small, QStringLiteral("palavra palavra palavra"), word * 2.2, true);
  EXPECT_EQ(lines, (std::vector<QString>{"palavra palavra", "palavra"}));
  // A word wider than the memo is cut; nothing is lost.
  lines = WrapText(small, QStringLiteral("abcdefghij"), TextWidth(small, "abc") + 0.1, true);
  EXPECT_EQ(lines.front(), "abc");
  QString joined;
  for (const QString& l : lines) joined += l;
  EXPECT_EQ(joined, "abcdefghij");
  // A carriage return followed by a line feed is one break, so there are two lines and no empty
  // one in between.
  EXPECT_EQ(WrapText(small, "a\r\nb", 0, true).size(), 2u);
}

class ReportPdfTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
};

// The file is read back through the PDF helpers rather than compared byte by byte, so the test
// checks what a reader gets: accented text, document information, page size and barcodes that
// decode.
TEST_F(ReportPdfTest, TextsBarcodesAndInformationReadBack) {
  TestForm form(3);
  const auto file = dir_ / "teste.pdf";
  PdfInfo info{"DANFE - Nota fiscal nº 000.000.007", "Autor do teste", "",
               "Número:000.000.007; Destinatário: João", "Velnor", ""};
  WritePdfFile(form.report().Prepare(), info, file.string());
  const std::string text = test::PdfText(file);
  for (const char* expected : {"DOCUMENTO DE TESTE — AÇÃO", "FOLHA 1", "Linha dois com acentuação: é, ã, ç.",
                               "DESCRIÇÃO DO PRODUTO", "Item 3", "FIM DOS ITENS", "Rodapé do teste"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_EQ(test::PdfInfoField(file, "Title"), info.title);
  EXPECT_EQ(test::PdfInfoField(file, "Author"), info.author);
  EXPECT_EQ(test::PdfInfoField(file, "Keywords"), info.keywords);
  EXPECT_EQ(test::PdfInfoField(file, "Creator"), info.creator);
  EXPECT_NE(test::PdfInfoField(file, "Page size").find("(A4)"), std::string::npos);
  const std::string codes = test::DecodeBarcodes(file);
  // The line feed at the end of each expected code makes the match cover the whole content, so a
  // code with extra characters after it would not pass.
  EXPECT_NE(codes.find(std::string("CODE-128:") + test::kTestKey + "\n"), std::string::npos) << codes;
  EXPECT_NE(codes.find(std::string("QR-Code:") + test::kTestUrl + "\n"), std::string::npos) << codes;
  EXPECT_NE(codes.find("QR-Code:https://example.com/consulta?chave=1\n"), std::string::npos) << codes;
}

TEST_F(ReportPdfTest, StreamHoldsTheSameDocument) {
  TestForm form(1);
  std::ostringstream out;
  PdfInfo info;
  info.title = "Título";
  WritePdf(form.report().Prepare(), info, out);
  // A PDF starts with this mark; finding it at offset 0 shows that nothing else was written to the
  // stream first.
  EXPECT_EQ(out.str().substr(0, 5), "%PDF-");
  test::WriteBytes(dir_ / "s.pdf", out.str());
  EXPECT_NE(test::PdfText(dir_ / "s.pdf").find("Item 1"), std::string::npos);
}

TEST_F(ReportPdfTest, ChainedJobNumbersEachDocument) {
  TestForm a(100), b(1), c(100);
  const auto file = dir_ / "tres.pdf";
  WritePdfFile(PrepareJob({&a.report(), &b.report(), &c.report()}), {}, file.string());
  const std::string text = test::PdfText(file);
  const int n = static_cast<int>(a.report().Prepare().size());
  std::string numbers;
  // Gathers what follows each "FOLHA " up to the end of its line; the step of 6 is the length of
  // that word with its blank.
  for (std::size_t pos = 0; (pos = text.find("FOLHA ", pos)) != std::string::npos; pos += 6)
    numbers += text.substr(pos + 6, text.find('\n', pos) - pos - 6) + ",";
  std::string expected;
  for (int i = 1; i <= n; ++i) expected += std::to_string(i) + "/" + std::to_string(n) + ",";
  expected += "1/1,";
  for (int i = 1; i <= n; ++i) expected += std::to_string(i) + "/" + std::to_string(n) + ",";
  // The page number and the "/n" after it are separate controls, so the extracted text may have a
  // blank between them. Removing blanks makes "1 /3" and "1/3" equal.
  numbers.erase(std::remove(numbers.begin(), numbers.end(), ' '), numbers.end());
  EXPECT_EQ(numbers, expected);
}

TEST_F(ReportPdfTest, UnwritableFolderWritesNothing) {
  TestForm form(1);
  std::filesystem::permissions(dir_.path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // The effective access is asked for because a user who may write regardless of the mode would
  // not get the error, and the first half would then fail for no reason in the code.
  const bool enforced = ::access(dir_.path().c_str(), W_OK) != 0;  // root ignores permissions
  if (enforced) {
    EXPECT_THROW(WritePdfFile(form.report().Prepare(), {}, (dir_ / "x.pdf").string()), EReportError);
    EXPECT_TRUE(test::FileNames(dir_.path()).empty());
  }
  // Write permission is given back before the second half, so that the error there comes from the
  // missing subfolder and not from the mode.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  try {
    WritePdfFile(form.report().Prepare(), {}, (dir_ / "falta" / "x.pdf").string());
    FAIL();
  } catch (const EReportError& e) {
    // rfind with position 0 matches just at the start, so this checks the prefix and leaves the
    // rest of the message free to vary.
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao gerar PDF. ", 0), 0u) << e.what();
  }
  // A failed write must leave nothing behind: neither the missing folder created on the way nor a
  // partial file.
  EXPECT_TRUE(test::FileNames(dir_.path()).empty());
}

TEST(ReportOutputTest, UnknownPrinterIsRefusedAndPreviewReturnsWithoutDisplay) {
  TestForm form(1);
  const auto pages = form.report().Prepare();
  try {
    PrintOptions options;
    options.printer = "Nao Existe 42";
    PrintPages(pages, options);
    FAIL();
  } catch (const EReportError& e) {
    EXPECT_STREQ(e.what(), "Impressora não encontrada: Nao Existe 42");
  }
  // Standard error is captured only around the preview, whose message with the page count is what
  // shows that it handled the pages and returned.
  testing::internal::CaptureStderr();
  PreviewPages(pages, "DANFe", {});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("1 página(s)"), std::string::npos);
}

}  // namespace
}  // namespace velnor::report
