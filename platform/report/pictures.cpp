#include "platform/report/pictures.h"

#include <map>
#include <mutex>

namespace velnor::report {

std::shared_ptr<const QImage> PictureOf(const std::string& bytes) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const QImage>, std::less<>> cache;
  static std::size_t kept = 0;  // bytes and pixels the cache holds
  // A run prints a few pictures again and again; one that makes many keeps
  // the last ones, and a picture larger than the whole room is decoded each time.
  constexpr std::size_t kMostKept = 16;
  constexpr std::size_t kMostBytesKept = std::size_t{128} << 20;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  std::shared_ptr<const QImage> picture;
  if (!image.isNull()) picture = std::make_shared<const QImage>(std::move(image));
  const std::size_t size = bytes.size() + (picture ? static_cast<std::size_t>(picture->sizeInBytes()) : 0);
  if (size > kMostBytesKept) return picture;
  if (cache.size() >= kMostKept || kept + size > kMostBytesKept) {
    cache.clear();
    kept = 0;
  }
  cache.emplace(bytes, picture);
  kept += size;
  return picture;
}

}  // namespace velnor::report
