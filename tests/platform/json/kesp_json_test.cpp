/*
 * Checks the JSON wrappers, which build, parse and read objects and arrays held in nlohmann's
 * ordered_json. Adders return the object, so calls chain, and ToJSON gives the text that most
 * tests compare. Readers treat a missing or null member as a default, but raise when a member is
 * of the wrong kind. Child wrappers obtained from a parent work on the parent's own tree, so
 * changes made through them show up in the root. A wrapper can also be laid over a value owned by
 * someone else.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/base/errors.h"
#include "platform/json/kesp_json.h"

namespace velnor {
namespace {
using testing::ElementsAre;

TEST(KespJSONObjectTest, EmptyValuesAreLeftOutUnlessAsked) {
  TKespJSONObject skipped;
  skipped.AddPair("texto", "", false)
      .AddPair("inteiro", 0, false)
      .AddPair("longo", std::int64_t{0}, false)
      .AddPair("real", 0.0, false)
      .AddPairISODate("data", 0, false)
      .AddPairISODateTime("dataHora", 0, false)
      .AddPairISOTime("hora", 0, false)
      .AddPair("lista", std::make_unique<TKespJSONArray>(), false);
  // With false as the last argument, an empty string, a zero, a zero date or an empty list adds no
  // member at all.
  EXPECT_EQ(skipped.ToJSON(), "{}");

  TKespJSONObject kept;
  kept.AddPair("texto", "", true)
      .AddPair("inteiro", 0, true)
      .AddPair("longo", std::int64_t{0}, true)
      .AddPair("real", 0.0, true)
      .AddPair("logico", false)
      .AddPairISODate("data", 0, true)
      .AddPair("lista", std::make_unique<TKespJSONArray>(), true);
  // A zero date that is kept becomes an empty string, not the calendar day that zero stands for.
  // The false Boolean is written although no flag was passed for it.
  EXPECT_EQ(kept.ToJSON(),
            R"({"texto":"","inteiro":0,"longo":0,"real":0.0,"logico":false,"data":"","lista":[]})");
}

TEST(KespJSONObjectTest, MembersKeepTheirOrderAndAreReplacedInPlace) {
  TKespJSONObject object;
  object.AddPair("zeta", 1).AddPair("alfa", "a\"b\\c/é").AddPair("meio", 1.5).AddPair("zeta", "de novo");
  // The second "zeta" takes the first one's place, though its value changes from a number to a
  // string. Quotes and backslashes are escaped, while the slash and é are left as they are.
  EXPECT_EQ(object.ToJSON(), R"({"zeta":"de novo","alfa":"a\"b\\c/é","meio":1.5})");
}

TEST(KespJSONObjectTest, StringListsAreEscaped) {
  TKespJSONObject object;
  // The second item contains the very characters that separate two JSON strings. Without escaping,
  // the list would read back as four items instead of three.
  object.AddPair("itens", std::vector<std::string>{"um", "dois\",\"tres", "barra\\"});
  EXPECT_EQ(object.ToJSON(), R"({"itens":["um","dois\",\"tres","barra\\"]})");
  const auto parsed = TKespJSONObject::Parse(object.ToJSON());
  EXPECT_THAT(parsed->AsStringList("itens"), ElementsAre("um", "dois\",\"tres", "barra\\"));
}

TEST(KespJSONObjectTest, IsoDatesAndTimesRoundTrip) {
  const TDateTime moment = EncodeDate(2023, 4, 5) + EncodeTime(6, 7, 8, 9);
  TKespJSONObject object;
  object.AddPairISODateTime("dh", moment).AddPairISODate("d", moment).AddPairISOTime("h", moment);
  // Only the combined form carries milliseconds: the 9 ms become ".009" in dh and are dropped from
  // h.
  EXPECT_EQ(object.ToJSON(), R"({"dh":"2023-04-05T06:07:08.009Z","d":"2023-04-05","h":"06:07:08"})");

  EXPECT_DOUBLE_EQ(object.AsISODateTime("dh"), moment);
  EXPECT_DOUBLE_EQ(object.AsISODate("d"), EncodeDate(2023, 4, 5));
  // The tolerance is in days: 1e-9 is under 0.1 ms, so the dropped 9 ms (about 1e-7 of a day)
  // would still be noticed if they came back.
  EXPECT_NEAR(object.AsISOTime("h"), EncodeTime(6, 7, 8), 1e-9);
  // The variables start at -1 so that the last check shows a missing member sets its variable to 0
  // and does not leave it untouched.
  TDateTime date = -1, time = -1, missing = -1;
  object.ValueISODate("d", date).ValueISOTime("h", time).ValueISODateTime("nada", missing);
  EXPECT_DOUBLE_EQ(date, EncodeDate(2023, 4, 5));
  EXPECT_NEAR(time, EncodeTime(6, 7, 8), 1e-9);
  EXPECT_EQ(missing, 0);
}

TEST(KespJSONObjectTest, ReadersGiveDefaultsForMissingAndNullMembers) {
  const auto object = TKespJSONObject::Parse(
      R"({"b":true,"i":-7,"l":9000000000,"f":2.5,"c":1.23456,"s":"texto","n":null,"a":["x",1,true],)"
      R"("o":{"k":"v"},"d":"2020-02-29"})");
  EXPECT_TRUE(object->AsBoolean("b"));
  EXPECT_EQ(object->AsInteger("i"), -7);
  EXPECT_EQ(object->AsInt64("l"), 9000000000);
  EXPECT_DOUBLE_EQ(object->AsFloat("f"), 2.5);
  EXPECT_DOUBLE_EQ(object->AsFloat("i"), -7);
  // Raw counts ten-thousandths: 1.23456 is 12345.6 of them, rounded to 12346, and the integer -7
  // gives -70000.
  EXPECT_EQ(object->AsCurrency("c").Raw(), 12346);
  EXPECT_EQ(object->AsCurrency("i").Raw(), -70000);
  EXPECT_EQ(object->AsString("s"), "texto");
  EXPECT_THAT(object->AsStringList("a"), ElementsAre("x", "1", "true"));
  EXPECT_DOUBLE_EQ(object->AsISODate("d"), EncodeDate(2020, 2, 29));

  // Numbers and Booleans read as their text.
  EXPECT_EQ(object->AsString("i"), "-7");
  EXPECT_EQ(object->AsString("f"), "2.5");
  EXPECT_EQ(object->AsString("b"), "true");

  // A null member and an absent one must be indistinguishable to every reader below, so both names
  // go through the same checks.
  for (const char* name : {"n", "ausente"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(object->ValueExists(name));
    EXPECT_FALSE(object->AsBoolean(name));
    EXPECT_EQ(object->AsInteger(name), 0);
    EXPECT_EQ(object->AsInt64(name), 0);
    EXPECT_EQ(object->AsFloat(name), 0);
    EXPECT_EQ(object->AsCurrency(name).Raw(), 0);
    EXPECT_EQ(object->AsString(name), "");
    EXPECT_EQ(object->AsISODate(name), 0);
    EXPECT_EQ(object->AsISODateTime(name), 0);
    EXPECT_EQ(object->AsISOTime(name), 0);
    EXPECT_TRUE(object->AsStringList(name).empty());
    // For objects the default is a null pointer, so callers must test it before use. A missing
    // array is created instead.
    EXPECT_EQ(object->AsJSONObject(name), nullptr);
  }
  EXPECT_TRUE(object->ValueExists("s"));
  EXPECT_TRUE(object->IsJSONArray("a"));
  EXPECT_FALSE(object->IsJSONArray("o"));
  EXPECT_TRUE(object->IsJSONObject("o"));
  EXPECT_FALSE(object->IsJSONObject("n"));

  bool b = false;
  int i = 0;
  std::int64_t l = 0;
  double f = 0;
  Currency c;
  std::string s;
  std::vector<std::string> a;
  // The Value calls store into the variable passed and return the object. Each variable starts at
  // a value different from the member's, so a call that stored nothing would fail its check.
  object->Value("b", b).Value("i", i).Value("l", l).Value("f", f).Value("c", c).Value("s", s).Value("a", a);
  EXPECT_TRUE(b);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(l, 9000000000);
  EXPECT_EQ(f, 2.5);
  EXPECT_EQ(c.Raw(), 12346);
  EXPECT_EQ(s, "texto");
  EXPECT_EQ(a.size(), 3u);
}

TEST(KespJSONObjectTest, MembersOfAnotherKindRaise) {
  const auto object = TKespJSONObject::Parse(R"({"s":"35","f":1.5,"o":{},"a":[],"l":9000000000})");
  // No conversion is attempted between kinds: the string "35" is not parsed, 1.5 is not cut to 1,
  // and 9000000000, which AsInt64 can read, does not fit an int.
  EXPECT_THROW(object->AsInteger("s"), EJsonCastError);
  EXPECT_THROW(object->AsInteger("f"), EJsonCastError);
  EXPECT_THROW(object->AsInteger("l"), EJsonCastError);
  EXPECT_THROW(object->AsFloat("s"), EJsonCastError);
  EXPECT_THROW(object->AsBoolean("s"), EJsonCastError);
  EXPECT_THROW(object->AsString("o"), EJsonCastError);
  EXPECT_THROW(object->AsStringList("s"), EJsonCastError);
  EXPECT_THROW(object->AsJSONObject("a"), EJsonCastError);
  EXPECT_THROW(object->AsJSONArray("o"), EJsonCastError);
  // The member is a string, as a date should be, so its kind is accepted. It is the text "35" that
  // fails to convert, hence the different exception.
  EXPECT_THROW(object->AsISODateTime("s"), EConvertError);
  // 1e20 is a number, but in ten-thousandths it would be 1e24, past the range of a 64-bit integer.
  EXPECT_THROW(TKespJSONObject::Parse(R"({"c":1e20})")->AsCurrency("c"), EJsonCastError);
}

TEST(KespJSONObjectTest, ParseChecksTheText) {
  // Empty text counts as an empty object and not as a syntax error.
  EXPECT_EQ(TKespJSONObject::Parse("")->ToJSON(), "{}");
  EXPECT_EQ(TKespJSONObject::Parse(" { \"a\" : [ 1 , 2 ] } ")->ToJSON(), R"({"a":[1,2]})");
  EXPECT_THROW(TKespJSONObject::Parse("{\"a\":"), EJsonParseError);
  // The text is valid JSON with the wrong kind of root, so it raises a cast error. Parse errors
  // are for text that is malformed or cut short.
  EXPECT_THROW(TKespJSONObject::Parse("[1]"), EJsonCastError);
  EXPECT_THROW(TKespJSONArray::Parse("{}"), EJsonCastError);
  EXPECT_THROW(TKespJSONArray::Parse("[1,"), EJsonParseError);
  try {
    TKespJSONObject::Parse("{\"a\" 1}");
    FAIL();
  } catch (const EJsonParseError& e) {
    // Positions count from 1: in {"a" 1} the sixth character is the 1, found where a colon was
    // expected.
    EXPECT_STREQ(e.what(), "Texto JSON inválido na posição 6");
  }
}

TEST(KespJSONObjectTest, ChildWrappersStayValidWhileTheParentGrows) {
  auto root = TKespJSONObject::Parse(R"({"endereco":{"cidade":{"nome":"Recife"}},"lista":["a"]})");
  // The parent keeps ownership of the child wrappers it hands out, so these plain pointers are not
  // deleted here.
  TKespJSONObject* endereco = root->AsJSONObject("endereco");
  TKespJSONObject* cidade = endereco->AsJSONObject("cidade");
  TKespJSONArray* lista = root->AsJSONArray("lista");
  // ordered_json keeps members in a vector, so 200 additions at two levels force it to move them
  // in memory. A wrapper that held on to the address of its value would be left dangling.
  for (int i = 0; i < 200; ++i) {
    root->AddPair("m" + std::to_string(i), i);
    endereco->AddPair("e" + std::to_string(i), i);
  }
  EXPECT_EQ(cidade->AsString("nome"), "Recife");
  cidade->AddPair("uf", "PE");
  lista->AddElement("b");
  // What was added through the child wrappers is in the root's own tree, not in copies.
  EXPECT_EQ(root->AsJSONObject("endereco")->AsJSONObject("cidade")->ToJSON(), R"({"nome":"Recife","uf":"PE"})");
  EXPECT_THAT(root->AsStringList("lista"), ElementsAre("a", "b"));

  // A member replaced by a value of another kind is reported, not read from freed memory.
  root->AddPair("endereco", "nenhum");
  // cidade sits below the member that has just become a string, so its value no longer exists and
  // using the wrapper must raise.
  EXPECT_THROW(cidade->AsString("nome"), EJsonError);
}

TEST(KespJSONObjectTest, MissingArrayMemberIsCreatedEmpty) {
  TKespJSONObject object;
  // Asking for a missing array adds it to the object, so this reader changes what it reads: the
  // "x" added next appears in the parent's text.
  TKespJSONArray* array = object.AsJSONArray("itens");
  EXPECT_EQ(array->Count(), 0);
  array->AddElement("x");
  EXPECT_EQ(object.ToJSON(), R"({"itens":["x"]})");
}

TEST(KespJSONObjectTest, NestedWrappersAreCopiedIn) {
  auto inner = std::make_unique<TKespJSONObject>();
  inner->AddPair("x", 1);
  auto array = std::make_unique<TKespJSONArray>();
  // Empty text adds an empty object, the {} in the expected array, and does not skip the element.
  array->AddElement("a").AddElementJSONString("").AddElementJSONString(R"({"k":2})");
  TKespJSONObject object;
  object.AddPair("obj", std::move(inner)).AddPair("arr", std::move(array));
  object.AddPairJSONArray("bruto", "[1,\"dois\"]");
  // The text is a whole object, from which the member named like the pair is taken:
  // {"nome":"Natal"} goes in and "outro" is dropped. When that member is missing, as in the next
  // call, the pair gets {}.
  object.AddPairJSONObject("cidade", R"({"cidade":{"nome":"Natal"},"outro":1})");
  object.AddPairJSONObject("faltante", R"({"outro":1})");
  EXPECT_EQ(object.ToJSON(), R"({"obj":{"x":1},"arr":["a",{},{"k":2}],"bruto":[1,"dois"],)"
                             R"("cidade":{"nome":"Natal"},"faltante":{}})");
  EXPECT_THROW(object.AddPairJSONArray("x", "{}"), EJsonCastError);
  // The member is found but is a string, so it raises. The {} fallback is for a missing member.
  EXPECT_THROW(object.AddPairJSONObject("cidade", R"({"cidade":"Natal"})"), EJsonCastError);
}

TEST(KespJSONObjectTest, WrapsValuesItDoesNotOwn) {
  nlohmann::ordered_json value = {{"a", 1}};
  {
    // The inner scope destroys the wrapper before the value is checked, which shows that the
    // change went into the caller's value and that the wrapper did not take it along.
    TKespJSONObject wrapper(&value);
    EXPECT_FALSE(wrapper.OwnerJSON());
    wrapper.AddPair("b", "x");
  }
  EXPECT_EQ(value.dump(), R"({"a":1,"b":"x"})");
  nlohmann::ordered_json number = 1;
  // Braces are needed: with parentheses this statement would be parsed as the declaration of a
  // reference called number.
  EXPECT_THROW(TKespJSONObject{&number}, EJsonCastError);
  // A null pointer gives a wrapper with a value of its own, so there is nothing for the caller to
  // keep alive.
  EXPECT_TRUE(TKespJSONObject(nullptr).OwnerJSON());
  EXPECT_EQ(TKespJSONArray(nullptr).ToJSON(), "[]");
}

TEST(KespJSONArrayTest, ElementsByIndex) {
  auto array = TKespJSONArray::Parse(R"(["um",2,null,{"k":"v"}])");
  EXPECT_EQ(array->Count(), 4);
  EXPECT_EQ(array->Items(0), "um");
  EXPECT_EQ(array->Items(1), "2");
  // A null element reads as empty text, while an object element has no text form and raises.
  EXPECT_EQ(array->Items(2), "");
  EXPECT_THROW(array->Items(3), EJsonCastError);
  // Index 4 equals Count, the first one past the end. A bad index raises a list error, distinct
  // from the cast error for an element of the wrong kind.
  EXPECT_THROW(array->Items(4), EListError);
  EXPECT_THROW(array->Items(-1), EListError);
  EXPECT_EQ(array->ItemAsJSONObject(3)->AsString("k"), "v");
  EXPECT_THROW(array->ItemAsJSONObject(0), EJsonCastError);

  auto element = std::make_unique<TKespJSONObject>();
  element->AddPair("n", 1);
  array->AddElementJSON(std::move(element));
  EXPECT_EQ(array->ToJSON(), R"(["um",2,null,{"k":"v"},{"n":1}])");
  array->Clear();
  EXPECT_EQ(array->Count(), 0);
  EXPECT_EQ(array->ToJSON(), "[]");
}

}  // namespace
}  // namespace velnor
