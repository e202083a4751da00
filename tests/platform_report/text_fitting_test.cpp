// The text fitting decides as if every candidate were wrapped and measured,
// whatever it skips: a label on one line at any size before it wraps.

#include <QString>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/report/fonts.h"
#include "platform/report/text_fitting.h"

namespace velnor::report {
namespace {

constexpr double kTolerance = 0.01;

// Every word within the width and every wrapped line within the height (the
// blank under the last line may fall outside it).
bool WrappedFits(const FontSpec& font, const std::string& text, const Control& box) {
  QString words = QString::fromStdString(text);
  words.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
  for (const QString& word : words.split(QChar(' '), Qt::SkipEmptyParts))
    if (TextWidth(font, word) > box.width + kTolerance) return false;
  const auto lines = WrapText(font, QString::fromStdString(text), box.width, true);
  return static_cast<double>(lines.size()) * LineHeight(font) - Leading(font) <= box.height + kTolerance;
}

// The sizes drawn a pixel apart, from the design's down to 5 pt (7 pixels).
double Smaller(const FontSpec& font) {
  const int pixels = DrawnPixelSize(font) - 1;
  return pixels <= 7 ? 5.0 : pixels * 0.75;
}
bool AtSmallest(const FontSpec& font) { return DrawnPixelSize(font) <= 7; }

// Every size tried in full.
Control FittedInFull(Control c) {
  if (c.kind == ControlKind::Label) {
    // One line at any size first, then wrapped.
    QString line = QString::fromStdString(c.text);
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QChar('\n'), QChar(' '));
    const double designed = c.font.size;
    for (;; c.font.size = Smaller(c.font)) {
      if (TextWidth(c.font, line) <= c.width + kTolerance) return c;
      if (AtSmallest(c.font)) break;
    }
    c.kind = ControlKind::Memo;
    for (c.font.size = designed; !WrappedFits(c.font, c.text, c) && !AtSmallest(c.font);)
      c.font.size = Smaller(c.font);
    return c;
  }
  bool fits = WrappedFits(c.font, c.text, c);
  while (!fits && !AtSmallest(c.font)) {
    c.font.size = Smaller(c.font);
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
    ShrinkThenWrap(control);
    SCOPED_TRACE(c.text + " in " + std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(control.kind, expected.kind);
    EXPECT_EQ(control.font.size, expected.font.size);
    EXPECT_EQ(control.carryOver, expected.carryOver);
    // Turned across its box, the text is fitted along its lines as a level one.
    for (const double angle : {90.0, 270.0}) {
      Control turned = expected;
      turned.kind = c.kind;
      turned.font = font;
      turned.carryOver = false;
      turned.angle = angle;
      std::swap(turned.width, turned.height);
      ShrinkThenWrap(turned);
      EXPECT_EQ(turned.kind, expected.kind) << angle;
      EXPECT_EQ(turned.font.size, expected.font.size) << angle;
    }
  }
}

// A word wider than its memo makes the memo's font smaller, down to 5 pt, and
// only a word too wide at 5 pt is broken, where the memo ends; memos whose
// lines are the designer's, and words that fit, keep their font.
TEST(TextFitting, WordWiderThanItsMemoShrinksBeforeItBreaks) {
  const FontSpec font{"Arial", 6};
  const QString code = QStringLiteral("HC1420FR029367");
  FontSpec smallest = font;
  smallest.size = kSmallestFontSize;
  const double atSmallest = TextWidth(smallest, code);
  const struct {
    const char* name;
    double width;
    bool wordWrap;
    bool autoSize;
    double expectedSize;
    std::size_t lines;
  } cases[] = {
      {"fits as designed", TextWidth(font, code) + 1, true, true, 6, 2},
      {"fits at 5 pt", atSmallest + 0.5, true, true, 5, 2},
      {"fits at 5 pt, box of fixed size", atSmallest + 0.5, true, false, 5, 2},
      {"too wide at 5 pt: broken at the edge", atSmallest - 4, true, true, 5, 3},
      {"designer's lines", atSmallest - 4, false, false, 6, 1},
  };
  for (const auto& c : cases) {
    Control memo;
    memo.kind = ControlKind::Memo;
    memo.width = c.width;
    memo.height = 12;
    memo.wordWrap = c.wordWrap;
    memo.autoSize = c.autoSize;
    memo.font = font;
    memo.text = "COD " + code.toStdString();
    ShrinkWordsToWidth(memo);
    // Sizes drawn at the same whole pixels fit alike.
    EXPECT_EQ(DrawnPixelSize(memo.font), DrawnPixelSize({"Arial", c.expectedSize})) << c.name;
    const auto lines = WrapText(memo.font, QString::fromStdString(memo.text), memo.width, memo.wordWrap);
    EXPECT_EQ(lines.size(), c.lines) << c.name;
    if (c.lines == 3) {
      EXPECT_LE(TextWidth(memo.font, lines[1]), memo.width) << c.name;
    }
  }
}

}  // namespace
}  // namespace velnor::report

