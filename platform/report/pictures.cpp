#include "platform/report/pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/qt/qt_application.h"
#include "platform/report/jpeg_of_scans.h"
#include "platform/report/png_scaled.h"

namespace velnor::report {
namespace {

// The application made first: a reader may look for Qt's plugins, and Qt
// searches only where the application says (qt_application.h).
bool QtApplicationMade() {
  EnsureQtApplication();
  return true;
}

// The bytes seen through a reader, without a copy.
struct Reading {
  explicit Reading(const std::string& bytes)
      : made(QtApplicationMade()),
        data(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))), buffer(&data) {
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
  }
  bool made;
  QByteArray data;
  QBuffer buffer;
  QImageReader reader;
};

// The part and size asked for, then the bytes; looked up without a copy of them.
struct PictureKey {
  std::tuple<int, int, int, int, int, int> box;
  std::shared_ptr<const std::string> bytes;
};
struct PictureLookup {
  std::tuple<int, int, int, int, int, int> box;
  std::string_view bytes;
};
struct KeyOrder {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    if (a.box != b.box) return a.box < b.box;
    return Bytes(a) < Bytes(b);
  }
  static std::string_view Bytes(const PictureKey& key) { return *key.bytes; }
  static std::string_view Bytes(const PictureLookup& key) { return key.bytes; }
};

QImage Decoded(const std::string& bytes, const QRect& part, const QSize& size) {
  // The formats Qt would decode whole: a JPEG of several scans, a PNG scaled
  // down or cut.
  if (std::optional<QImage> scans = JpegOfScans(bytes, part, size)) return *std::move(scans);
  Reading reading(bytes);
  QImageReader& reader = reading.reader;
  const QSize whole = reader.size();
  if (!whole.isValid()) return reader.read();  // a format that does not tell
  const QRect shown = part.isEmpty() ? QRect(QPoint(0, 0), whole) : part & QRect(QPoint(0, 0), whole);
  if (shown.isEmpty()) return {};
  const bool smaller = !size.isEmpty() && (size.width() < shown.width() || size.height() < shown.height());
  const QSize target = smaller ? size.boundedTo(shown.size()) : shown.size();
  if (IsPng(bytes) && (smaller || shown.size() != whole)) return PngScaledAsRead(bytes, shown, target);
  if (shown.size() != whole) reader.setClipRect(shown);
  if (smaller) reader.setScaledSize(target);
  return reader.read();
}

}  // namespace

QSize PictureSize(const std::string& bytes) {
  QSize size = Reading(bytes).reader.size();
  if (!size.isValid()) {
    const auto picture = PictureOf(bytes);
    if (picture) size = picture->size();
  }
  return size.isEmpty() ? QSize() : size;
}

namespace {

// The picture of the bytes, kept with `owner` (a copy of them when none).
std::shared_ptr<const QImage> CachedPicture(const std::string& bytes, std::shared_ptr<const std::string> owner,
                                            const QRect& part, const QSize& size) {
  static std::mutex mutex;
  static std::map<PictureKey, std::shared_ptr<const QImage>, KeyOrder> cache;
  static std::size_t kept = 0;  // bytes and pixels the cache holds
  // A run prints a few pictures again and again; one that makes many keeps
  // the last ones, and a picture larger than the whole room is decoded each time.
  constexpr std::size_t kMostKept = 16;
  constexpr std::size_t kMostBytesKept = std::size_t{128} << 20;
  const PictureLookup key{{part.x(), part.y(), part.width(), part.height(), size.width(), size.height()}, bytes};
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QImage image = Decoded(bytes, part, size);
  std::shared_ptr<const QImage> picture;
  if (!image.isNull()) picture = std::make_shared<const QImage>(std::move(image));
  const std::size_t room = bytes.size() + (picture ? static_cast<std::size_t>(picture->sizeInBytes()) : 0);
  if (room > kMostBytesKept) return picture;
  if (cache.size() >= kMostKept || kept + room > kMostBytesKept) {
    cache.clear();
    kept = 0;
  }
  if (owner == nullptr) owner = std::make_shared<const std::string>(bytes);
  cache.emplace(PictureKey{key.box, std::move(owner)}, picture);
  kept += room;
  return picture;
}

}  // namespace

std::shared_ptr<const QImage> PictureOf(const std::string& bytes, const QRect& part, const QSize& size) {
  return CachedPicture(bytes, nullptr, part, size);
}

std::shared_ptr<const QImage> PictureOf(const PictureBytes& bytes, const QRect& part, const QSize& size) {
  return CachedPicture(bytes.str(), bytes.shared(), part, size);
}

}  // namespace velnor::report
