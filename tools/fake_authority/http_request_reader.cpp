/*
 * Parses HTTP requests out of a byte buffer that a callback refills. For each request the caller
 * reads the head first and then the body, passing the same buffer and the head just filled in.
 * Each step erases what it consumed from the front, so bytes that arrived early stay there for the
 * next step or the next request. Size limits are checked as data comes in, and the result tells a
 * closed connection from malformed or oversized input.
 */
#include "tools/fake_authority/http_request_reader.h"

#include <algorithm>
#include <cctype>

namespace fake_authority {
namespace {

// Bounds a chunk's size line together with its extensions, so a line without an end cannot keep
// the buffer growing.
constexpr std::size_t kMaxChunkLine = 1024;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The search runs on a lowercase copy of equal length, so the position found also fits the
// original text, whose case the returned value keeps. From action="urn:Ab"; charset=utf-8 it
// returns urn:Ab.
std::string ActionParameter(const std::string& contentType) {
  std::string lower = Lower(contentType);
  auto at = lower.find("action=");
  if (at == std::string::npos) return "";
  std::string value = Trim(contentType.substr(at + 7));
  if (!value.empty() && value.front() == '"') {
    auto end = value.find('"', 1);
    return value.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  return value.substr(0, value.find(';'));
}

// A size in the given base; false when the text holds anything else or nothing.
// Sizes over the body limit stop at one past it, so that nothing overflows.
bool ParseSize(const std::string& text, int base, std::size_t& size) {
  if (text.empty()) return false;
  size = 0;
  for (unsigned char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    // Past the limit the digits are still validated but no longer added; the largest value reached
    // is 8388608 * 16 + 15, far from overflowing.
    if (size <= kMaxRequestBody) size = size * static_cast<std::size_t>(base) + static_cast<std::size_t>(digit);
  }
  size = std::min(size, kMaxRequestBody + 1);
  return true;
}

// The next CRLF-ended line, at most `limit` bytes, taken from the buffer.
ReadResult TakeLine(std::string& buffer, const ReadMore& readMore, std::size_t limit, std::string& line) {
  std::size_t end;
  while ((end = buffer.find("\r\n")) == std::string::npos) {
    // Without this check a peer that sends no line end would be read without bound.
    if (buffer.size() > limit) return ReadResult::Malformed;
    if (!readMore(buffer)) return ReadResult::Closed;
  }
  if (end > limit) return ReadResult::Malformed;
  line = buffer.substr(0, end);
  buffer.erase(0, end + 2);
  return ReadResult::Complete;
}

ReadResult ReadChunkedBody(std::string& buffer, const ReadMore& readMore, std::string& body) {
  for (;;) {
    std::string line;
    if (ReadResult r = TakeLine(buffer, readMore, kMaxChunkLine, line); r != ReadResult::Complete) return r;
    std::size_t chunk = 0;
    // Anything after a semicolon is a chunk extension and is ignored: "1a;x=y" means 26 bytes.
    if (!ParseSize(Trim(line.substr(0, line.find(';'))), 16, chunk)) return ReadResult::Malformed;
    // Compared by subtraction, which cannot wrap because the body never exceeds the limit. A size
    // that ParseSize capped at one past the limit is refused even for an empty body.
    if (chunk > kMaxRequestBody - body.size()) return ReadResult::TooLarge;
    if (chunk == 0) break;
    // The two extra bytes are the CRLF that closes the chunk's data; it is checked and dropped,
    // not added to the body.
    while (buffer.size() < chunk + 2)
      if (!readMore(buffer)) return ReadResult::Closed;
    if (buffer.compare(chunk, 2, "\r\n") != 0) return ReadResult::Malformed;
    body.append(buffer, 0, chunk);
    buffer.erase(0, chunk + 2);
  }
  // Trailer fields up to the empty line.
  for (std::size_t taken = 0;;) {
    if (taken >= kMaxRequestHead) return ReadResult::TooLarge;
    std::string line;
    // The check above keeps this subtraction positive. All trailer lines share one allowance, and
    // their contents are discarded.
    if (ReadResult r = TakeLine(buffer, readMore, kMaxRequestHead - taken, line); r != ReadResult::Complete)
      return r;
    if (line.empty()) return ReadResult::Complete;
    taken += line.size() + 2;
  }
}

}  // namespace

ReadResult ReadRequestHead(std::string& buffer, const ReadMore& readMore, RequestHead& head) {
  std::size_t headerEnd;
  while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxRequestHead) return ReadResult::TooLarge;
    // An end with nothing buffered is a connection closed between requests; an end inside a head
    // is an error.
    if (!readMore(buffer)) return buffer.empty() ? ReadResult::Closed : ReadResult::Malformed;
  }
  if (headerEnd > kMaxRequestHead) return ReadResult::TooLarge;
  // Clears what a previous request on the same connection may have left in the caller's head.
  head = RequestHead();
  const std::string text = buffer.substr(0, headerEnd);
  buffer.erase(0, headerEnd + 4);
  const auto lineEnd = text.find("\r\n");
  const std::string requestLine = text.substr(0, lineEnd);
  const auto space = requestLine.find(' ');
  // In "POST /ws HTTP/1.1" the spaces are at 4 and 8, which gives the method POST and the target
  // /ws.
  const auto space2 = space == std::string::npos ? space : requestLine.find(' ', space + 1);
  if (space2 == std::string::npos) return ReadResult::Malformed;
  head.method = requestLine.substr(0, space);
  head.target = requestLine.substr(space + 1, space2 - space - 1);
  head.keepAlive = requestLine.substr(space2 + 1) == "HTTP/1.1";
  // A head without header fields has no CRLF left in the text, so the loop below is skipped.
  std::size_t at = lineEnd == std::string::npos ? text.size() : lineEnd + 2;
  bool lengthGiven = false;
  while (at < text.size()) {
    auto end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 2;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Lower(Trim(line.substr(0, colon)));
    const std::string value = Trim(line.substr(colon + 1));
    if (name == "content-length") {
      if (!ParseSize(value, 10, head.contentLength)) return ReadResult::Malformed;
      lengthGiven = true;
    } else if (name == "content-type") {
      head.contentType = value;
    } else if (name == "soapaction") {
      head.soapAction = value;
    } else if (name == "expect") {
      head.continueExpected = Lower(value) == "100-continue";
    } else if (name == "transfer-encoding") {
      head.chunked = Lower(value).find("chunked") != std::string::npos;
    } else if (name == "connection") {
      const std::string lower = Lower(value);
      // Overrides the default taken from the HTTP version; when a value holds both words,
      // keep-alive wins because it is tested last.
      if (lower.find("close") != std::string::npos) head.keepAlive = false;
      if (lower.find("keep-alive") != std::string::npos) head.keepAlive = true;
    }
  }
  // Chunked framing takes precedence over a given length, so the limit is then enforced chunk by
  // chunk.
  if (head.chunked) head.contentLength = 0;
  if (lengthGiven && head.contentLength > kMaxRequestBody) return ReadResult::TooLarge;
  if (head.soapAction.empty()) head.soapAction = ActionParameter(head.contentType);
  if (head.soapAction.size() >= 2 && head.soapAction.front() == '"')
    head.soapAction = head.soapAction.substr(1, head.soapAction.size() - 2);
  return ReadResult::Complete;
}

ReadResult ReadRequestBody(std::string& buffer, const ReadMore& readMore, const RequestHead& head,
                           std::string& body) {
  body.clear();
  if (head.chunked) return ReadChunkedBody(buffer, readMore, body);
  if (head.contentLength > kMaxRequestBody) return ReadResult::TooLarge;
  while (buffer.size() < head.contentLength)
    if (!readMore(buffer)) return ReadResult::Closed;
  // Takes exactly the announced length; bytes beyond it belong to the next request.
  body = buffer.substr(0, head.contentLength);
  buffer.erase(0, head.contentLength);
  return ReadResult::Complete;
}

}  // namespace fake_authority
