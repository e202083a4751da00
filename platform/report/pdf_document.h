#pragma once

// The objects of a PDF file and their cross-reference table: numbers are
// given out first, bodies set in any order, and the file is laid out whole.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/pdf_info.h"

namespace velnor::report {

// Appends a number as Qt's PDF pages give it: the integer part, then the
// fraction cut (not rounded) to nine significant digits, and a blank after it.
void AppendPdfNumber(std::string& out, double value);

// The zlib stream of the bytes, as /FlateDecode reads it.
std::string Deflate(std::string_view bytes);

class PdfDocument {
 public:
  // A new object's number.
  int Reserve();
  // The object's body (a dictionary, an array, ...).
  void Set(int object, std::string body);
  // A stream object: `dictionary` holds the entries other than /Length and
  // /Filter, without the brackets; `compress` deflates `data` first.
  void SetStream(int object, std::string_view dictionary, std::string_view data, bool compress);
  // A stream object whose bytes stay with their owner (a picture every file
  // of the run embeds) until the file is laid out, not copied before.
  void SetStream(int object, std::string_view dictionary, std::shared_ptr<const std::string> data);
  // The whole file, with its catalog `root` and the information dictionary,
  // whose producer is `producer`.
  std::string Finish(int root, const PdfInfo& info, const std::string& producer);

 private:
  struct Body {
    std::string text;  // the object, or a stream's dictionary and its "stream" line
    std::shared_ptr<const std::string> stream;  // a stream's bytes kept by their owner
  };
  // A stream's dictionary, its entries in `dictionary`, up to the "stream" line.
  static std::string StreamHead(std::string_view dictionary, std::size_t length, bool compressed,
                                std::size_t room);

  std::vector<Body> bodies_;  // by object number - 1
};

}  // namespace velnor::report
