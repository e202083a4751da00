#include "fiscal/xml/tag_index.h"

#include "platform/text/fnv_hash.h"

namespace velnor {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint64_t HashIgnoringCase(std::string_view s) { return text::Fnv1a(s, AsciiUpper); }

}  // namespace

void TagIndex::Refresh(std::string_view text) {
  if (indexed_ && text == text_) return;
  text_.assign(text);
  indexed_ = true;
  entries_.clear();
  const std::string_view s = text_;
  // The "<"s before a ">" all end at it: it is looked for once.
  std::size_t close = 0;
  for (std::size_t open = s.find('<'); open != std::string_view::npos; open = s.find('<', open + 1)) {
    if (close <= open) {
      close = s.find('>', open + 1);
      if (close == std::string_view::npos) break;
    }
    const std::string_view name = s.substr(open + 1, close - open - 1);
    entries_.push_back({HashIgnoringCase(name), static_cast<std::uint32_t>(open),
                        static_cast<std::uint32_t>(name.size())});
  }
}

void TagIndex::Narrow(const TagIndex& whole, std::size_t offset, std::string_view text) {
  text_.assign(text);
  indexed_ = true;
  entries_.clear();
  const std::size_t end = offset + text.size();
  for (const Entry& entry : whole.entries_) {
    if (entry.position < offset) continue;
    // A tag whose ">" lies past the part ends the part's tags, as in Refresh.
    if (entry.position + 1 + entry.length >= end) break;
    entries_.push_back({entry.hash, static_cast<std::uint32_t>(entry.position - offset), entry.length});
  }
}

std::size_t TagIndex::Find(std::string_view name) const {
  if (name.find('>') != std::string_view::npos) return std::string_view::npos;
  const std::uint64_t hash = HashIgnoringCase(name);
  for (const Entry& entry : entries_) {
    if (entry.hash != hash || entry.length != name.size()) continue;
    const std::string_view candidate = std::string_view(text_).substr(entry.position + 1, entry.length);
    bool same = true;
    for (std::size_t i = 0; same && i < name.size(); ++i) same = AsciiUpper(candidate[i]) == name[i];
    if (same) return entry.position;
  }
  return std::string_view::npos;
}

}  // namespace velnor
