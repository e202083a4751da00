// Text widths are Qt's to the last bit at the size the outputs draw, whether
// summed from a face's advances or measured by Qt, and a width measured before
// is never another text's or another font's.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qt/qt_application.h"
#include "platform/report/fonts.h"

namespace velnor::report {
namespace {

// Qt's own measure of a line, with the metrics every output breaks lines by:
// unhinted outlines at 1000 pixels, no kerning, scaled to the size the font is
// drawn at.
double QtWidth(const FontSpec& style, const QString& text) {
  EnsureQtApplication();
  QFont font(QString::fromStdString(SubstituteFamily(style.name)));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
  font.setKerning(false);
  font.setPixelSize(1000);
  return QFontMetricsF(font).horizontalAdvance(text) * (static_cast<double>(DrawnPixelSize(style)) / 1000);
}

FontSpec Font(const std::string& name, bool bold = false, bool italic = false, double size = 8) {
  FontSpec style;
  style.name = name;
  style.bold = bold;
  style.italic = italic;
  style.size = size;
  return style;
}

QString Characters(char32_t first, char32_t last) {
  QString text;
  for (char32_t c = first; c <= last; ++c) text += QString::fromUcs4(&c, 1);
  return text;
}

TEST(TextWidth, IsQtsWidthForEveryFontAndText) {
  const std::vector<FontSpec> fonts = {Font("Arial"),           Font("Arial", true),
                                       Font("Arial", false, true), Font("Arial", true, true, 7),
                                       Font("Times New Roman"),  Font("Times New Roman", true),
                                       Font("Courier New", false, false, 10), Font("Lucida Console")};
  std::vector<QString> texts = {
      "",
      " ",
      "3526 1211 2223 3300 0181 5500 1000 0010 1010 0001 0106",
      "N.º 000001010   SÉRIE 1",
      "135260000000011  14/12/2026 02:03:15",
      // Pairs a shaper kerns or joins when asked to.
      "AVATAR To Yo LT P. fi fl ffi ff W.A.V.",
      QString::fromUtf8("Comércio de Papéis Exemplo Ltda – “São Paulo” … € • ‘x’ — ç Ç ã õ ª º °"),
      QString::fromUtf8("a\u00A0b"),  // a blank that does not break
      // Characters Qt shapes or takes from another font: a combining accent,
      // a soft hyphen, a tab, Greek, Cyrillic, a mathematical letter, an emoji.
      QString::fromUtf8("e\u0301 ca\u00ADsa a\tb αβγ жук 𝐀 😀"),
      Characters(0x20, 0x7E),
      Characters(0xA0, 0x17F),
  };
  QString everyPlain = Characters(0x20, 0x7E) + Characters(0xA0, 0x17F);
  texts.push_back(everyPlain.repeated(4));  // past the length whose widths are kept
  for (char16_t c = 0x20; c <= 0x17F; ++c) texts.push_back(QString(QChar(c)));
  for (const FontSpec& font : fonts)
    for (const QString& text : texts) {
      // Twice: the second is answered from what the first learned.
      EXPECT_EQ(TextWidth(font, text), QtWidth(font, text)) << font.name << " " << text.toStdString();
      EXPECT_EQ(TextWidth(font, text), QtWidth(font, text)) << font.name << " " << text.toStdString();
    }
}

TEST(TextWidth, AWidthMeasuredBeforeIsNeverAnotherTextsOrFonts) {
  const FontSpec regular = Font("Arial"), bold = Font("Arial", true), times = Font("Times New Roman");
  const FontSpec larger = Font("Arial", false, false, 12);  // drawn at 16 pixels, 8 pt at 11
  const QString one = "000001010", other = "000001011", wide = "mmrrttmm";
  const QString shaped = QString::fromUtf8("e\u0301 1"), shapedOther = QString::fromUtf8("e\u0301 r");
  for (const QString& text : {one, other, wide, shaped, shapedOther})
    for (const FontSpec& font : {regular, bold, times, larger}) TextWidth(font, text);
  EXPECT_NE(TextWidth(regular, one), TextWidth(regular, wide));
  EXPECT_NE(TextWidth(regular, shaped), TextWidth(regular, shapedOther));
  EXPECT_NE(TextWidth(regular, one), TextWidth(bold, wide));
  EXPECT_NE(TextWidth(regular, wide), TextWidth(bold, wide));
  EXPECT_NE(TextWidth(regular, wide), TextWidth(times, wide));
  EXPECT_NE(TextWidth(regular, shapedOther), TextWidth(bold, shapedOther));
  EXPECT_DOUBLE_EQ(TextWidth(larger, wide), 16.0 / 11 * TextWidth(regular, wide));
  for (const QString& text : {one, other, wide, shaped, shapedOther})
    for (const FontSpec& font : {regular, bold, times, larger})
      EXPECT_EQ(TextWidth(font, text), QtWidth(font, text)) << font.name << " " << text.toStdString();
}

// A size is drawn at whole design pixels, and measured so: 8 points (10.67
// pixels) is drawn and measured at 11, 7 points (9.33) at 9, as Qt rounds.
TEST(TextWidth, IsMeasuredAtTheWholePixelsTheFontIsDrawnAt) {
  const QString text = QStringLiteral("NOTA FISCAL ELETRÔNICA");
  const struct {
    double points;
    int pixels;
  } sizes[] = {{8, 11}, {7, 9}, {5, 7}, {5.25, 7}, {8.25, 11}, {6, 8}, {4.5, 6}};
  for (const auto& s : sizes) {
    const FontSpec font = Font("Arial", false, false, s.points);
    EXPECT_EQ(DrawnPixelSize(font), s.pixels) << s.points;
    EXPECT_DOUBLE_EQ(TextWidth(font, text), TextWidth(Font("Arial", false, false, s.pixels * 0.75), text))
        << s.points;
  }
}

TEST(WrappedLines, CountedAsTheWrappingGivesThem) {
  const FontSpec font = Font("Arial");
  const double narrow = TextWidth(font, "Caneta esferográfica") + 1;
  const QString oneLine = QString::fromUtf8("Caneta esferográfica azul nº 1");
  const QString wider = oneLine + " com tampa e clipe de metal";
  const struct {
    QString text;
    double width;
    bool wordWrap;
  } cases[] = {
      {oneLine, 400, true},       {wider, narrow, true},   {wider, narrow, false},
      {wider, 0, true},           {"", narrow, true},      {"\n", narrow, true},
      {"a\r\nb", narrow, true}, {"a\rb", 400, true},    {oneLine + "\n" + wider, narrow, true},
      {QString(60, 'W'), narrow, true},                    {"   ", 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WrappedLineCount(font, c.text, c.width, c.wordWrap), WrapText(font, c.text, c.width, c.wordWrap).size())
        << c.text.toStdString() << " in " << c.width;
}

}  // namespace
}  // namespace velnor::report
