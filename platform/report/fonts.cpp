#include "platform/report/fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/qt/qt_application.h"
#include "platform/report/pdf_fonts.h"

namespace velnor::report {
namespace {

// Metrics are taken at this pixel size, unhinted, and scaled: text widths are
// then proportional to the size and the same whatever the device.
constexpr int kMeasureSize = 1000;

struct MeasureKey {
  std::string name;
  bool bold, italic;
  auto operator<=>(const MeasureKey&) const = default;
};

// One metrics object per family and style, at the measuring size, with the
// widths it measured: layouts measure the same texts over and over. A text the
// face draws one glyph after the other is summed from the face's own advances,
// as Qt sums them, without shaping it again.
struct Measuring {
  QFontMetricsF metrics;
  QHash<QString, qreal> widths;
  std::shared_ptr<const PdfFontFace> face;  // none: Qt measures every text
  const std::vector<std::int32_t>* advances = nullptr;  // by glyph, 1/64 pixel
  // The advances of the first characters, -1 for those not drawn plainly.
  std::array<std::int32_t, 0x180> firstAdvances{};
};

std::mutex measuringMutex;
WidthCalls* widthCalls = nullptr;  // under measuringMutex

Measuring& MeasuringOf(const FontSpec& spec) {
  static std::map<MeasureKey, Measuring> cache;
  // Texts come in runs of one font: the last one asked for is found again
  // without a key made.
  static std::map<MeasureKey, Measuring>::iterator last = cache.end();
  if (last != cache.end() && last->first.bold == spec.bold && last->first.italic == spec.italic &&
      last->first.name == spec.name)
    return last->second;
  MeasureKey key{spec.name, spec.bold, spec.italic};
  auto it = cache.find(key);
  if (it == cache.end()) {
    FontSpec plain = spec;
    plain.underline = false;
    QFont font = UnhintedFont(plain);
    font.setPixelSize(kMeasureSize);
    Measuring measuring{QFontMetricsF(font), {}, PdfFontFace::Of(plain)};
    if (measuring.face) {
      measuring.advances = &measuring.face->Advances(kMeasureSize);
      for (char32_t c = 0; c < measuring.firstAdvances.size(); ++c)
        measuring.firstAdvances[c] =
            measuring.face->DrawsPlainly(c) ? (*measuring.advances)[measuring.face->GlyphOf(c)] : -1;
    }
    it = cache.emplace(key, std::move(measuring)).first;
  }
  last = it;
  return it->second;
}

// The advance of a text of plain characters: the sum of their glyphs'
// advances, in 1/64 pixel as Qt adds them (but in 64 bits, where Qt's 32 would
// overflow on a text of some hundred thousand characters). False when a
// character needs shaping or another font.
bool PlainAdvance(const Measuring& measuring, QStringView text, qreal& advance) {
  if (!measuring.face) return false;
  const PdfFontFace& face = *measuring.face;
  std::int64_t sum = 0;
  for (const QChar ch : text) {
    const char32_t c = ch.unicode();
    if (c < measuring.firstAdvances.size()) {
      if (measuring.firstAdvances[c] < 0) return false;
      sum += measuring.firstAdvances[c];
    } else {
      if (!face.DrawsPlainly(c)) return false;
      sum += (*measuring.advances)[face.GlyphOf(c)];
    }
  }
  advance = static_cast<qreal>(sum) / 64;
  return true;
}

const QFontMetricsF& Metrics(const FontSpec& spec) {
  EnsureQtApplication();
  std::lock_guard lock(measuringMutex);
  return MeasuringOf(spec).metrics;
}

// The advance of a text in the face of `measuring`, under measuringMutex.
qreal AdvanceIn(Measuring& measuring, const QString& text) {
  if (qreal advance = 0; PlainAdvance(measuring, text, advance)) return advance;
  // Long texts are the prefixes of a wrapping paragraph, seldom measured twice.
  constexpr qsizetype kLongestKept = 512;
  if (text.size() > kLongestKept) return measuring.metrics.horizontalAdvance(text);
  if (auto found = measuring.widths.constFind(text); found != measuring.widths.constEnd()) return *found;
  constexpr qsizetype kMostWidths = 1 << 16;
  if (measuring.widths.size() >= kMostWidths) measuring.widths.clear();
  const qreal width = measuring.metrics.horizontalAdvance(text);
  measuring.widths.insert(text, width);
  return width;
}

qreal Advance(const FontSpec& spec, const QString& text) {
  EnsureQtApplication();
  std::lock_guard lock(measuringMutex);
  if (widthCalls != nullptr) widthCalls->Add({text, spec.size, false});
  return AdvanceIn(MeasuringOf(spec), text);
}

// The largest advance of the words of a text.
qreal WidestAdvance(const FontSpec& spec, const QString& text) {
  EnsureQtApplication();
  std::lock_guard lock(measuringMutex);
  if (widthCalls != nullptr) widthCalls->Add({text, spec.size, true});
  Measuring& measuring = MeasuringOf(spec);
  qreal widest = 0;
  const auto blank = [](QChar c) { return c == QChar(' ') || c == QChar('\r') || c == QChar('\n'); };
  for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
    while (start < text.size() && blank(text[start])) ++start;
    for (end = start; end < text.size() && !blank(text[end]);) ++end;
    if (start == end) break;
    const QStringView word = QStringView(text).sliced(start, end - start);
    qreal advance = 0;
    if (!PlainAdvance(measuring, word, advance)) advance = AdvanceIn(measuring, word.toString());
    widest = std::max(widest, advance);
  }
  return widest;
}

double Scale(const FontSpec& spec) { return static_cast<double>(DrawnPixelSize(spec)) / kMeasureSize; }

}  // namespace

