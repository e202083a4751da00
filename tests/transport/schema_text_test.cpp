// A schema's text as validation reads it: no documentation, no blanks between
// tags, everything else byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "transport/security/schema_text.h"

namespace velnor::xmlsign {
namespace {

// The texts are std::string and not char pointers because the UTF-16 case holds zero bytes, which
// would cut a C string short; its length, 10, is given by hand: two bytes of mark and four
// characters of two.
struct Case {
  const char* what;
  std::string text;
  std::string expected;
};

TEST(SchemaText, DocumentationAndBlanksBetweenTagsGoTheRestStays) {
  // In the second case the blanks of " x " stay because they touch text, while the lone tab in b
  // lies between two tags and goes. Where an annotation or comment never closes, even the line
  // break before it stays: the input comes back untouched rather than half cleaned.
  const Case cases[] = {
      {"annotation and indentation",
       "<?xml version=\"1.0\"?>\n<xs:schema>\n  <xs:annotation>\n    <xs:documentation>Nota "
       "&amp; <b>texto</b></xs:documentation>\n  </xs:annotation>\n  <xs:element name=\"a\"/>\n</xs:schema>\n",
       "<?xml version=\"1.0\"?><xs:schema><xs:element name=\"a\"/></xs:schema>"},
      {"text with blanks around it is kept whole", "<a> x </a>\n<b>\t</b>", "<a> x </a><b></b>"},
      {"another prefix, a closing tag with blanks, one that closes itself",
       "<xsd:annotation><xsd:appinfo>i</xsd:appinfo></xsd:annotation ><xsd:annotation/><t/>", "<t/>"},
      {"elements that only begin alike stay", "<xs:annotations>x</xs:annotations>",
       "<xs:annotations>x</xs:annotations>"},
      {"a comment is kept and not searched",
       "<!-- <xs:annotation> --><a/><xs:annotation>d</xs:annotation><b/>", "<!-- <xs:annotation> --><a/><b/>"},
      {"a CDATA section inside documentation does not end it",
       "<xs:annotation><![CDATA[</xs:annotation>]]></xs:annotation><c/>", "<c/>"},
      {"a CDATA section outside is kept with its blanks", "<a><![CDATA[ < > ]]></a>",
       "<a><![CDATA[ < > ]]></a>"},
      {"an annotation that never closes leaves the text whole", "<a/>\n<xs:annotation><b/>",
       "<a/>\n<xs:annotation><b/>"},
      {"an unclosed comment leaves the text whole", "<a/>\n<!-- x", "<a/>\n<!-- x"},
      {"UTF-16 is left to the parser", std::string("\xFF\xFE<\0a\0/\0>\0", 10),
       std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
  };
  // The name of the case is printed on failure, and the loop goes on to the next one.
  for (const Case& c : cases) EXPECT_EQ(SchemaWithoutDocumentation(c.text), c.expected) << c.what;
}

}  // namespace
}  // namespace velnor::xmlsign
