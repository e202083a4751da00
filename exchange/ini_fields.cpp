/*
 * Converts single values between INI text and model fields for the table-driven readers and
 * writers. WriteValue picks the formatter by kind; ReadValue looks for the field's keys in order,
 * falls back to the row's or the configured default, and parses by kind. Both reach the field
 * through a FieldRef whose held type must agree with the kind, otherwise std::get throws.
 */
#include "exchange/ini_fields.h"

#include "exchange/ini_values.h"

namespace velnor::exchange {
namespace {

// Calls `use` with each key of "a|b|c" until it returns true.
template <typename Use>
void EachKey(std::string_view keys, Use use) {
  // An empty key list still calls use once, with an empty key. For the last key find returns npos,
  // and substr then takes all that remains.
  while (true) {
    const auto bar = keys.find('|');
    if (use(keys.substr(0, bar))) return;
    if (bar == std::string_view::npos) return;
    keys.remove_prefix(bar + 1);
  }
}

// Swaps the placeholder defaults for the configured texts. The result is a view into defaults,
// which must outlive its use.
std::string_view ResolveFallback(std::string_view fallback, const ReadDefaults& defaults) {
  if (fallback == kDefaultVersion) return defaults.versao;
  if (fallback == kDefaultEnvironment) return defaults.tpAmb;
  if (fallback == kDefaultEmission) return defaults.tpEmis;
  return fallback;
}

}  // namespace

// Present but empty counts as found, so for "CNPJ|CPF" an empty CNPJ hides a filled CPF. The
// pointer refers to the section's own storage.
const std::string* FirstPresent(const IniSection* section, std::string_view keys) {
  const std::string* found = nullptr;
  if (section == nullptr) return nullptr;
  EachKey(keys, [&](std::string_view key) { return (found = section->Value(key)) != nullptr; });
  return found;
}

bool Filled(const IniSection* section, std::string_view keys) {
  const std::string* value = FirstPresent(section, keys);
  return value != nullptr && !value->empty();
}

std::string ValueOr(const IniSection* section, std::string_view keys, std::string_view fallback) {
  const std::string* value = FirstPresent(section, keys);
  return value != nullptr ? *value : std::string(fallback);
}

std::string WriteValue(FieldRef ref, Kind kind, const TFormatSettings& fs) {
  switch (kind) {
    case Kind::Text:
      return *std::get<std::string*>(ref);
    case Kind::Integer:
      // Integer fields come in two widths, so the 64-bit pointer is probed before the 32-bit one
      // is assumed.
      if (const auto* wide = std::get_if<std::int64_t*>(&ref)) return std::to_string(**wide);
      return std::to_string(*std::get<std::int32_t*>(ref));
    case Kind::Money:
      return FormatDecimal(*std::get<Currency*>(ref), fs);
    case Kind::Float:
      return FormatDecimal(*std::get<double*>(ref), fs);
    case Kind::Date:
      return FormatDate(*std::get<double*>(ref), fs);
    case Kind::DateTime:
      return FormatDateTime(*std::get<double*>(ref), fs);
    case Kind::Code: {
      const CodeRef code = std::get<CodeRef>(ref);
      return code.codec->toStr(*code.value);
    }
  }
  return {};
}

void ReadValue(const IniSection* section, std::string_view key, std::string_view reads, Kind kind,
               FieldRef ref, std::string_view fallback, unsigned flags, const ReadContext& ctx) {
  const std::string_view keys = reads.empty() ? key : reads;
  fallback = ResolveFallback(fallback, ctx.defaults);
  // Integers search differently from the other kinds: a key whose text does not parse is passed
  // over. With "mod|Modelo", mod=abc and Modelo=55 give 55. If no key parses, the fallback is
  // tried, then 0.
  if (kind == Kind::Integer) {
    // Only a key holding a number the field holds counts.
    const auto read = [&](auto* field, auto parse) {
      std::optional<std::remove_reference_t<decltype(*field)>> number;
      if (section != nullptr) {
        EachKey(keys, [&](std::string_view k) {
          const std::string* v = section->Value(k);
          return v != nullptr && (number = parse(*v)).has_value();
        });
      }
      if (!number) number = parse(fallback);
      *field = number.value_or(0);
    };
    if (std::int64_t** wide = std::get_if<std::int64_t*>(&ref))
      read(*wide, ParseLongInteger);
    else
      read(std::get<std::int32_t*>(ref), ParseInteger);
    return;
  }
  // Comes after the integer branch has returned, so this flag has no effect on integer fields.
  if (flags & kKeepWhenEmpty) {
    bool anyFilled = false;
    if (section != nullptr) {
      EachKey(keys, [&](std::string_view k) {
        const std::string* v = section->Value(k);
        return anyFilled = v != nullptr && !v->empty();
      });
    }
    if (!anyFilled) return;
  }
  const std::string* present = FirstPresent(section, keys);
  // The fallback replaces only an absent key; an empty value that is present stays empty for text
  // fields.
  const std::string_view text = present != nullptr ? std::string_view(*present) : fallback;
  switch (kind) {
    case Kind::Text:
      *std::get<std::string*>(ref) = std::string(text);
      return;
    case Kind::Money:
      *std::get<Currency*>(ref) =
          ParseCurrency(text).value_or(ParseCurrency(fallback).value_or(Currency()));
      return;
    case Kind::Float:
      *std::get<double*>(ref) = ParseDecimal(text).value_or(ParseDecimal(fallback).value_or(0));
      return;
    case Kind::Date:
    case Kind::DateTime:
      *std::get<double*>(ref) = ParseDateTime(text, ctx.fs);
      return;
    case Kind::Code: {
      const CodeRef code = std::get<CodeRef>(ref);
      bool ok = false;
      *code.value = code.codec->fromStr(text, ok);
      return;
    }
    // Already handled before the switch.
    case Kind::Integer:
      return;
  }
}

}  // namespace velnor::exchange
