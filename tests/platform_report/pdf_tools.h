#pragma once

// Runs poppler and zbar tools on written PDFs.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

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

// The text in the order it was drawn: a turned text reads whole.
inline std::string PdfRawText(const std::filesystem::path& pdf) {
  return RunCommand("pdftotext -raw " + Quoted(pdf) + " - 2>/dev/null");
}

// The text of one page.
inline std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  const std::string n = std::to_string(page);
  return RunCommand("pdftotext -layout -f " + n + " -l " + n + " " + Quoted(pdf) + " - 2>/dev/null");
}

// A word as poppler places it, in points from the page's top left corner.
struct PdfWord {
  int page = 0;
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf) {
  std::istringstream html(RunCommand("pdftotext -bbox " + Quoted(pdf) + " - 2>/dev/null"));
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  int page = 0;
  std::smatch m;
  for (std::string line; std::getline(html, line);) {
    if (line.find("<page ") != std::string::npos) ++page;
    if (std::regex_search(line, m, word))
      words.push_back({page, m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

// Pairs of words of one page drawn over each other ("a / b"), one per line.
inline std::string OverlappingWords(const std::vector<PdfWord>& words) {
  constexpr double kSlack = 0.5;  // points
  std::string found;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j) {
      const PdfWord& a = words[i];
      const PdfWord& b = words[j];
      if (a.page != b.page) continue;
      const double w = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
      const double h = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
      if (w > kSlack && h > kSlack) found += a.text + " / " + b.text + "\n";
    }
  return found;
}

inline std::string PdfInfoText(const std::filesystem::path& pdf) {
  return RunCommand("pdfinfo " + Quoted(pdf) + " 2>/dev/null");
}

inline int PdfPageCount(const std::filesystem::path& pdf) {
  std::smatch m;
  const std::string info = PdfInfoText(pdf);
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
}

// The value of one field of pdfinfo's output ("Title", "Keywords", ...).
inline std::string PdfInfoField(const std::filesystem::path& pdf, const std::string& field) {
  const std::string meta = PdfInfoText(pdf);
  const std::size_t start = meta.find(field + ":");
  if (start == std::string::npos) return "<" + field + " ausente>";
  std::size_t pos = meta.find_first_not_of(' ', start + field.size() + 1);
  return meta.substr(pos, meta.find('\n', pos) - pos);
}

// The symbols zbarimg finds on page `page` rendered at `dpi`, one
// "TYPE:data" per line.
inline std::string DecodeBarcodes(const std::filesystem::path& pdf, int page = 1, int dpi = 300) {
  const std::string png = pdf.string() + "-page";
  RunCommand("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile -f " + std::to_string(page) + " -l " +
             std::to_string(page) + " " + Quoted(pdf) + " '" + png + "'");
  return RunCommand("zbarimg --quiet '" + png + ".png' 2>/dev/null");
}

}  // namespace velnor::test
