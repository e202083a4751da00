#pragma once

// JSON objects and arrays on nlohmann::ordered_json: members keep the order they
// were added in and the output is compact. Adders can leave out empty values;
// readers give a default for a missing or null member. A wrapper handed out by a
// reader, or taken in by an adder, belongs to the wrapper that holds it and goes
// with it; it reads its value through its parent, so it stays valid while the
// parent grows.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/errors.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

// Failures of the JSON reader.
class EJsonError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};
// A text that is not JSON.
class EJsonParseError : public EJsonError {
 public:
  using EJsonError::EJsonError;
};
// A JSON value of another kind than the one asked for.
class EJsonCastError : public EJsonError {
 public:
  using EJsonError::EJsonError;
};

class TKespJSONObject;
class TKespJSONArray;

class TKespJSON {
 public:
  virtual ~TKespJSON();
  TKespJSON(const TKespJSON&) = delete;
  TKespJSON& operator=(const TKespJSON&) = delete;

  // Compact JSON text.
  virtual std::string ToJSON() const = 0;
  // Whether this wrapper frees its JSON value.
  bool OwnerJSON() const { return fOwned != nullptr; }

 protected:
  // A root value: `owned`, or when that is null `external`, which someone else
  // owns.
  TKespJSON(std::unique_ptr<nlohmann::ordered_json> owned, nlohmann::ordered_json* external);
  // Over a member of the parent's object, or an element of its array.
  TKespJSON(const TKespJSON& parent, std::string member);
  TKespJSON(const TKespJSON& parent, std::size_t index);

  // The wrapped value, found again through the parents; raises EJsonError when
  // it is gone.
  nlohmann::ordered_json& Json() const;
  // Kept until this wrapper goes; the last kept goes first.
  template <typename T>
  T* KeepContext(std::unique_ptr<T> context) {
    T* kept = context.get();
    FContexts.push_back(std::move(context));
    return kept;
  }

 private:
  std::unique_ptr<nlohmann::ordered_json> fOwned;
  nlohmann::ordered_json* fExternal = nullptr;
  const TKespJSON* fParent = nullptr;
  std::string fMember;
  std::size_t fIndex = 0;
  bool fIsElement = false;
  std::vector<std::unique_ptr<TKespJSON>> FContexts;
};

class TKespJSONObject : public TKespJSON {
 public:
  // A new empty object.
  TKespJSONObject();
  // Over `object`, not owned; null gives a new empty object. Raises
  // EJsonCastError when the value is not an object.
  explicit TKespJSONObject(nlohmann::ordered_json* object);
  ~TKespJSONObject() override;

  // An empty text gives an empty object. Raises EJsonParseError for a text that
  // is not JSON and EJsonCastError for one that is not an object.
  static std::unique_ptr<TKespJSONObject> Parse(std::string_view jsonText);
  std::string ToJSON() const override;

  // Adders: the string and number forms leave out an empty text or a zero unless
  // `addEmpty` is set. An existing member is replaced in place.
  TKespJSONObject& AddPair(std::string_view name, bool value);
  TKespJSONObject& AddPair(std::string_view name, const char* value, bool addEmpty = true);
  TKespJSONObject& AddPair(std::string_view name, std::string_view value, bool addEmpty = true);
  TKespJSONObject& AddPair(std::string_view name, int value, bool addEmpty = true);
  TKespJSONObject& AddPair(std::string_view name, std::int64_t value, bool addEmpty = true);
  TKespJSONObject& AddPair(std::string_view name, double value, bool addEmpty = true);
  TKespJSONObject& AddPair(std::string_view name, const std::vector<std::string>& items);
  // A copy of the array, added when it has elements or with `addEmpty`; the
  // wrapper is then kept with this one.
  TKespJSONObject& AddPair(std::string_view name, std::unique_ptr<TKespJSONArray> value,
                           bool addEmpty = true);
  // A copy of the object; the wrapper is kept with this one.
  TKespJSONObject& AddPair(std::string_view name, std::unique_ptr<TKespJSONObject> value);
  // "yyyy-mm-ddThh:nn:ss.zzzZ" (the clock as it is); empty for a date-time of 0.
  TKespJSONObject& AddPairISODateTime(std::string_view name, TDateTime value, bool addEmpty = true);
  // "yyyy-mm-dd"; empty for a date-time of 0.
  TKespJSONObject& AddPairISODate(std::string_view name, TDateTime value, bool addEmpty = true);
  // "hh:nn:ss"; empty for a date-time of 0.
  TKespJSONObject& AddPairISOTime(std::string_view name, TDateTime value, bool addEmpty = true);
  // The array that `jsonText` holds.
  TKespJSONObject& AddPairJSONArray(std::string_view name, std::string_view jsonText);
  // The member `name` of the object that `jsonText` holds (an empty object when
  // it has none).
  TKespJSONObject& AddPairJSONObject(std::string_view name, std::string_view jsonText);

