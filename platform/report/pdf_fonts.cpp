// The faces of the PDF writer: read once per run from the tables Qt draws
// with, and refused (left to Qt's writer) when this writer cannot draw them.

#include "platform/report/pdf_fonts.h"

#include <QFont>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/qt/qt_application.h"
#include "platform/report/paint_font.h"
#include "platform/report/pdf_document.h"
#include "platform/report/sfnt_bytes.h"

namespace velnor::report {
namespace {

using sfnt::S16;
using sfnt::U16;
using sfnt::U32;

// FreeType's fixed-point arithmetic, which gives Qt's advances.
std::int64_t DivFix(std::int64_t a, std::int64_t b) { return ((a << 16) + b / 2) / b; }
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  const bool negative = (a < 0) != (b < 0);
  const std::int64_t q = (std::abs(a) * std::abs(b) + c / 2) / c;
  return negative ? -q : q;
}
std::int64_t MulFix(std::int64_t a, std::int64_t b) { return MulDiv(a, b, 0x10000); }
std::int64_t Scale(int pixelSize, int unitsPerEm) { return DivFix(std::int64_t{pixelSize} * 64, unitsPerEm); }

struct FaceKey {
  std::string family;
  bool bold, italic;
  auto operator<=>(const FaceKey&) const = default;
};

std::mutex facesMutex;

// A script or feature record: its tag and the offset of what it names.
constexpr std::size_t kTagRecordSize = 6;
// A language's required feature index when it has none.
constexpr std::uint32_t kNoRequiredFeature = 0xFFFF;

// Features a shaper applies to Latin text by default that may change glyphs or
// places; a face with any of them is left to Qt.
bool ChangesLatinText(std::string_view table, bool positioning) {
  static constexpr std::array<std::string_view, 12> kSubstituting{
      "locl", "rlig", "calt", "clig", "liga", "rclt", "rvrn", "curs", "dist", "abvm", "blwm", "ccmp"};
  const std::size_t scripts = U16(table, 4);
  const std::size_t features = U16(table, 6);
  if (scripts == 0 || features == 0) return false;
  auto featureChanges = [&](std::uint32_t index) {
    const std::size_t record = features + 2 + kTagRecordSize * index;
    // A feature past its list, or its record past the table, is of a damaged face.
    if (index >= U16(table, features) || record + kTagRecordSize > table.size()) return true;
    const std::string_view tag = table.substr(record, 4);
    if (positioning) return tag != "kern" && tag != "mark" && tag != "mkmk";
    // ccmp composes a letter with a mark that follows: plain text has none.
    return tag != "ccmp" &&
           std::find(kSubstituting.begin(), kSubstituting.end(), tag) != kSubstituting.end();
  };
  auto langSysChanges = [&](std::size_t at) {
    if (U16(table, at + 2) != kNoRequiredFeature && featureChanges(U16(table, at + 2))) return true;
    for (std::size_t i = 0, n = U16(table, at + 4); i < n; ++i)
      if (featureChanges(U16(table, at + 6 + 2 * i))) return true;
    return false;
  };
  for (std::size_t i = 0, n = U16(table, scripts); i < n; ++i) {
    const std::size_t record = scripts + 2 + kTagRecordSize * i;
    if (record + kTagRecordSize > table.size()) return true;
    const std::string_view tag = table.substr(record, 4);
    if (tag != "latn" && tag != "DFLT") continue;
    const std::size_t script = scripts + U16(table, record + 4);
    const std::uint32_t defaultLangSys = U16(table, script);
    if (defaultLangSys != 0 && langSysChanges(script + defaultLangSys)) return true;
  }
  return false;
}

// The Unicode glyph map: format 4 (the BMP) or 12.
bool ReadCmap(std::string_view cmap, std::vector<std::uint16_t>& glyphs) {
  std::size_t best = 0;
  int bestRank = 0;
  for (std::size_t i = 0, n = U16(cmap, 2); i < n; ++i) {
    const std::uint32_t platform = U16(cmap, 4 + 8 * i), encoding = U16(cmap, 6 + 8 * i);
    const std::size_t at = U32(cmap, 8 + 8 * i);
    const std::uint32_t format = U16(cmap, at);
    int rank = 0;
    if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10))) rank = 3;
    if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1))) rank = 2;
    if (rank > bestRank) bestRank = rank, best = at;
  }
  if (bestRank == 0) return false;
  glyphs.assign(0x10000, 0);
  if (U16(cmap, best) == 4) {
    const std::size_t segments = U16(cmap, best + 6) / 2;
    const std::size_t ends = best + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      ranges = deltas + 2 * segments;
    if (ranges + 2 * segments > cmap.size()) return false;
    for (std::size_t s = 0; s < segments; ++s) {
      const std::uint32_t end = U16(cmap, ends + 2 * s), start = U16(cmap, starts + 2 * s);
      const std::uint32_t delta = U16(cmap, deltas + 2 * s), range = U16(cmap, ranges + 2 * s);
      for (std::uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
        std::uint32_t g = 0;
        if (range == 0) {
          g = (c + delta) & 0xFFFF;
        } else {
          g = U16(cmap, ranges + 2 * s + range + 2 * (c - start));
          if (g != 0) g = (g + delta) & 0xFFFF;
        }
        glyphs[c] = static_cast<std::uint16_t>(g);
      }
    }
  } else {
    for (std::size_t i = 0, n = U32(cmap, best + 12); i < n; ++i) {
      const std::size_t group = best + 16 + 12 * i;
      if (group + 12 > cmap.size()) return false;
      const std::uint32_t start = U32(cmap, group), end = U32(cmap, group + 4), first = U32(cmap, group + 8);
      for (std::uint32_t c = start; c <= end && c < 0x10000; ++c) glyphs[c] = static_cast<std::uint16_t>(first + c - start);
    }
  }
  return true;
}

