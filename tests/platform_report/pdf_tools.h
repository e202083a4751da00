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

// Pairs of words of one page drawn over each other by more than `slack`
// points both ways ("a / b"), one per line.
inline std::string OverlappingWords(const std::vector<PdfWord>& words, double slack = 0.5) {
  const double kSlack = slack;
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

// Height poppler gives a word of 5 pt in the fonts the prints use (their
// ascent and descent span more than 1.1 em); 4.5 pt gives less.
inline constexpr double kSmallestWordHeight = 5.0 * 1.1 - 0.05;

// Words thinner than `below` across their line. A turned word's box is as wide
// as its line is thick, a level word's as high: of a word of four characters or
// more (wider along its line than thick) the box's smaller side is taken.
inline std::string ThinWords(const std::vector<PdfWord>& words, double below = kSmallestWordHeight) {
  std::string thin;
  for (const PdfWord& w : words) {
    if (w.text.size() < 4) continue;
    const double across = std::min(w.xMax - w.xMin, w.yMax - w.yMin);
    if (across < below) thin += w.text + " (" + std::to_string(across) + ") ";
  }
  return thin;
}

// The words that reach past their page's edges, one per line.
inline std::string WordsOffThePage(const std::filesystem::path& pdf) {
  std::istringstream html(RunCommand("pdftotext -bbox " + Quoted(pdf) + " - 2>/dev/null"));
  const std::regex pageTag(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  double width = 0, height = 0;
  std::string off;
  std::smatch m;
  for (std::string line; std::getline(html, line);) {
    if (std::regex_search(line, m, pageTag)) {
      width = std::stod(m[1]);
      height = std::stod(m[2]);
    } else if (std::regex_search(line, m, word) &&
               (std::stod(m[1]) < 0 || std::stod(m[2]) < 0 || std::stod(m[3]) > width || std::stod(m[4]) > height)) {
      off += std::string(m[5]) + "\n";
    }
  }
  return off;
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