  // The member exists and is not null.
  bool ValueExists(std::string_view name) const;
  bool IsJSONArray(std::string_view name) const;
  bool IsJSONObject(std::string_view name) const;

  // Readers: a missing or null member gives false, 0 or an empty text; a member
  // of another kind raises EJsonCastError. A number or a Boolean reads as text.
  bool AsBoolean(std::string_view name) const;
  int AsInteger(std::string_view name) const;
  std::int64_t AsInt64(std::string_view name) const;
  double AsFloat(std::string_view name) const;
  // Rounded to the nearest ten-thousandth.
  Currency AsCurrency(std::string_view name) const;
  std::string AsString(std::string_view name) const;
  // "yyyy-mm-dd" (and the looser forms of ParseLooseDate).
  TDateTime AsISODate(std::string_view name) const;
  // "yyyy-mm-ddThh:nn:ss[.zzz]" by fixed positions.
  TDateTime AsISODateTime(std::string_view name) const;
  // "hh:nn:ss", the first 8 characters.
  TDateTime AsISOTime(std::string_view name) const;
  // The texts of the array's elements.
  std::vector<std::string> AsStringList(std::string_view name) const;
  // A wrapper over the member kept with this one (never free it); null for a
  // missing or null member.
  TKespJSONObject* AsJSONObject(std::string_view name);
  // A wrapper over the member kept with this one; a missing or null member is
  // first made an empty array.
  TKespJSONArray* AsJSONArray(std::string_view name);

  // The readers above into `value`, for chaining.
  TKespJSONObject& Value(std::string_view name, bool& value);
  TKespJSONObject& Value(std::string_view name, int& value);
  TKespJSONObject& Value(std::string_view name, std::int64_t& value);
  TKespJSONObject& Value(std::string_view name, double& value);
  TKespJSONObject& Value(std::string_view name, Currency& value);
  TKespJSONObject& Value(std::string_view name, std::string& value);
  TKespJSONObject& Value(std::string_view name, std::vector<std::string>& value);
  TKespJSONObject& ValueISODate(std::string_view name, TDateTime& value);
  TKespJSONObject& ValueISODateTime(std::string_view name, TDateTime& value);
  TKespJSONObject& ValueISOTime(std::string_view name, TDateTime& value);

 private:
  friend class TKespJSONArray;
  TKespJSONObject(const TKespJSON& parent, std::string member);
  TKespJSONObject(const TKespJSON& parent, std::size_t index);

  // The member, or null when absent.
  const nlohmann::ordered_json* Member(std::string_view name) const;
  void Set(std::string_view name, nlohmann::ordered_json value);
};

class TKespJSONArray : public TKespJSON {
 public:
  // A new empty array.
  TKespJSONArray();
  // Over `array`, not owned; null gives a new empty array. Raises EJsonCastError
  // when the value is not an array.
  explicit TKespJSONArray(nlohmann::ordered_json* array);
  ~TKespJSONArray() override;

  // An empty text gives an empty array. Raises EJsonParseError for a text that
  // is not JSON and EJsonCastError for one that is not an array.
  static std::unique_ptr<TKespJSONArray> Parse(std::string_view jsonText);
  std::string ToJSON() const override;

  TKespJSONArray& AddElement(std::string_view value);
  // The object that `jsonText` holds; an empty text gives an empty object.
  TKespJSONArray& AddElementJSONString(std::string_view jsonText);
  // A copy of the object; the wrapper is kept with this one.
  TKespJSONArray& AddElementJSON(std::unique_ptr<TKespJSONObject> value);
  void Clear();
  int Count() const;
  // The element's text; raises EListError outside 0..Count-1.
  std::string Items(int index) const;
  // A wrapper over the object element kept with this one (never free it);
  // raises EListError outside 0..Count-1 and EJsonCastError for another kind.
  TKespJSONObject* ItemAsJSONObject(int index);

 private:
  friend class TKespJSONObject;
  TKespJSONArray(const TKespJSON& parent, std::string member);
};

}  // namespace velnor
