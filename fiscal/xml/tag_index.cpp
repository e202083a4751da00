/*
 * Answers lookups of a tag by the whole text between its "<" and the next ">", working on a
 * private copy of the XML. Refresh records the tags in text order and ChainNames links equal ones
 * through a hash table; Find then probes that table and walks a single chain. Until Refresh has
 * run, Find reports every name as absent.
 */
#include "fiscal/xml/tag_index.h"

#include <algorithm>
#include <bit>

#include "platform/text/fnv_hash.h"

namespace velnor {
namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint64_t HashIgnoringCase(std::string_view s) { return text::Fnv1a(s, AsciiUpper); }

}  // namespace

void TagIndex::Refresh(std::string_view text) {
  // The flag matters for an empty first text: it equals the initial text_, yet names_ still has to
  // get its slots.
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
      // With no ">" left, no later "<" can be closed either.
      if (close == std::string_view::npos) break;
    }
    // Attributes count as part of the name: <det nItem="1"> is stored under all of det nItem="1",
    // so a search for DET does not find it.
    const std::string_view name = s.substr(open + 1, close - open - 1);
    entries_.push_back({HashIgnoringCase(name), static_cast<std::uint32_t>(open),
                        static_cast<std::uint32_t>(name.size()), -1});
  }
  ChainNames();
}

bool TagIndex::SameName(const Entry& a, const Entry& b) const {
  if (a.hash != b.hash || a.length != b.length) return false;
  // Starts at 1 because position is that of the "<".
  for (std::size_t i = 1; i <= a.length; ++i)
    if (AsciiUpper(text_[a.position + i]) != AsciiUpper(text_[b.position + i])) return false;
  return true;
}

void TagIndex::ChainNames() {
  // Twice as many slots as tags keeps some empty, and an empty slot is what ends the probing here
  // and in Find. A power of two lets a mask pick the slot: 20 tags ask for 40 and get 64.
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, entries_.size() * 2));
  names_.assign(slots, Name{-1, -1});
  const std::size_t mask = slots - 1;
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    const auto added = static_cast<std::int32_t>(k);
    for (std::size_t slot = entries_[k].hash & mask;; slot = (slot + 1) & mask) {
      Name& name = names_[slot];
      if (name.first < 0) {
        name = {added, added};
        break;
      }
      if (SameName(entries_[static_cast<std::size_t>(name.first)], entries_[k])) {
        // Linking behind the last entry keeps the chain in text order, which Find needs to stop
        // early.
        entries_[static_cast<std::size_t>(name.last)].next = added;
        name.last = added;
        break;
      }
    }
  }
}

std::size_t TagIndex::Find(std::string_view name, std::size_t from, std::size_t to) const {
  // No tag's name holds ">": a name that does matches none below.
  if (!indexed_) return std::string_view::npos;
  const std::uint64_t hash = HashIgnoringCase(name);
  const std::size_t mask = names_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::int32_t first = names_[slot].first;
    if (first < 0) return std::string_view::npos;
    const Entry& head = entries_[static_cast<std::size_t>(first)];
    if (head.hash != hash || head.length != name.size()) continue;
    const std::string_view candidate = std::string_view(text_).substr(head.position + 1, head.length);
    bool same = true;
    // Only the text's letters are raised, so a name passed in lower case matches nothing.
    for (std::size_t i = 0; same && i < name.size(); ++i) same = AsciiUpper(candidate[i]) == name[i];
    if (!same) continue;
    // The first tag of the name in the part: its ">" must lie in the part too.
    for (std::int32_t at = first; at >= 0; at = entries_[static_cast<std::size_t>(at)].next) {
      const Entry& entry = entries_[static_cast<std::size_t>(at)];
      if (entry.position < from) continue;
      // Later tags of this name are as long and lie further on, so they end outside the part too.
      // In "<a><B></a>" the B tag starts at 3 and closes at 5: the part [3, 6) gives 0, [3, 5)
      // gives npos.
      if (entry.position + 1 + entry.length >= to) return std::string_view::npos;
      return entry.position - from;
    }
    return std::string_view::npos;
  }
}

}  // namespace velnor
