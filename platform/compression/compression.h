#pragma once

// gzip members and zlib streams. Streams are seekable (in-memory or file) streams;
// a byte string is a std::string of raw bytes.

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/errors.h"

namespace velnor {

// Results of DetectCompressionType.
inline constexpr int kCompressionNone = 0;
inline constexpr int kCompressionZlib = 1;
inline constexpr int kCompressionGZip = 2;
inline constexpr int kCompressionZip = 3;

// Inflated data past this size is refused (ECompressionError) as it comes out,
// before it is all in memory.
inline constexpr std::size_t kMaxInflatedBytes = 64 * 1024 * 1024;

// Damaged, truncated or foreign compressed data, or too much of it inflated.
class ECompressionError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// The kind by the first four bytes, tested bit by bit (every bit of the signature
// set), so that FF FF FF FF counts as gzip. The position is kept. Raises EReadError
// on a stream shorter than four bytes.
int DetectCompressionType(std::istream& stream);

// Decompresses the whole source (from its start) into the target: one gzip member
// when the source is recognised as gzip, else a zlib stream. Raises
// ECompressionError on bad or truncated data and once more than
// kMaxInflatedBytes come out. Always true.
bool DecompressStreamTo(std::istream& source, std::ostream& target);
std::string DecompressStreamData(std::istream& stream);
std::string DecompressData(std::string_view data);

// One gzip member of the source from its current position to its end: a 10-byte
// header with zero time, flags and system, raw deflate at zlib's default level
// (window bits -15, memory level 9), then CRC-32 and length. Always true.
bool GZipStreamTo(std::istream& source, std::ostream& target);
std::string CompressStreamToGZip(std::istream& stream);
std::string CompressToGZip(std::string_view data);

}  // namespace velnor
