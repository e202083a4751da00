// An editable report works its layout out once and keeps it between prints: a
// layout changed in any way prints as a report that never printed before.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/report/layout_json.h"
#include "platform/tables/mem_table.h"
#include "printing/main_form/editable_printing.h"

namespace velnor {
namespace {

// A caption that fits its box at 8 points in Arial but not in a wider font or
// at a larger size, a field with a mask, a stretching memo and a panel whose
// child names a field.
constexpr const char* kDesign = R"({
  "format": "velnor-report", "version": "1.0",
  "bands": [
    {"type": "title", "height": 60, "controls": [
      {"left": 0, "top": 0, "width": 110, "height": 12, "text": "FILIAL IIII IIII IIII",
       "font": {"name": "Arial", "size": 8}},
      {"left": 180, "top": 0, "width": 80, "height": 12, "text": "{TotValNota:###,##0.00}"},
      {"kind": "panel", "left": 0, "top": 20, "width": 300, "height": 30, "children": [
        {"left": 2, "top": 2, "width": 200, "height": 12, "text": "EMITENTE {EmitRazaoSocial}"}]}]},
    {"type": "detail", "height": 14, "autoSize": true, "controls": [
      {"kind": "memo", "left": 0, "top": 0, "width": 120, "height": 12, "autoSize": true, "text": "{Descricao}"},
      {"left": 130, "top": 0, "width": 60, "height": 12, "text": "UN"}]}
  ]})";

constexpr const char* kOtherDesign = R"({
  "format": "velnor-report", "version": "1.0",
  "bands": [
    {"type": "title", "height": 30, "controls": [
      {"left": 0, "top": 0, "width": 150, "height": 12, "text": "OUTRO MODELO {NumeroNota}"}]},
    {"type": "detail", "height": 14, "controls": [
      {"left": 0, "top": 0, "width": 120, "height": 12, "text": "{Descricao} {Qtd:###0.000}"}]}
  ]})";

void ExpectSamePages(const std::vector<report::PreparedPage>& got, const std::vector<report::PreparedPage>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].controls.size(), want[i].controls.size()) << "page " << i + 1;
    for (std::size_t j = 0; j < got[i].controls.size(); ++j)
      EXPECT_TRUE(got[i].controls[j] == want[i].controls[j])
          << "page " << i + 1 << ", control " << j << ": \"" << got[i].controls[j].text << "\" at "
          << got[i].controls[j].font.size << " pt, expected \"" << want[i].controls[j].text << "\" at "
          << want[i].controls[j].font.size << " pt";
  }
}

TEST(EditableLayoutPlan, AChangedLayoutPrintsAsAReportThatNeverPrinted) {
  const FieldRow note{{"NumeroNota", "26"}, {"TotValNota", "1234.5"}, {"EmitRazaoSocial", "EMITENTE LTDA"}};
  ItemColumns items;
  const std::vector<std::string> names{"Descricao", "Qtd"};
  items.names.assign(names.begin(), names.end());
  items.rows = {{"PARAFUSO SEXTAVADO", "2"}, {"", "1"}};
  using Change = std::function<void(report::ReportLayout&)>;
  auto caption = [](report::ReportLayout& l) -> report::Control& { return l.Bands()[0].Controls()[0]; };
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {
      {"unchanged", [](report::ReportLayout&) {}},
      {"a caption's text", [&](report::ReportLayout& l) { caption(l).text = "FILIAL IIII IIII IIII ÚLTIMA"; }},
      {"a caption's font", [&](report::ReportLayout& l) { caption(l).font.name = "Courier New"; }},
      {"a caption's size", [&](report::ReportLayout& l) { caption(l).font.size = 11; }},
      {"a caption's box", [&](report::ReportLayout& l) { caption(l).width = 90; }},
      {"a caption now with a field", [&](report::ReportLayout& l) { caption(l).text = "TOTAL {NumeroNota}"; }},
      {"a mask", [](report::ReportLayout& l) { l.Bands()[0].Controls()[1].text = "{TotValNota}"; }},
      {"a field inside a panel",
       [](report::ReportLayout& l) { l.Bands()[0].Controls()[2].Children()[0].text = "SÉRIE {NumeroNota}"; }},
      {"a band's control removed", [](report::ReportLayout& l) {
         std::vector<report::Control> controls = l.Bands()[1].TakeControls();
         controls.pop_back();
         l.Bands()[1].SetControls(std::move(controls));
       }},
      {"another design", [](report::ReportLayout& l) { l = report::ReadLayoutJson(kOtherDesign); }},
  };
  // One report prints every case, each change made through the reference
  // its layout gave before the first print.
  EditableReport kept;
  kept.SetLayout(report::ReadLayoutJson(kDesign));
  report::ReportLayout& layout = kept.Layout();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kept.Prepare(note, items);
    c.change(layout);
    EditableReport fresh;
    fresh.SetLayout(layout);
    ExpectSamePages(kept.Prepare(note, items), fresh.Prepare(note, items));
  }
}

