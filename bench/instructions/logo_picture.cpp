#include "bench/instructions/logo_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "fiscal/base/kesp_exception.h"

namespace velnor::bench {

std::string LogoJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool dark = ((x / 24) + (y / 24)) % 2 == 0;
      image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, dark ? 40 : 220));
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPG")) throw EKespException("o JPEG do logotipo não foi gravado");
  return bytes.toStdString();
}

}  // namespace velnor::bench
