// Controls found by name through the report's index, against a plain search
// of the whole layout, as the layout is changed between lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/report.h"

namespace velnor::report {
namespace {

Control* SearchControls(std::vector<Control>& controls, const std::string& name) {
  for (Control& c : controls) {
    if (c.name == name) return &c;
    if (Control* found = SearchControls(c.children, name)) return found;
  }
  return nullptr;
}

Control* SearchBands(std::vector<Band>& bands, const std::string& name) {
  for (Band& band : bands) {
    if (Control* c = SearchControls(band.controls, name)) return c;
    for (SubReport& sub : band.subReports)
      if (Control* c = SearchBands(sub.bands, name)) return c;
  }
  return nullptr;
}

Control* Search(ReportLayout& layout, const std::string& name) {
  if (Control* c = SearchBands(layout.bands, name)) return c;
  return SearchControls(layout.background, name);
}

Control Named(std::string name, std::vector<Control> children = {}) {
  Control c;
  c.name = std::move(name);
  c.children = std::move(children);
  return c;
}

// Bands with panels, a sub-report, a name twice (the first counts), and a
// background.
ReportLayout Design() {
  ReportLayout layout;
  Band header;
  header.name = "cabecalho";
  header.controls = {Named("titulo"), Named("painel", {Named("logo"), Named("caixa", {Named("fundo")})}),
                     Named("repetido")};
  Band items;
  items.name = "itens";
  Band row;
  row.name = "linha";
  row.controls = {Named("codigo"), Named("repetido"), Named("descricao")};
  items.subReports = {SubReport{"sub", {row}}};
  items.controls = {Named("cabecalhoItens")};
  Band footer;
  footer.name = "rodape";
  footer.controls = {Named("total"), Named("")};
  layout.bands = {header, items, footer};
  layout.background = {Named("marca"), Named("titulo")};
  return layout;
}

const std::vector<std::string> kNames = {"titulo",  "painel", "logo",  "caixa",     "fundo",  "repetido",
                                         "codigo",  "descricao", "cabecalhoItens", "total", "",
                                         "marca",   "novo",   "outro", "renomeado", "inexistente"};

// Every name, looked up twice, gives the control the plain search gives.
void ExpectAsSearched(Report& report, const std::string& step) {
  for (int round = 0; round < 2; ++round)
    for (const std::string& name : kNames)
      EXPECT_EQ(report.FindControl(name), Search(report.Layout(), name)) << step << ": \"" << name << "\"";
}

TEST(ControlIndexTest, FindsWhatASearchOfTheChangedLayoutFinds) {
  struct Change {
    const char* what;
    std::function<void(ReportLayout&)> apply;
  };
  const std::vector<Change> changes = {
      {"as designed", [](ReportLayout&) {}},
      {"last band moved first",
       [](ReportLayout& l) {
         Band last = std::move(l.bands.back());
         l.bands.pop_back();
         l.bands.insert(l.bands.begin(), std::move(last));
       }},
      {"control added in a panel", [](ReportLayout& l) { l.bands[1].controls[1].children.push_back(Named("novo")); }},
      {"same name put ahead in its own list",
       [](ReportLayout& l) { l.bands[1].controls.insert(l.bands[1].controls.begin(), Named("total")); }},
      {"control removed",
       [](ReportLayout& l) {
         std::vector<Control>& panel = l.bands[1].controls[2].children;
         panel.erase(panel.begin());
       }},
      {"control renamed where it stands",
       [](ReportLayout& l) { l.bands[2].subReports[0].bands[0].controls[2].name = "renomeado"; }},
      {"sub-report's band copied after it",
       [](ReportLayout& l) {
         std::vector<Band>& rows = l.bands[2].subReports[0].bands;
         rows.push_back(rows[0]);
         rows.back().controls.push_back(Named("outro"));
       }},
      {"band's controls swapped", [](ReportLayout& l) { std::swap(l.bands[2].controls, l.bands[1].controls); }},
      {"another design in its place", [](ReportLayout& l) { l = Design(); }},
      {"a name found in the background only",
       [](ReportLayout& l) { l.bands[0].controls.erase(l.bands[0].controls.begin()); }},
      {"no bands", [](ReportLayout& l) { l.bands.clear(); }},
      {"nothing at all", [](ReportLayout& l) { l = ReportLayout{}; }},
  };
  Report report(Design());
  for (const Change& change : changes) {
    change.apply(report.Layout());
    ExpectAsSearched(report, change.what);
  }
}

// Layouts whose structures must read apart: names that differ past their
// first eight letters or in padding, a name split in two, a child made a sibling.
TEST(ControlIndexTest, StructuresThatDifferReadApart) {
  const auto band = [](std::vector<Control> controls) {
    ReportLayout layout;
    layout.bands.emplace_back().controls = std::move(controls);
    return layout;
  };
  struct Pair {
    const char* what;
    ReportLayout one, other;
  };
  const std::vector<Pair> pairs = {
      {"ninth letter", band({Named("cabecalhoA")}), band({Named("cabecalhoB")})},
      {"last of fifteen", band({Named("cabecalhoItens1")}), band({Named("cabecalhoItens2")})},
      {"zeros after the name", band({Named("ab")}), band({Named(std::string("ab\0\0", 4))})},
      {"a name split in two", band({Named("ab"), Named("c")}), band({Named("a"), Named("bc")})},
      {"child or sibling", band({Named("p", {Named("c")})}), band({Named("p"), Named("c")})},
      {"empty name or none", band({Named("")}), band({})},
  };
  for (const Pair& pair : pairs) EXPECT_NE(StructureOf(pair.one), StructureOf(pair.other)) << pair.what;
  EXPECT_EQ(StructureOf(band({Named("cabecalhoItens")})), StructureOf(band({Named("cabecalhoItens")})));
}

// Controls renamed and reordered after a lookup, as many lookups as make the
// index map the layout in between: the index finds what a search finds,
// also a control given the name of one found before and placed ahead of it.
TEST(ControlIndexTest, RenamedAndReorderedControlsAfterALookup) {
  Report report(Design());
  const auto lookups = [&report] {
    for (int i = 0; i < 5; ++i) report.FindControl("codigo");
  };
  lookups();
  Control* descricao = report.FindControl("descricao");
  ASSERT_NE(descricao, nullptr);

  // The first control of the report takes the name of one found before.
  report.Layout().bands[0].controls[0].name = "descricao";
  EXPECT_EQ(report.FindControl("descricao"), &report.Layout().bands[0].controls[0]);
  EXPECT_EQ(report.FindControl("titulo"), &report.Layout().background[1]);
  lookups();
  EXPECT_EQ(report.FindControl("descricao"), &report.Layout().bands[0].controls[0]);

  // The sub-report's row reversed, one of its controls renamed.
  std::vector<Control>& row = report.Layout().bands[1].subReports[0].bands[0].controls;
  std::reverse(row.begin(), row.end());
  report.Layout().bands[1].subReports[0].bands[0].controls[0].name = "codigo";
  lookups();
  for (const std::string& name : kNames)
    EXPECT_EQ(report.FindControl(name), Search(report.Layout(), name)) << name;
  EXPECT_EQ(report.FindControl("codigo"), &report.Layout().bands[1].subReports[0].bands[0].controls[0]);

  // The bands' order reversed.
  std::reverse(report.Layout().bands.begin(), report.Layout().bands.end());
  lookups();
  ExpectAsSearched(report, "bands reversed");
}

// A band's handler that renames a control of its band: the handlers after it,
// and the lookups after the pages are laid out, find it under its new name.
// Whether the layout's map is up to date when the handler runs, or the layout
// was handed out just before, or a band found by name was given a control.
TEST(ControlIndexTest, AHandlerThatRenamesAControlOfItsBand) {
  const std::vector<std::pair<const char*, std::function<void(Report&)>>> before = {
      {"map up to date", [](Report&) {}},
      {"layout handed out", [](Report& r) { r.Layout(); }},
      {"control added to a band found", [](Report& r) { r.FindBand("cabecalho")->controls.push_back(Named("novo")); }},
  };
  for (const auto& [what, change] : before) {
    Report report(Design());
    for (int i = 0; i < 5; ++i) report.FindControl("descricao");
    change(report);
    report.SetBeforePrint("cabecalho", [](Band& band, bool&) { band.controls[0].name = "descricao"; });
    Control* foundByTheNextBand = nullptr;
    report.SetBeforePrint("itens", [&](Band&, bool&) { foundByTheNextBand = report.FindControl("descricao"); });
    report.Prepare();
    const Control* renamed = &std::as_const(report).Layout().bands[0].controls[0];
    EXPECT_EQ(foundByTheNextBand, renamed) << what;
    EXPECT_EQ(report.FindControl("descricao"), renamed) << what;
  }
}

// A design mapped once, as compiled designs are, and reports made of copies
// of it: each finds its own controls, and a change to one copy leaves the
// others' map as it was.
TEST(ControlIndexTest, CopiesOfAWalkedDesign) {
  ReportLayout design;
  for (int b = 0; b < 20; ++b) {
    Band band;
    for (int c = 0; c < 30; ++c) band.controls.push_back(Named("c" + std::to_string(b) + "_" + std::to_string(c)));
    design.bands.push_back(band);
  }
  design.index.Build(design);
  Report changed(design);
  Report kept(design);
  std::rotate(changed.Layout().bands.begin(), changed.Layout().bands.begin() + 7, changed.Layout().bands.end());
  for (Report* report : {&changed, &kept, &changed, &kept})
    for (int b = 0; b < 20; b += 3)
      for (int c = 0; c < 30; c += 7) {
        const std::string name = "c" + std::to_string(b) + "_" + std::to_string(c);
        EXPECT_EQ(report->FindControl(name), Search(report->Layout(), name)) << name;
        EXPECT_EQ(report->FindControl(name)->name, name);
      }
  EXPECT_EQ(kept.FindControl("c20_0"), nullptr);
  EXPECT_EQ(&kept.ControlNamed("c0_0"), &kept.Layout().bands[0].controls[0]);
  EXPECT_EQ(&changed.ControlNamed("c0_0"), &changed.Layout().bands[13].controls[0]);
}

}  // namespace
}  // namespace velnor::report
