#pragma once

// Helpers of the tests that stage a send input file.

#include <string>
#include <string_view>
#include <vector>

#include "shell/frm_principal.h"
#include "tests/support/temp_dir.h"

namespace velnor::test {

// Writes the lines, each followed by `end`, to "envio.txt" in `dir` and stages
// that file as the send does.
inline void StageLines(TFrmPrincipal& form, const TempDir& dir,
                       const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string bytes;
  for (const std::string& line : lines) (bytes += line) += end;
  WriteBytes(dir / "envio.txt", bytes);
  form.Arquivo = (dir / "envio.txt").string();
  form.StageSendFile();
}

// `field` of every row of `table`, in the table's current order.
inline std::vector<std::string> TableColumn(MemTable& table, std::string_view field) {
  std::vector<std::string> values;
  for (table.First(); !table.Eof(); table.Next())
    values.push_back(table.FieldByName(field).AsString());
  return values;
}

}  // namespace velnor::test
