// Editable layouts: bands without names each print their own fields, and
// texts too long for their boxes are cut or grow their band.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/report/layout_json.h"
#include "platform/report/report_output.h"
#include "printing/main_form/editable_printing.h"
#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/long_texts.h"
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

// Texts longer than their boxes: a title's party name is cut where its room
// ends and its rest goes on in the footer's additional data; an item's
// description wraps in its growing row, and what stands below it moves down.
TEST(EditableLayoutBands, TextsTooLongForTheirBoxesAreCutOrGrowTheirBand) {
  const char* kLayout = R"({
    "format": "velnor-report", "version": "1.0",
    "bands": [
      {"type": "title", "height": 30, "controls": [
        {"left": 0, "top": 0, "width": 120, "height": 10, "text": "{EmitRazaoSocial}"},
        {"left": 0, "top": 10, "width": 120, "height": 10, "text": "ABAIXO DO NOME"}]},
      {"type": "detail", "height": 22, "autoSize": true, "controls": [
        {"left": 0, "top": 0, "width": 120, "height": 10, "text": "{Descricao}"},
        {"left": 0, "top": 11, "width": 120, "height": 10, "text": "ABAIXO DA DESCRICAO"}]},
      {"type": "footer", "height": 100, "controls": [
        {"kind": "memo", "left": 0, "top": 0, "width": 400, "height": 100, "text": "{InfAdic}"}]}
    ]})";
  const std::string name = test::NumberedWords("NOMEE", 60);
  const std::string description = test::NumberedWords("DESCRICAO", 120);
  EditableReport editable;
  editable.SetLayout(report::ReadLayoutJson(kLayout));
  const FieldRow note{{"EmitRazaoSocial", name}, {"InfAdic", "DADOS DA NOTA"}};
  const std::vector<FieldRow> items{{{"Descricao", description}}};
  const auto pages = editable.Prepare(note, items);
  ASSERT_EQ(pages.size(), 1u);
  auto control = [&](const std::string& start) {
    for (const report::Control& c : pages[0].controls)
      if (c.text.starts_with(start)) return c;
    ADD_FAILURE() << start << " not printed";
    return report::Control{};
  };
  const report::Control kept = control("NOMEE01");
  const report::Control below = control("ABAIXO DO NOME");
  EXPECT_GE(kept.font.size, report::kSmallestFontSize);
  EXPECT_LE(report::PrintedHeight(kept), below.top - kept.top + 0.01);
  const std::string additional = control("DADOS DA NOTA").text;
  const auto moved = additional.find("\nNome do emitente: ");
  ASSERT_NE(moved, std::string::npos) << additional;
  // The name's words, each once: those its box holds, then the rest.
  std::string whole = kept.text + " " + additional.substr(moved + 19);
  std::replace(whole.begin(), whole.end(), '\n', ' ');
  EXPECT_EQ(whole, name);

  const report::Control wrapped = control("DESCRICAO01");
  const report::Control moveDown = control("ABAIXO DA DESCRICAO");
  EXPECT_GE(wrapped.font.size, report::kSmallestFontSize);
  EXPECT_GT(wrapped.height, 10);
  EXPECT_GE(moveDown.top, wrapped.top + report::PrintedHeight(wrapped) - 0.01);
  std::string lines = wrapped.text;
  std::replace(lines.begin(), lines.end(), '\n', ' ');
  EXPECT_EQ(lines, description);
}

}  // namespace
}  // namespace velnor
