/*
 * Turns a decoded picture into deflated colour and alpha rows for a PDF image, and keeps up to 16
 * results in a locked cache keyed by the picture's pointer.
 */
#include "platform/report/pdf_images.h"

#include <QImage>
#include <map>
#include <mutex>

#include "platform/report/pdf_document.h"

namespace velnor::report {
namespace {

std::shared_ptr<const PdfImage> Compressed(const QImage& image) {
  auto out = std::make_shared<PdfImage>();
  out->width = image.width();
  out->height = image.height();
  out->gray = image.allGray();
  const bool opaque = !image.hasAlphaChannel();
  // One byte order, R G B A, whatever format the source has, so the loop can step four bytes a
  // pixel. A gray picture needs only p[0], since its three colours are equal.
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  std::string samples, alpha;
  samples.reserve(static_cast<std::size_t>(out->width) * out->height * (out->gray ? 1 : 3));
  for (int y = 0; y < rgba.height(); ++y) {
    const uchar* p = rgba.constScanLine(y);
    for (int x = 0; x < rgba.width(); ++x, p += 4) {
      samples += static_cast<char>(p[0]);
      if (!out->gray) {
        samples += static_cast<char>(p[1]);
        samples += static_cast<char>(p[2]);
      }
      if (!opaque) alpha += static_cast<char>(p[3]);
    }
  }
  out->samples = Deflate(samples);
  if (!opaque) out->alpha = Deflate(alpha);
  return out;
}

}  // namespace

std::shared_ptr<const PdfImage> PdfImageOf(const std::shared_ptr<const QImage>& picture) {
  static std::mutex mutex;
  // The decodings of the run are kept with their compression: one decoded
  // again is another picture.
  static std::map<std::shared_ptr<const QImage>, std::shared_ptr<const PdfImage>> cache;
  constexpr std::size_t kMostKept = 16;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(picture); it != cache.end()) return it->second;
  auto image = Compressed(*picture);
  // At 16 pictures the whole cache goes, not just the oldest entry. Images already handed out live
  // on through their callers' shared pointers.
  if (cache.size() >= kMostKept) cache.clear();
  cache.emplace(picture, image);
  return image;
}

}  // namespace velnor::report
