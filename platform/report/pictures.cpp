#include "platform/report/pictures.h"

#include <map>
#include <mutex>

namespace velnor::report {

std::shared_ptr<const QImage> PictureOf(const std::string& bytes) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const QImage>, std::less<>> cache;
  // A run prints a few pictures again and again; one that makes many keeps
  // the last ones.
  constexpr std::size_t kMostKept = 16;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(bytes); it != cache.end()) return it->second;
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  std::shared_ptr<const QImage> picture;
  if (!image.isNull()) picture = std::make_shared<const QImage>(std::move(image));
  if (cache.size() >= kMostKept) cache.clear();
  cache.emplace(bytes, picture);
  return picture;
}

}  // namespace velnor::report
