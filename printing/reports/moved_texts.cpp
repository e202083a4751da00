// The cut texts a form moves to its additional data.

#include "printing/reports/moved_texts.h"

#include <algorithm>

namespace velnor {

void MovedTexts::Add(std::string_view caption, std::string_view rest) {
  // The comparison is exact, so captions that differ only in case count as two.
  if (std::find(captions_.begin(), captions_.end(), caption) != captions_.end()) return;
  captions_.emplace_back(caption);
  AddLine(std::string(caption) + ": " + std::string(rest));
}

void MovedTexts::AddLine(std::string_view line) {
  if (!text_.empty()) text_ += '\n';
  text_ += line;
}

std::string MovedTexts::After(std::string data) const {
  // With nothing moved, the data comes back untouched, trailing blanks included; the trimming
  // below runs only when moved text follows.
  if (text_.empty()) return data;
  while (!data.empty() && (data.back() == ' ' || data.back() == '\r' || data.back() == '\n')) data.pop_back();
  if (!data.empty()) data += '\n';
  return data + text_;
}

}  // namespace velnor
