/*
 * Decodes a PNG held in memory with libpng, one row at a time, and averages the rows into the
 * pixels of a smaller image. The output is made in bands: the sums of one band are filled from a
 * reading of the file, written to the image, and dropped before the next band. A reading must be
 * opened before it is fed and serves one band, since libpng cannot go back to earlier rows. Errors
 * inside libpng jump back to the method that called it, which then returns false.
 */
#include "platform/report/png_scaled.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/report/area_scaling.h"

namespace velnor::report {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Past this many pixels a picture takes too long to read to print it.
constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 28;

// The caller's bytes and how far libpng has read them. They are referenced, not copied, so they
// must outlive the reading.
struct Source {
  const std::string& bytes;
  std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // `at` never passes the size, so this subtraction cannot wrap, while adding `length` to `at`
  // could overflow.
  if (length > source->bytes.size() - source->at) png_error(png, "truncated");
  std::memcpy(out, source->bytes.data() + source->at, length);
  source->at += length;
}

// libpng requires that its error handler does not return, so this jumps to the setjmp of the
// method now running.
void Failed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warned(png_structp, png_const_charp) {}

// One pass of libpng over the bytes, its rows widened to 8-bit RGBA.
class PngReading {
 public:
  explicit PngReading(const std::string& bytes) : source_{bytes} {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Failed, Warned);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngReading() { png_destroy_read_struct(&png_, &info_, nullptr); }
  // libpng keeps the address of `source_`, and the destructor frees both structures, so a copy
  // would share pointers and free them twice.
  PngReading(const PngReading&) = delete;
  PngReading& operator=(const PngReading&) = delete;

  // Reads the header and sets the widening; false when the bytes are no PNG.
  bool Open() {
    if (info_ == nullptr) return false;
    // Each method that calls libpng sets its own jump point, as a jump into a method that has
    // returned is undefined.
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, &source_, ReadFromMemory);
    png_read_info(png_, info_);
    const int type = png_get_color_type(png_, info_);
    interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
    // A tRNS chunk counts as alpha because the expansion below turns it into a full alpha channel.
    alpha_ = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
    png_set_expand(png_);
    png_set_scale_16(png_);
    png_set_gray_to_rgb(png_);
    if (!alpha_) png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png_, info_);
    width_ = static_cast<int>(png_get_image_width(png_, info_));
    height_ = static_cast<int>(png_get_image_height(png_, info_));
    // Feed and its row buffer count on exactly four bytes a pixel.
    return png_get_rowbytes(png_, info_) == std::size_t(width_) * 4;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  bool alpha() const { return alpha_; }

  // Feeds the rows the band needs, those of `part`, shifted to it; false when
  // the bytes fail part way.
  bool Feed(const QRect& part, AreaScaling& sums, std::vector<std::uint8_t>& row) {
    if (setjmp(png_jmpbuf(png_))) return false;
    // Without interlacing the rows come in order and stop past the band.
    const int passes = interlaced_ ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int firstRow = interlaced_ ? PNG_PASS_START_ROW(pass) : 0;
      const int rowStep = interlaced_ ? PNG_PASS_ROW_OFFSET(pass) : 1;
      const int firstColumn = interlaced_ ? PNG_PASS_START_COL(pass) : 0;
      const int columnStep = interlaced_ ? PNG_PASS_COL_OFFSET(pass) : 1;
      const int rows = interlaced_ ? static_cast<int>(PNG_PASS_ROWS(height_, pass)) : height_;
      const int columns = interlaced_ ? static_cast<int>(PNG_PASS_COLS(width_, pass)) : width_;
      // libpng skips empty passes by itself, so reading one here would put the loop out of step. A
      // picture 4 pixels wide has no columns in the second pass.
      if (rows == 0 || columns == 0) continue;
      // The pass's columns within the part.
      const int skipped = std::max(0, (part.left() - firstColumn + columnStep - 1) / columnStep);
      const int x = firstColumn + skipped * columnStep;
      // With columns 10 to 20 wanted and a pass that starts at 4 in steps of 8, one column is
      // skipped, `x` is 12 and `count` is 2: columns 12 and 20.
      const int count = x > part.right() ? 0 : (part.right() - x) / columnStep + 1;
      for (int r = 0; r < rows; ++r) {
        const int y = firstRow + r * rowStep - part.top();
        if (!interlaced_ && y >= sums.EndSourceRow()) return true;
        // Rows outside the part are read too, since libpng gives them only in order.
        png_read_row(png_, row.data(), nullptr);
        if (count > 0 && y >= 0 && y < part.height())
          sums.Add(y, row.data() + std::size_t(skipped) * 4, x - part.left(), columnStep, count);
      }
    }
    return true;
  }

 private:
  Source source_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int width_ = 0, height_ = 0;
  bool interlaced_ = false, alpha_ = false;
};

}  // namespace

bool IsPng(const std::string& bytes) {
  return bytes.size() >= sizeof kSignature && std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

QImage PngScaledAsRead(const std::string& bytes, const QRect& part, const QSize& size, std::size_t mostBandBytes) {
  if (!IsPng(bytes) || size.isEmpty()) return {};
  PngReading first(bytes);
  if (!first.Open()) return {};
  const QRect whole(0, 0, first.width(), first.height());
  // The product is taken in 64 bits: 100000 by 100000 pixels would not fit in 32.
  if (std::uint64_t(whole.width()) * std::uint64_t(whole.height()) > kMostPixels) return {};
  if (!whole.contains(part) || part.isEmpty() || size.width() > part.width() || size.height() > part.height())
    return {};
  QImage image(size, first.alpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  // As wide as the whole picture, not the part, because libpng writes full rows.
  std::vector<std::uint8_t> row(std::size_t(first.width()) * 4);
  // At least one row, so that the loop advances however small the limit. With 1000 output rows and
  // room for 300, the bands start at 0, 300, 600 and 900, and the file is read four times.
  const int bandRows = static_cast<int>(std::clamp<std::size_t>(mostBandBytes / AreaScaling::RowBytes(size.width()), 1,
                                                                 static_cast<std::size_t>(size.height())));
  for (int band = 0; band < size.height(); band += bandRows) {
    AreaScaling sums(part.size(), size, band, std::min(band + bandRows, size.height()));
    // The first band takes the reading that told the size; each next one reads
    // the bytes again.
    if (band == 0) {
      if (!first.Feed(part, sums, row)) return {};
    } else {
      PngReading again(bytes);
      if (!again.Open() || !again.Feed(part, sums, row)) return {};
    }
    sums.WriteTo(image);
  }
  return image;
}

}  // namespace velnor::report
