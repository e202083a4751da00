// What band handlers may change from page to page: footers, the left margin,
// the page's background, and a band told again on its new page.

#include <gtest/gtest.h>

#include "platform/report/report.h"

namespace velnor::report {
namespace {

Band MakeBand(const std::string& name, BandType type, double height) {
  Band b;
  b.name = name;
  b.type = type;
  b.height = height;
  Control c;
  c.Rename("txt" + name);
  c.width = 100;
  c.height = height;
  b.AddControl(c);
  return b;
}

const Control* Find(const PreparedPage& page, const std::string& name) {
  for (const Control& c : page.controls)
    if (c.Name() == name) return &c;
  return nullptr;
}

// A header, 40 rows of 30 px and a 400 px footer that only page 1 shows.
Report MakeReport() {
  ReportLayout layout;
  layout.page.marginLeftMm = 10;
  layout.SetBands({MakeBand("Cabecalho", BandType::Header, 50), MakeBand("Linha", BandType::Detail, 30),
                  MakeBand("Rodape", BandType::Footer, 400)});
  Control fundo;
  fundo.Rename("Fundo");
  fundo.width = fundo.height = 10;
  layout.SetBackground({fundo});
  return Report(layout);
}

TEST(PageHandlers, FooterHiddenFromPageTwoFreesItsSpaceAndMarginMoves) {
  Report report = MakeReport();
  std::vector<int> paginas;
  report.SetDataRecord("", [](int recNo) { return recNo <= 40; });
  report.SetBeforePrint("Cabecalho", [&](Band&, bool&) {
    paginas.push_back(report.PageNumber());
    if (report.PageNumber() > 1) report.FindBand("Rodape")->visible = false;
  });
  report.SetBeforePrint("Rodape", [&](Band&, bool&) { report.Layout().page.marginLeftMm = 0; });
  auto pages = report.Prepare();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(paginas, (std::vector<int>{1, 2}));
  EXPECT_EQ(report.PageNumber(), 0);
  auto linhas = [](const PreparedPage& p) {
    return std::count_if(p.controls.begin(), p.controls.end(), [](const Control& c) { return c.Name() == "txtLinha"; });
  };
  // Page 1 keeps 400 px for its footer; page 2 uses them for rows.
  EXPECT_EQ(linhas(pages[0]) + linhas(pages[1]), 40);
  EXPECT_GT(linhas(pages[1]), 0);
  EXPECT_NE(Find(pages[0], "txtRodape"), nullptr);
  EXPECT_EQ(Find(pages[1], "txtRodape"), nullptr);
  EXPECT_NEAR(Find(pages[0], "txtLinha")->left, MmToPixels(10), 1e-9);
  EXPECT_NEAR(Find(pages[1], "txtLinha")->left, 0, 1e-9);
  // The background is on every page, under the bands.
  for (const PreparedPage& p : pages) EXPECT_EQ(p.controls.front().Name(), "Fundo");
}

TEST(PageHandlers, BandToldAgainWhenItMovesToANewPage) {
  Report report = MakeReport();
  report.SetDataRecord("", [](int recNo) { return recNo <= 40; });
  report.FindBand("Linha")->refreshAfterBreak = true;
  std::vector<int> vezes;
  report.SetBeforePrint("Linha", [&](Band& band, bool&) {
    vezes.push_back(report.PageNumber());
    band.Controls()[0].text = "p" + std::to_string(report.PageNumber());
  });
  auto pages = report.Prepare();
  ASSERT_EQ(pages.size(), 2u);
  // One row was told on page 1, then again on page 2 where it printed.
  EXPECT_EQ(vezes.size(), 41u);
  EXPECT_EQ(Find(pages[1], "txtLinha")->text, "p2");
}

}  // namespace
}  // namespace velnor::report
