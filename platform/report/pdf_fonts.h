#pragma once

// The fonts of the PDF writer. A face is read once per run, per family and
// style: its tables, glyph ids, advances at each pixel size and metrics, in a
// cache shared by every document. Each document embeds a subset of the faces
// it uses, holding only the glyphs it shows under their own ids.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/report/report_model.h"

namespace velnor::report {

class PdfFontFace {
 public:
  // The face Qt draws the font with; none when this writer cannot draw it as
  // Qt does (no outline tables, a style Qt would make up, shaping that
  // changes Latin text).
  static std::shared_ptr<const PdfFontFace> Of(const FontSpec& spec);

  // The glyph of a character, 0 when the face has none.
  std::uint16_t GlyphOf(char32_t character) const;
  // Whether the character is drawn with its glyph alone, one after the other
  // (no shaping or fallback font), as for Latin text.
  bool DrawsPlainly(char32_t character) const;
  // Advances of every glyph at a pixel size, in 1/64 pixel.
  const std::vector<std::int32_t>& Advances(int pixelSize) const;
  // Underline at a pixel size, in pixels: offset below the base line, thickness.
  void Underline(int pixelSize, double& offset, double& thickness) const;

  // The character a reader takes a glyph for.
  char16_t UnicodeOf(std::uint16_t glyph) const;
  // Width of a glyph in thousandths of the size.
  int WidthOf(std::uint16_t glyph) const;
  // A TrueType font file with the glyphs (and their components) only; the
  // glyphs are sorted, each once.
  std::string Subset(const std::vector<std::uint16_t>& glyphs) const;

  // What a document embeds of the face for the glyphs it shows, deflated:
  // prepared once per run for each set of glyphs (the notes of a form show
  // much the same).
  struct Embedding {
    std::string tag;        // "ABCDEF+": marks the subset
    std::string fontFile;   // deflated
    std::size_t fontFileLength = 0;
    std::string widths;     // the W array
    std::string toUnicode;  // deflated CMap
  };
  std::shared_ptr<const Embedding> EmbeddingOf(const std::vector<std::uint16_t>& glyphs) const;
  // The FontDescriptor entries after the font's name (bounding box, ascent, ...).
  std::string DescriptorMetrics() const;
  const std::string& PostscriptName() const { return postscriptName_; }

 private:
  PdfFontFace() = default;
  bool Load(const FontSpec& spec);

  std::map<std::string, std::string> tables_;
  std::string postscriptName_;
  int unitsPerEm_ = 2048;
  int ascender_ = 0, descender_ = 0;
  int xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  int underlinePosition_ = 0, underlineThickness_ = 0;
  int glyphCount_ = 0;
  bool longLoca_ = false;
  std::vector<std::uint16_t> advanceUnits_;  // by glyph
  std::vector<std::uint16_t> bmpGlyphs_;     // by character below 0x10000
  std::vector<char16_t> unicodes_;           // by glyph
  mutable std::mutex sizesMutex_;
  mutable std::map<int, std::vector<std::int32_t>> advancesBySize_;
  mutable std::mutex embeddingsMutex_;
  mutable std::map<std::vector<std::uint16_t>, std::shared_ptr<const Embedding>> embeddings_;
};

// The faces a document uses and the glyphs it shows of each.
class PdfDocumentFonts {
 public:
  // The resource number of the face in the document.
  int Use(const std::shared_ptr<const PdfFontFace>& face);
  void AddGlyph(int font, std::uint16_t glyph) {
    std::vector<bool>& shown = faces_[static_cast<std::size_t>(font)].shown;
    if (glyph >= shown.size()) shown.resize(glyph + 1u);
    shown[glyph] = true;
  }

  struct Used {
    std::shared_ptr<const PdfFontFace> face;
    std::vector<bool> shown;  // by glyph
    // The glyphs shown, sorted.
    std::vector<std::uint16_t> Glyphs() const;
  };
  const std::vector<Used>& Faces() const { return faces_; }

 private:
  std::vector<Used> faces_;
};

}  // namespace velnor::report
