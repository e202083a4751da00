#pragma once

// Byte strings as text and streams over byte strings.

#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

namespace velnor {

// Two upper-case hexadecimal digits per byte.
std::string HexUpper(std::string_view bytes);

// The bytes of standard Base64 text (blanks and line breaks ignored); false when
// the text is not Base64.
bool DecodeBase64(std::string_view text, std::string& bytes);

// Reads the bytes of a string without copying them; seekable.
class ByteViewBuffer : public std::streambuf {
 public:
  explicit ByteViewBuffer(std::string_view bytes);

 protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override;
  pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override;
};

class ByteViewStream : public std::istream {
 public:
  explicit ByteViewStream(std::string_view bytes) : std::istream(nullptr), buffer_(bytes) {
    rdbuf(&buffer_);
  }

 private:
  ByteViewBuffer buffer_;
};

// Calls `consume(data, size)` for each block of the stream, from its start, in
// blocks of 32768 bytes until a read gives nothing.
template <typename Consume>
void ForEachBlock(std::istream& stream, Consume&& consume) {
  stream.clear();
  stream.seekg(0, std::ios::beg);
  stream.clear();
  char block[32768];
  while (true) {
    stream.read(block, sizeof block);
    const std::streamsize got = stream.gcount();
    if (got <= 0) break;
    consume(block, static_cast<std::size_t>(got));
    if (got < static_cast<std::streamsize>(sizeof block)) break;
  }
}

}  // namespace velnor
