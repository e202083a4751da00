// Batch numbers from the clock, models and keys of the operations' records.

#include <string>

#include <gtest/gtest.h>

#include "nfe/dfe/kesp_exceptions.h"
#include "operations/operation_input.h"
#include "platform/base/errors.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

// The clock's digits are read as one number, so 31 May 14:23 gives "05311423" and then 5311423.
// With the year in front, the result exceeds a signed 32-bit integer, which is why batch is 64
// bits wide.
TEST(OperationInput, BatchNumbersFromTheClock) {
  struct Case {
    CivilDateTime moment;
    const char* format;
    std::int64_t batch;
  };
  for (const Case& c : {
           Case{{2024, 5, 31, 14, 23}, "mmddhhnn", 5311423},
           Case{{2025, 1, 31, 14, 23}, "mmddhhnn", 1311423},  // no leading zero
           Case{{2024, 5, 31, 14, 23}, "yymmddhhnn", 2405311423},  // beyond 32 bits
           Case{{2031, 12, 31, 23, 59}, "yymmddhhnn", 3112312359},
       }) {
    SCOPED_TRACE(c.format);
    // Fixes the time for this round only, as BatchNumberFromClock takes no moment of its own.
    const ScopedClock clock(EncodeDateTime(c.moment));
    EXPECT_EQ(BatchNumberFromClock(c.format), c.batch);
  }
}

// The model is the two digits at index 20 of the key. Only an exact "55" gives moNFe; "57", a key
// too short to hold a model and "55 " all fall to moNFCe.
TEST(OperationInput, ModelsAndKeys) {
  const std::string key = "35260311222333000181550010000000011123456789";
  EXPECT_EQ(ModelOfKey(key), moNFe);
  EXPECT_EQ(ModelOfKey(key.substr(0, 20) + "65" + key.substr(22)), moNFCe);
  EXPECT_EQ(ModelOfKey(key.substr(0, 20) + "57" + key.substr(22)), moNFCe);
  EXPECT_EQ(ModelOfKey("3526"), moNFCe);
  EXPECT_EQ(ModelOfCode("55"), moNFe);
  EXPECT_EQ(ModelOfCode("55 "), moNFCe);

  EXPECT_TRUE(IsWholeAccessKey(key));
  EXPECT_FALSE(IsWholeAccessKey(key.substr(1)));
  // Still 44 characters long, so it is the trailing space that fails: length alone is not enough.
  EXPECT_FALSE(IsWholeAccessKey(key.substr(1) + " "));
  EXPECT_NO_THROW(RequireWholeAccessKey(key));
  EXPECT_EQ(test::ExceptionMessage([] { RequireWholeAccessKey("12 4"); }),
            "Chave \"12 4\" inválida.");
}

// Leading zeros are accepted, while empty text and trailing letters raise the conversion error.
TEST(OperationInput, IntegersOrTheConversionError) {
  EXPECT_EQ(IntegerOf("000000001"), 1);
  EXPECT_EQ(IntegerOf("91"), 91);
  EXPECT_THROW(IntegerOf(""), EConvertError);
  EXPECT_EQ(test::ExceptionMessage([] { IntegerOf("1a"); }),
            "'1a' não é um valor inteiro válido");
}

}  // namespace
}  // namespace velnor
