/*
 * Checks the JSON form of report layouts: writing and reading back, the version written, the
 * expansion of styles, repeats and base layouts, the cache of compiled layouts, and the exact text
 * of each refusal. Round trips compare the text of a second writing with the first, then look at
 * single members, since a member the writer left out would be missing from both texts and go
 * unnoticed.
 */
#include "platform/report/layout_json.h"

#include <gtest/gtest.h>

#include <span>

#include "platform/report/compiled_layouts.h"
#include "tests/platform_report/test_form.h"
#include "tests/support/temp_dir.h"

namespace velnor::report {
namespace {

TEST(LayoutJsonTest, WrittenLayoutReadsBackUnchanged) {
  ReportLayout layout = test::TestFormLayout();
  Control logo;
  logo.kind = ControlKind::Image;
  logo.Rename("rliLogo");
  // The length is given because the bytes hold a NUL: without it the string would end after 8 of
  // its 10 bytes.
  logo.imageBytes = std::string("\x89PNG\r\n\x1a\n\0\xff", 10);
  logo.fit = ImageFit::Proportional;
  Control panel;
  panel.kind = ControlKind::Panel;
  panel.Rename("rlpEmitente");
  panel.borders = kBorderLeft | kBorderBottom;
  // The panel takes a copy of the logo, so the logo has to be complete before this line; the same
  // goes for the panel before AddControl.
  panel.SetChildren({logo});
  layout.Bands()[1].AddControl(panel);
  Control mark;
  mark.Rename("lblMarca");
  mark.angle = 20;
  mark.shiftRelativeTo = "rlpEmitente";
  layout.Bands()[1].AddControl(mark);
  const std::string text = WriteLayoutJson(layout);
  const ReportLayout back = ReadLayoutJson(text);
  EXPECT_EQ(WriteLayoutJson(back), text);
  ASSERT_EQ(back.Bands().size(), layout.Bands().size());
  EXPECT_EQ(back.Bands()[2].SubReports()[0].name, "subItens");
  // The panel is the last control but one, because the mark was added after it. Its child shows
  // that nesting and raw bytes, NUL and 0xFF among them, survive the text.
  EXPECT_EQ(back.Bands()[1].Controls().end()[-2].Children()[0].imageBytes, logo.imageBytes);
  EXPECT_EQ(back.Bands()[0].Controls()[0].font.name, "Times New Roman");
  EXPECT_TRUE(back.Bands()[0].Controls()[0].font.bold);
  EXPECT_DOUBLE_EQ(back.page.marginRightMm, 5.1);
  EXPECT_DOUBLE_EQ(back.Bands()[1].Controls().back().angle, 20);
  EXPECT_EQ(back.Bands()[1].Controls().back().shiftRelativeTo, "rlpEmitente");

  test::TempDir dir;
  // The same layout through a file must give the very text that the in-memory writing gave.
  SaveLayoutFile(layout, (dir / "Danfe.rtm").string());
  EXPECT_EQ(WriteLayoutJson(LoadLayoutFile((dir / "Danfe.rtm").string())), text);
}

TEST(LayoutJsonTest, VersionOneOneWrittenOnlyForWhatOneZeroLacked) {
  ReportLayout layout = test::TestFormLayout();
  // The plain form uses nothing newer than 1.0, so the lower version is written. The members set
  // below raise it to 1.1 together; this part does not tell which of them would do so alone.
  EXPECT_NE(WriteLayoutJson(layout).find("\"version\": \"1.0\""), std::string::npos);
  Control line;
  line.kind = ControlKind::Line;
  line.Rename("rliCorte");
  line.dotted = true;
  layout.SetBackground({line});
  layout.bandWidth = 718;
  Band& stacked = layout.Bands()[0];
  stacked.refreshAfterBreak = true;
  stacked.stack.height = 24;
  // Two columns: the first starts at 4 and has two rows, one with a single entry and one with two;
  // the second starts at 600 and has no rows. An entry is a name with a left and a right value, so
  // "rliUltima" reads back with left -50 and "rliPagina" with right 60. The empty column must come
  // back as a column, not vanish.
  stacked.stack.columns = {{4, 590, {{{"rllTitulo"}}, {{"rliPagina", 0, 60}, {"rliUltima", -50, 0}}}}, {600, 118, {}}};
  const std::string text = WriteLayoutJson(layout);
  EXPECT_NE(text.find("\"version\": \"1.1\""), std::string::npos) << text;
  const ReportLayout back = ReadLayoutJson(text);
  EXPECT_EQ(WriteLayoutJson(back), text);
  ASSERT_EQ(back.Background().size(), 1u);
  EXPECT_TRUE(back.Background()[0].dotted);
  EXPECT_DOUBLE_EQ(back.bandWidth, 718);
  const Stack& stack = back.Bands()[0].stack;
  EXPECT_TRUE(back.Bands()[0].refreshAfterBreak);
  EXPECT_DOUBLE_EQ(stack.height, 24);
  ASSERT_EQ(stack.columns.size(), 2u);
  EXPECT_DOUBLE_EQ(stack.columns[1].left, 600);
  EXPECT_TRUE(stack.columns[1].rows.empty());
  ASSERT_EQ(stack.columns[0].rows.size(), 2u);
  EXPECT_EQ(stack.columns[0].rows[1][1].name, "rliUltima");
  EXPECT_DOUBLE_EQ(stack.columns[0].rows[1][1].left, -50);
  EXPECT_DOUBLE_EQ(stack.columns[0].rows[1][0].right, 60);

  // A role alone is what 1.0 lacked too, and reads back.
  ReportLayout withRole = test::TestFormLayout();
  withRole.Bands()[0].Controls()[0].role = "valor";
  const std::string roleText = WriteLayoutJson(withRole);
  EXPECT_NE(roleText.find("\"version\": \"1.1\""), std::string::npos) << roleText;
  EXPECT_EQ(ReadLayoutJson(roleText).Bands()[0].Controls()[0].role, "valor");
}

// Styles, repeated controls and a layout that starts from another, as the
// fixed forms' designs are written.
TEST(LayoutJsonTest, StylesRepeatsAndExtendsExpandAsTheyRead) {
  const std::string base = R"({"format": "velnor-report", "version": "1.1", "name": "base",
    "page": {"width": 210, "height": 297, "marginTop": 7},
    "font": {"name": "Arial", "size": 9},
    "styles": {"valor": {"kind": "label", "height": 14, "font": {"size": 8, "bold": true}, "tag": 703, "role": "valor"},
               "vertical": {"kind": "line", "width": 1, "direction": "vertical"}},
    "bands": [
      {"name": "cabecalho", "type": "header", "height": 40, "controls": [
        {"name": "rllNome", "style": "valor", "left": 3, "top": 20, "width": 300, "alignment": "center"},
        {"name": "rliDivisor", "style": "vertical", "left": 310, "height": 40},
        {"name": "rllFatNum", "style": "valor", "left": 3, "top": 26, "width": 66, "font": {"size": 6},
         "repeat": {"count": 6, "across": 4, "dx": 185, "dy": 13}}
      ]},
      {"name": "rodape", "type": "footer", "height": 20, "controls": [
        {"name": "rllSistema", "kind": "label", "width": 740, "height": 10, "text": "Sistema"}
      ]}
    ]})";
  const ReportLayout read = ReadLayoutJson(base);
  const std::span<const Control> header = read.Bands()[0].Controls();
  // One name, one divider and six copies of the repeated label make eight.
  ASSERT_EQ(header.size(), 8u);
  const Control& nome = header[0];
  EXPECT_EQ(nome.kind, ControlKind::Label);
  EXPECT_DOUBLE_EQ(nome.height, 14);
  EXPECT_EQ(nome.tag, 703);
  EXPECT_EQ(nome.role, "valor");
  EXPECT_EQ(nome.alignment, Alignment::Center);
  // The font is put together from three places: Arial from the layout's font, size 8 and bold from
  // the style, and nothing from the control itself.
  EXPECT_EQ(nome.font, (FontSpec{"Arial", 8, true}));
  EXPECT_EQ(header[1].direction, LineDirection::Vertical);
  const Control& sixth = header[7];
  EXPECT_EQ(sixth.Name(), "rllFatNum6");
  EXPECT_DOUBLE_EQ(sixth.left, 3 + 185);
  EXPECT_DOUBLE_EQ(sixth.top, 26 + 13);
  EXPECT_EQ(sixth.font, (FontSpec{"Arial", 6, true}));

