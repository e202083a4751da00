#include <gtest/gtest.h>

#include "fiscal/http/client/url_reference.h"

namespace velnor {
namespace {

struct Case {
  const char* reference;
  const char* expected;
};

// The reference resolution examples of RFC 3986, 5.4.
TEST(UrlReferenceTest, ResolvesAgainstABaseAsTheStandardDoes) {
  const Case cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"HTTPS://Outro:8443/x", "HTTPS://Outro:8443/x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveUrlReference("http://a/b/c/d;p?q", c.reference), c.expected) << c.reference;
}

TEST(UrlReferenceTest, BaseWithoutSchemeOrPath) {
  EXPECT_EQ(ResolveUrlReference("servico.local/ws/cep", "json"), "http://servico.local/ws/json");
  EXPECT_EQ(ResolveUrlReference("https://a", "g"), "https://a/g");
  EXPECT_EQ(ResolveUrlReference("https://a:1/x/y", "//b:2/z"), "https://b:2/z");
}

}  // namespace
}  // namespace velnor
