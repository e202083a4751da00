/*
 * Builds, reads and prints JSON through wrapper objects over nlohmann's ordered_json, raising
 * errors with Portuguese messages for bad text and wrong kinds. A wrapper owns its value, points
 * at a value of the caller, or holds its parent with a member name or an index; Json() finds the
 * value from these at each use. Object reads go through Member and a kind check, object writes
 * through Set, and array elements are added with push_back. A child wrapper refers back to its
 * parent, so the parent must outlive every use of the child.
 */
#include "platform/json/kesp_json.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "platform/base/errors.h"
#include "platform/numbers/number_format.h"
#include "platform/time/date_time_text.h"

namespace velnor {
namespace {
using json = nlohmann::ordered_json;

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Does not return, which is why ScalarText can end in its default case without a value.
[[noreturn]] void RaiseNotKind(std::string_view what, std::string_view kind) {
  throw EJsonCastError(std::string(what) + " não é " + std::string(kind));
}

// Empty text stands for an empty value of the wanted kind, but text of blanks alone goes to the
// parser and raises an error. The position in the message counts bytes from 1: "{]" fails at 2.
json ParseText(std::string_view jsonText, json::value_t emptyKind) {
  if (jsonText.empty()) return json(emptyKind);
  try {
    return json::parse(jsonText);
  } catch (const json::parse_error& e) {
    throw EJsonParseError("Texto JSON inválido na posição " + std::to_string(e.byte));
  }
}

json ParseObject(std::string_view jsonText) {
  json value = ParseText(jsonText, json::value_t::object);
  // The text "null" is refused here as well; only empty text gives an empty object.
  if (!value.is_object()) RaiseNotKind("Texto JSON", "um objeto");
  return value;
}

json ParseArray(std::string_view jsonText) {
  json value = ParseText(jsonText, json::value_t::array);
  if (!value.is_array()) RaiseNotKind("Texto JSON", "uma lista");
  return value;
}

std::string Dump(const json& value) {
  try {
    // dump() throws on bytes that are not UTF-8. Strings are stored without that check, so a badly
    // encoded one shows up here, when the text is made, and not when it is added.
    return value.dump();
  } catch (const json::type_error&) {
    throw EJsonError("JSON com texto que não está em UTF-8");
  }
}

// The text of a string, a number or a Boolean; empty for null.
std::string ScalarText(const json& value, std::string_view what) {
  switch (value.type()) {
    case json::value_t::null: return {};
    case json::value_t::string: return value.get_ref<const std::string&>();
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::number_float:
      return FloatToStrGeneral(value.get<double>(), 15, TFormatSettings::Invariant());
    case json::value_t::number_integer:
    // dump() writes the integer's exact digits; passed through a double, 9007199254740993 would
    // lose its last digit.
    case json::value_t::number_unsigned: return value.dump();
    default: RaiseNotKind(what, "um texto");
  }
}

std::int64_t Int64Of(const json& value, std::string_view what) {
  // Tested first because is_number_integer() is also true for unsigned values: 9223372036854775808
  // would pass the next test and turn negative in the conversion. A number written as 1.0 is a
  // float and is refused by the next test.
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    RaiseNotKind(what, "um número inteiro");
  if (!value.is_number_integer()) RaiseNotKind(what, "um número inteiro");
  return value.get<std::int64_t>();
}

// Lets the date readers give 0 for a missing, null or empty member, without calling the parser on
// empty text.
TDateTime ParseOrZero(const std::string& text, TDateTime (*parse)(const std::string&)) {
  return text.empty() ? 0 : parse(text);
}

}  // namespace

// ---- TKespJSON ----

TKespJSON::TKespJSON(std::unique_ptr<json> owned, json* external)
    : fOwned(std::move(owned)), fExternal(fOwned ? nullptr : external) {}
// Keeps the parent and the name, not a pointer to the value: ordered_json holds an object's
// members in a vector, so adding one can move the others.
TKespJSON::TKespJSON(const TKespJSON& parent, std::string member) : fParent(&parent), fMember(std::move(member)) {}
// The index means whatever element stands at that place when the wrapper is used, not the element
// it was made for.
TKespJSON::TKespJSON(const TKespJSON& parent, std::size_t index)
    : fParent(&parent), fIndex(index), fIsElement(true) {}

// Empties the list from the back, one entry at a time, instead of leaving the order to the
// container's own destructor.
TKespJSON::~TKespJSON() {
  while (!FContexts.empty()) FContexts.pop_back();
}

// Walks up to a wrapper that has a value of its own, then down again by name or index. A child
// whose member or element is gone raises an error here; one whose value was replaced sees the new
// value, even of another kind.
json& TKespJSON::Json() const {
  if (fOwned) return *fOwned;
  if (fExternal != nullptr) return *fExternal;
  json& parent = fParent->Json();
  if (fIsElement) {
    // The size is tested first because operator[] on a non-const array would fill it with nulls up
    // to the index.
    if (parent.is_array() && fIndex < parent.size()) return parent[fIndex];
    throw EJsonError("Elemento JSON " + std::to_string(fIndex) + " não existe mais");
  }
  if (parent.is_object()) {
    auto& members = parent.get_ref<json::object_t&>();
    const auto found = members.find(fMember);
    if (found != members.end()) return found->second;
  }
  throw EJsonError("Membro JSON " + Quoted(fMember) + " não existe mais");
}

// ---- TKespJSONObject ----

TKespJSONObject::TKespJSONObject() : TKespJSON(std::make_unique<json>(json::object()), nullptr) {}

// A null pointer gives the wrapper an empty object of its own; otherwise it works directly on the
// caller's value, which must outlive it.
TKespJSONObject::TKespJSONObject(json* object)
    : TKespJSON(object == nullptr ? std::make_unique<json>(json::object()) : nullptr, object) {
  if (!Json().is_object()) RaiseNotKind("Valor JSON", "um objeto");
}

// Makes no kind check of its own: AsJSONObject tests the member beforehand, and Member and Set
// test it again at each use.
TKespJSONObject::TKespJSONObject(const TKespJSON& parent, std::string member) : TKespJSON(parent, std::move(member)) {}
TKespJSONObject::TKespJSONObject(const TKespJSON& parent, std::size_t index) : TKespJSON(parent, index) {}
TKespJSONObject::~TKespJSONObject() = default;

std::unique_ptr<TKespJSONObject> TKespJSONObject::Parse(std::string_view jsonText) {
  auto object = std::make_unique<TKespJSONObject>();
  // ParseObject raises its errors before the assignment, and the new wrapper is then freed by its
  // unique_ptr.
  object->Json() = ParseObject(jsonText);
  return object;
}

std::string TKespJSONObject::ToJSON() const { return Dump(Json()); }

// Gives nullptr for a missing member but a valid pointer for one that is null, so callers test
// both. The pointer must not be used after a member is added, since that can move the members.
const json* TKespJSONObject::Member(std::string_view name) const {
  const json& object = Json();
  // Needed for child wrappers: after AsJSONObject("a") and then AddPair("a", 5) on the parent, the
  // child's Json() is the number 5.
  if (!object.is_object()) RaiseNotKind("Valor JSON", "um objeto");
  const auto& members = object.get_ref<const json::object_t&>();
  const auto found = members.find(std::string(name));
  return found == members.end() ? nullptr : &found->second;
}

void TKespJSONObject::Set(std::string_view name, json value) {
  json& object = Json();
  if (!object.is_object()) RaiseNotKind("Valor JSON", "um objeto");
  // An existing name keeps its place and gets the new value; a new name goes to the end, which
  // sets the order of the output.
  object[std::string(name)] = std::move(value);
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, bool value) {
  Set(name, value);
  return *this;
}

// Takes a string literal as text; without this overload a pointer could convert to bool sooner
// than to string_view. A null pointer counts as empty text.
TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, const char* value, bool addEmpty) {
  return AddPair(name, std::string_view(value == nullptr ? "" : value), addEmpty);
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, std::string_view value, bool addEmpty) {
  // A skipped empty value leaves an earlier member alone: after "x", adding "" with addEmpty false
  // still leaves "x". The numeric overloads treat 0 the same way.
  if (!value.empty() || addEmpty) Set(name, std::string(value));
  return *this;
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, int value, bool addEmpty) {
  if (value != 0 || addEmpty) Set(name, value);
  return *this;
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, std::int64_t value, bool addEmpty) {
  if (value != 0 || addEmpty) Set(name, value);
  return *this;
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, double value, bool addEmpty) {
  // NaN differs from 0 and so is stored even without addEmpty; dump() writes it as null.
  if (value != 0 || addEmpty) Set(name, value);
  return *this;
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, const std::vector<std::string>& items) {
  // An empty list is stored as [], as this overload has no way to skip it.
  Set(name, json(items));
  return *this;
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, std::unique_ptr<TKespJSONArray> value,
                                          bool addEmpty) {
  if (value == nullptr) value = std::make_unique<TKespJSONArray>();
  if (value->Count() > 0 || addEmpty) {
    // Set receives a copy, so later changes through the passed wrapper do not reach this tree. The
    // copy has to come before the move in the next line, which leaves `value` null. When the array
    // is skipped, the wrapper is destroyed on return.
    Set(name, value->Json());
    KeepContext(std::move(value));
  }
  return *this;
}

