#pragma once

// One row per key of a section: the key written, the keys read in precedence, the
// kind of value, the model field, the default and the rules that bend the plain
// "write every key, read every key" behaviour. The same row drives the writer and
// the reader.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "exchange/ini_codes.h"
#include "exchange/ini_sections.h"
#include "platform/base/format_settings.h"
#include "platform/numbers/currency.h"

namespace velnor::exchange {

enum class Kind : std::uint8_t {
  Text,
  Integer,  // held as 32 or 64 bits, as the field is
  Money,  // decimal held as Currency (four decimals)
  Float,  // decimal held as double
  Date,
  DateTime,
  Code,
};

struct CodeRef {
  std::uint8_t* value;
  const CodeCodec* codec;
};
using FieldRef = std::variant<std::string*, std::int32_t*, Currency*, double*, CodeRef, std::int64_t*>;

inline FieldRef ToRef(std::string& v) { return &v; }
inline FieldRef ToRef(std::int32_t& v) { return &v; }
inline FieldRef ToRef(std::int64_t& v) { return &v; }
inline FieldRef ToRef(Currency& v) { return &v; }
inline FieldRef ToRef(double& v) { return &v; }
template <typename E>
  requires std::is_enum_v<E>
FieldRef ToRef(E& v) {
  static_assert(sizeof(E) == 1, "code enumerations are one byte");
  return CodeRef{reinterpret_cast<std::uint8_t*>(&v), &kCodec<E>};
}

template <typename T>
struct MemberOf;
template <typename C, typename T>
struct MemberOf<T C::*> {
  using Class = C;
};

template <typename T>
T& Follow(T& object) {
  return object;
}
template <typename T, typename M, typename... Ms>
auto& Follow(T& object, M member, Ms... rest) {
  return Follow(object.*member, rest...);
}

// The field reached from a group of type G through the member path.
template <typename G, auto... Path>
FieldRef AtIn(G& group) {
  return ToRef(Follow(group, Path...));
}
// The same, G being the class of the path's first member.
template <auto First, auto... Rest>
FieldRef At(typename MemberOf<decltype(First)>::Class& group) {
  return ToRef(Follow(group, First, Rest...));
}

enum FieldFlags : unsigned {
  kNotRead = 1,
  kNotWritten = 2,
  // Reading leaves the field as it was when every key read is absent or empty.
  kKeepWhenEmpty = 4,
  // Written only when the text is non-empty.
  kWrittenWhenSet = 8,
};

// Defaults that come from the configuration rather than the table.
inline constexpr std::string_view kDefaultVersion = "@versao";
inline constexpr std::string_view kDefaultEnvironment = "@tpAmb";
inline constexpr std::string_view kDefaultEmission = "@tpEmis";

template <typename G>
struct Field {
  std::string_view key;
  // "a|b|c": the keys read, first present wins; empty: the written key.
  std::string_view reads;
  Kind kind;
  FieldRef (*ref)(G&);
  // Taken when no key read is present.
  std::string_view fallback = {};
  unsigned flags = 0;
  // Written only when this holds.
  bool (*when)(const G&) = nullptr;
};

// The settings a reading takes its configured defaults from.
struct ReadDefaults {
  std::string versao;
  std::string tpAmb;
  std::string tpEmis;
};

struct WriteContext {
  IniTextWriter& out;
  const TFormatSettings& fs;
};

struct ReadContext {
  const IniSections& ini;
  const TFormatSettings& fs;
  const ReadDefaults& defaults;
};

// The value as the key's kind writes it.
std::string WriteValue(FieldRef ref, Kind kind, const TFormatSettings& fs);
// Reads one field from the section (null: every key absent).
void ReadValue(const IniSection* section, std::string_view key, std::string_view reads, Kind kind,
               FieldRef ref, std::string_view fallback, unsigned flags, const ReadContext& ctx);

// The first present of the keys ("a|b"); null when none is.
const std::string* FirstPresent(const IniSection* section, std::string_view keys);
// True when the first present of the keys holds a non-empty value.
bool Filled(const IniSection* section, std::string_view keys);
// The first present value, or the fallback.
std::string ValueOr(const IniSection* section, std::string_view keys, std::string_view fallback);

template <typename G>
void WriteFields(const WriteContext& ctx, const G& group, std::span<const Field<G>> fields) {
  G& g = const_cast<G&>(group);  // the refs only read here
  for (const Field<G>& f : fields) {
    if (f.flags & kNotWritten) continue;
    if (f.when != nullptr && !f.when(group)) continue;
    const FieldRef ref = f.ref(g);
    if ((f.flags & kWrittenWhenSet) && std::get<std::string*>(ref)->empty()) continue;
    ctx.out.Key(f.key, WriteValue(ref, f.kind, ctx.fs));
  }
}

template <typename G>
void ReadFields(const ReadContext& ctx, const IniSection* section, G& group,
                std::span<const Field<G>> fields) {
  for (const Field<G>& f : fields) {
    if (f.flags & kNotRead) continue;
    ReadValue(section, f.key, f.reads, f.kind, f.ref(group), f.fallback, f.flags, ctx);
  }
}

}  // namespace velnor::exchange
