// The fake authority's request reader: head and body of requests that follow
// one another on a connection, the bytes arriving in pieces.

#include <cstdint>
#include <string>

#include "tools/fake_authority/http_request_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fake_authority;
  if (size == 0) return 0;
  // The first byte chooses the size of the pieces.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t given = 0;
  const ReadMore readMore = [&](std::string& buffer) {
    if (given >= bytes.size()) return false;
    const std::size_t n = std::min(piece, bytes.size() - given);
    buffer.append(bytes, given, n);
    given += n;
    return true;
  };
  std::string buffer;
  for (;;) {
    RequestHead head;
    std::string body;
    if (ReadRequestHead(buffer, readMore, head) != ReadResult::Complete) break;
    if (ReadRequestBody(buffer, readMore, head, body) != ReadResult::Complete) break;
    if (body.size() > kMaxRequestBody) __builtin_trap();
  }
  return 0;
}
