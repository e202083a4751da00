// txtdump [--agora "dd/mm/aaaa hh:nn:ss"] [--sem-nulos] <arquivo de envio>
// txtdump --operacao <código> <arquivo>
//
// Stages a send input file as operation 1 does before it sends anything (tables,
// input file, reading of every note; no log, no return file, no settings) and
// prints the staging tables and the reading state as JSON. --agora fixes the
// clock, so that dates and times the readers take from it repeat; --sem-nulos
// leaves the null fields out of the rows.
//
// With --operacao it prints instead, for each line of an input file of that
// operation, every field of the record the operation reads the line as.

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "operations/operation_table.h"
#include "platform/base/format_settings.h"
#include "platform/numbers/number_format.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"
#include "platform/time/datetime.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"
#include "tools/txtdump/operation_fields.h"
#include "tools/txtdump/staging_json.h"

int main(int argc, char** argv) {
  using namespace velnor;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string input;
  std::optional<TDateTime> now;
  bool nulls = true;
  std::optional<int> operation;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--agora" && i + 1 < args.size()) {
      TDateTime fixed = 0;
      if (!TryStrToDateTime(args[++i], fixed)) {
        std::cerr << "Data e hora inválidas: " << args[i] << '\n';
        return 2;
      }
      now = fixed;
    } else if (args[i] == "--sem-nulos") {
      nulls = false;
    } else if (args[i] == "--operacao" && i + 1 < args.size()) {
      const int code = StrToIntDef(args[++i], -1);
      if (code < 0 || code >= TFrmPrincipal::kOperationCount || MainFormOperations()[code].run == nullptr) {
        std::cerr << "Operação desconhecida: " << args[i] << '\n';
        return 2;
      }
      operation = code;
    } else if (input.empty()) {
      input = args[i];
    } else {
      input.clear();
      break;
    }
  }
  if (input.empty()) {
    std::cerr << "Uso: txtdump [--agora \"dd/mm/aaaa hh:nn:ss\"] [--sem-nulos] <arquivo de envio>\n"
                 "     txtdump --operacao <código> <arquivo>\n";
    return 2;
  }

  if (operation) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    try {
      out["linhas"] = OperationFieldsJson(input, MainFormOperations()[*operation].input);
      out["erro"] = nullptr;
    } catch (const std::exception& e) {
      out["linhas"] = nlohmann::ordered_json::array();
      out["erro"] = e.what();
    }
    std::cout << out.dump(1) << '\n';
    return out["erro"].is_null() ? 0 : 1;
  }

  std::unique_ptr<ScopedClock> clock;
  if (now) clock = std::make_unique<ScopedClock>(*now);

  const RunContext run({input, "1"});
  StagingTables tables;
  TxtReader txt(tables);
  std::string error;
  try {
    txt.StageSendFile(input);
  } catch (const std::exception& e) {
    error = e.what();
  }
  std::cout << StagingJson(txt, run, error, nulls).dump(1) << '\n';
  return error.empty() ? 0 : 1;
}