TKespJSONObject& TKespJSONObject::AddPair(std::string_view name, std::unique_ptr<TKespJSONObject> value) {
  // A null pointer still adds the member, as {}; unlike the array overload there is no skipping.
  if (value == nullptr) value = std::make_unique<TKespJSONObject>();
  Set(name, value->Json());
  KeepContext(std::move(value));
  return *this;
}

TKespJSONObject& TKespJSONObject::AddPairISODateTime(std::string_view name, TDateTime value, bool addEmpty) {
  // A value of 0 or less becomes empty text, so addEmpty decides between "" and no member at all;
  // AsISODateTime reads both back as 0. The date and time versions work alike.
  return AddPair(name, value > 0 ? FormatIsoDateTimeUtc("", value) : std::string(), addEmpty);
}

TKespJSONObject& TKespJSONObject::AddPairISODate(std::string_view name, TDateTime value, bool addEmpty) {
  return AddPair(name, value > 0 ? FormatDateTime("yyyy'-'mm'-'dd", value) : std::string(), addEmpty);
}

TKespJSONObject& TKespJSONObject::AddPairISOTime(std::string_view name, TDateTime value, bool addEmpty) {
  return AddPair(name, value > 0 ? FormatDateTime("hh':'nn':'ss", value) : std::string(), addEmpty);
}

