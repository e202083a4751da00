/*
 * Assembles prepared pages into a complete PDF file. All page contents are written first, which
 * collects the fonts, glyphs and images they use; only then are the objects built, since a font
 * subset must cover the glyphs of every page. Object numbers are reserved before their contents
 * are set, so objects can refer to each other in any order. The pages share one resource
 * dictionary. A page that cannot be drawn yields no document at all.
 */
#include "platform/report/pdf_writer.h"

#include "platform/base/program_version.h"
#include "platform/report/pdf_document.h"
#include "platform/report/pdf_page_content.h"

namespace velnor::report {
namespace {

// Writes the five linked objects of one font and returns the number of the outermost, which the
// resources name. Type0 leads to the CID font, that to the descriptor, and that to the font file;
// the Unicode map hangs on Type0 and lets readers extract text. The subset tag must be the same in
// all the names, so the name is built once.
int WriteFont(PdfDocument& pdf, const PdfDocumentFonts::Used& used) {
  const PdfFontFace& face = *used.face;
  const auto embedding = face.EmbeddingOf(used.Glyphs());
  const std::string name = embedding->tag + face.PostscriptName();
  const int type0 = pdf.Reserve(), cid = pdf.Reserve(), descriptor = pdf.Reserve(), file = pdf.Reserve(),
            unicode = pdf.Reserve();
  // The font file and the Unicode map arrive deflated, so their dictionaries name the filter here,
  // unlike the page contents below.
  pdf.SetStream(file, " /Length1 " + std::to_string(embedding->fontFileLength) + " /Filter /FlateDecode",
                embedding->fontFile, false);
  pdf.Set(descriptor, "<< /Type /FontDescriptor /FontName /" + name + ' ' + face.DescriptorMetrics() +
                          "/FontFile2 " + std::to_string(file) + " 0 R >>");
  // Identity maps a code straight to a glyph, which works because the subset keeps the face's own
  // glyph ids.
  pdf.Set(cid, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                   " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                   std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W " + embedding->widths + " >>");
  pdf.SetStream(unicode, " /Filter /FlateDecode", embedding->toUnicode, false);
  pdf.Set(type0, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                     std::to_string(cid) + " 0 R] /ToUnicode " + std::to_string(unicode) + " 0 R >>");
  return type0;
}

int WriteImage(PdfDocument& pdf, const std::shared_ptr<const PdfImage>& picture) {
  const PdfImage& image = *picture;
  const std::string size = " /Width " + std::to_string(image.width) + " /Height " + std::to_string(image.height) +
                           " /BitsPerComponent 8";
  // Object number 0 is never a usable object in a PDF, so it can stand for "no mask".
  int mask = 0;
  if (!image.alpha.empty()) {
    mask = pdf.Reserve();
    // This shared pointer points at the alpha bytes but shares ownership of the whole picture,
    // keeping them alive without a copy.
    pdf.SetStream(mask, " /Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceGray /Filter /FlateDecode",
                  std::shared_ptr<const std::string>(picture, &image.alpha));
  }
  const int object = pdf.Reserve();
  std::string dictionary = " /Type /XObject /Subtype /Image" + size +
                           (image.gray ? " /ColorSpace /DeviceGray" : " /ColorSpace /DeviceRGB") +
                           " /Filter /FlateDecode";
  if (mask) dictionary += " /SMask " + std::to_string(mask) + " 0 R";
  // The picture's bytes, shared by every file of the run, are copied once, into the file.
  pdf.SetStream(object, dictionary, std::shared_ptr<const std::string>(picture, &image.samples));
  return object;
}

}  // namespace

std::optional<std::string> WritePdfDocument(const std::vector<PreparedPage>& pages, const PdfInfo& info) {
  PdfDocumentFonts fonts;
  PdfDocumentImages images;
  std::vector<std::string> contents(pages.size());
  // One failed page ends the work before any object is made; the partial contents are dropped with
  // the local variables.
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (!WritePageContent(pages[i], fonts, images, contents[i])) return std::nullopt;

  PdfDocument pdf;
  // Each page refers to the tree and the resources, whose contents are known only after the loops,
  // so their numbers are taken first.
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
  // The names must match those in the page streams, which also use index + 1: the first face is
  // /F1. WriteFont adds its objects to the file while this text is being built.
  for (std::size_t i = 0; i < fonts.Faces().size(); ++i)
    dictionary += " /F" + std::to_string(i + 1) + ' ' + std::to_string(WriteFont(pdf, fonts.Faces()[i])) + " 0 R";
  dictionary += " >> /XObject <<";
  for (std::size_t i = 0; i < images.Images().size(); ++i)
    dictionary += " /Im" + std::to_string(i + 1) + ' ' + std::to_string(WriteImage(pdf, images.Images()[i])) + " 0 R";
  pdf.Set(resources, dictionary + " >> >>");
  pdf.Set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  return pdf.Finish(catalog, info, "Velnor " + VersionText(ProgramVersion()));
}

}  // namespace velnor::report
