#include "fiscal/xml/tag_positions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>


namespace velnor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The characters that end names, and those that keep a name from serving as a
// key (bytes past ASCII too), by byte.
constexpr std::array<bool, 256> kEndsName = [] {
  std::array<bool, 256> table{};
  for (const char c : {'>', ' ', ':'}) table[static_cast<unsigned char>(c)] = true;
  return table;
}();
constexpr std::array<bool, 256> kNotInKey = [] {
  std::array<bool, 256> table = kEndsName;
  for (std::size_t c = 0x80; c < 256; ++c) table[c] = true;
  return table;
}();

bool EndsName(char c) { return kEndsName[static_cast<unsigned char>(c)]; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Letter case ignored (ASCII letters differ in case by the bit 0x20 alone), so
// that one table serves lookups with and without case. The length and a few
// characters tell the names of a document apart well enough: names of equal
// hash are compared whole.
inline std::uint32_t HashOf(std::string_view name) {
  const std::size_t n = name.size();
  const auto at = [name](std::size_t i) -> std::uint32_t {
    return static_cast<unsigned char>(name[i]) | 0x20u;
  };
  std::uint32_t hash = static_cast<std::uint32_t>(n) << 24 ^ at(0) << 16 ^ at(n / 2) << 8 ^ at(n - 1);
  // Spreads the bits over the low ones, which choose the bucket.
  hash *= 0x9E3779B1u;
  return hash ^ (hash >> 16);
}

bool SameIgnoringCase(const char* text, std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (text[i] != name[i] && AsciiUpper(text[i]) != AsciiUpper(name[i])) return false;
  return true;
}

}  // namespace

inline void TagPositions::Add(const Occurrence& occurrence) {
  const std::size_t bucket = occurrence.hash & (firstInBucket_.size() - 1);
  const auto added = static_cast<std::int32_t>(occurrences_.size());
  occurrences_.push_back(occurrence);
  if (lastInBucket_[bucket] < 0)
    firstInBucket_[bucket] = added;
  else
    occurrences_[static_cast<std::size_t>(lastInBucket_[bucket])].next = added;
  lastInBucket_[bucket] = added;
}

void TagPositions::Refresh(std::string_view text) {
  if (Holds(text)) return;
  text_.assign(text);
  if (!Restart()) return;
  const std::string_view s = text_;
  // A "<" inside a name shares the end of the name around it: the end only
  // moves forward, so the text is walked once.
  std::size_t end = 0;
  for (std::size_t open = s.find('<'); open != npos; open = s.find('<', open + 1)) {
    if (end <= open) {
      end = open + 1;
      while (end < s.size() && !EndsName(s[end])) ++end;
    }
    if (end == s.size()) break;
    const bool closing = open + 1 < end && s[open + 1] == '/';
    const std::size_t nameStart = open + (closing ? 2 : 1);
    const std::string_view name = s.substr(nameStart, end - nameStart);
    if (name.empty()) continue;
    Add({static_cast<std::uint32_t>(open), static_cast<std::uint32_t>(name.size()), HashOf(name), -1,
         s[end], closing});
  }
}

void TagPositions::RefreshFromPart(std::string_view prefix, const TagPositions& whole, std::size_t from,
                                   std::size_t to) {
  to = std::min(to, whole.text_.size());
  from = std::min(from, to);
  if (!whole.indexed_ || prefix.find('<') != npos) {
    std::string text(prefix);
    text.append(std::string_view(whole.text_).substr(from, to - from));
    Refresh(text);
    return;
  }
  text_.assign(prefix);
  text_.append(whole.text_, from, to - from);
  if (!Restart()) return;
  // The part's tags are those of the whole that lie in it, names and all: a
  // name running past the part ends its tags, as the part's own search would.
  const auto first = std::partition_point(whole.occurrences_.begin(), whole.occurrences_.end(),
                                          [from](const Occurrence& o) { return o.position < from; });
  for (auto o = first; o != whole.occurrences_.end(); ++o) {
    if (o->position + (o->closing ? 2 : 1) + o->length >= to) break;
    Add({static_cast<std::uint32_t>(o->position - from + prefix.size()), o->length, o->hash, -1, o->ending,
         o->closing});
  }
}

