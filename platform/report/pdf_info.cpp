/*
 * Builds a document's Info dictionary and can add it to a finished PDF without rewriting the bytes
 * already there. AppendPdfInfo reads the last startxref and trailer, then appends one object, a
 * cross-reference section for it and a new trailer that leads back to the old one through /Prev.
 * All parsing comes before the first change to the string, so a file it cannot read is left as it
 * was.
 */
#include "platform/report/pdf_info.h"

#include <QDateTime>
#include <QString>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace velnor::report {
namespace {

// A text string as UTF-16BE with byte-order mark, in hexadecimal.
std::string PdfText(const std::string& utf8) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (QChar ch : QString::fromStdString(utf8)) {
    // A character above 0xFFFF comes as two surrogate units, each written as four digits; "A"
    // gives 0041.
    const char16_t unit = ch.unicode();
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(unit >> shift) & 0xF];
  }
  return out + ">";
}

// Skips blanks and line ends, then reads a decimal number and ignores what follows it; none when
// no number starts there.
std::optional<long> NumberAfter(std::string_view text, std::size_t pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\r' || text[pos] == '\n')) ++pos;
  long value = 0;
  auto [end, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data() + pos) return std::nullopt;
  return value;
}

// "/Root 1 0 R" of the trailer dictionary: the reference text.
std::optional<std::string> Reference(std::string_view trailer, std::string_view key) {
  std::size_t pos = trailer.find(key);
  if (pos == std::string_view::npos) return std::nullopt;
  // The blank after the key stays in the result: "/Root 1 0 R" gives " 1 0 R", ready to follow a
  // new "/Root".
  pos += key.size();
  std::size_t end = trailer.find('R', pos);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(trailer.substr(pos, end + 1 - pos));
}

}  // namespace

std::string PdfInfoDictionary(const PdfInfo& info, const std::string& producer) {
  std::string dictionary = "<<";
  auto add = [&](const char* key, const std::string& value) {
    if (!value.empty()) dictionary += std::string("\n/") + key + " " + PdfText(value);
  };
  add("Title", info.title);
  add("Author", info.author);
  add("Subject", info.subject);
  add("Keywords", info.keywords);
  add("Creator", info.creator);
  add("Producer", producer);
  if (!info.environment.empty()) dictionary += "\n/Ambiente (" + info.environment + ")";
  const QDateTime now = QDateTime::currentDateTime();
  const int offsetMinutes = now.offsetFromUtc() / 60;
  char zone[16];
  // The sign is taken from the whole offset and the parts from its absolute value: -210 minutes
  // gives -03'30'.
  std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offsetMinutes < 0 ? '-' : '+',
                std::abs(offsetMinutes) / 60, std::abs(offsetMinutes) % 60);
  dictionary +=
      "\n/CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddhhmmss")).toStdString() + zone + ")\n>>";
  return dictionary;
}

void AppendPdfInfo(std::string& pdf, const PdfInfo& info) {
  const std::size_t start = pdf.rfind("startxref");
  const std::size_t trailerPos = pdf.rfind("trailer");
  if (start == std::string::npos || trailerPos == std::string::npos || trailerPos > start) return;
  const auto previous = NumberAfter(pdf, start + 9);
  const std::string_view trailer(pdf.data() + trailerPos, start - trailerPos);
  // Without a /Size, npos + 5 wraps to 4, still inside the word "trailer"; the test below refuses
  // that case.
  const auto size = NumberAfter(trailer, trailer.find("/Size") + 5);
  const auto root = Reference(trailer, "/Root");
  if (!previous || trailer.find("/Size") == std::string_view::npos || !size || !root) return;

  // Object numbers run from 0 to /Size - 1, so the old size is the first free number.
  const long object = *size;
  const std::string dictionary = PdfInfoDictionary(info, "Qt " + std::string(qVersion()));

  if (pdf.empty() || pdf.back() != '\n') pdf += '\n';
  const std::size_t objectOffset = pdf.size();
  pdf += std::to_string(object) + " 0 obj\n" + dictionary + "\nendobj\n";
  const std::size_t xrefOffset = pdf.size();
  char entry[32];
  // A cross-reference entry must be exactly 20 bytes, hence the zero padding and the blank before
  // the line end.
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", objectOffset);
  pdf += "xref\n" + std::to_string(object) + " 1\n" + entry;
  pdf += "trailer\n<< /Size " + std::to_string(object + 1) + " /Root" + *root + " /Info " +
         std::to_string(object) + " 0 R /Prev " + std::to_string(*previous) + " >>\n";
  pdf += "startxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
}

}  // namespace velnor::report
