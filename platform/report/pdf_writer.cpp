#include "platform/report/pdf_writer.h"

#include <cstdio>

#include "platform/report/pdf_document.h"
#include "platform/report/pdf_page_content.h"

namespace velnor::report {
namespace {

// Six capitals that mark an embedded subset, different for each face of a file.
std::string SubsetTag(std::size_t font, const std::set<std::uint16_t>& glyphs) {
  std::uint32_t hash = 2166136261u + static_cast<std::uint32_t>(font);
  for (std::uint16_t g : glyphs) hash = (hash ^ g) * 16777619u;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag + '+';
}

// The CMap a reader turns the glyph ids into text with.
std::string ToUnicode(const PdfFontFace& face, const std::set<std::uint16_t>& glyphs) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  std::vector<std::pair<std::uint16_t, char16_t>> entries;
  for (std::uint16_t g : glyphs)
    if (const char16_t u = face.UnicodeOf(g)) entries.emplace_back(g, u);
  char line[32];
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
std::string WidthArray(const PdfFontFace& face, const std::set<std::uint16_t>& glyphs) {
  std::string out = "[";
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

int WriteFont(PdfDocument& pdf, std::size_t index, const PdfDocumentFonts::Used& used) {
  const PdfFontFace& face = *used.face;
  const std::string name = SubsetTag(index, used.glyphs) + face.PostscriptName();
  const int type0 = pdf.Reserve(), cid = pdf.Reserve(), descriptor = pdf.Reserve(), file = pdf.Reserve(),
            unicode = pdf.Reserve();
  const std::string subset = face.Subset(used.glyphs);
  pdf.SetStream(file, " /Length1 " + std::to_string(subset.size()), subset, true);
  pdf.Set(descriptor, "<< /Type /FontDescriptor /FontName /" + name + ' ' + face.DescriptorMetrics() +
                          "/FontFile2 " + std::to_string(file) + " 0 R >>");
  pdf.Set(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                   " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                   std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W " +
                   WidthArray(face, used.glyphs) + " >>");
  pdf.SetStream(unicode, "", ToUnicode(face, used.glyphs), true);
  pdf.Set(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                     std::to_string(cid) + " 0 R] /ToUnicode " + std::to_string(unicode) + " 0 R >>");
  return type0;
}

int WriteImage(PdfDocument& pdf, const PdfImage& image) {
  const std::string size = " /Width " + std::to_string(image.width) + " /Height " + std::to_string(image.height) +
                           " /BitsPerComponent 8";
  int mask = 0;
  if (!image.alpha.empty()) {
    mask = pdf.Reserve();
    pdf.SetStream(mask, " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceGray /Filter /FlateDecode",
                  image.alpha, false);
  }
  const int object = pdf.Reserve();
  std::string dictionary = " /Type /XObject /Subtype /Image" + size +
                           (image.gray ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") +
                           " /Filter /FlateDecode";
  if (mask) dictionary += " /SMask " + std::to_string(mask) + " 0 R";
  pdf.SetStream(object, dictionary, image.samples, false);
  return object;
}

}  // namespace

std::optional<std::string> WritePdfDocument(const std::vector<PreparedPage>& pages, const PdfInfo& info) {
  PdfDocumentFonts fonts;
  PdfDocumentImages images;
  PdfPenHistory pens;
  std::vector<std::string> contents(pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (!WritePageContent(pages[i], fonts, images, pens, contents[i])) return std::nullopt;

  PdfDocument pdf;
  const int catalog = pdf.Reserve(), tree = pdf.Reserve(), resources = pdf.Reserve();
  std::string kids;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const int page = pdf.Reserve(), content = pdf.Reserve();
    pdf.SetStream(content, "", contents[i], true);
    pdf.Set(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                      std::to_string(PagePoints(pages[i].width)) + ' ' + std::to_string(PagePoints(pages[i].height)) +
                      "] /Resources " + std::to_string(resources) + " 0 R /Contents " + std::to_string(content) +
                      " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
  }
  std::string dictionary = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
  for (std::size_t i = 0; i < fonts.Faces().size(); ++i)
    dictionary += " /F" + std::to_string(i + 1) + ' ' + std::to_string(WriteFont(pdf, i, fonts.Faces()[i])) + " 0 R";
  dictionary += " >> /XObject <<";
  for (std::size_t i = 0; i < images.Images().size(); ++i)
    dictionary += " /Im" + std::to_string(i + 1) + ' ' + std::to_string(WriteImage(pdf, *images.Images()[i])) + " 0 R";
  pdf.Set(resources, dictionary + " >> >>");
  pdf.Set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  return pdf.Finish(catalog, info);
}

}  // namespace velnor::report
