/*
 * Checks that the exception classes hand back their message unchanged and that handlers for their
 * base types catch them.
 */
#include "nfe/dfe/kesp_exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace velnor {
namespace {

// The accented letters show that the bytes pass through without conversion.
constexpr const char* kMessage = "Falha na comunicação: serviço indisponível (ação não concluída)";

TEST(KespExceptions, CarryTheMessageExactly) {
  EXPECT_STREQ(EKespDFeException(kMessage).what(), kMessage);
  EXPECT_STREQ(EKespDFeException(kMessage, 0).what(), kMessage);
  EXPECT_STREQ(EKespNFeException(kMessage).what(), kMessage);
  // The second argument must not show up in the text.
  EXPECT_STREQ(EKespNFeException(kMessage, 42).what(), kMessage);
  EXPECT_STREQ(EKespDFeExceptionNoPrivateKey(kMessage).what(), kMessage);
  EXPECT_STREQ(EKespDFeException("").what(), "");
}

TEST(KespExceptions, DescendantsAreCaughtAsTheFrameworkException) {
  const auto caughtAsDFe = [](auto raise) {
    try {
      raise();
    } catch (const EKespDFeException& e) {
      // Copied into a string because the exception ends with its handler.
      return std::string(e.what());
    }
    return std::string("not caught");
  };
  EXPECT_EQ(caughtAsDFe([] { throw EKespNFeException("NF-e"); }), "NF-e");
  EXPECT_EQ(caughtAsDFe([] { throw EKespDFeExceptionNoPrivateKey("sem chave"); }), "sem chave");

  try {
    throw EKespNFeException(kMessage);
  } catch (const EKespException& e) {
    EXPECT_STREQ(e.what(), kMessage);
  }
  // Handlers that know just the standard exceptions must catch these too.
  EXPECT_THROW(throw EKespDFeException("x"), std::runtime_error);
}

}  // namespace
}  // namespace velnor
