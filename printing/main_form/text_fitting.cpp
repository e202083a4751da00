// Texts of the editable layouts kept inside their boxes: a label or memo whose
// text does not fit takes a smaller font, on one line or wrapped at blanks,
// never cut inside a word nor drawn over the box's border.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/report/fonts.h"
#include "printing/main_form/editable_printing.h"

namespace velnor {
namespace {

constexpr double kStep = 0.5;     // points
constexpr double kSmallest = 1;   // points
constexpr double kTolerance = 0.01;  // design pixels

QString OneLine(const std::string& text) {
  QString one = QString::fromStdString(text);
  one.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QChar('\n'), QChar(' '));
  return one;
}

bool FitsOnOneLine(const report::FontSpec& font, const QString& text, double width) {
  return report::TextWidth(font, text) <= width + kTolerance;
}

// Whether the text wrapped at blanks fits the box: every word within the width,
// every line within the height.
bool FitsWrapped(const report::FontSpec& font, const QString& text, const report::Control& box) {
  QString words = text;
  words.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' '));
  for (const QString& word : words.split(QChar(' '), Qt::SkipEmptyParts))
    if (!FitsOnOneLine(font, word, box.width)) return false;
  const auto lines = report::WrapText(font, text, box.width, true);
  return static_cast<double>(lines.size()) * report::LineHeight(font) <= box.height + kTolerance;
}

void FitLabel(report::Control& c) {
  const QString line = OneLine(c.text);
  if (FitsOnOneLine(c.font, line, c.width)) return;
  const QString text = QString::fromStdString(c.text);
  report::FontSpec font = c.font;
  for (; font.size > kSmallest; font.size = std::max(kSmallest, font.size - kStep)) {
    if (FitsOnOneLine(font, line, c.width)) break;
    if (FitsWrapped(font, text, c)) {
      c.kind = report::ControlKind::Memo;
      c.wordWrap = true;
      break;
    }
  }
  c.font.size = font.size;
}

void FitMemo(report::Control& c) {
  if (!c.wordWrap) return;  // its lines are the designer's
  const QString text = QString::fromStdString(c.text);
  report::FontSpec font = c.font;
  while (font.size > kSmallest && !FitsWrapped(font, text, c)) font.size = std::max(kSmallest, font.size - kStep);
  c.font.size = font.size;
}

}  // namespace

void FitTextsToBoxes(std::vector<report::Control>& controls) {
  for (report::Control& c : controls) {
    FitTextsToBoxes(c.children);
    const bool text = c.kind == report::ControlKind::Label || c.kind == report::ControlKind::Memo;
    if (!text || !c.visible || c.autoSize || c.angle != 0 || c.width <= 0 || c.text.empty()) continue;
    if (c.kind == report::ControlKind::Label) {
      FitLabel(c);
    } else {
      FitMemo(c);
    }
  }
}

}  // namespace velnor
