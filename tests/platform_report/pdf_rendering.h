#pragma once

// A PDF page drawn in grey by poppler (pdftoppm) or by mupdf (mutool draw),
// for tests that look at what a reader shows.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/platform_report/pdf_tools.h"

namespace velnor::test {

enum class PdfRenderer { Poppler, Mupdf };

inline const char* RendererName(PdfRenderer r) { return r == PdfRenderer::Poppler ? "poppler" : "mupdf"; }

struct GreyImage {
  int width = 0, height = 0;
  std::string pixels;  // one byte a pixel, 0 black

  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]);
  }
  // The steps from (x, y) by (dx, dy) to the first pixel darker than `below`;
  // -1 when the page ends first.
  int StepsToDark(int x, int y, int dx, int dy, int below = 64) const {
    for (int steps = 0; x >= 0 && y >= 0 && x < width && y < height; ++steps, x += dx, y += dy)
      if (At(x, y) < below) return steps;
    return -1;
  }
  // The darkest pixel of a rectangle of pixels.
  int Darkest(int x0, int y0, int x1, int y1) const {
    int darkest = 255;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) darkest = std::min(darkest, At(x, y));
    return darkest;
  }
};

// Page `page` (from 1) at `dpi`; an empty image when the renderer failed.
inline GreyImage RenderGrey(const std::filesystem::path& pdf, int page, int dpi, PdfRenderer renderer) {
  const std::string out = pdf.string() + "-" + RendererName(renderer) + ".pgm";
  const std::string n = std::to_string(page), r = std::to_string(dpi);
  if (renderer == PdfRenderer::Poppler)
    RunCommand("pdftoppm -gray -r " + r + " -f " + n + " -l " + n + " " + Quoted(pdf) + " >" + Quoted(out) +
               " 2>/dev/null");
  else
    RunCommand("mutool draw -q -r " + r + " -c gray -o " + Quoted(out) + " " + Quoted(pdf) + " " + n + " 2>/dev/null");
  GreyImage image;
  std::ifstream in(out, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> image.width >> image.height >> max;
  if (magic != "P5" || max != 255) return {};
  in.get();
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, '\xFF');
  in.read(image.pixels.data(), static_cast<std::streamsize>(image.pixels.size()));
  in.close();
  std::filesystem::remove(out);
  return image;
}

}  // namespace velnor::test