namespace velnor::report {
namespace {

// The words of a text, blanks and line ends aside.
QStringList Words(const std::string& text) {
  return QString::fromStdString(text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// What does not fit its box at 5 pt is cut after the lines the box holds and
// given back whole: kept and given back, the words are the text's, in order.
TEST(TextFitting, WhatTheBoxCannotHoldAtTheSmallestSizeIsCutAndGivenBack) {
  const FontSpec font{"Arial", 8};
  FontSpec smallest = font;
  smallest.size = kSmallestFontSize;
  const std::string sentence = "UMA FRASE DE PALAVRAS CURTAS QUE SE REPETE";
  std::string longText;
  for (int i = 0; i < 6; ++i) longText += (i ? " " : "") + sentence;
  const double line = LineHeight(smallest);
  const double wide = TextWidth(smallest, QString::fromStdString(sentence));
  const std::string word(300, 'W');
  const struct {
    const char* name;
    ControlKind kind;
    std::string text;
    double width, height, angle;
    std::size_t lines;  // kept; 0: nothing cut
  } cases[] = {
      {"fits", ControlKind::Label, sentence, wide * 2, line, 0, 0},
      {"one line", ControlKind::Label, longText, wide, line * 1.2, 0, 1},
      {"two lines", ControlKind::Label, longText, wide, line * 2.1, 0, 2},
      {"memo of three", ControlKind::Memo, longText, wide, line * 3, 0, 3},
      {"turned across, along its height", ControlKind::Label, longText, line * 1.2, wide, 90, 1},
      {"a word longer than any line", ControlKind::Label, "AB " + word, wide, line, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Control control;
    control.kind = c.kind;
    control.font = font;
    control.text = c.text;
    control.width = c.width;
    control.height = c.height;
    control.angle = c.angle;
    const std::string rest = ShrinkWrapThenCut(control);
    if (c.lines == 0) {
      EXPECT_EQ(rest, "");
      EXPECT_EQ(control.text, c.text);
      continue;
    }
    EXPECT_EQ(control.font.size, kSmallestFontSize);
    EXPECT_EQ(control.kind, c.lines > 1 ? ControlKind::Memo : ControlKind::Label);
    EXPECT_EQ(static_cast<std::size_t>(QString::fromStdString(control.text).count('\n') + 1), c.lines);
    // Every line kept within the room its text runs along.
    const double along = c.angle != 0 ? control.height : control.width;
    for (const QString& l : QString::fromStdString(control.text).split('\n'))
      EXPECT_LE(TextWidth(control.font, l), along + 0.01) << l.toStdString();
    EXPECT_EQ((Words(control.text) + Words(rest)).join(' ').remove(' '), Words(c.text).join(' ').remove(' '));
  }
}

// A character outside the Basic Multilingual Plane (two UTF-16 units) stays
// whole wherever a line or a box ends: in the line it starts or in the next,
// in what a box keeps or in what it gives back.
TEST(TextFitting, NoLineNorCutSplitsACharacter) {
  const FontSpec font{"Arial", 8};
  const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
  QString shortWord, longWord;
  for (int i = 0; i < 12; ++i) shortWord += QStringLiteral("AB") + emoji;
  for (int i = 0; i < 120; ++i) longWord += QStringLiteral("A") + emoji;  // measured by prefixes
  const double em = TextWidth(font, emoji);
  for (const QString& word : {shortWord, longWord}) {
    SCOPED_TRACE(word.size());
    // Widths a little apart, so that every line ends somewhere else.
    for (double width = em * 0.5; width < em * 8; width += em * 0.37) {
      const auto lines = WrapText(font, word, width, true);
      QString joined;
      for (const QString& line : lines) {
        EXPECT_TRUE(QStringView(line).isValidUtf16()) << width;
        joined += line;
      }
      EXPECT_EQ(joined, word) << width;
    }
    const double line = LineHeight({"Arial", kSmallestFontSize});
    for (double width = em * 2; width < em * 6; width += em * 0.37) {
      Control label;
      label.kind = ControlKind::Label;
      label.font = font;
      label.text = "AB " + word.toStdString();
      label.width = width;
      label.height = line * 1.2;
      const std::string rest = ShrinkWrapThenCut(label);
      ASSERT_NE(rest, "");
      EXPECT_EQ((Words(label.text) + Words(rest)).join(QString()), QStringLiteral("AB") + word) << width;
    }
  }
}

}  // namespace
}  // namespace velnor::report