// The name PostScript knows the face by (name 6), as the font's reader takes it.
std::string PostscriptNameOf(std::string_view name) {
  const std::size_t strings = U16(name, 4);
  std::string mac;
  for (std::size_t i = 0, n = U16(name, 2); i < n; ++i) {
    const std::size_t record = 6 + 12 * i;
    if (U16(name, record + 6) != 6) continue;
    const std::uint32_t platform = U16(name, record), encoding = U16(name, record + 2);
    const std::uint32_t language = U16(name, record + 4);
    const std::size_t length = U16(name, record + 8), at = strings + U16(name, record + 10);
    if (at + length > name.size()) continue;
    std::string text;
    if (platform == 3 && encoding == 1 && language == 0x409) {
      for (std::size_t k = 0; k + 1 < length; k += 2) text += static_cast<char>(U16(name, at + k));
      return text;
    }
    if (platform == 1 && encoding == 0 && mac.empty()) mac = std::string(name.substr(at, length));
  }
  return mac;
}

}  // namespace

std::shared_ptr<const PdfFontFace> PdfFontFace::Of(const FontSpec& spec) {
  static std::map<FaceKey, std::shared_ptr<const PdfFontFace>> faces;
  FaceKey key{spec.name, spec.bold, spec.italic};
  std::lock_guard lock(facesMutex);
  auto it = faces.find(key);
  if (it == faces.end()) {
    std::shared_ptr<PdfFontFace> face(new PdfFontFace);
    if (!face->Load(spec)) face.reset();
    it = faces.emplace(std::move(key), std::move(face)).first;
  }
  return it->second;
}

bool PdfFontFace::Load(const FontSpec& spec) {
  EnsureQtApplication();
  FontSpec plain = spec;
  plain.underline = false;
  const QRawFont raw = QRawFont::fromFont(PaintFont(plain, kDesignDpi));
  if (!raw.isValid()) return false;
  // A style the family lacks is made up by Qt (slanted, emboldened).
  if ((raw.weight() >= QFont::DemiBold) != spec.bold || (raw.style() != QFont::StyleNormal) != spec.italic)
    return false;
  for (const char* tag : {"head", "hhea", "maxp", "hmtx", "cmap", "loca", "glyf", "post", "name", "cvt ", "fpgm",
                          "prep", "GSUB", "GPOS"}) {
    const QByteArray table = raw.fontTable(tag);
    if (!table.isEmpty()) tables_[tag] = table.toStdString();
  }
  for (const char* needed : {"head", "hhea", "maxp", "hmtx", "cmap", "loca", "glyf"})
    if (!tables_.count(needed)) return false;
  // Shorter fixed tables than their formats' are of a damaged face: Qt's writer takes it.
  if (tables_["head"].size() < 54 || tables_["hhea"].size() < 36 || tables_["maxp"].size() < 6) return false;
  if (ChangesLatinText(tables_["GSUB"], false) || ChangesLatinText(tables_["GPOS"], true)) return false;
  const std::string_view head = tables_["head"], hhea = tables_["hhea"], hmtx = tables_["hmtx"];
  unitsPerEm_ = static_cast<int>(U16(head, 18));
  if (unitsPerEm_ < 16) return false;
  xMin_ = S16(head, 36), yMin_ = S16(head, 38), xMax_ = S16(head, 40), yMax_ = S16(head, 42);
  longLoca_ = S16(head, 50) == 1;
  ascender_ = S16(hhea, 4), descender_ = S16(hhea, 6);
  underlinePosition_ = S16(tables_["post"], 8), underlineThickness_ = S16(tables_["post"], 10);
  // The face's reader puts the underline's centre at the given position.
  underlinePosition_ -= underlineThickness_ / 2;
  glyphCount_ = static_cast<int>(U16(tables_["maxp"], 4));
  const std::size_t metrics = U16(hhea, 34);
  if (glyphCount_ == 0 || metrics == 0 || metrics * 4 > hmtx.size()) return false;
  if (tables_["loca"].size() < static_cast<std::size_t>(glyphCount_ + 1) * (longLoca_ ? 4 : 2)) return false;
  advanceUnits_.resize(static_cast<std::size_t>(glyphCount_));
  for (std::size_t g = 0; g < advanceUnits_.size(); ++g)
    advanceUnits_[g] = static_cast<std::uint16_t>(U16(hmtx, 4 * std::min(g, metrics - 1)));
  if (!ReadCmap(tables_["cmap"], bmpGlyphs_)) return false;
  postscriptName_ = PostscriptNameOf(tables_["name"]);
  std::replace(postscriptName_.begin(), postscriptName_.end(), ' ', '_');
  if (postscriptName_.empty()) return false;
  // A reader takes each glyph for the lowest character that shows it; a tab
  // shows as a blank when the face has no glyph of its own for it.
  unicodes_.assign(advanceUnits_.size(), 0);
  for (std::uint32_t c = 1; c < 0x10000; ++c) {
    std::uint16_t g = bmpGlyphs_[c];
    if (g == 0 && c == 9) g = bmpGlyphs_[' '];
    if (g != 0 && g < unicodes_.size() && unicodes_[g] == 0) unicodes_[g] = static_cast<char16_t>(c);
  }
  return true;
}

