/*
 * Decodes a JPEG of several scans, or a part of it, at about the size it will be shown.
 * JpegOfScans reads the header, picks the output colours and the decoder's scale, and allocates
 * image, row and coefficient store before ReadScaled runs the decoder; a last smooth scaling gives
 * the exact size. No value means the bytes are not such a JPEG, a null image that they are but
 * give no picture. Decoder errors come back by long jump to the setjmp of the reading function.
 */
#include "platform/report/jpeg_of_scans.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/report/jpeg_coefficient_file.h"

namespace velnor::report {
namespace {

// Past this many pixels a picture takes too long to decode to print it.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 28;

// The manager must stay the first member: the decoder knows only its address, which Failed casts
// back to the whole struct.
struct Failure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void Failed(j_common_ptr info) { std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1); }
void Quiet(j_common_ptr) {}

class Decompression {
 public:
  // The decoder reads `bytes` in place, so the string must outlive this object.
  explicit Decompression(const std::string& bytes) {
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = Failed;
    failure.manager.output_message = Quiet;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  }
  ~Decompression() { jpeg_destroy_decompress(&info); }
  // info.err points into this object's own `failure`, which a copy would go on sharing.
  Decompression(const Decompression&) = delete;
  Decompression& operator=(const Decompression&) = delete;

  Failure failure;
  jpeg_decompress_struct info{};
};

// The header; false when the bytes are no JPEG.
bool ReadHeader(Decompression& d) {
  if (setjmp(d.failure.jump)) return false;
  return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

// The whole picture at the decoder's scale into `image`, the rows of `clip`
// (in the scaled pixels) only; false when it fails.
bool ReadScaled(Decompression& d, QImage& image, const QRect& clip, std::vector<JSAMPLE>& row) {
  // Sets a new jump target, as the one of ReadHeader ended with its return. Image and row belong
  // to the caller, so a jump skips no destructor.
  if (setjmp(d.failure.jump)) return false;
  jpeg_decompress_struct& info = d.info;
  jpeg_start_decompress(&info);
  JSAMPROW rows[1] = {row.data()};
  while (info.output_scanline < info.output_height) {
    const int y = static_cast<int>(info.output_scanline);
    jpeg_read_scanlines(&info, rows, 1);
    // Rows come strictly from the top, so those outside the clip are decoded and dropped.
    if (y < clip.top() || y > clip.bottom()) continue;
    uchar* out = image.scanLine(y - clip.top());
    const JSAMPLE* in = row.data() + std::size_t(clip.left()) * info.output_components;
    if (info.out_color_space == JCS_CMYK) {
      auto* pixels = reinterpret_cast<QRgb*>(out);
      for (int x = 0; x < clip.width(); ++x, in += 4) {
        const int k = in[3];
        // The samples are taken as inverted, 255 meaning no ink: k of 128 with a first sample of
        // 255 gives red 128, and k of 0 gives black.
        pixels[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
      }
    } else {
      std::copy_n(in, std::size_t(clip.width()) * info.output_components, out);
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

std::optional<QImage> JpegOfScans(const std::string& bytes, const QRect& part, const QSize& size,
                                  std::size_t mostInMemory) {
  if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xff ||
      static_cast<unsigned char>(bytes[1]) != 0xd8)
    return std::nullopt;
  Decompression d(bytes);
  if (!ReadHeader(d) || !jpeg_has_multiple_scans(&d.info)) return std::nullopt;
  jpeg_decompress_struct& info = d.info;
  // Multiplied in 64 bits so that the product cannot wrap; 16384 by 16384 just passes.
  if (std::uint64_t{info.image_width} * info.image_height > kMostPixels) return QImage();
  const QRect whole(0, 0, static_cast<int>(info.image_width), static_cast<int>(info.image_height));
  const QRect shown = part.isEmpty() ? whole : part & whole;
  if (shown.isEmpty()) return QImage();
  QImage::Format format = QImage::Format_RGB32;
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    // The decoder turns YCCK into CMYK but not into RGB, so ReadScaled does the last step.
    info.out_color_space = JCS_CMYK;
  } else if (info.num_components == 1) {
    info.out_color_space = JCS_GRAYSCALE;
    format = QImage::Format_Grayscale8;
  } else {
    info.out_color_space = JCS_EXT_BGRX;
  }
  const bool smaller = !size.isEmpty() && (size.width() < shown.width() || size.height() < shown.height());
  const QSize target = smaller ? size.boundedTo(shown.size()) : shown.size();
  if (smaller) {
    // Takes the smallest scale in eighths that still covers the target: 1000 by 800 shown at 300
    // by 200 gives f = 3.33, 8 / f = 2.4 and so 3/8, decoded as 375 by 300.
    const double f = std::min(double(shown.width()) / target.width(), double(shown.height()) / target.height());
    info.scale_num = static_cast<unsigned>(std::clamp(static_cast<int>(std::ceil(8 / f)), 1, 8));
    info.scale_denom = 8;
  }
  // Needs the scale and colour space set above, and gives the output sizes that clip and row are
  // made from.
  jpeg_calc_output_dimensions(&info);
  // The part in the scaled pixels.
  const double sx = double(info.output_width) / whole.width(), sy = double(info.output_height) / whole.height();
  // Aligning rounds outward and can pass the picture's edge by a pixel, hence the second
  // intersection.
  const QRect clip = shown == whole ? QRect(0, 0, static_cast<int>(info.output_width), static_cast<int>(info.output_height))
                                    : QRectF(shown.x() * sx, shown.y() * sy, shown.width() * sx, shown.height() * sy)
                                              .toAlignedRect() &
                                          QRect(0, 0, static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  QImage image(clip.size(), format);
  if (image.isNull()) return QImage();
  std::vector<JSAMPLE> row(std::size_t(info.output_width) * static_cast<std::size_t>(info.output_components));
  JpegCoefficientFile coefficients(info, mostInMemory);
  if (!ReadScaled(d, image, clip, row)) return QImage();
  if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

}  // namespace velnor::report
