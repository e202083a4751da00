// The one Base64 codec: the RFC 4648 vectors both ways, blanks between the
// characters, and every malformed text refused with its position.

#include "platform/text/base64.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/base/errors.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

using ::testing::StartsWith;

// Checks the codec in both directions against fixed pairs, then its treatment of blanks, padding
// and foreign characters, and ends with a round trip over all byte values.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeBase64(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
  }
  // Both ends of the alphabet, and no line breaks however long the text.
  EXPECT_EQ(EncodeBase64("\xFB\xFF\xBF"), "+/+/");
  // 120 zero bytes are 40 groups of three, each giving four "A", so 160 characters and no line
  // break.
  EXPECT_EQ(EncodeBase64(std::string(120, '\0')), std::string(160, 'A'));
}

TEST(Base64, DecodesOrRefuses) {
  struct Case {
    const char* text;
    const char* bytes;  // null: refused
  };
  // Blanks are skipped wherever they stand, but padding ends the text: "TQ==TWFu" is refused
  // although each half decodes alone.
  const Case cases[] = {
      {"", ""},
      {"TQ==", "M"},
      {"TWE=", "Ma"},
      {"TWFu", "Man"},
      {"TW\r\nFu", "Man"},
      {" TWFu TQ== ", "ManM"},
      {"TWF", nullptr},
      {"TQ=", nullptr},
      {"T===", nullptr},
      {"TQ==TWFu", nullptr},
      {"TW-u", nullptr},
      {"TW=u", nullptr},
      {"TWFu\xC3\xA9", nullptr},
  };
  for (const Case& c : cases) {
    if (c.bytes != nullptr) {
      EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;
    } else {
      EXPECT_THAT(test::ExceptionMessage([&] { DecodeBase64(c.text); }),
                  StartsWith("Conteúdo Base64"))
          << c.text;
    }
  }
  EXPECT_THROW(DecodeBase64("TW-u"), EConvertError);
  // Positions count from 1, so the "-" in "TW-u" is at 3.
  EXPECT_EQ(test::ExceptionMessage([] { DecodeBase64("TW-u"); }),
            "Conteúdo Base64 inválido na posição 3.");
  // 256 bytes are 85 full groups and one byte over, so the round trip also covers a padded end,
  // besides zero bytes and those above 127.
  const std::string all = [] {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    return bytes;
  }();
  EXPECT_EQ(DecodeBase64(EncodeBase64(all)), all);
}

}  // namespace
}  // namespace velnor
