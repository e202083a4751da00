/*
 * Draws a synthetic picture pixel by pixel in memory and returns its JPEG encoding as bytes,
 * without touching the disk.
 */
#include "bench/instructions/logo_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cstdint>

#include "fiscal/base/kesp_exception.h"

namespace velnor::bench {

std::string LogoJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::uint32_t noise = 12345;  // a fixed grain, as a photograph has
  auto grain = [&noise] {
    // The seed is fixed, so the same size gives the same noise sequence in every run.
    noise = noise * 1664525u + 1013904223u;
    // The top five bits give 0 to 31, hence a grain of -16 to 15; the clamps below keep the
    // channels within 0 to 255.
    return static_cast<int>(noise >> 27) - 16;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Squares of 24 pixels: x = 30, y = 0 gives 1 + 0, odd, so light.
      const bool dark = ((x / 24) + (y / 24)) % 2 == 0;
      image.setPixel(x, y, qRgb(std::clamp(x * 255 / width + grain(), 0, 255),
                                std::clamp(y * 255 / height + grain(), 0, 255), dark ? 40 : 220));
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPG")) throw EKespException("o JPEG do logotipo não foi gravado");
  return bytes.toStdString();
}

}  // namespace velnor::bench