bool TagPositions::Restart() {
  refreshed_ = true;
  occurrences_.clear();
  indexed_ = text_.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  if (!indexed_) return false;
  const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(64, text_.size() / 8));
  // Room for one tag in each 8 characters of a document.
  occurrences_.reserve(text_.size() / 8);
  firstInBucket_.assign(buckets, -1);
  lastInBucket_.assign(buckets, -1);
  return true;
}

bool TagPositions::Indexable(std::string_view name) {
  const std::size_t start = name.starts_with('/') ? 1 : 0;
  return name.size() > start && !EndsName(name[start]);
}

std::optional<TagPositions::Key> TagPositions::AsciiKeyOf(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const char c : name)
    if (kNotInKey[static_cast<unsigned char>(c)]) return std::nullopt;
  return Key{name, HashOf(name)};
}

std::size_t TagPositions::First(std::string_view name, std::string_view endings, std::size_t from,
                                std::size_t to) const {
  if (!Indexable(name)) return npos;
  const bool closing = name.starts_with('/');
  if (closing) name.remove_prefix(1);
  // The tags are indexed by the name up to its first ending character; the rest
  // of a longer name is compared in the text.
  const std::size_t headSize =
      static_cast<std::size_t>(std::find_if(name.begin(), name.end(), EndsName) - name.begin());
  const std::string_view head = name.substr(0, headSize);
  const Key key{head, HashOf(head)};
  // From the "<" to the ending after the whole name.
  const std::size_t span = (closing ? 2 : 1) + name.size();
  for (const char ending : endings) {
    if (headSize == name.size()) {
      const std::size_t at = Find(key, closing, false, ending, from, to);
      if (at != npos) return at;
      continue;
    }
    for (std::size_t at = Find(key, closing, false, name[headSize], from, to); at != npos;
         at = Find(key, closing, false, name[headSize], at + 1, to)) {
      if (at + span >= to) break;
      if (text_.compare(at + span - name.size(), name.size(), name) == 0 && text_[at + span] == ending)
        return at;
    }
  }
  return npos;
}

std::size_t TagPositions::FirstIgnoringCase(const Key& key, bool closing, std::size_t from,
                                            std::size_t to) const {
  return Find(key, closing, true, '>', from, to);
}

TagPositions::Element TagPositions::FirstElementIgnoringCase(const Key& key, std::size_t from,
                                                            std::size_t to) const {
  Element element{npos, npos};
  const auto [name, hash] = key;
  if (!indexed_ || name.empty()) return element;
  // The chain is in text order: start tags met before the closing one precede it.
  for (std::int32_t at = firstInBucket_[hash & (firstInBucket_.size() - 1)]; at >= 0;) {
    const Occurrence& o = occurrences_[static_cast<std::size_t>(at)];
    at = o.next;
    const std::size_t span = (o.closing ? 2 : 1) + name.size();
    // Neither tag fits past a closing tag that does not.
    if (o.position + span >= to) break;
    if (o.position < from || o.hash != hash || o.length != name.size() || o.ending != '>') continue;
    if (!SameIgnoringCase(text_.data() + o.position + span - name.size(), name)) continue;
    if (o.closing) {
      element.closing = o.position;
      return element;
    }
    if (element.start == npos) element.start = o.position;
  }
  element.start = npos;
  return element;
}

std::size_t TagPositions::Find(const Key& key, bool closing, bool ignoreCase, char ending,
                               std::size_t from, std::size_t to) const {
  const auto [name, hash] = key;
  if (!indexed_ || name.empty()) return npos;
  // From a tag's "<" to the character that ends its name.
  const std::size_t span = (closing ? 2 : 1) + name.size();
  for (std::int32_t at = firstInBucket_[hash & (firstInBucket_.size() - 1)]; at >= 0;) {
    const Occurrence& o = occurrences_[static_cast<std::size_t>(at)];
    at = o.next;
    if (o.position + span >= to) break;
    if (o.position < from || o.hash != hash || o.length != name.size() || o.ending != ending ||
        o.closing != closing)
      continue;
    const char* written = text_.data() + o.position + span - name.size();
    if (ignoreCase ? SameIgnoringCase(written, name) : name.compare(0, npos, written, name.size()) == 0)
      return o.position;
  }
  return npos;
}

}  // namespace velnor
