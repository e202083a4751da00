/*
 * Turns the text of a tag into a typed value by asking for the field with a type code and
 * converting the answer. Field reads go through the reading of the current group when the reader
 * was given one, and otherwise straight to the leitor. Group changes what the current group is, so
 * it may be called only on a reader without such a reading.
 */
#include "nfe/reader/field_reader.h"

#include <cassert>

#include "platform/base/errors.h"
#include "platform/numbers/number_format.h"

namespace velnor {

bool FieldReader::Group(int level, std::string_view tag, int item) const {
  // A reading belongs to the group that was current when it was made, so cutting another would
  // leave it out of step. Builds with NDEBUG drop this check.
  assert(reading_ == nullptr && "a reader of one group cuts none");
  return leitor_.ExtraiGrupo(level, tag, "", item);
}

bool FieldReader::Group(int level, std::string_view startTag, std::string_view closingName) const {
  assert(reading_ == nullptr && "a reader of one group cuts none");
  return leitor_.ExtraiGrupo(level, startTag, closingName);
}

std::string FieldReader::Str(std::string_view tag) const {
  return Field(tcStr, tag).AsText();
}

std::string FieldReader::Esp(std::string_view tag) const {
  return Field(tcEsp, tag).AsText();
}

std::int32_t FieldReader::Int(std::string_view tag) const {
  return static_cast<std::int32_t>(Field(tcInt, tag).AsInt64());
}

std::int64_t FieldReader::Int64(std::string_view tag) const { return Field(tcInt64, tag).AsInt64(); }

Currency FieldReader::Money(std::string_view tag) const {
  const FieldValue value = Field(tcDe4, tag);
  // An absent field reads as the double 0.
  if (value.kind() == FieldValue::Kind::Double && value.AsDouble() == 0) return {};
  Currency money;
  // An amount too large for Currency throws with the tag and its text, so it cannot pass for a
  // zero amount.
  if (!value.TryAsCurrency(money))
    throw EConvertError("Tag <" + std::string(tag) + "> com valor fora dos limites: " +
                        value.AsText());
  return money;
}

double FieldReader::Decimal(std::string_view tag) const {
  return Field(tcDe10, tag).AsDouble();
}

TDateTime FieldReader::Date(std::string_view tag) const {
  return Field(tcDat, tag).AsDateTime();
}

TDateTime FieldReader::DateTime(std::string_view tag) const {
  return Field(tcDatHor, tag).AsDateTime();
}

TDateTime FieldReader::Time(std::string_view tag) const {
  return Field(tcHor, tag).AsDateTime();
}

std::string FieldReader::CNPJCPF() const { return leitor_.rCampoCNPJCPF(); }

std::string FieldReader::Attribute(std::string_view name) const {
  return leitor_.rAtributo(name).AsText();
}

std::string FieldReader::DecimalText(std::string_view tag) const {
  // Reading a number and printing it again gives its plain form, which the conversions used by
  // DecimalCode expect.
  return Field(tcDe2, tag).AsText();
}

std::int32_t StrToInt(std::string_view text) {
  int value = 0;
  if (!TryStrToInt(text, value))
    throw EConvertError("'" + std::string(text) + "' não é um número inteiro válido");
  return value;
}

}  // namespace velnor
