/*
 * Exercises a list of HTTP header lines that is filled by Add or AddHeader and read back by
 * position or by name. Lines stay whole, "Name: value", and a value is cut out on lookup, so the
 * tests fix how names match and where the cut falls.
 */
#include "fiscal/http/client/http_header.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace velnor {
namespace {

TEST(HttpHeader, AddHeaderReplacesTheLineOfThatName) {
  THttpHeader header;
  EXPECT_EQ(header.AddHeader("Accept-Charset", "utf-8"), 0);
  EXPECT_EQ(header.AddHeader("Content-Type", "text/xml"), 1);
  EXPECT_EQ(header.AddHeader("SOAPAction", "\"a\""), 2);
  // Returns the position of the line it replaced, so the order and the count stay as they were.
  EXPECT_EQ(header.AddHeader("Content-Type", "application/soap+xml"), 1);
  EXPECT_EQ(header.Count(), 3);
  EXPECT_EQ(header[1], "Content-Type: application/soap+xml");
  EXPECT_EQ(header.Text(),
            "Accept-Charset: utf-8\r\nContent-Type: application/soap+xml\r\nSOAPAction: \"a\"\r\n");
}

TEST(HttpHeader, LookupByNameIsACaseSensitivePrefixMatch) {
  THttpHeader header;
  header.Add("X-Empty");
  header.Add("Content-Type-Options: nosniff");
  header.Add("Location:  /novo/caminho ");
  EXPECT_EQ(header.GetHeaderIndex("Content-Type"), 1);  // a longer name that begins with it
  EXPECT_EQ(header.GetHeaderIndex("location"), -1);
  // An empty name is a prefix of every line, yet it must find none.
  EXPECT_EQ(header.GetHeaderIndex(""), -1);
  EXPECT_EQ(header.GetHeaderValue("Location:"), "/novo/caminho");
  EXPECT_EQ(header.GetHeaderValue("Location"), "/novo/caminho");
  EXPECT_EQ(header.GetHeaderValue("X-Empty"), "");  // no ":"
  EXPECT_EQ(header.GetHeaderValue(3), "");
  EXPECT_EQ(header.GetHeaderValue(-1), "");
  EXPECT_EQ(header.GetHeaderValue("Ausente"), "");
  // Three lines end at index 2. GetHeaderValue answers a bad index with an empty text, while the
  // operator throws.
  EXPECT_THROW(header[3], EListError);
}

TEST(HttpHeader, ValueKeepsColonsAfterTheFirst) {
  THttpHeader header;
  header.AddHeader("Location", "https://host:8443/ws");
  EXPECT_EQ(header.GetHeaderValue("Location"), "https://host:8443/ws");
}

}  // namespace
}  // namespace velnor
