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
#include "platform/report/text_layout.h"

namespace velnor::report {
namespace {

constexpr double kSmallest = kSmallestFontSize;
constexpr double kTolerance = 0.01;  // design pixels

// The room a text's lines run in: along the box, or along its height when
// the text is turned across it.
struct Room {
  double width, height;
};

Room RoomOf(const Control& c) { return {RunWidth(c), c.angle != 0 && LaidAcross(c.angle) ? c.width : c.height}; }

// How many lines a box of `height` holds (the blank under the last one may
// fall outside it), none when not even one.
std::size_t LinesHeld(const FontSpec& font, double height) {
  const double lineHeight = std::max(LineHeight(font), kTolerance);
  return static_cast<std::size_t>(std::max(0.0, std::floor((height + Leading(font) + kTolerance) / lineHeight)));
}

// What trying a size found: the lines, once wrapped (none when it got no
// further), and the text's width on one line, where measured (else -1).
struct Trial {
  double size = 0;
  std::shared_ptr<TextLayout> laidOut;
  double oneLine = -1;
};

// Whether a text of one paragraph is measured on one line before it wraps in a
// room of one line.
bool MeasuredOnOneLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos && (text.empty() || text.back() != ' ');
}

// Whether the text wrapped at blanks fits the room: every word within the
// width, every line within the height. What it measured goes to `trial`;
// `known`: the lines laid out already at that size; `wideOnOneLine`: the text
// is known to be wider than the room on one line.
bool FitsWrapped(const FontSpec& font, const std::string& text, Room room, Trial& trial,
                 const TextLayout* known = nullptr, bool wideOnOneLine = false) {
  trial = {font.size, nullptr, -1};
  // Wrapping gives one line at least, so a box with room for one line only
  // holds no paragraph wider than it: such a paragraph takes two lines or more,
  // or is one word too wide (unless blanks end it, as the wrapping drops them).
  const std::size_t held = LinesHeld(font, room.height);
  if (held == 0) return false;
  const QString whole = QString::fromStdString(text);
  if (held == 1 && MeasuredOnOneLine(text) && (known == nullptr || known->lines.size() > 1)) {
    if (wideOnOneLine) return false;
    trial.oneLine = TextWidth(font, whole);
    if (trial.oneLine > room.width + kTolerance) return false;
  }
  if (WidestWordWidth(font, whole) > room.width + kTolerance) return false;
  if (known != nullptr) return known->lines.size() <= held;
  trial.laidOut = LayOutAt(text, font, room.width, LineBreaking::Wrapped, trial.oneLine);
  return trial.laidOut->lines.size() <= held;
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
// the smallest, wrapped whole, when none does. It did not stand on one line
// at its own size (`trial`).
Fitting FitLabel(FontSpec font, const std::string& text, Room room, Trial& trial) {
  const QString line = OneLine(text);
  const double designed = font.size;
  double oneLine = trial.oneLine;  // at the last size measured
  while (CanShrink(font)) {
    font.size = SmallerFontSize(font);
    oneLine = TextWidth(font, line);
    if (oneLine <= room.width + kTolerance) {
      trial = {font.size, LayOutAt(text, font, room.width, LineBreaking::OneLine, oneLine), oneLine};
      return {font.size, false, true};
    }
  }
  // No size held it on one line, as the wrapping measures it.
  const bool measured = MeasuredOnOneLine(text);
  for (font.size = designed;; font.size = SmallerFontSize(font)) {
    if (FitsWrapped(font, text, room, trial, nullptr, measured)) return {font.size, true, true};
    if (!CanShrink(font)) {
      if (measured) trial.oneLine = oneLine;
      return {font.size, true, false};
    }
  }
}

// A memo that did not fit its room at its own size (`trial`).
Fitting FitMemo(FontSpec font, const std::string& text, Room room, Trial& trial) {
  while (CanShrink(font)) {
    font.size = SmallerFontSize(font);
    if (FitsWrapped(font, text, room, trial)) return {font.size, false, true};
  }
  return {font.size, false, false};
}

// A label or memo of the same kind, room, font and text fits the same way:
// pages repeat the same captions and values, note after note, and measuring
// them is most of the fitting's cost. The key holds everything the fitting
// reads. A text fitted so is laid out only where its lines are read.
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

// Whether the text of a fittable control fits its room at its own size: a
// label's line is measured (or read where laid out), a memo's lines are laid
// out and kept on it.
bool FitsAtItsSize(const Control& c, Room room, Trial& trial) {
  if (c.kind == ControlKind::Label) {
    const TextLayout* kept = c.laidOut.layout != nullptr ? KeptLayout(c, c.text, room.width) : nullptr;
    const double width = kept != nullptr ? kept->widths.front() : TextWidth(c.font, OneLine(c.text));
    if (width <= room.width + kTolerance) return true;
    trial = {c.font.size, nullptr, MeasuredOnOneLine(c.text) ? width : -1};
    return false;
  }
  const bool fits = FitsWrapped(c.font, c.text, room, trial, KeptLayout(c, c.text, room.width));
  if (trial.laidOut != nullptr) KeepLayout(c, trial.laidOut);
  return fits;
}

// Fits a fittable control to its room and says whether its text fits there.
bool FitToRoom(Control& c) {
  const Room room = RoomOf(c);
  Trial trial;
  // A label that stands on one line as designed costs one measure.
  if (c.kind == ControlKind::Label && FitsAtItsSize(c, room, trial)) return true;
  thread_local std::string key;
  FittingCache::WriteKey(c, room, key);
  Fitting fitting{};
  if (!Fittings().Find(key, fitting)) {
    if (c.kind == ControlKind::Label)
      fitting = FitLabel(c.font, c.text, room, trial);
    else if (FitsAtItsSize(c, room, trial))
      fitting = {c.font.size, false, true};
    else
      fitting = FitMemo(c.font, c.text, room, trial);
    Fittings().Keep(key, fitting);
  }
  c.font.size = fitting.size;
  if (fitting.wrapped) {
    c.kind = ControlKind::Memo;
    c.wordWrap = true;
  }
  // What was measured at the size it takes is laid out from.
  if (trial.size == c.font.size) {
    if (trial.laidOut != nullptr)
      KeepLayout(c, std::move(trial.laidOut));
    else if (trial.oneLine >= 0)
      KeepLayout(c, LayOutAt(c.text, c.font, room.width, BreakingOf(c), trial.oneLine));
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
  const TextLayout& laidOut = LaidOut(c);
  const auto lines = laidOut.font.size == c.font.size ? laidOut.lines : WrapText(c.font, text, room.width, true);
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
  Trial trial;
  if (c.kind == ControlKind::Label) return FitsAtItsSize(c, room, trial);
  // A memo that fits as it is fits so again: its fitting keeps it as it is.
  thread_local std::string key;
  FittingCache::WriteKey(c, room, key);
  Fitting fitting{};
  if (Fittings().Find(key, fitting)) return fitting.fits && fitting.size == c.font.size;
  if (!FitsAtItsSize(c, room, trial)) return false;
  Fittings().Keep(key, {c.font.size, false, true});
  return true;
}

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

FontSpec WordFittingFont(const Control& c) {
  if (c.kind != ControlKind::Memo) return c.font;
  FontSpec font = c.font;
  font.size = FontOf(c).size;
  return font;
}

void ShrinkWordsToWidth(Control& c) {
  if (c.kind == ControlKind::Memo) c.font.size = FontOf(c).size;
}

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

void ShrinkByPointsToWidth(Control& c, int smallest) {
  const int least = std::max(smallest, 1);
  FontSpec font = c.font;
  QString whole = QString::fromStdString(c.text);
  whole.replace(QLatin1String("\r\n"), QLatin1String("")).replace(QChar('\n'), QString());
  while (font.size > least && TextWidth(font, whole) > c.width) font.size -= 1;
  c.font.size = font.size;
}

std::string FirstLineReaching(const FontSpec& font, double width, int fewest, int most,
                              const std::function<std::string(int)>& lineOf) {
  std::string line;
  for (int n = fewest; n <= most; ++n) {
    line = lineOf(n);
    if (TextWidth(font, QString::fromStdString(line)) >= width) break;
  }
  return line;
}

void ShrinkThenWrapEach(std::span<Control> controls) {
  for (Control& c : controls) {
    ShrinkThenWrapEach(c.Children());
    ShrinkThenWrap(c);
  }
}

}  // namespace velnor::report
