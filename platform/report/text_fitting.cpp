// A text that does not fit takes a smaller font, never cut inside a word nor
// drawn over the box's border. What does not fit at the smallest size is
// wrapped whole (a memo of a band printed on every page goes on in its box on
// the next page, the engine carries it), or, where the box cannot grow, cut
// after the lines it holds.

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

constexpr double kSmallest = kSmallestFontSize;
constexpr double kTolerance = 0.01;  // design pixels

// The next size to try: a drawn pixel smaller, the smallest size at last.
double Smaller(const FontSpec& font) {
  static const int smallest = DrawnPixelSize(FontSpec{"", kSmallest});
  const int pixels = DrawnPixelSize(font) - 1;
  return pixels <= smallest ? kSmallest : pixels * 72.0 / kDesignDpi;
}

// Whether a smaller size would be drawn smaller.
bool CanShrink(const FontSpec& font) {
  static const int smallest = DrawnPixelSize(FontSpec{"", kSmallest});
  return font.size > kSmallest && DrawnPixelSize(font) > smallest;
}

// The room a text's lines run in: along the box, or along its height when
// the text is turned across it.
struct Room {
  double width, height;
};

Room RoomOf(const Control& c) {
  if (c.angle != 0 && LaidAcross(c.angle)) return {c.height, c.width};
  return {c.width, c.height};
}

QString OneLine(const std::string& text) {
  QString one = QString::fromStdString(text);
  if (text.find_first_of("\r\n") != std::string::npos)
    one.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QChar('\n'), QChar(' '));
  return one;
}

bool FitsOnOneLine(const FontSpec& font, const QString& text, double width) {
  return TextWidth(font, text) <= width + kTolerance;
}

// How many lines a box of `height` holds (the blank under the last one may
// fall outside it), none when not even one.
std::size_t LinesHeld(const FontSpec& font, double height) {
  const double lineHeight = std::max(LineHeight(font), kTolerance);
  return static_cast<std::size_t>(std::max(0.0, std::floor((height + Leading(font) + kTolerance) / lineHeight)));
}

// Whether the text wrapped at blanks fits the room: every word within the
// width, every line within the height.
bool FitsWrapped(const FontSpec& font, const QString& text, Room room) {
  // Wrapping gives one line at least, so a box with room for one line only
  // holds no paragraph wider than it: such a paragraph takes two lines or more,
  // or is one word too wide (unless blanks end it, as the wrapping drops them).
  const std::size_t held = LinesHeld(font, room.height);
  if (held == 0) return false;
  if (held == 1 && !text.contains(QChar('\n')) && !text.contains(QChar('\r')) && !text.endsWith(QChar(' ')) &&
      !FitsOnOneLine(font, text, room.width))
    return false;
  if (WidestWordWidth(font, text) > room.width + kTolerance) return false;
  return WrapText(font, text, room.width, true).size() <= held;
}

// What fitting made of a label or memo: its font size, whether a label
// wraps, whether the text fits its box at that size.
struct Fitting {
  double size;
  bool wrapped;
  bool fits;
};

// A label stands on one line at the largest size that holds it, down to the
// smallest; else it wraps at the largest size whose lines its box holds, or at
// the smallest, wrapped whole, when none does.
Fitting FitLabel(FontSpec font, const std::string& text, Room room) {
  const QString line = OneLine(text);
  const double designed = font.size;
  for (;; font.size = Smaller(font)) {
    if (FitsOnOneLine(font, line, room.width)) return {font.size, false, true};
    if (!CanShrink(font)) break;
  }
  const QString whole = QString::fromStdString(text);
  for (font.size = designed;; font.size = Smaller(font)) {
    if (FitsWrapped(font, whole, room)) return {font.size, true, true};
    if (!CanShrink(font)) return {font.size, true, false};
  }
}

Fitting FitMemo(FontSpec font, const std::string& text, Room room) {
  const QString whole = QString::fromStdString(text);
  for (;; font.size = Smaller(font)) {
    if (FitsWrapped(font, whole, room)) return {font.size, false, true};
    if (!CanShrink(font)) return {font.size, false, false};
  }
}