TKespJSONObject& TKespJSONObject::AddPairJSONArray(std::string_view name, std::string_view jsonText) {
  // The text is parsed before Set runs, so bad text leaves the object as it was.
  Set(name, ParseArray(jsonText));
  return *this;
}

// Stores the member called `name` from inside the text, not the whole text: with name "a",
// {"a":{"b":1},"c":2} stores {"b":1} under "a". Empty text, or text where that member is missing
// or null, stores {}.
TKespJSONObject& TKespJSONObject::AddPairJSONObject(std::string_view name, std::string_view jsonText) {
  json source = ParseObject(jsonText);
  const auto& members = source.get_ref<json::object_t&>();
  const auto found = members.find(std::string(name));
  if (found == members.end() || found->second.is_null()) {
    Set(name, json::object());
  } else {
    if (!found->second.is_object()) RaiseNotKind("Membro JSON " + Quoted(name), "um objeto");
    Set(name, std::move(found->second));
  }
  return *this;
}

bool TKespJSONObject::ValueExists(std::string_view name) const {
  const json* member = Member(name);
  return member != nullptr && !member->is_null();
}

bool TKespJSONObject::IsJSONArray(std::string_view name) const {
  const json* member = Member(name);
  return member != nullptr && member->is_array();
}

bool TKespJSONObject::IsJSONObject(std::string_view name) const {
  const json* member = Member(name);
  return member != nullptr && member->is_object();
}

// Only true and false are accepted; the string "true" or the number 1 raises an error.
bool TKespJSONObject::AsBoolean(std::string_view name) const {
  const json* member = Member(name);
  if (member == nullptr || member->is_null()) return false;
  if (!member->is_boolean()) RaiseNotKind("Membro JSON " + Quoted(name), "um valor lógico");
  return member->get<bool>();
}

int TKespJSONObject::AsInteger(std::string_view name) const {
  const std::int64_t value = AsInt64(name);
  // Checked before narrowing, so 3000000000 raises an error instead of wrapping to a negative
  // number.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    RaiseNotKind("Membro JSON " + Quoted(name), "um número inteiro de 32 bits");
  return static_cast<int>(value);
}

