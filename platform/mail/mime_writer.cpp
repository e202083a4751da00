/*
 * Turns a tree of parts into the text of one message. WriteMessage puts the caller's header fields
 * first and hands the tree to WritePart, which writes a part's own fields and then either its
 * base64 body or, calling itself, its children between boundary lines. Text that goes into a field
 * is encoded first, quoted second and stripped of line breaks last, in WriteField.
 */
#include "platform/mail/mime_writer.h"

#include <algorithm>
#include <array>
#include <random>

#include "platform/text/base64.h"
#include "platform/text/string_basics.h"

namespace velnor::mail {
namespace {

constexpr std::string_view kCRLF = "\r\n";

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Cuts UTF-8 text only between characters; other charsets are single-byte.
std::size_t ChunkEnd(std::string_view bytes, std::size_t start, std::size_t most, bool utf8) {
  // If a two-byte character sits at bytes 44 and 45, a cut at 45 would split it; byte 45 is a
  // continuation byte, so the end moves back to 44 and the character opens the next chunk.
  // Stopping at start + 1 makes each chunk at least one byte long, so the loop in EncodeWords
  // moves on even over malformed text.
  std::size_t end = std::min(bytes.size(), start + most);
  if (utf8)
    while (end > start + 1 && end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return end;
}

std::string Boundary() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // The underscore is not in the base64 alphabet, so no line of an encoded body can look like this
  // boundary. With 24 random characters it is 33 long, within the 70 that MIME allows. Each
  // multipart level draws its own, which keeps nested parts apart.
  std::string b = "=_velnor_";
  for (int i = 0; i < 24; ++i) b += kChars[generator() % 36];
  return b;
}

void WriteField(std::string& out, std::string_view name, std::string_view value) {
  out.append(name).append(": ").append(WithoutLineBreaks(value)).append(kCRLF);
}

void WritePart(std::string& out, const MimePart& part) {
  std::string type = part.contentType;
  const bool textual = part.IsMultipart() || part.contentType.rfind("text/", 0) == 0;
  if (textual && !part.charset.empty()) type += "; charset=" + part.charset;
  // Encoding comes before quoting because QuoteIfNeeded has to see the final characters, including
  // the "=" and "?" of encoded words.
  if (!part.fileName.empty()) type += "; name=" + QuoteIfNeeded(EncodeWords(part.fileName, "utf-8"));
  std::string boundary;
  if (part.IsMultipart()) {
    boundary = Boundary();
    type += "; boundary=\"" + boundary + "\"";
  }
  WriteField(out, "Content-Type", type);
  if (!part.description.empty()) WriteField(out, "Content-Description", EncodeWords(part.description, "utf-8"));
  if (!part.disposition.empty()) {
    std::string disposition = part.disposition;
    if (!part.fileName.empty()) disposition += "; filename=" + QuoteIfNeeded(EncodeWords(part.fileName, "utf-8"));
    WriteField(out, "Content-Disposition", disposition);
  }
  if (!part.contentId.empty()) WriteField(out, "Content-ID", "<" + part.contentId + ">");
  // A multipart part has no transfer encoding and its body field is not written; only its children
  // are.
  if (!part.IsMultipart()) {
    WriteField(out, "Content-Transfer-Encoding", "base64");
    out.append(kCRLF).append(Base64Lines(part.body));
    return;
  }
  out.append(kCRLF);
  for (const MimePart& child : part.parts) {
    out.append("--").append(boundary).append(kCRLF);
    WritePart(out, child);
    // This line end belongs to the boundary line that follows, which must start on a line of its
    // own.
    out.append(kCRLF);
  }
  out.append("--").append(boundary).append("--").append(kCRLF);
}

}  // namespace

std::string WithoutLineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  const std::string whole = EncodeBase64(bytes);
  std::string out;
  // Room for the text plus two characters for each line: 76 characters reserve 80 and use 78.
  out.reserve(whole.size() + whole.size() / 76 * 2 + 2);
  for (std::size_t i = 0; i < whole.size(); i += 76) out.append(whole, i, 76).append(kCRLF);
  return out;
}

std::string EncodeWords(std::string_view bytes, std::string_view charset) {
  if (IsAscii(bytes)) return std::string(bytes);
  const bool utf8 = text::SameTextAscii(charset, "utf-8");
  std::string out;
  // 45 bytes give 60 characters of base64: a word within 75 characters.
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = ChunkEnd(bytes, start, 45, utf8);
    // Mail readers drop the blank between two neighbouring encoded words, so the split adds no
    // space to the decoded text.
    if (!out.empty()) out += " ";
    out.append("=?").append(charset).append("?B?").append(EncodeBase64(bytes.substr(start, end - start))).append("?=");
    start = end;
  }
  return out;
}

std::string QuoteIfNeeded(std::string_view text) {
  if (text.rfind("=?", 0) == 0) return "\"" + std::string(text) + "\"";
  // An empty text falls through and comes out as a pair of quotes, so the parameter still has a
  // value.
  if (!text.empty() && text.find_first_of(" \t()<>@,;:\\\"/[]?=") == std::string_view::npos)
    return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    // A quote or backslash inside would end or alter the quoted string: a"b becomes "a\"b".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ContentTypeOf(std::string_view fileName) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kTypes{{
      {"pdf", "application/pdf"},  {"xml", "text/xml"},        {"txt", "text/plain"},
      {"htm", "text/html"},        {"html", "text/html"},      {"csv", "text/csv"},
      {"png", "image/png"},        {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},        {"bmp", "image/bmp"},       {"svg", "image/svg+xml"},
      {"zip", "application/zip"},  {"gz", "application/gzip"}, {"json", "application/json"},
      {"rtf", "application/rtf"},  {"ini", "text/plain"},      {"doc", "application/msword"},
      {"xls", "application/vnd.ms-excel"}, {"eml", "message/rfc822"},
  }};
  const std::size_t dot = fileName.rfind('.');
  const std::size_t slash = fileName.find_last_of("/\\");
  // The dot has to come after the last slash: in "dir.x/file" the dot is at 3 and the slash at 5,
  // so there is no extension.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    const std::string extension = text::AsciiUpperCase(fileName.substr(dot + 1));
    for (const auto& [ext, type] : kTypes)
      if (text::SameTextAscii(ext, extension)) return std::string(type);
  }
  return "application/octet-stream";
}

std::string WriteMessage(const HeaderFields& header, const MimePart& top) {
  std::string out;
  for (const auto& [name, value] : header) WriteField(out, name, value);
  // No blank line follows here: the fields of the top part continue this same header block, and
  // WritePart ends it.
  WriteField(out, "MIME-Version", "1.0");
  WritePart(out, top);
  return out;
}

}  // namespace velnor::mail
