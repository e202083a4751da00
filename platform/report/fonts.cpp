#include "platform/report/fonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <array>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/qt/qt_application.h"

namespace velnor::report {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kFamilies{{
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
}};

// Metrics are taken at this pixel size, unhinted, and scaled: text widths are
// then proportional to the size and the same whatever the device.
constexpr int kMeasureSize = 1000;

QFont BaseFont(const FontSpec& spec) {
  QFont font(QString::fromStdString(SubstituteFamily(spec.name)));
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
  font.setKerning(false);
  return font;
}

struct MeasureKey {
  std::string name;
  bool bold, italic;
  auto operator<=>(const MeasureKey&) const = default;
};

// One metrics object per family and style, at the measuring size, with the
// widths it measured: layouts measure the same texts over and over.
struct Measuring {
  QFontMetricsF metrics;
  QHash<QString, qreal> widths;
};

std::mutex measuringMutex;

Measuring& MeasuringOf(const FontSpec& spec) {
  static std::map<MeasureKey, Measuring> cache;
  MeasureKey key{spec.name, spec.bold, spec.italic};
  auto it = cache.find(key);
  if (it == cache.end()) {
    FontSpec plain = spec;
    plain.underline = false;
    QFont font = BaseFont(plain);
    font.setPixelSize(kMeasureSize);
    it = cache.emplace(key, Measuring{QFontMetricsF(font), {}}).first;
  }
  return it->second;
}

const QFontMetricsF& Metrics(const FontSpec& spec) {
  EnsureQtApplication();
  std::lock_guard lock(measuringMutex);
  return MeasuringOf(spec).metrics;
}

qreal Advance(const FontSpec& spec, const QString& text) {
  EnsureQtApplication();
  std::lock_guard lock(measuringMutex);
  Measuring& measuring = MeasuringOf(spec);
  if (auto found = measuring.widths.constFind(text); found != measuring.widths.constEnd()) return *found;
  constexpr qsizetype kMostWidths = 1 << 16;
  if (measuring.widths.size() >= kMostWidths) measuring.widths.clear();
  const qreal width = measuring.metrics.horizontalAdvance(text);
  measuring.widths.insert(text, width);
  return width;
}

double PixelSize(const FontSpec& spec) { return spec.size * kDesignDpi / 72.0; }
double Scale(const FontSpec& spec) { return PixelSize(spec) / kMeasureSize; }

}  // namespace

std::string SubstituteFamily(const std::string& family) {
  for (const auto& [from, to] : kFamilies)
    if (family == from) return std::string(to);
  return family;
}

QFont PaintFont(const FontSpec& spec, double deviceDpi) {
  QFont font = BaseFont(spec);
  // The device turns points into PixelSize() device pixels; the painter's scale
  // from design to device pixels then gives the size on the device.
  font.setPointSizeF(PixelSize(spec) * 72.0 / deviceDpi);
  return font;
}

double TextWidth(const FontSpec& spec, const QString& text) {
  return Advance(spec, text) * Scale(spec);
}

double LineHeight(const FontSpec& spec) { return Metrics(spec).lineSpacing() * Scale(spec); }
double Ascent(const FontSpec& spec) { return Metrics(spec).ascent() * Scale(spec); }

std::vector<QString> WrapText(const FontSpec& spec, const QString& text, double width, bool wordWrap) {
  std::vector<QString> lines;
  QString normalised = text;
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QChar('\r'), QChar('\n'));
  const QStringList paragraphs = normalised.split(QChar('\n'));
  for (const QString& paragraph : paragraphs) {
    if (!wordWrap || width <= 0 || TextWidth(spec, paragraph) <= width) {
      lines.push_back(paragraph);
      continue;
    }
    QString line;
    qsizetype pos = 0;
    while (pos < paragraph.size()) {
      // The next word with the blanks before it.
      qsizetype end = pos;
      while (end < paragraph.size() && paragraph[end] == QChar(' ')) ++end;
      while (end < paragraph.size() && paragraph[end] != QChar(' ')) ++end;
      QString word = paragraph.mid(pos, end - pos);
      if (TextWidth(spec, line + word) <= width) {
        line += word;
        pos = end;
        continue;
      }
      if (!line.isEmpty()) {
        lines.push_back(line);
        line.clear();
        while (pos < paragraph.size() && paragraph[pos] == QChar(' ')) ++pos;
        continue;
      }
      // A word wider than the memo is cut where it stops fitting (one character at least).
      qsizetype take = 1;
      while (pos + take < end && TextWidth(spec, paragraph.mid(pos, take + 1)) <= width) ++take;
      lines.push_back(paragraph.mid(pos, take));
      pos += take;
    }
    if (!line.isEmpty() || lines.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace velnor::report
