#pragma once

// Reads one HTTP/1.1 request from a connection's bytes: the head (at most 64 KB)
// and then the body, plain or chunked, never more than 8 MB. The limits hold
// while reading: a body that announces more is refused before its bytes are
// taken in.

#include <cstddef>
#include <functional>
#include <string>

namespace fake_authority {

inline constexpr std::size_t kMaxRequestHead = 64 * 1024;
inline constexpr std::size_t kMaxRequestBody = 8 * 1024 * 1024;

// Appends the next bytes of the connection to the buffer; false at its end or
// on an error.
using ReadMore = std::function<bool(std::string& buffer)>;

enum class ReadResult { Complete, Closed, Malformed, TooLarge };

struct RequestHead {
  std::string method;
  std::string target;
  std::string contentType;
  std::string soapAction;  // the SOAPAction header or the action parameter of the content type
  bool keepAlive = false;
  bool continueExpected = false;
  bool chunked = false;
  std::size_t contentLength = 0;
};

// Takes the head from the front of `buffer`, reading more as needed.
ReadResult ReadRequestHead(std::string& buffer, const ReadMore& readMore, RequestHead& head);

// Takes the body the head announced from the front of `buffer`.
ReadResult ReadRequestBody(std::string& buffer, const ReadMore& readMore, const RequestHead& head,
                           std::string& body);

}  // namespace fake_authority
