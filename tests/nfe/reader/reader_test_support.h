#pragma once

// Helpers of the note reader's tests: samples read, notes read from text,
// amounts and dates written for comparison.

#include <memory>
#include <string>

#include "nfe/model/nfe.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor::test {

inline std::string Sample(const char* name) { return ReadBytes(SamplesDir() / name); }

// A model read from the XML text.
inline std::unique_ptr<TNFe> ReadNote(const std::string& xml) {
  auto nfe = std::make_unique<TNFe>();
  nfe->SetXMLString(xml);
  return nfe;
}

// Amounts compared as text with two or more decimals.
inline std::string Money(Currency value, int decimals = 2) { return value.ToString(decimals); }

inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return EncodeDateTime({year, month, day, hour, minute, second, 0});
}

}  // namespace velnor::test
