#pragma once

// Texts as long as the schema allows, and longer, for the parties of the
// notes the forms' fitting tests print, and the checks of their words.

#include <string>
#include <vector>

#include "tests/platform_report/pdf_tools.h"

namespace velnor::test {

// `length` characters of numbered words: "RUA01 RUA02 ..." (each word found
// apart from the others: no word is the start of another).
inline std::string NumberedWords(const std::string& word, std::size_t length) {
  std::string text;
  for (int i = 1; text.size() < length; ++i) {
    if (!text.empty()) text += ' ';
    text += word + (i < 10 ? "0" : "") + std::to_string(i);
  }
  text.resize(length);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A recipient's complement far past the schema's 60 characters, sentences of
// plain words.
inline std::string OverloadedComplement() {
  const std::string sentence =
      "Fica o destinatario ciente de que a entrega sera feita no endereco indicado acima e de que qualquer "
      "alteracao devera ser comunicada com antecedencia minima de quarenta e oito horas. ";
  std::string text;
  while (text.size() < 733) text += sentence;
  text.resize(733);
  return text;
}

// The words of the texts that no word of the PDF holds, one per line.
inline std::string MissingWords(const std::vector<PdfWord>& printed, const std::vector<std::string>& texts) {
  std::string missing;
  for (const std::string& text : texts)
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find(' ', start), text.size());
      const std::string word = text.substr(start, end - start);
      start = end + 1;
      if (word.empty()) continue;
      bool found = false;
      for (const PdfWord& w : printed) found = found || w.text.find(word) != std::string::npos;
      if (!found) missing += word + "\n";
    }
  return missing;
}

}  // namespace velnor::test