  // Bands and controls are matched to the base's by name, and members not given here come from
  // there. The style "valor" is replaced as a whole, not merged: it says nothing of bold, so
  // controls using it lose the base style's bold.
  const std::string derived = R"({"format": "velnor-report", "version": "1.1", "extends": "base", "name": "derivado",
    "page": {"width": 297, "height": 210},
    "styles": {"valor": {"kind": "label", "height": 14, "font": {"size": 7}, "tag": 70, "role": "valorPaisagem"}},
    "bands": [
      {"name": "rodape", "height": 30},
      {"name": "cabecalho", "controls": [
        {"name": "rllFatNum", "repeat": {"count": 2, "across": 2, "dx": 193}},
        {"name": "rllNome", "left": 116},
        {"name": "rllNovo", "style": "valor", "width": 50}
      ]}
    ]})";
  // The view returned points into the base string, which must stay alive while the derived layout
  // is read.
  auto resolver = [&](std::string_view name) { return name == "base" ? std::string_view(base) : std::string_view(); };
  const ReportLayout layout = ReadLayoutJson(derived, resolver);
  EXPECT_EQ(layout.name, "derivado");
  EXPECT_DOUBLE_EQ(layout.page.widthMm, 297);
  EXPECT_DOUBLE_EQ(layout.page.marginTopMm, 7) << "the base's page members it does not give";
  ASSERT_EQ(layout.Bands().size(), 2u);
  // Bands follow the derived order, so the footer comes first; its type, not given again, is still
  // the base's.
  EXPECT_EQ(layout.Bands()[0].name, "rodape");
  EXPECT_EQ(layout.Bands()[0].type, BandType::Footer);
  EXPECT_DOUBLE_EQ(layout.Bands()[0].height, 30);
  ASSERT_FALSE(layout.Bands()[0].Controls().empty());
  EXPECT_EQ(layout.Bands()[0].Controls()[0].text, "Sistema") << "a band without controls keeps the base's";
  const std::span<const Control> controls = layout.Bands()[1].Controls();
  // Two copies of "rllFatNum", then "rllNome" and "rllNovo". The divider is not listed, so it is
  // dropped.
  ASSERT_EQ(controls.size(), 4u) << "the derived list is the band's whole list, in its order";
  EXPECT_EQ(controls[1].Name(), "rllFatNum2");
  EXPECT_DOUBLE_EQ(controls[1].left, 3 + 193);
  // Size 6 is the base control's own and wins over the derived style's 7; bold came only from the
  // replaced style.
  EXPECT_EQ(controls[1].font, (FontSpec{"Arial", 6, false})) << "the derived style under the base's own members";
  // Left 116 is the derived control's, top 20 and the centring the base control's, and tag, role
  // and font size come from the derived style.
  const Control& moved = controls[2];
  EXPECT_DOUBLE_EQ(moved.left, 116);
  EXPECT_DOUBLE_EQ(moved.top, 20);
  EXPECT_EQ(moved.alignment, Alignment::Center);
  EXPECT_EQ(moved.tag, 70);
  EXPECT_EQ(moved.role, "valorPaisagem") << "the derived style's role over the base's";
  EXPECT_EQ(moved.font, (FontSpec{"Arial", 7, false}));
  EXPECT_EQ(controls[3].Name(), "rllNovo");
  EXPECT_EQ(controls[3].tag, 70);
}

