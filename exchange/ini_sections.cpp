/*
 * Holds the INI text layer: IniTextWriter builds the text section by section, IniSections parses
 * lines into sections, and SectionName forms the numbered names. Names and keys are stored and
 * looked up through LowerName, so both ignore ASCII case.
 */
#include "exchange/ini_sections.h"

#include "platform/text/string_basics.h"

namespace velnor::exchange {

std::string LowerName(std::string_view name) {
  // Only A to Z are changed; accented letters must match exactly.
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void IniTextWriter::Begin(std::string name) {
  section_ = std::move(name);
  // The heading is delayed until the first key, so a section without keys leaves no trace.
  open_ = false;
}

void IniTextWriter::Key(std::string_view key, std::string_view value) {
  if (!open_) {
    text_ += '[';
    text_ += section_;
    text_ += "]\r\n";
    open_ = true;
  }
  text_ += key;
  text_ += '=';
  // A line break inside a value would start a new INI line, so each CR or LF becomes a space.
  for (char c : value) text_ += (c == '\r' || c == '\n') ? ' ' : c;
  text_ += "\r\n";
}

const std::string* IniSection::Value(std::string_view key) const {
  const auto found = values_.find(LowerName(key));
  return found == values_.end() ? nullptr : &found->second;
}

void IniSection::Add(std::string_view key, std::string_view value) {
  // The first value of a repeated key is kept.
  values_.try_emplace(LowerName(key), value);
}

IniSections::IniSections(const std::vector<std::string>& lines) {
  IniSection* current = nullptr;
  std::unordered_map<std::string, IniSection> repeated;  // sections named a second time
  for (const std::string& raw : lines) {
    const std::string_view line = text::TrimView(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      const std::string name = LowerName(text::TrimView(line.substr(1, line.size() - 2)));
      auto [entry, added] = sections_.try_emplace(name);
      if (!added) {
        // Keys of a repeated section land nowhere: the first section counts.
        repeated.clear();
        entry = repeated.try_emplace(name).first;
      }
      // Map elements keep their address when others are inserted, so this pointer stays valid
      // until the next heading.
      current = &entry->second;
      continue;
    }
    if (current == nullptr) continue;
    // Splits at the first equals sign, so a=b=c stores b=c.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    current->Add(text::TrimView(line.substr(0, equals)), text::TrimLeftView(line.substr(equals + 1)));
  }
}

const IniSection* IniSections::Find(std::string_view name) const {
  const auto found = sections_.find(LowerName(name));
  return found == sections_.end() ? nullptr : &found->second;
}

const IniSection* IniSections::FindEither(std::string_view first, std::string_view second) const {
  if (const IniSection* section = Find(first)) return section;
  return Find(second);
}

std::string SectionName(std::string_view prefix, std::initializer_list<Number> numbers) {
  std::string out(prefix);
  for (const Number& n : numbers) {
    std::string digits = std::to_string(n.value);
    // Pads but never cuts: 7 in width 3 gives 007, 1234 stays 1234.
    if (static_cast<int>(digits.size()) < n.width) digits.insert(0, n.width - digits.size(), '0');
    out += digits;
  }
  return out;
}

}  // namespace velnor::exchange
