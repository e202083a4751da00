/*
 * Keeps the whole input in memory and cuts lines at a cursor that opening or closing resets.
 */
#include "shell/txt/txt_input_file.h"

#include "shell/txt/input_file_text.h"

namespace velnor {

void TxtInputFile::Open(const std::string& path) { OpenBytes(ReadInputFile(path)); }

void TxtInputFile::OpenBytes(std::string bytes) {
  bytes_ = std::move(bytes);
  next_ = 0;
  lineNumber_ = 0;
}

void TxtInputFile::Close() { OpenBytes({}); }

std::string TxtInputFile::ReadLine() {
  if (Eof()) return {};
  std::size_t end = bytes_.find('\n', next_);
  if (end == std::string::npos) end = bytes_.size();
  std::size_t stop = end;
  // An empty first line has stop 0, where stop - 1 would wrap around.
  if (stop > next_ && bytes_[stop - 1] == '\r') --stop;
  std::string line = bytes_.substr(next_, stop - next_);
  // A last line "ab" without line feed leaves next_ at 3, past size 2; Eof still holds.
  next_ = end + 1;
  ++lineNumber_;
  return line;
}

}  // namespace velnor