// A compiled-in layout is read once, and reading holds no lock: what the
// reading calls (a resolver here; font measures, which wait for the process's
// background work, in the program) may ask for compiled-in layouts too.
TEST(LayoutJsonTest, CompiledLayoutsAreReadOnceAndMayBeAskedForWhileOneIsRead) {
  static const std::string base = R"({"format": "velnor-report", "version": "1.1", "name": "base"})";
  static const std::string derived = R"({"format": "velnor-report", "version": "1.1", "extends": "base"})";
  int reads = 0;
  // The resolver asks for another compiled layout in the middle of this read, which would hang if
  // a non-recursive lock were held around it. It also counts its calls, to show how often the
  // derived text is really read.
  const ReportLayout& layout = CompiledLayout(derived, [&](std::string_view name) {
    ++reads;
    EXPECT_EQ(CompiledLayout(base).name, "base");
    return name == "base" ? std::string_view(base) : std::string_view();
  });
  // The derived text gives no name, so the base's is kept.
  EXPECT_EQ(layout.name, "base");
  // Asking again, now without a resolver, must give the same object; the address is compared
  // because an equal second reading would not prove the cache.
  EXPECT_EQ(&CompiledLayout(derived), &layout);
  EXPECT_EQ(reads, 1);
}

TEST(LayoutJsonTest, BadTextIsRefusedInPortuguese) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Version 1.7 passes the version check and fails only at its band type, while 2.0 is refused for
  // its major number. The nested repeats ask for 1000 * 1000 = 1000000 labels, over the limit of
  // 100000. "iVBORw0" has 7 characters, not a multiple of 4.
  const Case cases[] = {
      {"não é json", "Layout de relatório inválido: o texto não é JSON"},
      {"[1]", "Layout de relatório inválido: o texto não é um objeto JSON"},
      {R"({"format":"outro","version":"1.0"})",
       "Layout de relatório inválido: formato \"outro\" (esperado \"velnor-report\")"},
      {R"({"format":"velnor-report","version":"x"})", "Layout de relatório inválido: versão \"x\""},
      {R"({"format":"velnor-report","version":"2.0"})",
       "Layout de relatório na versão 2.0, mais nova que a suportada (1.x). Atualize o programa."},
      {R"({"format":"velnor-report","version":"1.7","bands":[{"type":"rodape"}]})",
       "Layout de relatório inválido: valor \"rodape\" desconhecido em \"type\""},
      {R"({"format":"velnor-report","version":"1.0","bands":[{"height":"alto"}]})",
       "Layout de relatório inválido: tipo errado em \"height\""},
      {R"({"format":"velnor-report","version":"1.0","bands":[{"controls":[{"font":{"size":0}}]}]})",
       "Layout de relatório inválido: tamanho de fonte 0.000000"},
      {R"({"format":"velnor-report","version":"1.0","bands":[{"controls":[{"background":"red"}]}]})",
       "Layout de relatório inválido: cor \"red\" em \"background\" (esperado #RRGGBB)"},
      {R"({"format":"velnor-report","version":"1.1","bands":[{"controls":[{"style":"valor"}]}]})",
       "Layout de relatório inválido: estilo \"valor\" desconhecido"},
      {R"({"format":"velnor-report","version":"1.1","bands":[{"controls":[{"repeat":{"count":3,"across":0}}]}]})",
       "Layout de relatório inválido: repetição inválida no controle \"\""},
      // Repeats inside repeats: 1000 panels of 1000 labels.
      {R"({"format":"velnor-report","version":"1.1","bands":[{"controls":[{"kind":"panel","repeat":{"count":1000},)"
       R"("children":[{"repeat":{"count":1000}}]}]}]})",
       "Layout de relatório inválido: repetições demais: mais de 100000 controles repetidos"},
      {R"({"format":"velnor-report","version":"1.1","extends":"danfe_retrato"})",
       "Layout de relatório inválido: layout base \"danfe_retrato\" desconhecido"},
      {R"({"format":"velnor-report","version":"1.1","bands":[{"stack":{"rows":[["a", 1]]}}]})",
       "Layout de relatório inválido: posição de \"rows\" deve ser um nome ou um objeto"},
      // A picture's bytes: a character outside Base64, a group cut short.
      {R"({"format":"velnor-report","version":"1.0","bands":[{"controls":[{"imageBase64":"iVBO*w=="}]}]})",
       "Layout de relatório inválido: imagem com Base64 inválido"},
      {R"({"format":"velnor-report","version":"1.0","bands":[{"controls":[{"imageBase64":"iVBORw0"}]}]})",
       "Layout de relatório inválido: imagem com Base64 inválido"},
  };
  for (const Case& c : cases) {
    try {
      ReadLayoutJson(c.text);
      // Reached only when the text was accepted. The failure does not end the test, so the
      // remaining cases still run.
      ADD_FAILURE() << c.text;
    } catch (const ELayoutError& e) {
      // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
  // A file that cannot be opened is reported with the same exception type as bad text.
  EXPECT_THROW(LoadLayoutFile("/nao/existe.rtm"), ELayoutError);
}

}  // namespace
}  // namespace velnor::report