std::uint16_t PdfFontFace::GlyphOf(char32_t c) const {
  const std::uint16_t g = c < bmpGlyphs_.size() ? bmpGlyphs_[c] : 0;
  return g < glyphCount_ ? g : 0;
}

bool PdfFontFace::DrawsPlainly(char32_t c) const {
  const bool latin = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x17F && c != 0xAD);
  static constexpr std::array<char32_t, 9> kPunctuation{0x2013, 0x2014, 0x2018, 0x2019, 0x201C,
                                                        0x201D, 0x2022, 0x2026, 0x20AC};
  const bool punctuation = std::find(kPunctuation.begin(), kPunctuation.end(), c) != kPunctuation.end();
  return (latin || punctuation) && GlyphOf(c) != 0;
}

const std::vector<std::int32_t>& PdfFontFace::Advances(int pixelSize) const {
  std::lock_guard lock(sizesMutex_);
  auto it = advancesBySize_.find(pixelSize);
  if (it != advancesBySize_.end()) return it->second;
  // The unhinted (linear) advance, cut to 1/64 pixel.
  const std::int64_t scale = Scale(pixelSize, unitsPerEm_);
  std::vector<std::int32_t> advances(advanceUnits_.size());
  for (std::size_t g = 0; g < advances.size(); ++g)
    advances[g] = static_cast<std::int32_t>(MulDiv(advanceUnits_[g], scale, 64) >> 10);
  return advancesBySize_.emplace(pixelSize, std::move(advances)).first->second;
}

void PdfFontFace::Underline(int pixelSize, double& offset, double& thickness) const {
  const std::int64_t scale = Scale(pixelSize, unitsPerEm_);
  const std::int64_t unclamped = MulFix(underlineThickness_, scale);
  const std::int64_t line = std::max<std::int64_t>(unclamped, 64);
  const std::int64_t centre = -MulFix(underlinePosition_, scale);
  const double position = static_cast<double>(centre - unclamped / 2) / 64;
  const double descent = static_cast<double>(-MulFix(descender_, scale)) / 64;
  thickness = static_cast<double>(line) / 64;
  // Below the base line by a whole pixel and a half, kept within the descent.
  offset = std::ceil(position) + 0.5;
  if (position <= descent) offset = std::min(offset, descent - 0.5);
}

char16_t PdfFontFace::UnicodeOf(std::uint16_t glyph) const { return glyph < unicodes_.size() ? unicodes_[glyph] : 0; }

int PdfFontFace::WidthOf(std::uint16_t glyph) const {
  const double units = glyph < advanceUnits_.size() ? advanceUnits_[glyph] : 0;
  return static_cast<int>(std::lround(units * 1000 / unitsPerEm_));
}

std::string PdfFontFace::DescriptorMetrics() const {
  const double scale = 1000.0 / unitsPerEm_;
  std::string out = "/Flags 4 /FontBBox [";
  for (int v : {xMin_, yMin_, xMax_, yMax_}) AppendPdfNumber(out, v * scale);
  out += "] /ItalicAngle 0 /Ascent ";
  AppendPdfNumber(out, ascender_ * scale);
  out += "/Descent ";
  AppendPdfNumber(out, descender_ * scale);
  out += "/CapHeight ";
  AppendPdfNumber(out, ascender_ * scale);
  out += "/StemV ";
  AppendPdfNumber(out, underlineThickness_ * scale);
  return out;
}

}  // namespace velnor::report
