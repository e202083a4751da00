/*
 * Keeps header lines as raw text in insertion order and finds them by scanning for a prefix, with
 * no parsed form beside them. Lookup by name and replacement both go through GetHeaderIndex, so
 * they agree on which line a name means.
 */
#include "fiscal/http/client/http_header.h"

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {
void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) RaiseListIndexError(index);
}
}  // namespace

const std::string& THttpHeader::operator[](int index) const {
  CheckIndex(index, Count());
  return fLines[static_cast<std::size_t>(index)];
}

int THttpHeader::Add(std::string line) {
  fLines.push_back(std::move(line));
  return Count() - 1;
}

void THttpHeader::Delete(int index) {
  CheckIndex(index, Count());
  fLines.erase(fLines.begin() + index);
}

std::string THttpHeader::Text() const {
  std::string text;
  for (const std::string& line : fLines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

int THttpHeader::GetHeaderIndex(std::string_view header) const {
  if (header.empty()) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (std::string_view(fLines[static_cast<std::size_t>(i)]).starts_with(header)) return i;
  }
  return -1;
}

std::string THttpHeader::GetHeaderValue(int index) const {
  // An index outside the list gives an empty text instead of raising, which lets the overload by
  // name pass on the -1 of a failed lookup.
  if (index < 0 || index >= Count()) return "";
  const std::string& line = fLines[static_cast<std::size_t>(index)];
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return "";
  return text::Trim(std::string_view(line).substr(colon + 1));
}

std::string THttpHeader::GetHeaderValue(std::string_view header) const {
  return GetHeaderValue(GetHeaderIndex(header));
}

int THttpHeader::AddHeader(std::string_view header, std::string_view value) {
  std::string line = std::string(header) + ": " + std::string(value);
  const int index = GetHeaderIndex(header);
  if (index < 0) return Add(std::move(line));
  // Only the first match is replaced; later duplicates stay.
  fLines[static_cast<std::size_t>(index)] = std::move(line);
  return index;
}

}  // namespace velnor
