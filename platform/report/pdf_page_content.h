#pragma once

// The content stream of one page: the controls as PDF drawing operators, at the
// places Qt's painter gives them, so that a reader finds the same words in the
// same boxes.

#include <memory>
#include <string>
#include <vector>

#include "platform/report/pdf_fonts.h"
#include "platform/report/pdf_images.h"
#include "platform/report/report.h"

namespace velnor::report {

// The resolution of the PDF pages' device: design pixels are drawn scaled by
// kPdfResolution / 96 and the page by 72 / kPdfResolution.
inline constexpr int kPdfResolution = 1200;

// The page's size in points, whole as the PDF pages give it.
int PagePoints(double designPixels);

// The images of a document, each once.
class PdfDocumentImages {
 public:
  int Use(const std::shared_ptr<const PdfImage>& image);
  const std::vector<std::shared_ptr<const PdfImage>>& Images() const { return images_; }

 private:
  std::vector<std::shared_ptr<const PdfImage>> images_;
};

// The page's content stream; false when a text of it cannot be drawn as Qt
// draws it (a character its font lacks, a script that is shaped).
bool WritePageContent(const PreparedPage& page, PdfDocumentFonts& fonts, PdfDocumentImages& images,
                      std::string& out);

}  // namespace velnor::report
