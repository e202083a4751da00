/*
 * Collects the objects of a PDF in memory and lays them out as one string. Reserve gives out a
 * number, so that objects can refer to each other before their bodies exist; Set or SetStream then
 * fills the body, and Finish writes the objects in number order, noting where each begins for the
 * cross-reference table. AppendPdfNumber and Deflate prepare content for those bodies and use no
 * document state.
 */
#include "platform/report/pdf_document.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velnor::report {

void AppendPdfNumber(std::string& out, double value) {
  char text[32];
  char* p = text;
  // Converting an infinity or NaN to an integer below would be undefined, so they are written as
  // 0.
  if (!std::isfinite(value)) value = 0;
  if (value < 0) {
    *p++ = '-';
    value = -value;
  }
  // Far past any page: kept within what the whole part's digits hold.
  value = std::min(value, 4.0e9);
  unsigned int whole = static_cast<unsigned int>(value);
  int fraction = static_cast<int>((value - static_cast<double>(whole)) * 1000000000);
  // The product can round up to a full 1000000000, which is carried into the whole part.
  if (fraction == 1000000000) {
    ++whole;
    fraction = 0;
  }
  char digits[16];
  int count = 0;
  while (whole != 0) {
    digits[count++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  }
  int factor = 100000000;
  if (count == 0) {
    *p++ = '0';
  } else {
    // Each whole digit written takes one off the fraction: 123.456789012 keeps 456789 and is
    // written as "123.456789 ".
    while (count != 0) {
      *p++ = digits[--count];
      factor /= 10;
      fraction /= 10;
    }
  }
  if (fraction != 0) {
    *p++ = '.';
    // Starting at the highest place keeps zeros after the point: 0.05 gives "0.05 ".
    for (; factor != 0; factor /= 10) *p++ = static_cast<char>('0' + (fraction / factor) % 10);
    // Zeros at the end of the fraction do not change the number a reader takes.
    while (p[-1] == '0') --p;
  }
  *p++ = ' ';
  out.append(text, static_cast<std::size_t>(p - text));
}

std::string Deflate(std::string_view bytes) {
  // Level 1 is zlib's fastest.
  const QByteArray packed = qCompress(reinterpret_cast<const uchar*>(bytes.data()), static_cast<qsizetype>(bytes.size()), 1);
  // qCompress puts the length before the zlib stream.
  return packed.size() > 4 ? std::string(packed.constData() + 4, static_cast<std::size_t>(packed.size() - 4))
                           : std::string();
}

// The size after adding is the number, so numbers start at 1; object 0 belongs to the
// cross-reference table.
int PdfDocument::Reserve() {
  bodies_.emplace_back();
  return static_cast<int>(bodies_.size());
}

// The number must come from Reserve. The whole entry is replaced, so a shared stream set earlier
// is dropped.
void PdfDocument::Set(int object, std::string body) {
  bodies_[static_cast<std::size_t>(object - 1)] = {std::move(body), {}};
}

std::string PdfDocument::StreamHead(std::string_view dictionary, std::size_t length, bool compressed,
                                    std::size_t room) {
  std::string head;
  // `room` is space for bytes the caller appends to the head itself.
  head.reserve(dictionary.size() + room + 64);
  head += "<<";
  head += dictionary;
  head += " /Length " + std::to_string(length);
  if (compressed) head += " /Filter /FlateDecode";
  head += " >>\nstream\n";
  return head;
}

void PdfDocument::SetStream(int object, std::string_view dictionary, std::string_view data, bool compress) {
  const std::string packed = compress ? Deflate(data) : std::string();
  const std::string_view bytes = compress ? std::string_view(packed) : data;
  // One allocation for the stream and its end.
  std::string body = StreamHead(dictionary, bytes.size(), compress, bytes.size());
  // /Length counts these bytes alone, not the line break before "endstream".
  body += bytes;
  body += "\nendstream";
  Set(object, std::move(body));
}

void PdfDocument::SetStream(int object, std::string_view dictionary, std::shared_ptr<const std::string> data) {
  Body& body = bodies_[static_cast<std::size_t>(object - 1)];
  // The length is fixed here though the bytes are copied only in Finish, so they must not change
  // in between. `data` must not be null.
  body.text = StreamHead(dictionary, data->size(), false, 0);
  body.stream = std::move(data);
}

std::string PdfDocument::Finish(int root, const PdfInfo& info, const std::string& producer) {
  // Adds an object to the document, so Finish is meant to be called once, after the other objects
  // are set.
  const int infoObject = Reserve();
  Set(infoObject, PdfInfoDictionary(info, producer));
  // Laid out in one allocation: the bodies, and room for the objects'
  // frames, the cross-reference table and the trailer.
  std::size_t size = 256;
  for (const Body& body : bodies_) size += body.text.size() + (body.stream ? body.stream->size() : 0) + 64;
  std::string out;
  out.reserve(size);
  // The four bytes above 127 in the comment line tell transfer programs that the file is binary.
  out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  offsets.reserve(bodies_.size());
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    // Taken before the "obj" line, since a cross-reference entry points at the object's number.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n";
    out += bodies_[i].text;
    if (bodies_[i].stream) {
      out += *bodies_[i].stream;
      out += "\nendstream";
    }
    out += "\nendobj\n";
  }
  const std::size_t xref = out.size();
  // Entry 0 heads the list of free objects, which makes the table one longer than bodies_.
  out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (std::size_t offset : offsets) {
    // An entry is exactly 20 bytes, blank and line break included, because readers find entries by
    // multiplying.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + std::to_string(root) +
         " 0 R /Info " + std::to_string(infoObject) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace velnor::report
