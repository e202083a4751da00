#pragma once

// Pictures of the PDF writer, compressed once per run for each distinct
// content (a logo or a watermark prints on every note) from the run's
// decoding of it (pictures.h).

#include <memory>
#include <string>

namespace velnor::report {

struct PdfImage {
  int width = 0;
  int height = 0;
  bool gray = false;
  std::string samples;  // deflated, 8 bits a component, row by row
  std::string alpha;    // deflated soft mask; empty when opaque
};

// The picture of the bytes; none when they are not a picture Qt reads.
std::shared_ptr<const PdfImage> PdfImageOf(const std::string& bytes);

}  // namespace velnor::report
