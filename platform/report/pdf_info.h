#pragma once

// The PDF document information dictionary. Qt's PDF writer sets only the title
// and the creator; this adds the rest as an incremental update of the file.

#include <string>

namespace velnor::report {

struct PdfInfo {
  std::string title;
  std::string author;
  std::string subject;
  std::string keywords;
  std::string creator;
  // The document's environment, its tpAmb ("1" production, "2" homologation),
  // written as the entry "/Ambiente".
  std::string environment;
};

// The Info dictionary with every field of `info`, the time, and as producer
// `producer`, the writer that wrote the file.
std::string PdfInfoDictionary(const PdfInfo& info, const std::string& producer);

// Appends an Info dictionary with every field of `info` to a complete PDF that
// Qt's writer wrote. The bytes stay unchanged when their trailer cannot be read.
void AppendPdfInfo(std::string& pdf, const PdfInfo& info);

}  // namespace velnor::report
