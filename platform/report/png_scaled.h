#pragma once

// A PNG scaled down as its rows are decoded: of any colour type, depth or
// interlacing, the picture never lies whole in memory, only the sums of a band
// of the output's rows. An interlaced PNG spreads each row over seven passes
// through the whole file, so its band's sums take every pass, and a print size
// whose sums are more than a band reads the file once a band.

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <string>

namespace velnor::report {

// Sums of output rows a band holds at most, in bytes.
inline constexpr std::size_t kMostBandBytes = std::size_t{16} << 20;

// Whether the bytes open as a PNG.
bool IsPng(const std::string& bytes);

// The `part` of the PNG (in its pixels, within it) at `size` (no larger than
// the part either way): each output pixel the average of the part's area it
// covers. ARGB32 when the picture has transparency, RGB32 otherwise; null when
// libpng does not read it.
QImage PngScaledAsRead(const std::string& bytes, const QRect& part, const QSize& size,
                       std::size_t mostBandBytes = kMostBandBytes);

}  // namespace velnor::report
