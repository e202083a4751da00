// Editable layouts whose bands have no names: each band prints its own fields.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/report/layout_json.h"
#include "platform/report/report_output.h"
#include "printing/main_form/editable_printing.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++count;
  return count;
}

TEST(EditableLayoutBands, UnnamedBandsEachPrintTheirOwnFields) {
  // Tall detail bands put the second item on a second page, where the page
  // header shows (a layout with a title prints it from the second page on).
  const char* kLayout = R"({
    "format": "velnor-report", "version": "1.0",
    "bands": [
      {"type": "title", "height": 20, "controls": [
        {"left": 0, "top": 0, "width": 400, "height": 14, "text": "TITULO {NumeroNota}"}]},
      {"type": "header", "height": 20, "controls": [
        {"left": 0, "top": 0, "width": 400, "height": 14, "text": "CABECALHO {EmitRazaoSocial}"}]},
      {"type": "detail", "height": 600, "controls": [
        {"left": 0, "top": 0, "width": 400, "height": 14, "text": "ITEM {Descricao}"}]},
      {"type": "summary", "height": 20, "controls": [
        {"left": 0, "top": 0, "width": 400, "height": 14, "text": "TOTAL {TotValNota:###,##0.00}"}]},
      {"type": "footer", "height": 20, "controls": [
        {"left": 0, "top": 0, "width": 400, "height": 14, "text": "RODAPE SERIE {serie}"}]}
    ]})";
  EditableReport editable;
  editable.SetLayout(report::ReadLayoutJson(kLayout));
  const FieldRow note{{"NumeroNota", "000000026"}, {"EmitRazaoSocial", "EMITENTE LTDA"},
                      {"TotValNota", "1234.5"}, {"serie", "7"}};
  const std::vector<FieldRow> items{{{"Descricao", "PARAFUSO"}}, {{"Descricao", "ARRUELA"}}};
  const auto pages = editable.Prepare(note, items);
  ASSERT_EQ(pages.size(), 2u);

  test::TempDir dir;
  const auto pdf = dir.path() / "bandas.pdf";
  report::WritePdfFile(pages, {}, pdf.string());
  const std::string text = test::PdfText(pdf);
  const std::size_t pageBreak = text.find('\f');
  ASSERT_NE(pageBreak, std::string::npos);
  const std::string first = text.substr(0, pageBreak);
  const std::string second = text.substr(pageBreak + 1);

  struct Case {
    const char* line;
    std::size_t onFirst, onSecond;
  };
  const Case cases[] = {
      {"TITULO 000000026", 1, 0},      {"CABECALHO EMITENTE LTDA", 0, 1}, {"ITEM PARAFUSO", 1, 0},
      {"ITEM ARRUELA", 0, 1},          {"TOTAL 1.234,50", 0, 1},          {"RODAPE SERIE 7", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Occurrences(first, c.line), c.onFirst) << c.line << "\n" << first;
    EXPECT_EQ(Occurrences(second, c.line), c.onSecond) << c.line << "\n" << second;
  }
  // Nothing else printed: every text of the pages is one of the lines above.
  EXPECT_EQ(Occurrences(text, "TITULO") + Occurrences(text, "CABECALHO") + Occurrences(text, "ITEM") +
                Occurrences(text, "TOTAL") + Occurrences(text, "RODAPE"),
            7u)
      << text;
}

TEST(EditableLayoutBands, ItemRowsByColumnWinOverTheNoteOnlyForTheirColumns) {
  const char* kLayout = R"({
    "format": "velnor-report", "version": "1.0",
    "bands": [
      {"type": "detail", "height": 20, "controls": [
        {"left": 0, "top": 0, "width": 400, "height": 14, "text": "{Descricao}|{NumeroNota}|{Qtd:###,##0.00}"}]}
    ]})";
  EditableReport editable;
  editable.SetLayout(report::ReadLayoutJson(kLayout));
  const FieldRow note{{"NumeroNota", "26"}, {"Descricao", "NOTA"}, {"Qtd", "9"}};
  const std::vector<std::string> names{"Descricao", "Qtd"};
  ItemColumns items;
  items.names.assign(names.begin(), names.end());
  items.rows = {{"PARAFUSO", "1.5"}, {"ARRUELA", ""}, {"", "1234.5"}};
  std::vector<std::string> printed;
  for (const report::PreparedPage& page : editable.Prepare(note, items))
    for (const report::Control& c : page.controls) printed.push_back(c.text);
  // An empty value of the item's is its own; a name it lacks is the note's.
  const std::vector<std::string> expected{"PARAFUSO|26|1,50", "ARRUELA|26|", "|26|1.234,50"};
  EXPECT_EQ(printed, expected);
}

}  // namespace
}  // namespace velnor