std::int64_t TKespJSONObject::AsInt64(std::string_view name) const {
  const json* member = Member(name);
  if (member == nullptr || member->is_null()) return 0;
  return Int64Of(*member, "Membro JSON " + Quoted(name));
}

double TKespJSONObject::AsFloat(std::string_view name) const {
  const json* member = Member(name);
  if (member == nullptr || member->is_null()) return 0;
  // Integers pass as well, so 5 reads as 5.0.
  if (!member->is_number()) RaiseNotKind("Membro JSON " + Quoted(name), "um número");
  return member->get<double>();
}

Currency TKespJSONObject::AsCurrency(std::string_view name) const {
  // The division is done in integers, giving the largest whole amount that still fits in 64 bits
  // once multiplied by the scale.
  constexpr double kLimit = static_cast<double>(std::numeric_limits<std::int64_t>::max() / Currency::kScale);
  const json* member = Member(name);
  // Called also for its checks: a wrong kind raises an error here, and a missing or null member
  // gives 0.
  const double value = AsFloat(name);
  if (value < -kLimit || value > kLimit) RaiseNotKind("Membro JSON " + Quoted(name), "um valor monetário");
  // Integers are taken directly, since above 2^53 a double can no longer hold each of them.
  if (member != nullptr && member->is_number_integer()) return Currency::FromInteger(member->get<std::int64_t>());
  return Currency::FromDouble(value);
}

std::string TKespJSONObject::AsString(std::string_view name) const {
  const json* member = Member(name);
  return member == nullptr ? std::string() : ScalarText(*member, "Membro JSON " + Quoted(name));
}

TDateTime TKespJSONObject::AsISODate(std::string_view name) const {
  return ParseOrZero(AsString(name), [](const std::string& text) { return ParseLooseDate(text, "yyyy-MM-dd"); });
}

TDateTime TKespJSONObject::AsISODateTime(std::string_view name) const {
  return ParseOrZero(AsString(name), [](const std::string& text) { return ParseIsoDateTime(text); });
}

TDateTime TKespJSONObject::AsISOTime(std::string_view name) const {
  // Keeps just the first eight characters, so "10:20:30.123" and "10:20:30Z" are both parsed as
  // "10:20:30"; shorter text is passed whole.
  return ParseOrZero(AsString(name),
                     [](const std::string& text) { return ParseDateTimeFlexible(text.substr(0, 8), "hh:mm:ss"); });
}

std::vector<std::string> TKespJSONObject::AsStringList(std::string_view name) const {
  const json* member = Member(name);
  std::vector<std::string> items;
  if (member == nullptr || member->is_null()) return items;
  if (!member->is_array()) RaiseNotKind("Membro JSON " + Quoted(name), "uma lista");
  // Each element keeps its place, a null one as empty text: [1,null,true] gives "1", "" and
  // "true". A nested list or object raises an error.
  for (const json& element : *member) items.push_back(ScalarText(element, "Elemento de " + Quoted(name)));
  return items;
}

// The wrapper is handed to KeepContext and the caller gets a plain pointer, which it must not
// delete. Missing and null both give nullptr, and the tree is not changed.
TKespJSONObject* TKespJSONObject::AsJSONObject(std::string_view name) {
  const json* member = Member(name);
  if (member == nullptr || member->is_null()) return nullptr;
  if (!member->is_object()) RaiseNotKind("Membro JSON " + Quoted(name), "um objeto");
  return KeepContext(std::unique_ptr<TKespJSONObject>(new TKespJSONObject(*this, std::string(name))));
}

TKespJSONArray* TKespJSONObject::AsJSONArray(std::string_view name) {
  const json* member = Member(name);
  if (member == nullptr || member->is_null()) {
    // Unlike AsJSONObject, this puts an empty list into the tree, so that elements can be added
    // through the result. Merely asking for "a" therefore turns {} into {"a":[]}.
    Set(name, json::array());
  } else if (!member->is_array()) {
    RaiseNotKind("Membro JSON " + Quoted(name), "uma lista");
  }
  return KeepContext(std::unique_ptr<TKespJSONArray>(new TKespJSONArray(*this, std::string(name))));
}

