#pragma once

// Runs poppler and zbar tools on written PDFs.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace velnor::test {

// The standard output of a shell command.
inline std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

inline std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

inline std::string PdfText(const std::filesystem::path& pdf) {
  return RunCommand("pdftotext -layout " + Quoted(pdf) + " - 2>/dev/null");
}

inline std::string PdfInfoText(const std::filesystem::path& pdf) {
  return RunCommand("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
}

// The value of one field of pdfinfo's output ("Title", "Keywords", ...).
inline std::string PdfInfoField(const std::filesystem::path& pdf, const std::string& field) {
  const std::string meta = PdfInfoText(pdf);
  const std::size_t start = meta.find(field + ":");
  if (start == std::string::npos) return "<" + field + " ausente>";
  std::size_t pos = meta.find_first_not_of(' ', start + field.size() + 1);
  return meta.substr(pos, meta.find('\n', pos) - pos);
}

// The symbols zbarimg finds on page `page` rendered at 300 dpi, one
// "TYPE:data" per line.
inline std::string DecodeBarcodes(const std::filesystem::path& pdf, int page = 1) {
  const std::string png = pdf.string() + "-page";
  RunCommand("pdftoppm -r 300 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) +
             " " + Quoted(pdf) + " '" + png + "'");
  return RunCommand("zbarimg --quiet '" + png + ".png' 2>/dev/null");
}

}  // namespace velnor::test
