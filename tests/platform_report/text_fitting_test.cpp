// The text fitting decides as if every candidate were wrapped and measured,
// whatever it skips.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/report/fonts.h"
#include "platform/report/text_fitting.h"

namespace velnor::report {
namespace {

constexpr double kTolerance = 0.01;

// Every word within the width and every wrapped line within the height.
bool WrappedFits(const FontSpec& font, const std::string& text, const Control& box) {
  QString words = QString::fromStdString(text);
  words.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
  for (const QString& word : words.split(QChar(' '), Qt::SkipEmptyParts))
    if (TextWidth(font, word) > box.width + kTolerance) return false;
  const auto lines = WrapText(font, QString::fromStdString(text), box.width, true);
  return static_cast<double>(lines.size()) * LineHeight(font) <= box.height + kTolerance;
}

// Sizes from the design's down by half points, each tried in full.
Control FittedInFull(Control c) {
  if (c.kind == ControlKind::Label) {
    QString line = QString::fromStdString(c.text);
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QChar('\n'), QChar(' '));
    for (;; c.font.size = std::max(5.0, c.font.size - 0.5)) {
      if (TextWidth(c.font, line) <= c.width + kTolerance) break;
      if (WrappedFits(c.font, c.text, c) || c.font.size <= 5) {
        c.kind = ControlKind::Memo;
        break;
      }
    }
    return c;
  }
  bool fits = WrappedFits(c.font, c.text, c);
  while (!fits && c.font.size > 5) {
    c.font.size = std::max(5.0, c.font.size - 0.5);
    fits = WrappedFits(c.font, c.text, c);
  }
  c.carryOver = !fits;
  return c;
}

TEST(TextFitting, BoxesOfOneLineOrLessDecideAsIfEveryTextWereWrapped) {
  const FontSpec font{"Arial", 8};
  const double line = LineHeight(font);
  const std::string key = "3526 1211 2223 3300 0181 5500 1000 0010 0315 0607 0806";
  const double keyWidth = TextWidth(font, QString::fromStdString(key));
  const double wordWidth = TextWidth(font, "MMMM");
  const struct {
    ControlKind kind;
    std::string text;
    double width, height;
  } cases[] = {
      {ControlKind::Label, key, keyWidth * 0.8, line * 1.4},           // shrinks to one line
      {ControlKind::Label, key, keyWidth * 0.3, line * 1.4},           // wrapped at the smallest size
      {ControlKind::Label, key, keyWidth * 0.8, line * 2.5},           // wraps at its own size
      {ControlKind::Label, key, keyWidth * 0.8, line * 0.5},           // not even one line
      {ControlKind::Label, "MMMM MMMM   ", wordWidth * 2.4, line},     // the blanks that end it are dropped
      {ControlKind::Label, "MMMM\nMMMM", wordWidth * 1.5, line * 1.4}, // lines of its own
      {ControlKind::Label, "W", TextWidth(font, "W") - 0.005, line},   // one letter a hair too wide
      {ControlKind::Label, "W", TextWidth(font, "W") - 0.5, line},     // one letter too wide
      {ControlKind::Memo, "MMMM MMMM", wordWidth * 1.5, line * 1.2},
      {ControlKind::Memo, "MMMM MMMM", wordWidth * 2.5, line * 1.2},
      {ControlKind::Memo, "W", TextWidth(font, "W") - 0.005, line},
      {ControlKind::Memo, "MMMM MMMM ", wordWidth * 2.1, line},
      {ControlKind::Memo, "MMMM\r\nMMMM", wordWidth * 2.5, line * 1.2},
      {ControlKind::Memo, "MMMM MMMM", wordWidth * 1.2, line * 2.2},
      {ControlKind::Memo, key, keyWidth * 0.2, line * 0.9},
  };
  for (const auto& c : cases) {
    Control control;
    control.kind = c.kind;
    control.text = c.text;
    control.font = font;
    control.width = c.width;
    control.height = c.height;
    const Control expected = FittedInFull(control);
    FitTextToBox(control);
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(control.kind, expected.kind);
    EXPECT_EQ(control.font.size, expected.font.size);
    EXPECT_EQ(control.carryOver, expected.carryOver);
  }
}

}  // namespace
}  // namespace velnor::report
