#pragma once

// Send inputs of the whole-run figures: the example's notes with their item
// lines repeated, numbered per run, and printed as PDF on request.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/example_send_input.h"
#include "tests/support/test_pki.h"

namespace velnor::bench {

// The example's item lines (records "04" to the last before "31") repeated to
// `items` items, with the totals of record "08" to match.
inline velnor::test::SendLines WithItems(velnor::test::SendLines block, int items) {
  if (items <= 1) return block;
  velnor::test::SendLines out;
  velnor::test::SendLines item;
  for (const std::string& line : block) {
    const bool inItem = line.starts_with("04") || (!item.empty() && !line.starts_with("31") &&
                                                   !line.starts_with("08") && !line.starts_with("09"));
    if (inItem) {
      item.push_back(line);
      continue;
    }
    if (!item.empty()) {
      for (int i = 0; i < items; ++i) out.insert(out.end(), item.begin(), item.end());
      item.clear();
    }
    out.push_back(line);
  }
  // Each item is 5 x 12.00 = 60.00: the products and the note total.
  const std::string one = "          60.00";
  const std::string all = std::to_string(60 * items) + ".00";
  for (std::string& line : out)
    if (line.starts_with("08"))
      for (std::size_t at; (at = line.find(one)) != std::string::npos;)
        line.replace(at, one.size(), std::string(one.size() - all.size(), ' ') + all);
  return out;
}

// `count` notes of `items` items numbered from `first` (each run sends new
// numbers: the authority refuses a number twice). Each block ends with the
// first example's record "33", as every block but the last must.
inline std::string SendInput(int first, int count, const std::string& form, int items = 1) {
  std::string technician;
  for (const std::string& line : velnor::test::ExampleBlock({.block = 1}, velnor::test::TestPki().cnpj))
    if (line.starts_with("33")) technician = line;
  std::vector<velnor::test::SendLines> notes;
  for (int n = 0; n < count; ++n) {
    notes.push_back(WithItems(velnor::test::ExampleBlock({.block = 2, .number = first + n, .form = form},
                                                         velnor::test::TestPki().cnpj),
                              items));
    notes.back().push_back(technician);
  }
  return velnor::test::SendFileText(notes);
}

// The notes' print choices (record "02", characters 531-532): printed, as PDF.
inline std::string PrintedAsPdf(std::string input) {
  for (std::size_t at = 0; at < input.size();) {
    if (input.compare(at, 2, "02") == 0) input.replace(at + 530, 2, "S4");
    const std::size_t end = input.find("\r\n", at);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return input;
}

// Answer lines "100" in a send's return file: the notes authorised.
inline std::size_t AuthorisedNotes(const std::string& answer) {
  std::size_t found = 0;
  for (std::size_t at = 0; (at = answer.find("\r\n100\r\n", at)) != std::string::npos; ++at) ++found;
  return found;
}

}  // namespace velnor::bench