double TextWidth(const FontSpec& spec, const QString& text) {
  return Advance(spec, text) * Scale(spec);
}

// Widths grow with advances whatever the scale, so the widest word's width is
// the widest advance scaled, to the last bit.
double WidestWordWidth(const FontSpec& spec, const QString& text) {
  return WidestAdvance(spec, text) * Scale(spec);
}

double LineHeight(const FontSpec& spec) { return Metrics(spec).lineSpacing() * Scale(spec); }
double Ascent(const FontSpec& spec) { return Metrics(spec).ascent() * Scale(spec); }
double Leading(const FontSpec& spec) {
  const QFontMetricsF& metrics = Metrics(spec);
  return std::max(0.0, metrics.lineSpacing() - metrics.ascent() - metrics.descent()) * Scale(spec);
}

namespace {

// Texts up to this many characters are measured whole.
constexpr qsizetype kWholeMeasure = 256;

// The width of `head` followed by `tail` when it is no wider than `width`,
// else -1. A long tail is measured on prefixes that double in length: widths
// only grow as characters are added, so the first prefix too wide ends the
// test and a break costs about a line's worth of text rather than the rest of
// the paragraph.
double FittingWidth(const FontSpec& spec, const QString& head, QStringView tail, double width) {
  auto joined = [&](qsizetype n) {
    QString text = head;
    text += tail.first(n);
    return text;
  };
  for (qsizetype n = kWholeMeasure; n < tail.size(); n *= 2) {
    if (tail[n - 1].isHighSurrogate()) ++n;
    if (TextWidth(spec, joined(n)) > width) return -1;
  }
  const double whole = TextWidth(spec, joined(tail.size()));
  return whole <= width ? whole : -1;
}

bool Fits(const FontSpec& spec, const QString& head, QStringView tail, double width) {
  return FittingWidth(spec, head, tail, width) >= 0;
}

// The most units of `word` that fit in `width`, whole characters, 0 when not
// even one does.
// The search starts at `guess` (the cut of the line before, as the lines of one
// long word take about as many characters each), gallops away from it, then
// halves the interval left.
// `prefixWidth` takes the width of the prefix found where measured, else -1.
qsizetype FittingPrefix(const FontSpec& spec, QStringView word, double width, qsizetype guess, double& prefixWidth) {
  double goodWidth = -1;
  auto fits = [&](qsizetype n) {
    const double measured = TextWidth(spec, word.first(n).toString());
    if (measured > width) return false;
    goodWidth = measured;  // n becomes the longest prefix found to fit
    return true;
  };
  qsizetype good = 0;               // fits
  qsizetype bad = word.size() + 1;  // too wide
  const qsizetype start = std::clamp<qsizetype>(guess, 1, word.size());
  if (fits(start)) {
    good = start;
    for (qsizetype step = 1; good < word.size(); step *= 2) {
      const qsizetype n = std::min(good + step, word.size());
      if (!fits(n)) {
        bad = n;
        break;
      }
      good = n;
    }
  } else {
    bad = start;
    for (qsizetype step = 1; bad > 1; step *= 2) {
      const qsizetype n = std::max<qsizetype>(bad - step, 1);
      if (fits(n)) {
        good = n;
        break;
      }
      bad = n;
    }
  }
  while (bad - good > 1) {
    const qsizetype mid = good + (bad - good) / 2;
    (fits(mid) ? good : bad) = mid;
  }
  const qsizetype cut = CharacterStart(word, good);
  prefixWidth = cut == good && good > 0 ? goodWidth : -1;
  return cut;
}

}  // namespace

