#pragma once

// Typed reads of the NF-e reader over TLeitor: groups by level, fields of the
// current group by kind, codes through their conversions (an unknown code gives
// the conversion's fallback, an absent one the value of the empty code) and
// lists read occurrence by occurrence.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "fiscal/xml/leitor.h"
#include "nfe/model/model_list.h"
#include "nfe/reader/closing_tags.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

class FieldReader {
 public:
  explicit FieldReader(TLeitor& leitor) : leitor_(leitor) {}
  // Reads the fields of the current group through `reading`, which must be
  // of this leitor: nothing may cut a group or change its texts meanwhile.
  FieldReader(TLeitor& leitor, const TLeitor::GrupoReading& reading) : leitor_(leitor), reading_(&reading) {}

  TLeitor& Leitor() const { return leitor_; }
  // True when its fields are read through one reading of the current group.
  bool ReadsOneGroup() const { return reading_ != nullptr; }

  // Occurrence `item` of the group `tag` in the group of level - 1, made the
  // current group; false when absent.
  bool Group(int level, std::string_view tag, int item = 1) const;
  // The group whose start tag begins with `startTag` (attributes allowed) and
  // whose closing tag is `closingName`.
  bool Group(int level, std::string_view startTag, std::string_view closingName) const;

  std::string Str(std::string_view tag) const;
  // The text as written, entities not decoded.
  std::string Esp(std::string_view tag) const;
  // The digits of the text as a number; 0 when none, or when they are more
  // than the type holds.
  std::int32_t Int(std::string_view tag) const;
  std::int64_t Int64(std::string_view tag) const;
  // A decimal with "," or "."; 0 when absent or not a number. Raises
  // EConvertError for a number beyond the money range.
  Currency Money(std::string_view tag) const;
  double Decimal(std::string_view tag) const;
  TDateTime Date(std::string_view tag) const;
  // The date and time as written; a zone offset after them is ignored.
  TDateTime DateTime(std::string_view tag) const;
  TDateTime Time(std::string_view tag) const;
  // CNPJ, or CPF when CNPJ is empty.
  std::string CNPJCPF() const;
  std::string Attribute(std::string_view name) const;

  // The field's text through a StrTo<Enum> conversion, its ok flag ignored.
  template <typename E>
  E Code(std::string_view tag, E (*convert)(bool&, std::string_view)) const {
    bool ok = false;
    return convert(ok, Str(tag));
  }
  // A code held as a whole number: the number's decimal text is converted
  // (an absent field as "0").
  template <typename E>
  E NumberCode(std::string_view tag, E (*convert)(bool&, std::string_view)) const {
    bool ok = false;
    return convert(ok, std::to_string(Int(tag)));
  }
  // The same, a field that `closings` rules out converting as absent, unread.
  template <typename E>
  E Code(const ClosingTags& closings, std::string_view tag, E (*convert)(bool&, std::string_view)) const {
    if (closings.MayHold(tag)) return Code(tag, convert);
    bool ok = false;
    return convert(ok, "");
  }
  template <typename E>
  E NumberCode(const ClosingTags& closings, std::string_view tag,
               E (*convert)(bool&, std::string_view)) const {
    if (closings.MayHold(tag)) return NumberCode(tag, convert);
    bool ok = false;
    return convert(ok, "0");
  }
  // A code held as a decimal number: its plain text ("1", "0") is converted.
  template <typename E>
  E DecimalCode(std::string_view tag, E (*convert)(bool&, std::string_view)) const {
    bool ok = false;
    return convert(ok, DecimalText(tag));
  }

  // Clears the list, then appends one entry per occurrence of `tag` at `level`,
  // each filled by `fill` while that occurrence is the current group.
  template <typename Entry, typename Fill>
  void List(int level, std::string_view tag, TModelList<Entry>& list, Fill&& fill) const {
    list.Clear();
    for (int k = 1; Group(level, tag, k); ++k) fill(*list.New());
  }

 private:
  std::string DecimalText(std::string_view tag) const;
  FieldValue Field(TpcnTipoCampo tipo, std::string_view tag) const {
    return reading_ != nullptr ? reading_->rCampo(tipo, tag) : leitor_.rCampo(tipo, tag);
  }

