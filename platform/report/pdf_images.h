#pragma once

// Pictures of the PDF writer, compressed once per run for each decoding of
// the run (pictures.h): a logo or a watermark prints on every note.

#include <QImage>
#include <memory>

namespace velnor::report {

struct PdfImage {
  int width = 0;
  int height = 0;
  bool gray = false;
  std::string samples;  // deflated, 8 bits a component, row by row
  std::string alpha;    // deflated soft mask; empty when opaque
};

// The picture compressed.
std::shared_ptr<const PdfImage> PdfImageOf(const std::shared_ptr<const QImage>& picture);

}  // namespace velnor::report
