/*
 * Converts bytes to hexadecimal text and Base64 text to bytes, and lets a standard stream read and
 * seek within a string it does not own. ByteViewBuffer holds pointers into the caller's string, so
 * that string must outlive the buffer.
 */
#include "transport/security/byte_text.h"

#include <stdexcept>

#include "platform/text/base64.h"

namespace velnor {

std::string HexUpper(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(bytes.size() * 2, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out[2 * i] = kDigits[byte >> 4];
    out[2 * i + 1] = kDigits[byte & 0x0F];
  }
  return out;
}

bool TryDecodeBase64(std::string_view text, std::string& bytes) {
  bytes.clear();
  try {
    bytes = DecodeBase64(text);
  } catch (const std::runtime_error&) {
    return false;
  }
  // Text that decodes to no bytes also gives false, so true means at least one byte.
  return !bytes.empty();
}

ByteViewBuffer::ByteViewBuffer(std::string_view bytes) {
  char* begin = const_cast<char*>(bytes.data());
  setg(begin, begin, begin + bytes.size());
}

ByteViewBuffer::pos_type ByteViewBuffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode) {
  off_type base = 0;
  if (dir == std::ios_base::cur) base = gptr() - eback();
  if (dir == std::ios_base::end) base = egptr() - eback();
  const off_type target = base + off;
  // A target equal to the size is accepted: it is the end position, where the next read finds
  // nothing.
  if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
  setg(eback(), eback() + target, egptr());
  return pos_type(target);
}

ByteViewBuffer::pos_type ByteViewBuffer::seekpos(pos_type pos, std::ios_base::openmode mode) {
  return seekoff(off_type(pos), std::ios_base::beg, mode);
}

}  // namespace velnor
