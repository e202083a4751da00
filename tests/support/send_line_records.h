#pragma once

// The send input's records a line holds, for the tests that walk its fields.

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "shell/txt/input_records.h"

namespace velnor::test {

// The records of the longest type the line starts with (SendInputRecords).
inline std::vector<InputRecord> SendRecordsOf(std::string_view line) {
  std::size_t longest = 0;
  for (const InputRecord& record : SendInputRecords())
    if (line.starts_with(record.type)) longest = std::max(longest, record.type.size());
  std::vector<InputRecord> records;
  for (const InputRecord& record : SendInputRecords())
    if (longest > 0 && record.type.size() == longest && line.starts_with(record.type)) records.push_back(record);
  return records;
}

}  // namespace velnor::test