qsizetype CharacterStart(QStringView text, qsizetype at) {
  const bool inPair = at > 0 && at < text.size() && text[at].isLowSurrogate() && text[at - 1].isHighSurrogate();
  return inPair ? at - 1 : at;
}

std::vector<QString> WrapText(const FontSpec& spec, const QString& text, double width, bool wordWrap,
                              std::vector<double>* widths, double oneLine) {
  std::vector<QString> lines;
  std::vector<double> measured;
  QString normalised = text;
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\r'), QChar('\n'));
  const QStringList paragraphs = normalised.split(QChar('\n'));
  if (paragraphs.size() != 1) oneLine = -1;
  for (const QString& paragraph : paragraphs) {
    if (!wordWrap || width <= 0) {
      lines.push_back(paragraph);
      measured.push_back(oneLine);
      continue;
    }
    // A paragraph measured whole was measured so already.
    const double whole = oneLine >= 0 && paragraph.size() <= kWholeMeasure ? (oneLine <= width ? oneLine : -1)
                                                                          : FittingWidth(spec, QString(), paragraph, width);
    if (whole >= 0) {
      lines.push_back(paragraph);
      measured.push_back(whole);
      continue;
    }
    QString line;
    double lineWidth = -1;
    qsizetype pos = 0;
    qsizetype lastCut = 16;
    qsizetype end = 0;
    while (pos < paragraph.size()) {
      // The next word with the blanks before it; after a cut, the rest of the word.
      if (pos >= end) {
        end = pos;
        while (end < paragraph.size() && paragraph[end] == QChar(' ')) ++end;
        while (end < paragraph.size() && paragraph[end] != QChar(' ')) ++end;
      }
      const QStringView word = QStringView(paragraph).sliced(pos, end - pos);
      // A long word starting a line is measured once, for its cut.
      double cutWidth = -1;
      const qsizetype cut = line.isEmpty() && word.size() > kWholeMeasure
                                ? FittingPrefix(spec, word, width, lastCut, cutWidth)
                                : -1;
      // The paragraph as one word was found too wide already.
      const bool whole = pos == 0 && end == paragraph.size();
      const double joined = cut < 0 && !whole ? FittingWidth(spec, line, word, width) : -1;
      if (cut == word.size() || joined >= 0) {
        line += word;
        lineWidth = cut == word.size() ? cutWidth : joined;
        pos = end;
        continue;
      }
      if (!line.isEmpty()) {
        lines.push_back(line);
        measured.push_back(lineWidth);
        line.clear();
        lineWidth = -1;
        while (pos < paragraph.size() && paragraph[pos] == QChar(' ')) ++pos;
        continue;
      }
      // A word wider than the memo is cut where it stops fitting (one character at least).
      qsizetype take = cut >= 0 ? cut : FittingPrefix(spec, word, width, lastCut, cutWidth);
      if (take == 0) {
        take = CharacterStart(word, 1) == 0 ? 2 : 1;
        cutWidth = -1;
      }
      lastCut = take;
      lines.push_back(paragraph.mid(pos, take));
      measured.push_back(cutWidth);
      pos += take;
    }
    if (!line.isEmpty() || lines.empty()) {
      lines.push_back(line);
      measured.push_back(lineWidth);
    }
  }
  if (widths != nullptr) *widths = std::move(measured);
  return lines;
}

std::size_t WrappedLineCount(const FontSpec& spec, const QString& text, double width, bool wordWrap) {
  // One paragraph that needs no wrapping is one line, with nothing to copy.
  const bool oneParagraph = !text.contains(QChar('\n')) && !text.contains(QChar('\r'));
  if (oneParagraph && (!wordWrap || width <= 0 || Fits(spec, QString(), text, width))) return 1;
  return WrapText(spec, text, width, wordWrap).size();
}

WidthCalls::WidthCalls() {
  std::lock_guard lock(measuringMutex);
  widthCalls = this;
}

WidthCalls::~WidthCalls() {
  std::lock_guard lock(measuringMutex);
  widthCalls = nullptr;
}

}  // namespace velnor::report