// A label or memo of the same kind, room, font and text fits the same way:
// pages repeat the same captions and values, note after note, and measuring
// them is most of the fitting's cost. The key holds everything the fitting
// reads.
class FittingCache {
 public:
  // Written over `key`, whose room serves call after call.
  static void WriteKey(const Control& c, Room room, std::string& key) {
    struct {
      double numbers[3];
      char kind, flags;
    } head{{room.width, room.height, c.font.size},
           static_cast<char>(c.kind),
           static_cast<char>(c.font.bold | c.font.italic << 1)};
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

// Fits a fittable control to its room and says whether its text fits there.
bool FitToRoom(Control& c) {
  const Room room = RoomOf(c);
  // A label that stands on one line as designed costs one measure.
  if (c.kind == ControlKind::Label && FitsOnOneLine(c.font, OneLine(c.text), room.width)) return true;
  thread_local std::string key;
  FittingCache::WriteKey(c, room, key);
  Fitting fitting{};
  if (!Fittings().Find(key, fitting)) {
    fitting = c.kind == ControlKind::Label ? FitLabel(c.font, c.text, room) : FitMemo(c.font, c.text, room);
    Fittings().Keep(key, fitting);
  }
  c.font.size = fitting.size;
  if (fitting.wrapped) {
    c.kind = ControlKind::Memo;
    c.wordWrap = true;
  }
  return fitting.fits;
}

// Keeps in the control, at its font, the lines its room holds (one at
// least) and gives the rest of its text; a control of `kind` that keeps one
// line is of that kind again.
std::string KeepTheLinesThatFit(Control& c, ControlKind kind) {
  const Room room = RoomOf(c);
  QString text = QString::fromStdString(c.text);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\r'), QChar('\n'));
  const auto lines = WrapText(c.font, text, room.width, true);
  const std::size_t held = std::max<std::size_t>(1, LinesHeld(c.font, room.height));
  if (lines.size() <= held) return {};
  // The lines are the text's own, less the blanks and line ends they were
  // broken at: the rest starts after the last line kept.
  qsizetype at = 0;
  QString kept;
  QString last;
  for (std::size_t i = 0; i < held; ++i) {
    at = std::max(at, text.indexOf(lines[i], at)) + lines[i].size();
    if (i > 0) kept += QChar('\n');
    kept += last = lines[i];
  }
  // A word longer than any line is not left whole to the rest: the last line
  // kept takes as much of it as it holds.
  qsizetype next = at;
  while (next < text.size() && text[next] == QChar(' ')) ++next;
  qsizetype end = next;
  while (end < text.size() && text[end] != QChar(' ') && text[end] != QChar('\n')) ++end;
  if (end > next && TextWidth(c.font, text.mid(next, end - next)) > room.width + kTolerance) {
    qsizetype good = 0, bad = end - next + 1;
    while (bad - good > 1) {
      const qsizetype mid = good + (bad - good) / 2;
      (TextWidth(c.font, last + text.mid(at, next - at + mid)) <= room.width + kTolerance ? good : bad) = mid;
    }
    good = CharacterStart(text, next + good) - next;
    if (good > 0) {
      kept += text.mid(at, next - at + good);
      at = next + good;
    }
  }
  while (at < text.size() && (text[at] == QChar(' ') || text[at] == QChar('\n'))) ++at;
  c.text = kept.toStdString();
  c.kind = held > 1 ? ControlKind::Memo : kind;
  return text.mid(at).toStdString();
}

}  // namespace

bool TextToFit(const Control& c) {
  if (!IsTextKind(c.kind) || c.kind == ControlKind::SystemInfo) return false;
  if (!c.visible || c.autoSize || c.width <= 0 || c.text.empty()) return false;
  return c.kind == ControlKind::Label || c.wordWrap;  // a memo's own lines are the designer's
}

bool FitsAsItIs(const Control& c) {
  const Room room = RoomOf(c);
  if (c.kind == ControlKind::Label) return FitsOnOneLine(c.font, OneLine(c.text), room.width);
  // A memo that fits as it is fits so again: its fitting keeps it as it is.
  thread_local std::string key;
  FittingCache::WriteKey(c, room, key);
  Fitting fitting{};
  if (Fittings().Find(key, fitting)) return fitting.fits && fitting.size == c.font.size;
  if (!FitsWrapped(c.font, QString::fromStdString(c.text), room)) return false;
  Fittings().Keep(key, {c.font.size, false, true});
  return true;
}

bool LaidAcross(double angle) { return std::abs(std::remainder(angle, 180.0)) > 45; }

void RaiseToSmallestFont(Control& c) {
  if (IsTextKind(c.kind)) c.font.size = std::max(c.font.size, kSmallest);
}

void ShrinkThenWrap(Control& c) {
  RaiseToSmallestFont(c);
  if (!TextToFit(c)) return;
  const ControlKind kind = c.kind;
  const bool fits = FitToRoom(c);
  if (kind == ControlKind::Memo) c.carryOver = !fits;
}

std::string ShrinkWrapThenCut(Control& c) {
  RaiseToSmallestFont(c);
  const ControlKind kind = c.kind;
  if (!TextToFit(c) || FitToRoom(c)) return {};
  return KeepTheLinesThatFit(c, kind);
}

namespace {

// The size at which no word of the memo is wider than its box: its own unless
// a word is too wide.
double WordFittingSize(const Control& c) {
  if (c.kind != ControlKind::Memo || !c.wordWrap || c.angle != 0 || c.width <= 0 || c.text.empty())
    return c.font.size;
  const QString text = QString::fromStdString(c.text);
  if (!(CanShrink(c.font) && WidestWordWidth(c.font, text) > c.width + kTolerance)) return c.font.size;
  FontSpec font = c.font;
  do {
    font.size = Smaller(font);
  } while (CanShrink(font) && WidestWordWidth(font, text) > c.width + kTolerance);
  return font.size;
}

}  // namespace

FontSpec WordFittingFont(const Control& c) {
  FontSpec font = c.font;
  font.size = WordFittingSize(c);
  return font;
}

void ShrinkWordsToWidth(Control& c) { c.font.size = WordFittingSize(c); }

// No text prints below the smallest size: a text designed smaller takes it,
// fitted to its box. A word wider than its memo takes a smaller font before
// it is broken.
void RaiseAndShrinkWords(std::span<Control> controls) {
  for (Control& c : controls) {
    RaiseAndShrinkWords(c.Children());
    if (c.font.size < kSmallestFontSize && IsTextKind(c.kind)) ShrinkThenWrap(c);
    if (c.visible && c.kind == ControlKind::Memo) ShrinkWordsToWidth(c);
  }
}

void ShrinkThenWrapEach(std::span<Control> controls) {
  for (Control& c : controls) {
    ShrinkThenWrapEach(c.Children());
    ShrinkThenWrap(c);
  }
}

}  // namespace velnor::report
