/*
 * Keeps an INI text as a list of lines and edits those lines in place, so comments, blank lines
 * and order survive a change. Lookups go from a section name to a range of lines, then to a key
 * line inside it; the values are parsed again from the line at each call. The indexes of the
 * header lines are cached, so a change that adds or removes lines calls LinesMoved, while one that
 * rewrites a key line does not.
 */
#include "platform/ini/ini_document.h"

#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// The section name of a header line "[name]", or nullopt.
std::optional<std::string_view> HeaderName(std::string_view line) {
  const std::string_view t = text::TrimView(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const std::size_t close = t.find(']');
  // Without a "]" the name runs to the end of the line: "[Main" gives "Main". Text after the first
  // "]" is ignored.
  return text::TrimView(t.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                                      : close - 1));
}

// Both views point into the line they were split from and last only while it is unchanged.
struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// A line "key=value" (comments and lines without "=" are not keys).
std::optional<KeyLine> SplitKeyLine(std::string_view line) {
  const std::string_view t = text::TrimLeftView(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // The first "=" splits, so "url=a=b" has the key "url" and the value "a=b".
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{text::TrimView(t.substr(0, eq)), text::TrimView(t.substr(eq + 1))};
}

// A line break inside a value would split it into two lines when the text is parsed again.
std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

}  // namespace

IniDocument::IniDocument(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    // A final line break adds no empty line: "a\n" gives one line, as "a" does.
    pos = end + 1;
  }
}

// Every line ends in CRLF here, even if it was read with a bare LF or none.
std::string IniDocument::Text() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

const std::vector<std::size_t>& IniDocument::Headers() const {
  if (!headersKnown_) {
    headers_.clear();
    for (std::size_t i = 0; i < lines_.size(); ++i)
      if (HeaderName(lines_[i])) headers_.push_back(i);
    headersKnown_ = true;
  }
  return headers_;
}

std::optional<IniDocument::Range> IniDocument::FindSection(std::string_view section) const {
  const std::string_view wanted = text::TrimView(section);
  const std::vector<std::size_t>& headers = Headers();
  for (std::size_t k = 0; k < headers.size(); ++k) {
    if (!text::SameText(*HeaderName(lines_[headers[k]]), wanted)) continue;
    // The range stops before the next header, or at the end of the lines. Of two sections with the
    // same name, the first is found.
    return Range{headers[k], k + 1 < headers.size() ? headers[k + 1] : lines_.size()};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKey(const Range& range, std::string_view key) const {
  const std::string_view wanted = text::TrimView(key);
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto kv = SplitKeyLine(lines_[i]);
    if (kv && text::SameText(kv->key, wanted)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Read(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto line = FindKey(*range, key);
  if (!line) return std::nullopt;
  return std::string(SplitKeyLine(lines_[*line])->value);
}

bool IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
  const std::string name(text::TrimView(key));
  const auto range = FindSection(section);
  if (!range) {
    LinesMoved();
    if (!lines_.empty() && !text::TrimView(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(text::TrimView(section)) + "]");
    lines_.push_back(name + "=" + OneLine(value));
    return true;
  }
  if (const auto line = FindKey(*range, key)) {
    std::string updated = std::string(SplitKeyLine(lines_[*line])->key) + "=" + OneLine(value);
    // The whole line is compared: writing 1 over "a = 1" gives "a=1" and counts as a change.
    if (updated == lines_[*line]) return false;
    lines_[*line] = std::move(updated);
    return true;
  }
  // After the section's last non-blank line, so blank lines before the next
  // section stay where they are.
  std::size_t at = range->end;
  while (at > range->header + 1 && text::TrimView(lines_[at - 1]).empty()) --at;
  // With the header at 0, a key at 1, a blank at 2 and the end at 3, the new key goes in at 2.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), name + "=" + OneLine(value));
  LinesMoved();
  return true;
}

bool IniDocument::SectionExists(std::string_view section) const {
  return FindSection(section).has_value();
}

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const {
  // A key with nothing after its "=" exists: Read gives an empty string, not nullopt.
  return Read(section, key).has_value();
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> names;
  for (const std::string& line : lines_)
    if (const auto name = HeaderName(line)) names.emplace_back(*name);
  return names;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const auto range = FindSection(section))
    for (std::size_t i = range->header + 1; i < range->end; ++i)
      if (const auto kv = SplitKeyLine(lines_[i])) keys.emplace_back(kv->key);
  return keys;
}

// Takes the comments and blank lines up to the next header too.
bool IniDocument::EraseSection(std::string_view section) {
  const auto range = FindSection(section);
  if (!range) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  LinesMoved();
  return true;
}

// Removes the first match only; a later duplicate in the section is then the one Read finds.
bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return false;
  const auto line = FindKey(*range, key);
  if (!line) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  LinesMoved();
  return true;
}

}  // namespace velnor
