#pragma once

// A MIME message writer: nested multipart parts, base64 bodies, RFC 2047
// encoded words for header text that is not ASCII, content types by file
// extension. Header values lose their CR and LF, so no value can add a header.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor::mail {

struct MimePart {
  // "multipart/mixed", "text/plain", "application/pdf" ...
  std::string contentType;
  std::string charset;  // written for text and multipart parts when set
  std::string description;
  std::string disposition;  // "inline", "attachment" or empty
  std::string fileName;
  std::string contentId;  // without the angle brackets
  std::string body;  // the bytes; base64 on the wire
  std::vector<MimePart> parts;

  bool IsMultipart() const { return contentType.rfind("multipart/", 0) == 0; }
};

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

// The whole message with CRLF line ends: the header fields (values already in
// their final form, see EncodeWords), MIME-Version and the part tree.
std::string WriteMessage(const HeaderFields& header, const MimePart& top);

// Base64 in lines of 76 characters, each ended by CRLF.
std::string Base64Lines(std::string_view bytes);
// The text as it stands when it is ASCII; otherwise RFC 2047 "B" words of the
// charset, each within 75 characters, separated by blanks.
std::string EncodeWords(std::string_view bytes, std::string_view charset);
// A quoted string when the text needs one (specials or blanks), else the text.
std::string QuoteIfNeeded(std::string_view text);
// The media type of a file name's extension; application/octet-stream for others.
std::string ContentTypeOf(std::string_view fileName);
// The value without CR and LF.
std::string WithoutLineBreaks(std::string_view value);

}  // namespace velnor::mail
