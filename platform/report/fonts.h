#pragma once

// Fonts of the layouts on Linux and the one metric every output measures with,
// so that screen, printer and PDF break lines alike.

#include <QFont>
#include <QString>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/paint_font.h"
#include "platform/report/report_model.h"

namespace velnor::report {

// Width in design pixels of one line of text, as it is drawn.
double TextWidth(const FontSpec& spec, const QString& text);
// The largest TextWidth() of the words of a text (those that blanks, line feeds
// and carriage returns separate); 0 without words.
double WidestWordWidth(const FontSpec& spec, const QString& text);
// Height in design pixels of one line (ascent + descent + leading).
double LineHeight(const FontSpec& spec);
double Ascent(const FontSpec& spec);
// The blank of a line below its descent: n lines take n line heights less it.
double Leading(const FontSpec& spec);

// Where the character that unit `at` of the text belongs to starts: a text cut
// there splits no character (one outside the Basic Multilingual Plane takes
// two units).
qsizetype CharacterStart(QStringView text, qsizetype at);

// The lines a memo of `width` shows: its own lines, each broken at blanks (or
// inside a word longer than the width, between two characters) when
// `wordWrap` is on. `widths`, when given, takes the TextWidth() of each line
// the wrapping measured, -1 for the others. `oneLine`: the TextWidth() of a
// text of one line, when measured already.
std::vector<QString> WrapText(const FontSpec& spec, const QString& text, double width, bool wordWrap,
                              std::vector<double>* widths = nullptr, double oneLine = -1);
// How many lines WrapText() gives.
std::size_t WrappedLineCount(const FontSpec& spec, const QString& text, double width, bool wordWrap);

// Keeps, while it lives, every width measured (TextWidth() and
// WidestWordWidth() calls, on any thread), so that a test sees how often a
// text is measured. One at a time.
class WidthCalls {
 public:
  struct Call {
    QString text;
    double size;  // the font's, in points
    bool widestWord;  // a WidestWordWidth() call

    bool operator==(const Call&) const = default;
  };

  WidthCalls();
  ~WidthCalls();
  WidthCalls(const WidthCalls&) = delete;
  WidthCalls& operator=(const WidthCalls&) = delete;

  const std::vector<Call>& Calls() const { return calls_; }
  // For the measuring.
  void Add(Call call) { calls_.push_back(std::move(call)); }

 private:
  std::vector<Call> calls_;
};

}  // namespace velnor::report
