#pragma once

// What is cut of a form's texts where their boxes end, gathered to go on in
// the form's additional data, each under the words that introduce it.

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class MovedTexts {
 public:
  // Adds "caption: rest" on a line of its own; a caption given before keeps
  // its first text (a text repeated on later pages is cut alike).
  void Add(std::string_view caption, std::string_view rest);
  // Adds a line as it is.
  void AddLine(std::string_view line);

  bool Empty() const { return text_.empty(); }
  const std::string& Text() const { return text_; }

  // The additional data, its trailing blanks and line ends dropped, with the
  // moved texts after it on lines of their own.
  std::string After(std::string data) const;

 private:
  std::string text_;
  std::vector<std::string> captions_;
};

}  // namespace velnor
