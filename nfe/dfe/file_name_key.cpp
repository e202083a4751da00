/*
 * Tests the shape of a key before its content, so IsValidAccessKey is called here only with
 * exactly 44 digits.
 */
#include "nfe/dfe/file_name_key.h"

#include "fiscal/validators/fiscal_rules.h"

namespace velnor {

bool IsWholeAccessKey(std::string_view key) {
  return key.size() == 44 && key.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsStrictAccessKey(std::string_view key) { return IsWholeAccessKey(key) && IsValidAccessKey(key); }

}  // namespace velnor
