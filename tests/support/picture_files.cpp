/*
 * Draws small test pictures and returns them as PNG or JPEG bytes held in memory. Both encoders
 * take their colours from At, which depends only on position and size, so equal arguments give the
 * same pixels. The PNG side packs samples with PutSample and collects output through Append; the
 * JPEG side adds repeatable grain. A libpng error becomes an exception, while libjpeg's standard
 * handler ends the process.
 */
#include "tests/support/picture_files.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

namespace velnor::test {
namespace {

// The picture's 8-bit channels at a point.
struct Pixel {
  int r, g, b, a;
};

// Red grows to the right and green downwards, blue alternates in blocks of 3 by 5, and alpha takes
// seven levels: at (1, 1) it is 3 * 255 / 6 = 127. The max keeps a picture one pixel wide or high
// from dividing by zero.
Pixel At(int x, int y, int width, int height) {
  const bool stripe = (x / 3 + y / 5) % 2 == 0;
  return {x * 255 / std::max(width - 1, 1), y * 255 / std::max(height - 1, 1), stripe ? 220 : 20,
          ((x + 2 * y) % 7) * 255 / 6};
}

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Writes `value` (0..255, or 0..65535 at 16 bits) as a sample of `depth` bits
// at sample index `i` of the row.
void PutSample(std::vector<png_byte>& row, std::size_t i, int depth, int value) {
  // PNG stores 16-bit samples with the high byte first.
  if (depth == 16) {
    row[2 * i] = static_cast<png_byte>(value >> 8);
    row[2 * i + 1] = static_cast<png_byte>(value & 0xff);
  } else if (depth == 8) {
    row[i] = static_cast<png_byte>(value);
  } else {
    // Smaller samples fill each byte from its high bits. At depth 2, sample 5 starts at bit 10:
    // byte 1, shifted left by 8 - 2 - 2 = 4. The bits are or-ed in, so the row must start as
    // zeros.
    const std::size_t bit = i * depth;
    row[bit / 8] |= static_cast<png_byte>(value << (8 - depth - bit % 8));
  }
}

}  // namespace

std::string PngPicture(int width, int height, const PngShape& shape) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG de teste não gravado");
  }
  png_set_write_fn(png, &bytes, Append, nullptr);
  const int type = shape.colourType, depth = shape.bitDepth;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth, type,
               shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Depths 1 and 2 give 2 and 4 entries, 4 and 8 give 16. Zero marks the types without a palette
  // for the code below.
  const int entries = type == PNG_COLOR_TYPE_PALETTE ? std::min(16, 1 << depth) : 0;
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  for (int i = 0; i < entries; ++i) {
    palette.push_back({static_cast<png_byte>(i * 255 / entries), static_cast<png_byte>(255 - i * 13),
                       static_cast<png_byte>((i * 97) % 256)});
    // Every third entry, from the first, is fully transparent; the others range from 16 to 224.
    alphas.push_back(static_cast<png_byte>(i % 3 == 0 ? 0 : i * 16));
  }
  if (entries > 0) png_set_PLTE(png, info, palette.data(), entries);
  if (shape.transparentEntry) {
    // Grey 0, or the red-less, green-less stripe of the first row.
    png_color_16 colour{};
    // 220 * 257 = 56540 is what `wide` below makes of blue 220 at x = 0, so the top left pixel of
    // an RGB picture matches.
    colour.blue = static_cast<png_uint_16>(depth == 16 ? 220 * 257 : 220);
    png_set_tRNS(png, info, entries > 0 ? alphas.data() : nullptr, entries, entries > 0 ? nullptr : &colour);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const int maxValue = (1 << depth) - 1;
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  // Seven passes when interlaced, else one. Each pass is given all the full rows, and libpng picks
  // the pixels it needs.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < width; ++x) {
        const Pixel p = At(x, y, width, height);
        const std::size_t i = std::size_t(x) * channels;
        // 16-bit samples carry a low byte of their own.
        auto wide = [depth, x](int v) { return depth == 16 ? v * 257 - (v == 0 ? 0 : (x % 5) * 31) : v; };
        switch (type) {
          case PNG_COLOR_TYPE_PALETTE:
            PutSample(row, i, depth, (x / 2 + y) % entries);
            break;
          case PNG_COLOR_TYPE_GRAY:
          case PNG_COLOR_TYPE_GRAY_ALPHA:
            // Below 8 bits the grey runs diagonally through every level: at depth 2 the first row
            // is 0, 1, 2, 3, 0.
            PutSample(row, i, depth, depth < 8 ? (x + y) % (maxValue + 1) : wide((p.r + p.g + p.b) / 3));
            if (type == PNG_COLOR_TYPE_GRAY_ALPHA) PutSample(row, i + 1, depth, wide(p.a));
            break;
          default:
            PutSample(row, i, depth, wide(p.r));
            PutSample(row, i + 1, depth, wide(p.g));
            PutSample(row, i + 2, depth, wide(p.b));
            if (type == PNG_COLOR_TYPE_RGB_ALPHA) PutSample(row, i + 3, depth, wide(p.a));
        }
      }
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::string JpegPicture(int width, int height, JpegShape shape) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // Set before jpeg_create_compress, which may already report an error through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it as it grows, so `out` and `size` are final
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &out, &size);
  const bool grey = shape == JpegShape::Grey || shape == JpegShape::GreyProgressive;
  const bool cmyk = shape == JpegShape::Cmyk || shape == JpegShape::CmykProgressive;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : cmyk ? 4 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on the input colour space set above and would overwrite the quality and
  // progression chosen below.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  if (shape == JpegShape::Progressive || shape == JpegShape::GreyProgressive || shape == JpegShape::CmykProgressive)
    jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(std::size_t(width) * info.input_components);
  // A fixed start makes the grain the same in each call.
  std::uint32_t noise = 12345;
  auto grain = [&noise](int v) {
    noise = noise * 1664525u + 1013904223u;
    // The top four bits give 0 to 15, so a sample moves by -8 to 7; the clamp turns 250 + 7 into
    // 255.
    return static_cast<JSAMPLE>(std::clamp(v + static_cast<int>(noise >> 28) - 8, 0, 255));
  };
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      const Pixel p = At(x, y, width, height);
      JSAMPLE* s = &row[std::size_t(x) * info.input_components];
      if (grey) {
        s[0] = grain((p.r + p.g + p.b) / 3);
      } else {
        s[0] = grain(p.r);
        s[1] = grain(p.g);
        s[2] = grain(p.b);
        // The fourth channel stays in the upper half before grain: alpha 0 gives 255, alpha 255
        // gives 128.
        if (cmyk) s[3] = grain(255 - p.a / 2);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  // The string holds its own copy, and libjpeg leaves the buffer to the caller to free.
  std::free(out);
  return bytes;
}

}  // namespace velnor::test
