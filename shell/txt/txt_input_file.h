#pragma once

// The send operation's input file, read line by line. Lines are Windows-1252
// bytes; a line ends at a line feed, and a carriage return before it is dropped,
// so that a CR LF file and an LF file read alike. Fields are cut from the bytes
// and converted afterwards (see field_rules.h).

#include <cstddef>
#include <string>

namespace velnor {

class TxtInputFile {
 public:
  // Reads the whole file (ReadInputFile: bounded, and a UTF-8 file converted);
  // raises EFileError with a Portuguese message when it cannot be read (a
  // missing or too long file included).
  void Open(const std::string& path);
  // The file as given in memory (tests and tools).
  void OpenBytes(std::string bytes);
  void Close();

  bool Eof() const { return next_ >= bytes_.size(); }
  // The next line without its line end; empty at the end of the file.
  std::string ReadLine();
  // Number of the line last read, from 1 (0 before the first).
  int LineNumber() const { return lineNumber_; }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
  int lineNumber_ = 0;
};

}  // namespace velnor
