#include "platform/xml/tag_positions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace velnor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Looked up by byte: the walks below test every byte of every name.
constexpr std::array<bool, 256> kEndsName = [] {
  std::array<bool, 256> ends{};
  ends['>'] = ends[' '] = ends[':'] = true;
  return ends;
}();
constexpr std::array<char, 256> kAsciiUpper = [] {
  std::array<char, 256> upper{};
  for (int c = 0; c < 256; ++c)
    upper[static_cast<std::size_t>(c)] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}();

bool EndsName(char c) { return kEndsName[static_cast<unsigned char>(c)]; }

char AsciiUpper(char c) { return kAsciiUpper[static_cast<unsigned char>(c)]; }

// FNV-1a over the bytes of `s`, the two cases of a letter alike (some other
// characters fall together too: names are compared whole after the hash).
constexpr std::uint32_t kHashStart = 2166136261u;
std::uint32_t Hash(std::uint32_t hash, char c) {
  return (hash ^ static_cast<unsigned char>(c | 0x20)) * 16777619u;
}
std::uint32_t HashOf(std::string_view s) {
  std::uint32_t hash = kHashStart;
  for (const char c : s) hash = Hash(hash, c);
  return hash;
}

// The hash of a whole tag text: its name's, and its size. A name with
// attributes shares it only with tags of the same name and size.
std::uint32_t TagHash(std::uint32_t nameHash, std::size_t size) {
  return nameHash + static_cast<std::uint32_t>(size) * 0x9E3779B1u;
}

// Names are short: a loop compares them sooner than a call.
bool SameBytes(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool SameIgnoringCase(const char* a, const char* b, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

void TagPositions::Refresh(std::string_view text) {
  if (indexed_ && text == text_) return;
  text_.assign(text);
  indexed_ = true;
  tags_.clear();
  // Documents hold about a tag in ten bytes; a large text of few tags
  // reserves no more than a document's worth.
  tags_.reserve(std::min<std::size_t>(text_.size() / 8, 1 << 16));
  const std::string_view s = text_;
  // A "<" inside a name or a tag shares the end of the one around it: the ends
  // only move forward, so the text is walked once.
  std::size_t nameEnd = 0;
  std::size_t tagEnd = 0;
  for (std::size_t open = s.find('<'); open != npos; open = s.find('<', open + 1)) {
    std::uint32_t nameHash = kHashStart;
    if (nameEnd <= open) {
      nameEnd = open + 1;
      for (; nameEnd < s.size() && !EndsName(s[nameEnd]); ++nameEnd) nameHash = Hash(nameHash, s[nameEnd]);
    } else {
      nameHash = HashOf(s.substr(open + 1, nameEnd - open - 1));
    }
    // No ">" follows: nor does any name or tag end.
    if (nameEnd == s.size()) break;
    // The first ">" after the "<" ends the name, or comes after it.
    if (tagEnd <= open) tagEnd = s[nameEnd] == '>' ? nameEnd : s.find('>', nameEnd + 1);
    const bool closed = tagEnd != npos;
    tags_.push_back({static_cast<std::uint32_t>(open), static_cast<std::uint32_t>(nameEnd - open - 1),
                     closed ? static_cast<std::uint32_t>(tagEnd - open - 1) : kNoClose, nameHash,
                     closed ? TagHash(nameHash, tagEnd - open - 1) : 0, -1, -1, s[nameEnd]});
  }
  ChainNames();
}

void TagPositions::ChainNames() {
  // More slots than tags, so more than names: most names come twice or more.
  const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, tags_.size() + 1));
  const std::size_t mask = slots - 1;
  byName_.assign(slots, NameChain{{-1, -1, -1}, -1});
  byTag_.assign(slots, Chain{-1, -1, -1});
  const char* text = text_.data();
  // Appends tag k to the chain of its name in `table`, found from `hash`;
  // `same` compares names. Returns the chain's slot.
  const auto chain = [&](auto& table, std::size_t k, std::uint32_t hash, std::int32_t Tag::*next, auto same) {
    const auto added = static_cast<std::int32_t>(k);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      Chain& c = table[slot];
      if (c.first < 0) {
        c = {added, added, added};
        return slot;
      }
      if (same(tags_[static_cast<std::size_t>(c.first)], tags_[k])) {
        tags_[static_cast<std::size_t>(c.last)].*next = added;
        c.last = added;
        return slot;
      }
    }
  };
  const auto sameTag = [&](const Tag& a, const Tag& b) {
    return a.tagHash == b.tagHash && a.tagLength == b.tagLength &&
           SameIgnoringCase(text + a.position + 1, text + b.position + 1, a.tagLength);
  };
  for (std::size_t k = 0; k < tags_.size(); ++k) {
    const Tag& tag = tags_[k];
    // The whole text of a tag that ends its name with ">" is the name.
    const bool plain = tag.ending == '>';
    NameChain* names = nullptr;
    if (tag.nameLength > 0)
      names = &byName_[chain(byName_, k, tag.nameHash, &Tag::nextOfName, [&](const Tag& a, const Tag& b) {
        return a.nameHash == b.nameHash && a.nameLength == b.nameLength &&
               SameBytes(text + a.position + 1, text + b.position + 1, a.nameLength);
      })];
    if (plain && names != nullptr && names->plainTags >= 0) {
      Chain& c = byTag_[static_cast<std::size_t>(names->plainTags)];
      tags_[static_cast<std::size_t>(c.last)].nextOfTag = static_cast<std::int32_t>(k);
      c.last = static_cast<std::int32_t>(k);
    } else if (tag.tagLength != kNoClose) {
      const std::size_t slot = chain(byTag_, k, tag.tagHash, &Tag::nextOfTag, sameTag);
      if (plain && names != nullptr) names->plainTags = static_cast<std::int32_t>(slot);
    }
  }
}

