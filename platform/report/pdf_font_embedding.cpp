/*
 * Builds what a PDF needs to embed a face for a given set of glyphs. A document's Used::Glyphs
 * lists the ids shown, and EmbeddingOf turns that list into a subset tag, a deflated TrueType
 * file, a width array and a deflated ToUnicode map, keeping recent results per face under a mutex.
 * Subset does the main work: it adds the components that composite glyphs refer to, rebuilds the
 * tables whose size depends on the glyphs and writes a new table directory. Glyph ids never change
 * on the way, so text already written with them stays valid.
 */
#include "platform/report/pdf_fonts.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/report/pdf_document.h"
#include "platform/report/sfnt_bytes.h"

// What a document embeds of a face: the font file of the glyphs it shows, their
// widths and the text they stand for.

namespace velnor::report {
namespace {

using sfnt::Append16;
using sfnt::Append32;
using sfnt::Put16;
using sfnt::S16;
using sfnt::U16;
using sfnt::U32;

// The bytes of a composite glyph's component record with these flags: flags,
// glyph id, its two offsets and its scale.
std::size_t ComponentRecordSize(std::uint32_t flags) {
  // Bit 0x1 makes the two offsets words instead of bytes; 0x8, 0x40 and 0x80 stand for one scale,
  // two scales and a 2x2 matrix. Flags 0x29 give 4 + 4 + 2 = 10 bytes.
  std::size_t size = 4 + ((flags & 0x1) ? 4 : 2);
  if (flags & 0x8) size += 2;
  else if (flags & 0x40) size += 4;
  else if (flags & 0x80) size += 8;
  return size;
}

// A glyph's outline without its hinting instructions: readers draw the PDF's
// fonts unhinted, and the glyphs take half the room.
void AppendWithoutInstructions(std::string& out, std::string_view glyph) {
  // A negative contour count marks a composite glyph.
  const int contours = S16(glyph, 0);
  if (contours >= 0) {
    // The header's 10 bytes and a two-byte end point per contour come before the instruction
    // length. With 2 contours it is at 14, and after 30 bytes of instructions the point data
    // starts at 46.
    const std::size_t lengthAt = 10 + 2 * static_cast<std::size_t>(contours);
    const std::size_t instructions = U16(glyph, lengthAt);
    // A length that runs past the glyph leaves nothing reliable to cut, so the glyph is copied as
    // it is.
    if (lengthAt + 2 + instructions > glyph.size()) {
      out.append(glyph);
      return;
    }
    out.append(glyph.substr(0, lengthAt));
    // The instruction length stays in the format, now as zero.
    out += '\0', out += '\0';
    out.append(glyph.substr(lengthAt + 2 + instructions));
    return;
  }
  // Components: the last may be followed by instructions for the whole.
  std::size_t at = 10;
  // Holds the offset of the last component's flags, not the flags themselves.
  std::size_t lastFlags = 0;
  while (at + 4 <= glyph.size()) {
    const std::uint32_t flags = U16(glyph, at);
    lastFlags = at;
    at += ComponentRecordSize(flags);
    // Bit 0x20 says that another component follows.
    if (!(flags & 0x20)) break;
  }
  if (at > glyph.size() || !(U16(glyph, lastFlags) & 0x100)) {
    out.append(glyph);
    return;
  }
  const std::size_t begin = out.size();
  out.append(glyph.substr(0, at));
  // Bit 0x100 announces instructions after the components; left set, a reader would look for them
  // past the cut. `begin` is added because `out` already holds earlier glyphs.
  Put16(out, begin + lastFlags, U16(glyph, lastFlags) & ~0x100u);
}

// Six capitals that mark an embedded subset, from the glyphs it holds.
std::string SubsetTag(const std::vector<std::uint16_t>& glyphs) {
  // An FNV-1a style hash, so the same glyph list gives the same tag.
  std::uint32_t hash = 2166136261u;
  for (std::uint16_t g : glyphs) hash = (hash ^ g) * 16777619u;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag + '+';
}

// The CMap a reader turns the glyph ids into text with.
std::string ToUnicode(const PdfFontFace& face, const std::vector<std::uint16_t>& glyphs) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<std::uint16_t, char16_t>> entries;
  // Glyphs that no character maps to are left out of the map.
  for (std::uint16_t g : glyphs)
    if (const char16_t u = face.UnicodeOf(g)) entries.emplace_back(g, u);
  char line[32];
  // A bfchar block may hold at most 100 entries: 250 are written as 100, 100 and 50.
  for (std::size_t start = 0; start < entries.size(); start += 100) {
    const std::size_t count = std::min<std::size_t>(100, entries.size() - start);
    map += std::to_string(count) + " beginbfchar\n";
    for (std::size_t i = start; i < start + count; ++i) {
      std::snprintf(line, sizeof line, "<%04X> <%04X>\n", entries[i].first, static_cast<unsigned>(entries[i].second));
      map += line;
    }
    map += "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// Widths of the glyphs shown, a run of consecutive ids in each entry.
std::string WidthArray(const PdfFontFace& face, const std::vector<std::uint16_t>& glyphs) {
  std::string out = "[";
  // With -1, glyph 0 would pass for the continuation of a run. The ids must ascend: 3, 4 and 7
  // with widths 250, 300 and 500 give "[3 [250 300]7 [500]]".
  int previous = -2;
  for (std::uint16_t g : glyphs) {
    if (g != previous + 1) {
      if (previous >= 0) out += "]";
      out += std::to_string(g) + " [";
    } else {
      out += ' ';
    }
    out += std::to_string(face.WidthOf(g));
    previous = g;
  }
  if (previous >= 0) out += "]";
  return out + "]";
}

}  // namespace

// Relies on Load having found the needed tables and checked that loca has an entry beyond the last
// glyph; at() throws for a missing table.
std::string PdfFontFace::Subset(const std::vector<std::uint16_t>& shown) const {
  const std::string_view loca = tables_.at("loca"), glyf = tables_.at("glyf");
  // The short form of loca stores offsets halved.
  auto offset = [&](std::size_t g) -> std::size_t { return longLoca_ ? U32(loca, 4 * g) : 2 * U16(loca, 2 * g); };
  // The glyphs shown, .notdef and the components of composite glyphs.
  std::vector<bool> kept(static_cast<std::size_t>(glyphCount_));
  std::vector<std::uint16_t> pending(shown);
  pending.push_back(0);
  std::size_t last = 0;
  while (!pending.empty()) {
    const std::uint16_t g = pending.back();
    pending.pop_back();
    // Skipping glyphs already kept also ends the walk when composites refer to each other in a
    // circle.
    if (g >= kept.size() || kept[g]) continue;
    kept[g] = true;
    last = std::max<std::size_t>(last, g);
    const std::size_t start = offset(g), end = offset(g + 1u);
    // Empty, damaged and simple glyphs have no components to follow.
    if (end <= start || end > glyf.size() || S16(glyf, start) >= 0) continue;
    for (std::size_t at = start + 10; at + 4 <= end;) {
      const std::uint32_t flags = U16(glyf, at);
      const std::uint32_t component = U16(glyf, at + 2);
      if (component < kept.size() && !kept[component]) pending.push_back(static_cast<std::uint16_t>(component));
      at += ComponentRecordSize(flags);
      if (!(flags & 0x20)) break;
    }
  }
  // Glyph ids stay as they are: the tables end at the last glyph kept.
  const std::size_t count = last + 1;
  const std::string_view hmtx = tables_.at("hmtx");
  const std::size_t metrics = U16(tables_.at("hhea"), 34);
  // The first `metrics` glyphs have four bytes, advance and side bearing; later ones have only the
  // two-byte bearing and share the last advance.
  const std::size_t newMetrics = std::min(metrics, count);
  std::string newGlyf, newHmtx;
  std::vector<std::size_t> offsets;
  offsets.reserve(count + 1);
  for (std::size_t g = 0; g < count; ++g) {
    // Recorded for left-out glyphs too: two equal offsets in a row mean an empty outline.
    offsets.push_back(newGlyf.size());
    // With 100 full metrics, glyph 103 is at 4 * 100 + 2 * 3 = 406. As g stays below `count`, its
    // length is the same in the old and new table.
    const std::size_t at = g < metrics ? 4 * g : 4 * metrics + 2 * (g - metrics);
    const std::size_t length = g < newMetrics ? 4 : 2;
    if (!kept[g]) {
      // The metrics of a glyph left out are of no use: zeros pack well.
      newHmtx.append(length, '\0');
      continue;
    }
    newHmtx.append(at + length <= hmtx.size() ? hmtx.substr(at, length) : std::string_view("\0\0\0\0", length));
    const std::size_t start = offset(g), end = offset(g + 1);
    if (end > start && end <= glyf.size()) {
      AppendWithoutInstructions(newGlyf, glyf.substr(start, end - start));
      while (newGlyf.size() % 4 != 0) newGlyf += '\0';
    }
  }
  // One offset more than there are glyphs, since a glyph ends where the next begins. Padding to 4
  // bytes keeps offsets even, so halving them loses nothing.
  offsets.push_back(newGlyf.size());
  // Half the offsets in two bytes, when they fit.
  const bool shortLoca = newGlyf.size() / 2 <= 0xFFFF;
  std::string newLoca;
  for (std::size_t o : offsets) {
    if (shortLoca)
      Append16(newLoca, static_cast<std::uint32_t>(o / 2));
    else
      Append32(newLoca, static_cast<std::uint32_t>(o));
  }
  std::string head = tables_.at("head"), hhea = tables_.at("hhea"), maxp = tables_.at("maxp");
  Put16(head, 8, 0), Put16(head, 10, 0);  // checksum adjustment
  // These three fields must agree with the rebuilt tables: the loca form, the number of full
  // metrics and the glyph count.
  Put16(head, 50, shortLoca ? 0 : 1);
  Put16(hhea, 34, static_cast<std::uint32_t>(newMetrics));
  Put16(maxp, 4, static_cast<std::uint32_t>(count));
  // The map orders the tables by tag, as the directory requires. Its views point into the local
  // strings, which must stay unchanged until the file is put together.
  std::map<std::string, std::string_view> out{{"glyf", newGlyf}, {"head", head}, {"hhea", hhea},
                                              {"hmtx", newHmtx}, {"loca", newLoca}, {"maxp", maxp}};
  std::string file;
  const std::size_t tables = out.size();
  // The directory's search fields: for 6 tables power is 4 and log 2, giving 64, 2 and 96 - 64 =
  // 32.
  std::size_t power = 1, log = 0;
  while (power * 2 <= tables) power *= 2, ++log;
  Append32(file, 0x00010000);
  Append16(file, static_cast<std::uint32_t>(tables));
  Append16(file, static_cast<std::uint32_t>(power * 16));
  Append16(file, static_cast<std::uint32_t>(log));
  Append16(file, static_cast<std::uint32_t>(tables * 16 - power * 16));
  // Bodies follow the 12-byte header and 16 bytes per table, so the first of 6 starts at 108.
  std::size_t at = 12 + 16 * tables;
  std::string bodies;
  for (const auto& [tag, body] : out) {
    // The checksum adds big-endian 32-bit words, wrapping on overflow, with a short last word
    // filled up with zeros.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < body.size(); i += 4) {
      std::uint32_t word = 0;
      for (std::size_t k = 0; k < 4; ++k)
        word = (word << 8) | (i + k < body.size() ? static_cast<std::uint8_t>(body[i + k]) : 0u);
      sum += word;
    }
    file += tag;
    Append32(file, sum);
    Append32(file, static_cast<std::uint32_t>(at));
    // The length is given without the padding that aligns the next table.
    Append32(file, static_cast<std::uint32_t>(body.size()));
    bodies += body;
    while (bodies.size() % 4 != 0) bodies += '\0';
    at = 12 + 16 * tables + bodies.size();
  }
  return file + bodies;
}

std::shared_ptr<const PdfFontFace::Embedding> PdfFontFace::EmbeddingOf(const std::vector<std::uint16_t>& glyphs) const {
  // Held while building, so threads asking for the same glyphs build the embedding once and others
  // wait.
  std::lock_guard lock(embeddingsMutex_);
  if (auto it = embeddings_.find(glyphs); it != embeddings_.end()) return it->second;
  auto embedding = std::make_shared<Embedding>();
  embedding->tag = SubsetTag(glyphs);
  const std::string file = Subset(glyphs);
  // The length before deflating, which the packed bytes do not show.
  embedding->fontFileLength = file.size();
  embedding->fontFile = Deflate(file);
  embedding->widths = WidthArray(*this, glyphs);
  embedding->toUnicode = Deflate(ToUnicode(*this, glyphs));
  constexpr std::size_t kMostKept = 16;
  // Emptied as a whole when 16 are kept; embeddings handed out live on through their shared
  // pointers.
  if (embeddings_.size() >= kMostKept) embeddings_.clear();
  embeddings_.emplace(glyphs, embedding);
  return embedding;
}

// Ids come out ascending and without repeats, so the runs in WidthArray hold together and equal
// sets find the same cached embedding.
std::vector<std::uint16_t> PdfDocumentFonts::Used::Glyphs() const {
  std::vector<std::uint16_t> glyphs;
  for (std::size_t g = 0; g < shown.size(); ++g)
    if (shown[g]) glyphs.push_back(static_cast<std::uint16_t>(g));
  return glyphs;
}

// Comparing pointers is enough because PdfFontFace::Of returns one object per family and style. A
// new face goes to the end, so indexes given out earlier still hold.
int PdfDocumentFonts::Use(const std::shared_ptr<const PdfFontFace>& face) {
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i].face == face) return static_cast<int>(i);
  faces_.push_back({face, {}});
  return static_cast<int>(faces_.size() - 1);
}

}  // namespace velnor::report