  TLeitor& leitor_;
  const TLeitor::GrupoReading* reading_ = nullptr;
};

// How a field's text is read.
enum class FieldKind : std::uint8_t { Str, Esp, Int, Int64, Money, Decimal, Date, DateTime, Time };

// One field of a group: its tag, the member it fills and how it is read. The
// kind follows the member's type (text, whole number, money, double) unless
// given: raw text, or a date, date-time or time for a double.
template <typename T>
struct FieldRule {
  constexpr FieldRule(std::string_view t, std::string T::*m, FieldKind k = FieldKind::Str)
      : tag(t), member(m), kind(k), key(ClosingTags::Key(t)) {}
  constexpr FieldRule(std::string_view t, std::int32_t T::*m)
      : tag(t), member(m), kind(FieldKind::Int), key(ClosingTags::Key(t)) {}
  constexpr FieldRule(std::string_view t, std::int64_t T::*m)
      : tag(t), member(m), kind(FieldKind::Int64), key(ClosingTags::Key(t)) {}
  constexpr FieldRule(std::string_view t, Currency T::*m)
      : tag(t), member(m), kind(FieldKind::Money), key(ClosingTags::Key(t)) {}
  constexpr FieldRule(std::string_view t, double T::*m, FieldKind k = FieldKind::Decimal)
      : tag(t), member(m), kind(k), key(ClosingTags::Key(t)) {}

  std::string_view tag;
  std::variant<std::string T::*, std::int32_t T::*, std::int64_t T::*, Currency T::*, double T::*> member;
  FieldKind kind;
  // ClosingTags::Key of the tag.
  std::uint16_t key;
};

// Calls read with a reader of the current group's fields that looks the
// group's tags up once for all of them; read must cut no group.
template <typename Read>
void InOneReading(const FieldReader& r, Read&& read) {
  if (r.ReadsOneGroup()) {
    read(r);
    return;
  }
  const TLeitor::GrupoReading reading(r.Leitor());
  read(FieldReader(r.Leitor(), reading));
}

// ReadFields with the reader given.
template <typename T, std::size_t N>
void ReadFieldsOneByOne(const FieldReader& r, const ClosingTags& closings, T& target,
                        const FieldRule<T> (&rules)[N]) {
  for (const FieldRule<T>& rule : rules) {
    std::visit(
        [&](auto member) {
          auto& field = target.*member;
          using Field = std::remove_reference_t<decltype(field)>;
          if (!closings.MayHold(rule.tag, rule.key)) {
            field = Field{};
          } else if constexpr (std::is_same_v<Field, std::string>) {
            field = rule.kind == FieldKind::Esp ? r.Esp(rule.tag) : r.Str(rule.tag);
          } else if constexpr (std::is_same_v<Field, std::int32_t>) {
            field = r.Int(rule.tag);
          } else if constexpr (std::is_same_v<Field, std::int64_t>) {
            field = r.Int64(rule.tag);
          } else if constexpr (std::is_same_v<Field, Currency>) {
            field = r.Money(rule.tag);
          } else if (rule.kind == FieldKind::Date) {
            field = r.Date(rule.tag);
          } else if (rule.kind == FieldKind::DateTime) {
            field = r.DateTime(rule.tag);
          } else if (rule.kind == FieldKind::Time) {
            field = r.Time(rule.tag);
          } else {
            field = r.Decimal(rule.tag);
          }
        },
        rule.member);
  }
}

// Reads every field of the table from the current group into `target`; a
// field whose closing tag `closings` lacks takes its empty value unread.
template <typename T, std::size_t N>
void ReadFields(const FieldReader& group, const ClosingTags& closings, T& target,
                const FieldRule<T> (&rules)[N]) {
  InOneReading(group, [&](const FieldReader& r) { ReadFieldsOneByOne(r, closings, target, rules); });
}

template <typename T, std::size_t N>
void ReadFields(const FieldReader& r, T& target, const FieldRule<T> (&rules)[N]) {
  ReadFields(r, ClosingTags(r.Leitor().Grupo), target, rules);
}

// A whole number written in decimal; raises EConvertError otherwise.
std::int32_t StrToInt(std::string_view text);

}  // namespace velnor
