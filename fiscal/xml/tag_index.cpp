#include "fiscal/xml/tag_index.h"

#include <bit>

#include "platform/text/fnv_hash.h"

namespace velnor {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint64_t HashIgnoringCase(std::string_view s) { return text::Fnv1a(s, AsciiUpper); }

// Below this many tags a walk through them costs less than a table.
constexpr std::size_t kSlotsFrom = 12;

}  // namespace

void TagIndex::Refresh(std::string_view text) {
  if (indexed_ && text == text_) return;
  text_.assign(text);
  indexed_ = true;
  slotsBuilt_ = false;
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
  slotsBuilt_ = false;
  entries_.clear();
  const std::size_t end = offset + text.size();
  for (const Entry& entry : whole.entries_) {
    if (entry.position < offset) continue;
    // A tag whose ">" lies past the part ends the part's tags, as in Refresh.
    if (entry.position + 1 + entry.length >= end) break;
    entries_.push_back({entry.hash, static_cast<std::uint32_t>(entry.position - offset), entry.length});
  }
}

void TagIndex::BuildSlots() const {
  slots_.assign(std::bit_ceil(entries_.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const Entry& entry = entries_[k];
    for (std::size_t slot = entry.hash & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot] == 0) {
        slots_[slot] = static_cast<std::uint32_t>(k + 1);
        break;
      }
      const Entry& held = entries_[slots_[slot] - 1];
      if (held.hash == entry.hash && held.length == entry.length) break;
    }
  }
  slotsBuilt_ = true;
}

std::size_t TagIndex::Find(std::string_view name) const {
  if (name.find('>') != std::string_view::npos) return std::string_view::npos;
  const std::uint64_t hash = HashIgnoringCase(name);
  const auto sameName = [&](const Entry& entry) {
    if (entry.hash != hash || entry.length != name.size()) return false;
    const char* candidate = text_.data() + entry.position + 1;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (AsciiUpper(candidate[i]) != name[i]) return false;
    return true;
  };
  if (entries_.size() >= kSlotsFrom) {
    if (!slotsBuilt_) BuildSlots();
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] != 0) {
      const Entry& entry = entries_[slots_[slot] - 1];
      if (entry.hash == hash && entry.length == name.size()) break;
      slot = (slot + 1) & mask;
    }
    if (slots_[slot] == 0) return std::string_view::npos;
    const Entry& first = entries_[slots_[slot] - 1];
    if (sameName(first)) return first.position;
    // Another name of the same hash came first: the tags are walked in order.
  }
  for (const Entry& entry : entries_)
    if (sameName(entry)) return entry.position;
  return std::string_view::npos;
}

}  // namespace velnor
