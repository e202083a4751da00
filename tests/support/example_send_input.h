#pragma once

// Send inputs made from the example file examples/envio-nfe.txt: its two note
// blocks with today's issue date (an authority refuses old ones) and the issuer
// of the test certificates, each note's number, model and emission form to choose.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor::test {

// Windows-1252 lines without their line ends.
using SendLines = std::vector<std::string>;

// Writes `text` over the line from `position` (from 1), lengthening it when short.
inline void PutField(std::string& line, std::size_t position, std::string_view text) {
  if (line.size() < position - 1 + text.size()) line.resize(position - 1 + text.size(), ' ');
  line.replace(position - 1, text.size(), text);
}

// A day in Brasília counted from today, "dd/mm/yyyy".
inline std::string BrasiliaDay(int fromToday) {
  const std::time_t now = std::time(nullptr) - 3 * 3600 + fromToday * 24 * 3600;
  std::tm day{};
  gmtime_r(&now, &day);
  char text[16];
  std::strftime(text, sizeof text, "%d/%m/%Y", &day);
  return text;
}

// Today in Brasília, "dd/mm/yyyy".
inline std::string BrasiliaToday() { return BrasiliaDay(0); }

// The moment of a run under the fixed clock, as the clock library takes it:
// 2026-03-10T10:00:00-03:00, the fake authority's clock.
inline constexpr const char* kFixedClock = "1773147600";

// The line with today's dates moved to the fixed clock's day.
inline std::string OnFixedClocksDay(std::string line) {
  for (std::size_t at; (at = line.find(BrasiliaToday())) != std::string::npos;) line.replace(at, 10, "10/03/2026");
  return line;
}

// Choices of one note of the example.
struct ExampleNote {
  int block = 2;            // 1: the sale ending with "33"; 2: the sample ending with its carrier
  int number = 0;           // 0 keeps the example's
  std::string form = "1";   // emission form: "1" send, "2" offline contingency
  std::string model{};      // empty keeps "55"
  std::string idCsc{};      // NFC-e security code and its identifier, blank when empty
  std::string csc{};
};

// The example's note block with today's date and `cnpj` as the issuer.
inline SendLines ExampleBlock(const ExampleNote& note, const std::string& cnpj) {
  const std::string bytes = ReadBytes(SourceDir() / "examples" / "envio-nfe.txt");
  SendLines all;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    all.push_back(line);
    start = end + 1;
  }
  SendLines block;
  int seen = 0;
  for (std::string line : all) {
    if (line.starts_with("01")) ++seen;
    if (seen != note.block || line.starts_with("99")) continue;
    for (std::size_t at; (at = line.find("15/03/2024")) != std::string::npos;)
      line.replace(at, 10, BrasiliaToday());
    if (line.starts_with("01")) {
      PutField(line, 3, cnpj);
      PutField(line, 439, note.idCsc + std::string(6 - note.idCsc.size(), ' '));
      PutField(line, 445, note.csc + std::string(36 - note.csc.size(), ' '));
    }
    if (line.starts_with("02")) {
      if (note.number > 0) {
        const std::string digits = std::to_string(note.number);
        PutField(line, 3, std::string(9 - digits.size(), '0') + digits);
      }
      if (!note.model.empty()) PutField(line, 12, note.model);
      PutField(line, 549, note.form);
    }
    block.push_back(line);
  }
  return block;
}

// The lines with CR LF each, then "99".
inline std::string SendFileText(const std::vector<SendLines>& blocks) {
  std::string text;
  for (const SendLines& block : blocks)
    for (const std::string& line : block) text += line + "\r\n";
  return text + "99\r\n";
}

}  // namespace velnor::test
