// A text that does not fit takes a smaller font, never cut inside a word nor
// drawn over the box's border. What does not fit at the smallest size is
// wrapped whole: a memo of a band printed on every page goes on in its box on
// the next page (the engine carries it).

#include "platform/report/text_fitting.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/report/fonts.h"

namespace velnor::report {
namespace {

constexpr double kStep = 0.5;     // points
constexpr double kSmallest = kSmallestFontSize;
constexpr double kTolerance = 0.01;  // design pixels

QString OneLine(const std::string& text) {
  QString one = QString::fromStdString(text);
  one.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QChar('\n'), QChar(' '));
  return one;
}

bool FitsOnOneLine(const FontSpec& font, const QString& text, double width) {
  return TextWidth(font, text) <= width + kTolerance;
}

// Whether the text wrapped at blanks fits the box: every word within the width,
// every line within the height.
bool FitsWrapped(const FontSpec& font, const QString& text, const Control& box) {
  // Wrapping gives one line at least, so a box with room for one line only
  // holds no paragraph wider than it: such a paragraph takes two lines or more,
  // or is one word too wide (unless blanks end it, as the wrapping drops them).
  const double lineHeight = LineHeight(font);
  if (lineHeight > box.height + kTolerance) return false;
  if (2 * lineHeight > box.height + kTolerance && !text.contains(QChar('\n')) && !text.contains(QChar('\r')) &&
      !text.endsWith(QChar(' ')) && !FitsOnOneLine(font, text, box.width))
    return false;
  if (WidestWordWidth(font, text) > box.width + kTolerance) return false;
  const auto lines = WrapText(font, text, box.width, true);
  return static_cast<double>(lines.size()) * lineHeight <= box.height + kTolerance;
}

void FitLabel(Control& c) {
  const QString line = OneLine(c.text);
  if (FitsOnOneLine(c.font, line, c.width)) return;
  const QString text = QString::fromStdString(c.text);
  FontSpec font = c.font;
  for (;; font.size = std::max(kSmallest, font.size - kStep)) {
    if (FitsOnOneLine(font, line, c.width)) break;
    // At the smallest size a text still too wide is wrapped rather than cut.
    if (FitsWrapped(font, text, c) || font.size <= kSmallest) {
      c.kind = ControlKind::Memo;
      c.wordWrap = true;
      break;
    }
  }
  c.font.size = font.size;
}

void FitMemo(Control& c) {
  if (!c.wordWrap) return;  // its lines are the designer's
  const QString text = QString::fromStdString(c.text);
  FontSpec font = c.font;
  bool fits = FitsWrapped(font, text, c);
  while (!fits && font.size > kSmallest) {
    font.size = std::max(kSmallest, font.size - kStep);
    fits = FitsWrapped(font, text, c);
  }
  c.font.size = font.size;
  c.carryOver = !fits;
}

// What fitting made of a label or memo: its font size, whether a label became
// a wrapped memo, whether a memo carries over.
struct Fitting {
  double size;
  bool wrapped;
  bool carryOver;
};

// A label or memo of the same kind, box, font and text fits the same way:
// pages repeat the same captions and values, note after note, and measuring
// them is most of the fitting's cost. The key holds everything the fitting
// reads.
class FittingCache {
 public:
  // Written over `key`, whose room serves call after call.
  static void WriteKey(const Control& c, std::string& key) {
    struct {
      double numbers[3];
      char kind, flags;
    } head{{c.width, c.height, c.font.size},
           static_cast<char>(c.kind),
           static_cast<char>(c.wordWrap | c.font.bold << 1 | c.font.italic << 2)};
    key.assign(reinterpret_cast<const char*>(&head), sizeof head.numbers + 2);
    key.append(c.font.name.c_str(), c.font.name.size() + 1);
    key.append(c.text);
  }

  bool Find(const std::string& key, Fitting& fitting) {
    std::lock_guard lock(mutex_);
    const auto found = fittings_.find(key);
    if (found == fittings_.end()) return false;
    fitting = found->second;
    return true;
  }

  void Keep(const std::string& key, const Fitting& fitting) {
    constexpr std::size_t kMostFittings = 1 << 14;
    std::lock_guard lock(mutex_);
    if (fittings_.size() >= kMostFittings) fittings_.clear();
    fittings_.emplace(key, fitting);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, Fitting> fittings_;
};

FittingCache& Fittings() {
  static FittingCache cache;
  return cache;
}

}  // namespace

void RaiseToSmallestFont(Control& c) {
  if (IsTextKind(c.kind)) c.font.size = std::max(c.font.size, kSmallest);
}

void FitTextToBox(Control& c) {
  RaiseToSmallestFont(c);
  if (c.kind == ControlKind::SystemInfo) return;
  if (!IsTextKind(c.kind) || !c.visible || c.autoSize || c.angle != 0 || c.width <= 0 || c.text.empty()) return;
  if (c.kind == ControlKind::Memo && !c.wordWrap) return;  // its lines are the designer's
  thread_local std::string buffer;
  std::string& key = buffer;
  FittingCache::WriteKey(c, key);
  Fitting fitting{};
  if (!Fittings().Find(key, fitting)) {
    Control fitted;  // what the key holds, and nothing else
    fitted.kind = c.kind;
    fitted.width = c.width;
    fitted.height = c.height;
    fitted.wordWrap = c.wordWrap;
    fitted.font = c.font;
    fitted.text = c.text;
    if (c.kind == ControlKind::Label) {
      FitLabel(fitted);
    } else {
      FitMemo(fitted);
    }
    fitting = {fitted.font.size, fitted.kind != c.kind, fitted.carryOver};
    Fittings().Keep(key, fitting);
  }
  c.font.size = fitting.size;
  if (c.kind == ControlKind::Label) {
    if (fitting.wrapped) {
      c.kind = ControlKind::Memo;
      c.wordWrap = true;
    }
  } else {
    c.carryOver = fitting.carryOver;
  }
}

namespace {

// The size at which no word of the memo is wider than its box: its own unless
// a word is too wide.
double WordFittingSize(const Control& c) {
  if (c.kind != ControlKind::Memo || !c.wordWrap || c.angle != 0 || c.width <= 0 || c.text.empty())
    return c.font.size;
  const QString text = QString::fromStdString(c.text);
  if (!(c.font.size > kSmallest && WidestWordWidth(c.font, text) > c.width + kTolerance)) return c.font.size;
  FontSpec font = c.font;
  do {
    font.size = std::max(kSmallest, font.size - kStep);
  } while (font.size > kSmallest && WidestWordWidth(font, text) > c.width + kTolerance);
  return font.size;
}

}  // namespace

FontSpec WordFittingFont(const Control& c) {
  FontSpec font = c.font;
  font.size = WordFittingSize(c);
  return font;
}

void FitWordsToWidth(Control& c) { c.font.size = WordFittingSize(c); }

void FitTextsToBoxes(std::vector<Control>& controls) {
  for (Control& c : controls) {
    FitTextsToBoxes(c.children);
    FitTextToBox(c);
  }
}

}  // namespace velnor::report
