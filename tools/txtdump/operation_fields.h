#pragma once

// What the field readers of the query ("13"), print ("14"), cancellation ("15"),
// voiding ("16") and correction-letter ("40") records return, line by line, as
// JSON. The line after a "40" line is read as the correction text.

#include <string>

#include <nlohmann/json.hpp>

namespace velnor {

// [{"linha": 1, "registro": "13", "campos": {"ReadQueryAccessKey": "...", ...}}, ...]
// for the lines of the file at `path`; a line of any other type has no fields.
// Raises EFileError when the file cannot be read.
nlohmann::ordered_json OperationFieldsJson(const std::string& path);

}  // namespace velnor
