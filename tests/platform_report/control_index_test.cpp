// Controls found by name through the layout's index, against a plain search
// of the whole layout, as the layout's structure is changed in every way the
// model offers between lookups.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/report.h"

namespace velnor::report {
namespace {

Control* SearchControls(std::span<Control> controls, const std::string& name) {
  for (Control& c : controls) {
    if (c.Name() == name) return &c;
    if (Control* found = SearchControls(c.Children(), name)) return found;
  }
  return nullptr;
}

Control* SearchBands(std::span<Band> bands, const std::string& name) {
  for (Band& band : bands) {
    if (Control* c = SearchControls(band.Controls(), name)) return c;
    for (SubReport& sub : band.SubReports())
      if (Control* c = SearchBands(sub.Bands(), name)) return c;
  }
  return nullptr;
}

Control* Search(ReportLayout& layout, const std::string& name) {
  if (Control* c = SearchBands(layout.Bands(), name)) return c;
  return SearchControls(layout.Background(), name);
}

Band WithControls(std::string name, std::vector<Control> controls) {
  Band band;
  band.name = std::move(name);
  band.SetControls(std::move(controls));
  return band;
}

// Bands with panels, a sub-report, a name twice (the first counts), and a
// background.
ReportLayout Design() {
  ReportLayout layout;
  Band header = WithControls("cabecalho", {Control("titulo"),
                                           Control("painel", {Control("logo"), Control("caixa", {Control("fundo")})}),
                                           Control("repetido")});
  Band items = WithControls("itens", {Control("cabecalhoItens")});
  items.SetSubReports({SubReport("sub", {WithControls("linha", {Control("codigo"), Control("repetido"),
                                                               Control("descricao")})})});
  Band footer = WithControls("rodape", {Control("total"), Control("")});
  layout.SetBands({header, items, footer});
  layout.SetBackground({Control("marca"), Control("titulo")});
  return layout;
}

const std::vector<std::string> kNames = {"titulo", "painel",  "logo",  "caixa", "fundo",     "repetido",
                                         "codigo", "descricao", "cabecalhoItens", "total", "",
                                         "marca",  "novo",    "outro", "renomeado", "inexistente"};

// Every name, and the case's own, gives the control a plain search gives.
void ExpectAsSearched(Report& report, const std::string& step, const std::vector<std::string>& more = {}) {
  std::vector<std::string> names = kNames;
  names.insert(names.end(), more.begin(), more.end());
  for (const std::string& name : names)
    EXPECT_EQ(report.FindControl(name), Search(report.Layout(), name)) << step << ": \"" << name << "\"";
}

Control& Found(Report& report, std::string_view name) { return report.ControlNamed(name); }

// Each way the model offers to rename, move, add or remove a control, taken
// after the index has mapped the layout: the control is found by its new
// name, and its old name finds what a search finds (another control of that
// name, or none).
TEST(ControlIndexTest, EveryWayToChangeTheStructureIsSeenByTheNextLookup) {
  struct Change {
    const char* what;
    std::function<void(Report&)> apply;
    std::string oldName, newName;  // "" when the case moves a control, or adds or takes bands
  };
  const std::vector<Change> changes = {
      {"control found by name renamed", [](Report& r) { Found(r, "descricao").Rename("renomeado"); }, "descricao",
       "renomeado"},
      {"control in a panel renamed", [](Report& r) { Found(r, "fundo").Rename("renomeado"); }, "fundo", "renomeado"},
      {"background control renamed", [](Report& r) { Found(r, "marca").Rename("renomeado"); }, "marca", "renomeado"},
      {"control renamed after the first of its name",
       [](Report& r) { r.Layout().Bands()[0].Controls()[0].Rename("total"); }, "titulo", "total"},
      {"control assigned over by a new one", [](Report& r) { Found(r, "codigo") = Control("novo"); }, "codigo", "novo"},
      {"control assigned over by another of the layout", [](Report& r) { Found(r, "logo") = Found(r, "total"); },
       "logo", "total"},
      {"control moved out of the layout",
       [](Report& r) {
         Control taken = std::move(Found(r, "caixa"));
         EXPECT_EQ(taken.Name(), "caixa");
       },
       "caixa", ""},
      {"controls of a band swapped",
       [](Report& r) {
         std::span<Control> row = r.FindBand("linha")->Controls();
         std::swap(row[0], row[2]);
       },
       "codigo", "descricao"},
      {"control renamed after its band made room for more",
       [](Report& r) {
         r.FindBand("linha")->ReserveControls(100);
         Found(r, "codigo").Rename("renomeado");
       },
       "codigo", "renomeado"},
      {"control moved to its band's end", [](Report& r) { r.FindBand("cabecalho")->MoveControl(0, 2); }, "titulo",
       ""},
      {"control moved to its band's start", [](Report& r) { r.FindBand("linha")->MoveControl(1, 0); }, "repetido",
       ""},
      {"control added to a band found by name", [](Report& r) { r.FindBand("rodape")->AddControl(Control("novo")); },
       "", "novo"},
      {"controls added to a band found by name",
       [](Report& r) {
         const std::vector<Control> more = {Control("novo"), Control("outro")};
         r.FindBand("cabecalho")->AddControls(more);
       },
       "", "outro"},
      {"band's controls set anew",
       [](Report& r) { r.FindBand("cabecalho")->SetControls({Control("novo"), Control("repetido")}); }, "titulo",
       "novo"},
      {"band's controls taken away", [](Report& r) { EXPECT_EQ(r.FindBand("cabecalho")->TakeControls().size(), 3u); },
       "painel", ""},
      {"panel's children set anew", [](Report& r) { Found(r, "painel").SetChildren({Control("novo")}); }, "logo",
       "novo"},
      {"child added to a panel", [](Report& r) { Found(r, "caixa").AddChild(Control("novo")); }, "", "novo"},
      {"sub-report's bands set anew",
       [](Report& r) { r.FindBand("itens")->SubReports()[0].SetBands({WithControls("linha", {Control("novo")})}); },
       "codigo", "novo"},
      {"band's sub-reports set anew", [](Report& r) { r.FindBand("itens")->SetSubReports({}); }, "descricao", ""},
      {"sub-report assigned over",
       [](Report& r) { r.FindBand("itens")->SubReports()[0] = SubReport("sub", {WithControls("", {Control("novo")})}); },
       "codigo", "novo"},
      {"band assigned over", [](Report& r) { *r.FindBand("rodape") = WithControls("rodape", {Control("novo")}); },
       "total", "novo"},
      {"bands swapped", [](Report& r) { std::swap(r.Bands()[0], r.Bands()[2]); }, "", "total"},
      {"band added", [](Report& r) { r.Layout().AddBand(WithControls("nova", {Control("titulo"), Control("novo")})); },
       "", "novo"},
      {"bands put first",
       [](Report& r) { r.Layout().InsertBands(0, {WithControls("nova", {Control("total"), Control("novo")})}); }, "",
       "total"},
      {"band taken away", [](Report& r) { EXPECT_EQ(r.Layout().TakeBand(0).name, "cabecalho"); }, "titulo", ""},
      {"bands set anew", [](Report& r) { r.Layout().SetBands({WithControls("nova", {Control("novo")})}); }, "codigo",
       "novo"},
      {"background set anew", [](Report& r) { r.Layout().SetBackground({Control("novo")}); }, "marca", "novo"},
      {"another layout assigned over", [](Report& r) { r.Layout() = ReportLayout(); }, "titulo", ""},
      {"a copy of another layout assigned over",
       [](Report& r) {
         ReportLayout other;
         other.AddBand(WithControls("nova", {Control("novo")}));
         r.Layout() = other;
       },
       "titulo", "novo"},
  };
  for (const Change& change : changes) {
    Report report(Design());
    ExpectAsSearched(report, std::string(change.what) + ", before");
    change.apply(report);
    ExpectAsSearched(report, change.what);
    if (!change.newName.empty()) {
      ASSERT_NE(report.FindControl(change.newName), nullptr) << change.what;
      EXPECT_EQ(report.FindControl(change.newName)->Name(), change.newName) << change.what;
    }
    if (!change.oldName.empty()) {
      EXPECT_EQ(report.FindControl(change.oldName), Search(report.Layout(), change.oldName)) << change.what;
    }
  }
}

// Several changes in a row, looked up between them: the first control of a
// name keeps being the one found.
TEST(ControlIndexTest, ChangesOneAfterAnother) {
  Report report(Design());
  ExpectAsSearched(report, "as designed");
  report.Layout().Bands()[0].Controls()[0].Rename("descricao");
  EXPECT_EQ(report.FindControl("descricao"), &report.Layout().Bands()[0].Controls()[0]);
  EXPECT_EQ(report.FindControl("titulo"), &report.Layout().Background()[1]);
  std::span<Control> row = report.FindBand("linha")->Controls();
  std::swap(row[0], row[2]);
  row[0].Rename("codigo");
  ExpectAsSearched(report, "row reordered and renamed");
  std::swap(report.Bands()[0], report.Bands()[1]);
  ExpectAsSearched(report, "bands swapped");
  EXPECT_EQ(report.FindControl("codigo"), &report.Bands()[0].SubReports()[0].Bands()[0].Controls()[0]);
}

// What fills a control (its text, visibility, box, font) or puts a control
// of the same name and no children over it changes no structure: the
// layout's count stays, and the index its map. Copies of controls and bands
// stand outside the layout: what they go through counts nothing.
TEST(ControlIndexTest, FillingAndCopiesCountNoChange) {
  const std::vector<std::pair<const char*, std::function<void(Report&)>>> fills = {
      {"text, visibility, box and font",
       [](Report& r) {
         Control& c = Found(r, "codigo");
         c.text = "123";
         c.visible = false;
         c.left = c.width = 10;
         c.font.size = 12;
         r.FindBand("linha")->height = 40;
       }},
      {"the same control put over it", [](Report& r) { Found(r, "total") = Control(Found(r, "total")); }},
      {"a control copied out and renamed",
       [](Report& r) {
         Control copy = Found(r, "total");
         copy.Rename("novo");
         copy.AddChild(Control("outro"));
       }},
      {"a band copied out and changed",
       [](Report& r) {
         Band copy = *r.FindBand("cabecalho");
         copy.AddControl(Control("novo"));
         copy.Controls()[0].Rename("outro");
         copy.MoveControl(0, 1);
       }},
      {"a renamed copy of a control", [](Report& r) { EXPECT_EQ(Found(r, "total").Named("novo").Name(), "novo"); }},
      {"the layout as it is put over itself", [](Report& r) { r.Layout() = std::as_const(r).Layout(); }},
  };
  for (const auto& [what, fill] : fills) {
    Report report(Design());
    ExpectAsSearched(report, what);
    const std::uint64_t before = report.Layout().Changes();
    fill(report);
    EXPECT_EQ(report.Layout().Changes(), before) << what;
    ExpectAsSearched(report, what);
  }
}

// A band's handler that renames a control of its band: the handlers after it,
// and the lookups after the pages are laid out, find it under its new name;
// the same when the handler adds a control.
TEST(ControlIndexTest, AHandlerThatChangesItsBand) {
  const std::vector<std::pair<const char*, Report::BeforePrint>> handlers = {
      {"renames", [](Band& band, bool&) { band.Controls()[0].Rename("descricao"); }},
      {"puts a control in place", [](Band& band, bool&) { band.Controls()[0] = Control("descricao"); }},
      {"adds one first",
       [](Band& band, bool&) {
         std::vector<Control> controls = band.TakeControls();
         controls.insert(controls.begin(), Control("descricao"));
         band.SetControls(std::move(controls));
       }},
  };
  for (const auto& [what, handler] : handlers) {
    Report report(Design());
    ExpectAsSearched(report, what);
    report.SetBeforePrint("cabecalho", handler);
    Control* foundByTheNextBand = nullptr;
    report.SetBeforePrint("itens", [&](Band&, bool&) { foundByTheNextBand = report.FindControl("descricao"); });
    report.Prepare();
    const Control* changed = &std::as_const(report).Layout().Bands()[0].Controls()[0];
    EXPECT_EQ(foundByTheNextBand, changed) << what;
    EXPECT_EQ(report.FindControl("descricao"), changed) << what;
  }
}

// A design mapped once, as compiled designs are, and reports made of copies
// of it: each finds its own controls, and a change to one copy leaves the
// others' map as it was.
TEST(ControlIndexTest, CopiesOfAMappedDesign) {
  ReportLayout design;
  for (int b = 0; b < 20; ++b) {
    std::vector<Control> controls;
    for (int c = 0; c < 30; ++c) controls.emplace_back("c" + std::to_string(b) + "_" + std::to_string(c));
    design.AddBand(WithControls("b" + std::to_string(b), std::move(controls)));
  }
  design.MapNames();
  Report changed(design);
  Report kept(design);
  std::vector<Band> bands(changed.Bands().begin(), changed.Bands().end());
  std::rotate(bands.begin(), bands.begin() + 7, bands.end());
  changed.Layout().SetBands(std::move(bands));
  for (Report* report : {&changed, &kept, &changed, &kept})
    for (int b = 0; b < 20; b += 3)
      for (int c = 0; c < 30; c += 7) {
        const std::string name = "c" + std::to_string(b) + "_" + std::to_string(c);
        EXPECT_EQ(report->FindControl(name), Search(report->Layout(), name)) << name;
        EXPECT_EQ(report->FindControl(name)->Name(), name);
      }
  EXPECT_EQ(kept.FindControl("c20_0"), nullptr);
  EXPECT_EQ(&kept.ControlNamed("c0_0"), &kept.Bands()[0].Controls()[0]);
  EXPECT_EQ(&changed.ControlNamed("c0_0"), &changed.Bands()[13].Controls()[0]);
}

// A copy of a mapped layout without its bands' controls: the layout keeps its
// controls in place, its count and its map; the copy holds only its
// background, and its lookups find what a search of it finds.
TEST(ControlIndexTest, ACopyWithoutBandControls) {
  Report report(Design());
  ExpectAsSearched(report, "before");
  const std::uint64_t before = report.Layout().Changes();
  const Control* titulo = report.FindControl("titulo");
  Report bare(report.Layout().CopyWithoutBandControls());
  EXPECT_EQ(report.Layout().Changes(), before);
  EXPECT_EQ(report.FindControl("titulo"), titulo);
  ExpectAsSearched(report, "after");
  ExpectAsSearched(bare, "the copy");
  EXPECT_EQ(bare.FindControl("titulo"), &bare.Layout().Background()[1]);
  EXPECT_EQ(bare.FindControl("codigo"), nullptr);
  EXPECT_EQ(bare.Layout().Bands().size(), 3u);
  EXPECT_TRUE(bare.Layout().Bands()[1].Controls().empty());
  EXPECT_TRUE(bare.Layout().Bands()[1].SubReports()[0].Bands()[0].Controls().empty());
}

}  // namespace
}  // namespace velnor::report
