#pragma once

// The fields of an operation's input records, line by line, as JSON: each line
// read as the operation reads it (shell/txt/input_records.h).

#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/txt/input_records.h"

namespace velnor {

// [{"linha": 1, "registro": "13", "leiaute": "Consulta de nota",
//   "campos": {"AccessKey": "...", ...}}, ...] for the lines of the file at
// `path`, each read as the first of `records` that takes it: the record of its
// line number, or one whose type it starts with. A line no record takes has
// no layout and no fields. Raises EFileError when the file cannot be read.
nlohmann::ordered_json OperationFieldsJson(const std::string& path, std::span<const InputRecord> records);

}  // namespace velnor
