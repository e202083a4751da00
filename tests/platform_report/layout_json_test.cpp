#include "platform/report/layout_json.h"

#include <gtest/gtest.h>

#include "tests/platform_report/test_form.h"
#include "tests/support/temp_dir.h"

namespace velnor::report {
namespace {

TEST(LayoutJsonTest, WrittenLayoutReadsBackUnchanged) {
  ReportLayout layout = test::TestFormLayout();
  Control logo;
  logo.kind = ControlKind::Image;
  logo.name = "rliLogo";
  logo.imageBytes = std::string("\x89PNG\r\n\x1a\n\0\xff", 10);
  logo.fit = ImageFit::Proportional;
  Control panel;
  panel.kind = ControlKind::Panel;
  panel.name = "rlpEmitente";
  panel.borders = kBorderLeft | kBorderBottom;
  panel.children = {logo};
  layout.bands[1].controls.push_back(panel);
  Control mark;
  mark.name = "lblMarca";
  mark.angle = 20;
  mark.shiftRelativeTo = "rlpEmitente";
  layout.bands[1].controls.push_back(mark);
  const std::string text = WriteLayoutJson(layout);
  const ReportLayout back = ReadLayoutJson(text);
  EXPECT_EQ(WriteLayoutJson(back), text);
  ASSERT_EQ(back.bands.size(), layout.bands.size());
  EXPECT_EQ(back.bands[2].subReports[0].name, "subItens");
  EXPECT_EQ(back.bands[1].controls.end()[-2].children[0].imageBytes, logo.imageBytes);
  EXPECT_EQ(back.bands[0].controls[0].font.name, "Times New Roman");
  EXPECT_TRUE(back.bands[0].controls[0].font.bold);
  EXPECT_DOUBLE_EQ(back.page.marginRightMm, 5.1);
  EXPECT_DOUBLE_EQ(back.bands[1].controls.back().angle, 20);
  EXPECT_EQ(back.bands[1].controls.back().shiftRelativeTo, "rlpEmitente");

  test::TempDir dir;
  SaveLayoutFile(layout, (dir / "Danfe.rtm").string());
  EXPECT_EQ(WriteLayoutJson(LoadLayoutFile((dir / "Danfe.rtm").string())), text);
}

TEST(LayoutJsonTest, BadTextIsRefusedInPortuguese) {
  struct Case {
    const char* text;
    const char* message;
  };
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
  };
  for (const Case& c : cases) {
    try {
      ReadLayoutJson(c.text);
      ADD_FAILURE() << c.text;
    } catch (const ELayoutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
  EXPECT_THROW(LoadLayoutFile("/nao/existe.rtm"), ELayoutError);
}

}  // namespace
}  // namespace velnor::report
