#pragma once

// Pictures decoded once per run for each distinct content: a logo or a
// watermark prints on every note, and the forms that check it, the PDF writer
// and the painter all take the same decoding.

#include <QImage>
#include <memory>
#include <string>

namespace velnor::report {

// The picture the bytes hold, decoded at their first use in the run; none
// when they are not a picture Qt reads.
std::shared_ptr<const QImage> PictureOf(const std::string& bytes);

}  // namespace velnor::report
