/*
 * Searches one pair of views and builds from another: `searched` and `pattern` may be upper-cased
 * copies, but the result is cut from the original text. Only the positions pass between the two
 * halves. Without a match the text comes back unchanged.
 */
#include "platform/text/replace_text_fast.h"

#include <vector>

#include "platform/text/utf8.h"

namespace velnor {

std::string ReplaceTextFast(std::string_view text, std::string_view oldPattern,
                            std::string_view newPattern, TReplaceFlags flags) {
  if (text.empty()) return "";
  if (oldPattern.empty()) return std::string(text);

  // Case folding keeps the byte length, so positions found in the folded copies
  // hold in the original text.
  std::string foldedPattern;
  std::string foldedText;
  std::string_view pattern = oldPattern;
  std::string_view searched = text;
  if (flags & rfIgnoreCase) {
    foldedPattern = text::UpperCase(oldPattern);
    pattern = foldedPattern;
    // A pattern without letters, such as "12/", is the same in both cases, so the text need not be
    // folded.
    if (foldedPattern != text::LowerCase(oldPattern)) {
      foldedText = text::UpperCase(text);
      searched = foldedText;
    }
  }

  std::vector<std::size_t> positions;
  positions.reserve(32);
  // Resuming after the whole match keeps matches apart: "aa" is found in "aaa" at 0 alone.
  for (std::size_t at = searched.find(pattern); at != std::string_view::npos;
       at = searched.find(pattern, at + pattern.size())) {
    positions.push_back(at);
    if (!(flags & rfReplaceAll)) break;
  }
  if (positions.empty()) return std::string(text);

  // With equal lengths no replacement shifts the positions still to come.
  if (newPattern.size() == oldPattern.size()) {
    std::string result(text);
    for (std::size_t at : positions) result.replace(at, newPattern.size(), newPattern);
    return result;
  }

  std::string result;
  // Adding first keeps the unsigned sum from wrapping: 10 bytes with two matches of 3 replaced by
  // 1 give 10 + 2 - 6 = 6.
  result.reserve(text.size() + positions.size() * newPattern.size() -
                 positions.size() * oldPattern.size());
  std::size_t copied = 0;
  for (std::size_t at : positions) {
    result.append(text.substr(copied, at - copied));
    result.append(newPattern);
    copied = at + oldPattern.size();
  }
  result.append(text.substr(copied));
  return result;
}

}  // namespace velnor
