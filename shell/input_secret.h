#pragma once

// Where an operation's input file carries the NFC-e security code (CSC), which
// the log copies only as asterisks.

#include <cstddef>
#include <string_view>

namespace velnor {

struct InputSecret {
  std::string_view record = {};  // the records that carry it ("01" ...); empty: none
  std::size_t position = 0;      // from 1
  std::size_t size = 0;
};

}  // namespace velnor
