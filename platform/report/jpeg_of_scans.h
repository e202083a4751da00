#pragma once

// A JPEG of several scans (a progressive one) decoded with its coefficients in
// a temporary file (platform/report/jpeg_coefficient_file.h), and otherwise
// as Qt decodes a JPEG: the decoder's own scaling to the nearest eighth at
// least as large as asked, then Qt's smooth scaling to the size.

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <optional>
#include <string>

namespace velnor::report {

// Coefficients that stay in memory at most, in bytes.
inline constexpr std::size_t kMostCoefficientBytes = std::size_t{16} << 20;

// The `part` of the picture (in its pixels, within it; the whole when empty)
// at `size` (no larger than the part; the part's own when empty). None when the
// bytes are not a JPEG of several scans; a null image when it fails to decode.
std::optional<QImage> JpegOfScans(const std::string& bytes, const QRect& part, const QSize& size,
                                  std::size_t mostInMemory = kMostCoefficientBytes);

}  // namespace velnor::report