// The Value methods return the object so that reads can be chained. A missing or null member
// overwrites `value` with the reader's empty result, here false; when the reader raises an error,
// `value` keeps what it had.
TKespJSONObject& TKespJSONObject::Value(std::string_view name, bool& value) {
  value = AsBoolean(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::Value(std::string_view name, int& value) {
  value = AsInteger(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::Value(std::string_view name, std::int64_t& value) {
  value = AsInt64(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::Value(std::string_view name, double& value) {
  value = AsFloat(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::Value(std::string_view name, Currency& value) {
  value = AsCurrency(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::Value(std::string_view name, std::string& value) {
  value = AsString(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::Value(std::string_view name, std::vector<std::string>& value) {
  value = AsStringList(name);
  return *this;
}
// Sets 0, not the previous date, when the member is missing or empty.
TKespJSONObject& TKespJSONObject::ValueISODate(std::string_view name, TDateTime& value) {
  value = AsISODate(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::ValueISODateTime(std::string_view name, TDateTime& value) {
  value = AsISODateTime(name);
  return *this;
}
TKespJSONObject& TKespJSONObject::ValueISOTime(std::string_view name, TDateTime& value) {
  value = AsISOTime(name);
  return *this;
}

// ---- TKespJSONArray ----

TKespJSONArray::TKespJSONArray() : TKespJSON(std::make_unique<json>(json::array()), nullptr) {}

// Follows the same ownership rule as the object wrapper: null means a list of its own, anything
// else is the caller's value and must outlive the wrapper.
TKespJSONArray::TKespJSONArray(json* array)
    : TKespJSON(array == nullptr ? std::make_unique<json>(json::array()) : nullptr, array) {
  if (!Json().is_array()) RaiseNotKind("Valor JSON", "uma lista");
}

TKespJSONArray::TKespJSONArray(const TKespJSON& parent, std::string member) : TKespJSON(parent, std::move(member)) {}
TKespJSONArray::~TKespJSONArray() = default;

std::unique_ptr<TKespJSONArray> TKespJSONArray::Parse(std::string_view jsonText) {
  auto array = std::make_unique<TKespJSONArray>();
  array->Json() = ParseArray(jsonText);
  return array;
}

std::string TKespJSONArray::ToJSON() const { return Dump(Json()); }

// Stores the text as a JSON string without parsing it, so {"a":1} passed here becomes a quoted
// string and not an object.
TKespJSONArray& TKespJSONArray::AddElement(std::string_view value) {
  Json().push_back(std::string(value));
  return *this;
}

// Accepts an object only; empty text adds {}, and bad text raises an error before anything is
// added.
TKespJSONArray& TKespJSONArray::AddElementJSONString(std::string_view jsonText) {
  Json().push_back(ParseObject(jsonText));
  return *this;
}

TKespJSONArray& TKespJSONArray::AddElementJSON(std::unique_ptr<TKespJSONObject> value) {
  if (value == nullptr) value = std::make_unique<TKespJSONObject>();
  // The list gets a copy, so the passed wrapper no longer affects it; a null pointer adds {}.
  Json().push_back(value->Json());
  KeepContext(std::move(value));
  return *this;
}

// Wrappers made earlier by ItemAsJSONObject raise an error when used while their index is past the
// end.
void TKespJSONArray::Clear() { Json().clear(); }

int TKespJSONArray::Count() const { return static_cast<int>(Json().size()); }

std::string TKespJSONArray::Items(int index) const {
  // Must come before the access: a negative index would become a huge unsigned one, and operator[]
  // past the end would grow the array with nulls instead of failing.
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  return ScalarText(Json()[static_cast<std::size_t>(index)], "Elemento JSON " + std::to_string(index));
}

TKespJSONObject* TKespJSONArray::ItemAsJSONObject(int index) {
  if (index < 0 || index >= Count()) RaiseListIndexError(index);
  // A null element raises an error here, whereas AsJSONObject gives nullptr for a null member.
  if (!Json()[static_cast<std::size_t>(index)].is_object())
    RaiseNotKind("Elemento JSON " + std::to_string(index), "um objeto");
  return KeepContext(std::unique_ptr<TKespJSONObject>(new TKespJSONObject(*this, static_cast<std::size_t>(index))));
}

}  // namespace velnor