TEST(EditableLayoutPlan, EachNoteFitsItsOwnValues) {
  // One report prints notes whose values fit their boxes in different ways, one
  // after the other, back and forth: each prints as on a report of its own.
  const std::string wide(60, 'W');
  const FieldRow notes[] = {
      {{"EmitRazaoSocial", "CURTA"}, {"TotValNota", "1"}},
      {{"EmitRazaoSocial", "RAZAO SOCIAL LONGA " + wide}, {"TotValNota", "123456789.5"}},
      {{"EmitRazaoSocial", "CURTA"}, {"TotValNota", "1"}},
      {{"EmitRazaoSocial", ""}, {"TotValNota", ""}},
      {{"EmitRazaoSocial", "RAZAO SOCIAL LONGA " + wide}, {"TotValNota", "123456789.5"}},
  };
  ItemColumns items;
  const std::vector<std::string> names{"Descricao"};
  items.names.assign(names.begin(), names.end());
  items.rows = {{"CURTA"}, {wide + " " + wide}, {"CURTA"}, {""}, {wide}};
  EditableReport kept;
  kept.SetLayout(report::ReadLayoutJson(kDesign));
  for (std::size_t i = 0; i < std::size(notes); ++i) {
    SCOPED_TRACE(i);
    EditableReport fresh;
    fresh.SetLayout(report::ReadLayoutJson(kDesign));
    ExpectSamePages(kept.Prepare(notes[i], items), fresh.Prepare(notes[i], items));
  }
}

TEST(EditableLayoutPlan, TheFixedCaptionsFitTheirOwnFont) {
  // The same caption in two fonts, one print after the other: each takes the
  // size its own font needs.
  const FieldRow note{{"NumeroNota", "26"}};
  ItemColumns items;
  std::vector<double> sizes;
  EditableReport report;
  report.SetLayout(report::ReadLayoutJson(kDesign));
  for (const char* font : {"Arial", "Courier New", "Arial"}) {
    report.Layout().Bands()[0].Controls()[0].font.name = font;
    sizes.push_back(report.Prepare(note, items).front().controls.front().font.size);
  }
  EXPECT_EQ(sizes[0], 8) << "fits in Arial";
  EXPECT_LT(sizes[1], 8) << "too wide in Courier New";
  EXPECT_EQ(sizes[2], sizes[0]);
}

TEST(EditableLayoutPlan, EachTableGivesTheFieldsItsOwnDefinitionNames) {
  // The fields of the names a print reads, searched plainly.
  auto named = [](MemTable& table, const FieldNames& names) {
    std::vector<int> fields;
    for (const int i : table.FieldsInNameOrder())
      if (std::ranges::find(names, table.Field(i).FieldName()) != names.end()) fields.push_back(i);
    return fields;
  };
  auto definition = [](std::initializer_list<const char*> names) {
    TableDef def;
    for (const char* name : names) def.fields.push_back(StringField(name));
    return def;
  };
  const TableDef notes = definition({"TotValNota", "Outro", "NumeroNota", "EmitRazaoSocial"});
  // Another definition, a name twice, the plan's other names.
  const TableDef items = definition({"Qtd", "Descricao", "Nota", "Descricao", "TotValNota"});
  EditableReport report;
  report.SetLayout(report::ReadLayoutJson(kDesign));
  report.Plan();
  const std::vector<std::string_view> expected{"Descricao", "EmitRazaoSocial", "Nota", "NumeroNota", "TotValNota"};
  EXPECT_EQ(report.ReadNames(), expected);
  // Tables one after the other in the same place, and two at once.
  std::optional<MemTable> table;
  table.emplace(notes);
  EXPECT_EQ(report.ReadFieldsOf(*table), named(*table, report.ReadNames())) << "the notes' table";
  table.reset();
  table.emplace(items);
  EXPECT_EQ(report.ReadFieldsOf(*table), named(*table, report.ReadNames())) << "a new table where it was";
  MemTable other(notes);
  EXPECT_EQ(report.ReadFieldsOf(other), named(other, report.ReadNames())) << "another table beside it";
  EXPECT_EQ(report.ReadFieldsOf(*table), named(*table, report.ReadNames())) << "the items' table again";
  // A layout naming other fields reads them from the same tables.
  report.SetLayout(report::ReadLayoutJson(kOtherDesign));
  report.Plan();
  EXPECT_EQ(report.ReadNames(), (std::vector<std::string_view>{"Descricao", "Nota", "NumeroNota", "Qtd"}));
  EXPECT_EQ(report.ReadFieldsOf(*table), named(*table, report.ReadNames())) << "the items' table, other layout";
  EXPECT_EQ(report.ReadFieldsOf(other), named(other, report.ReadNames())) << "the notes' table, other layout";
}

}  // namespace
}  // namespace velnor
