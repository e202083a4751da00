#pragma once

// HTTP header lines "Name: value", unsorted, duplicates allowed, with lookup and
// add-or-replace by name.

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class THttpHeader {
 public:
  int Count() const { return static_cast<int>(fLines.size()); }
  // Raises EListError outside 0..Count-1.
  const std::string& operator[](int index) const;
  const std::vector<std::string>& Lines() const { return fLines; }
  int Add(std::string line);
  void Delete(int index);
  void Clear() { fLines.clear(); }
  // Every line followed by CR LF: the header block of a request.
  std::string Text() const;

  // Index of the first line that begins with `header` (case-sensitive, so
  // "Content-Type" also finds a longer name that begins with it); -1 when none.
  int GetHeaderIndex(std::string_view header) const;
  // The trimmed text after the line's first ":"; empty for an index outside the
  // list or a line without ":".
  std::string GetHeaderValue(int index) const;
  std::string GetHeaderValue(std::string_view header) const;
  // Sets "header: value", replacing the line GetHeaderIndex finds, else appending.
  int AddHeader(std::string_view header, std::string_view value);

 private:
  std::vector<std::string> fLines;
};

}  // namespace velnor