bool TagPositions::Indexable(std::string_view name) {
  return !name.empty() && !EndsName(name.front());
}

TagPositions::SplitName TagPositions::Split(std::string_view name) {
  // The tag's name, and what must follow it: its ending and more.
  std::size_t nameSize = 0;
  std::uint32_t hash = kHashStart;
  for (; nameSize < name.size() && !EndsName(name[nameSize]); ++nameSize) hash = Hash(hash, name[nameSize]);
  return {name.substr(0, nameSize), name.substr(nameSize), hash};
}

std::size_t TagPositions::First(std::string_view name, std::string_view endings, std::size_t from,
                                std::size_t to) const {
  if (!indexed_ || name.empty()) return npos;
  return First(Split(name), endings, from, to);
}

std::size_t TagPositions::First(const SplitName& split, std::string_view endings, std::size_t from,
                                std::size_t to) const {
  const std::string_view name = split.name;
  const std::string_view rest = split.rest;
  const std::uint32_t hash = split.hash;
  Chain* const chain = ChainOf(byName_, hash, [&](std::int32_t head) {
    const Tag& first = tags_[static_cast<std::size_t>(head)];
    return first.nameHash == hash && first.nameLength == name.size() &&
           std::memcmp(text_.data() + first.position + 1, name.data(), name.size()) == 0;
  });
  if (chain == nullptr) return npos;
  const std::int32_t start = WalkStart(*chain, from);
  const std::size_t size = name.size() + rest.size();
  for (const char ending : endings) {
    for (std::int32_t at = start; at >= 0; at = tags_[static_cast<std::size_t>(at)].nextOfName) {
      const Tag& tag = tags_[static_cast<std::size_t>(at)];
      if (tag.position + 1 + size >= to) break;
      if (tag.position < from) {
        chain->skip = at;
        continue;
      }
      const char* after = text_.data() + tag.position + 1 + name.size();
      if (rest.empty() ? tag.ending == ending
                       : tag.ending == rest.front() && after[rest.size()] == ending &&
                             std::equal(rest.begin(), rest.end(), after))
        return tag.position;
    }
  }
  return npos;
}

std::pair<std::size_t, std::size_t> TagPositions::CutGroup(std::string_view inicio, std::string_view fim,
                                                         std::int32_t item, std::size_t from,
                                                         std::size_t to) const {
  if (!indexed_ || inicio.empty()) return {0, 0};
  const std::string closingText = "/" + std::string(fim);
  const SplitName closingName = Split(closingText);
  const std::size_t closingSize = closingText.size() + 2;
  for (std::int32_t i = 1; i < item && from != npos; ++i) {
    const std::size_t at = First(closingName, ">", from, to);
    from = at == npos ? npos : at + closingSize;
  }
  if (from == npos) return {0, 0};
  const std::size_t close = First(closingName, ">:", from, to);
  if (close == npos) return {0, 0};
  const std::size_t limit = std::min(to, close + closingSize + 1);
  const std::size_t start = First(Split(inicio), "> :", from, limit);
  if (start == npos) return {0, 0};
  const std::size_t end = First(closingName, ">:", start, limit);
  if (end == npos) return {0, 0};
  return {start, std::min(end + closingSize, limit) - start};
}

std::size_t TagPositions::Find(std::string_view name, std::size_t from, std::size_t to) const {
  // No tag's text holds ">": a name that does matches none below.
  if (!indexed_) return npos;
  std::uint32_t nameHash = kHashStart;
  for (std::size_t i = 0; i < name.size() && !EndsName(name[i]); ++i) nameHash = Hash(nameHash, name[i]);
  const std::uint32_t hash = TagHash(nameHash, name.size());
  Chain* const chain = ChainOf(byTag_, hash, [&](std::int32_t head) {
    const Tag& first = tags_[static_cast<std::size_t>(head)];
    if (first.tagHash != hash || first.tagLength != name.size()) return false;
    const char* candidate = text_.data() + first.position + 1;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (AsciiUpper(candidate[i]) != name[i]) return false;
    return true;
  });
  if (chain == nullptr) return npos;
  // The first tag of the name in the part: its ">" must lie in the part too.
  for (std::int32_t at = WalkStart(*chain, from); at >= 0; at = tags_[static_cast<std::size_t>(at)].nextOfTag) {
    const Tag& tag = tags_[static_cast<std::size_t>(at)];
    if (tag.position < from) {
      chain->skip = at;
      continue;
    }
    if (tag.position + 1 + tag.tagLength >= to) return npos;
    return tag.position - from;
  }
  return npos;
}

}  // namespace velnor
