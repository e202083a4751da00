/*
 * Joins labelled values into one log text, one CRLF-ended line per field, in order.
 */
#include "transport/webservices/log_text.h"

namespace velnor {

std::string LogText(std::initializer_list<LogField> fields) {
  std::string text;
  for (const auto& [label, value] : fields) text += std::string(label) + ": " + value + " \r\n";
  return text;
}

}  // namespace velnor
