/*
 * Re-reads an operation's input file and tells, for each line, which record layout takes it and
 * what its fields hold. OperationFieldsJson drives the loop: it takes a line, lets RecordOf pick
 * the layout, cuts the fields with ReadField and adds one entry to the array. Nothing is caught
 * here, so a failed open or read leaves through the caller and the entries gathered so far are
 * lost.
 */
#include "tools/txtdump/operation_fields.h"

#include <string_view>

#include "platform/text/windows1252.h"
#include "shell/txt/txt_input_file.h"

namespace velnor {
namespace {

using Json = nlohmann::ordered_json;

// The record the operation reads the line as; null when it reads none.
const InputRecord* RecordOf(std::span<const InputRecord> records, int lineNumber, std::string_view line) {
  for (const InputRecord& record : records)
    if ((record.line == 0 || record.line == lineNumber) && line.starts_with(record.type)) return &record;
  // The pointer given back on a match points into the caller's records, so it lives as long as
  // they do; null is the ordinary answer for an unknown line, not an error.
  return nullptr;
}

}  // namespace

// The file is read once from start to end, and each line gives exactly one entry, in file order,
// whether or not a record takes it. Lines without a record stay visible that way instead of
// dropping out of the result.
Json OperationFieldsJson(const std::string& path, std::span<const InputRecord> records) {
  TxtInputFile file;
  file.Open(path);
  Json lines = Json::array();
  while (!file.Eof()) {
    const std::string line = file.ReadLine();
    // The line number is asked for after ReadLine, so that it belongs to the line in hand;
    // RecordOf needs the two to agree for records bound to one line.
    const InputRecord* record = RecordOf(records, file.LineNumber(), line);
    // Starts as an empty object, not null, so "campos" has the same shape for a line that no
    // record takes. Two fields of one name would share a key, and the later value would stand.
    Json fields = Json::object();
    if (record != nullptr)
      for (const FieldLayout& field : record->fields) fields[std::string(field.field)] = ReadField(line, field);

    Json entry = Json::object();
    entry["linha"] = file.LineNumber();
    // The first two characters are shown even when no record matched, which helps to identify the
    // line. A shorter line gives what it has and an empty one gives an empty text, since substr
    // from position 0 does not throw. The conversion is needed because the JSON library refuses to
    // dump text that is not valid UTF-8.
    entry["registro"] = text::AnsiToUtf8(line.substr(0, 2));
    // Both branches are wrapped in Json because the conditional needs one common type; a bare
    // nullptr and a string have none that would keep the null.
    entry["leiaute"] = record != nullptr ? Json(std::string(record->title)) : Json(nullptr);
    // Moved, not copied; fields is built anew for the next line and is not read again here.
    entry["campos"] = std::move(fields);
    lines.push_back(std::move(entry));
  }
  return lines;
}

}  // namespace velnor
