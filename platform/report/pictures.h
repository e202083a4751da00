#pragma once

// Pictures decoded once per run for each distinct content, part and size: a
// logo or a watermark prints on every note, and the forms that check it, the
// PDF writer and the painter all take the same decoding. A picture is decoded
// at the size it prints, never at more pixels than its own, so that a logo of
// some thousand pixels a side never lies whole in memory: a baseline JPEG by the
// decoder's own scaling, a PNG averaged as its rows are decoded
// (png_scaled.h), a progressive JPEG with its coefficients in a temporary file
// (jpeg_of_scans.h).

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <string>

#include "platform/report/picture_bytes.h"

namespace velnor::report {

// The pixels of the picture the bytes hold, from its header (decoded only in a
// format whose header does not tell); empty when Qt reads no picture there.
QSize PictureSize(const std::string& bytes);

// The picture the bytes hold, decoded at its first use in the run: its `part`
// (in its own pixels, the whole when empty) at `size` pixels (the part's own
// when empty, and never more). None when they are not a picture Qt reads.
std::shared_ptr<const QImage> PictureOf(const std::string& bytes, const QRect& part = {}, const QSize& size = {});
// As above; the run's pictures share the bytes rather than copy them.
std::shared_ptr<const QImage> PictureOf(const PictureBytes& bytes, const QRect& part = {}, const QSize& size = {});

}  // namespace velnor::report
