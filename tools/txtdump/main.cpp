// txtdump [--agora "dd/mm/aaaa hh:nn:ss"] [--sem-nulos] <arquivo de envio>
//
// Stages a send input file as operation 1 does before it sends anything (tables,
// input file, reading of every note; no log, no return file, no settings) and
// prints the staging tables and the reading state as JSON. --agora fixes the
// clock, so that dates and times the readers take from it repeat; --sem-nulos
// leaves the null fields out of the rows.

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/format_settings.h"
#include "shell/frm_principal.h"
#include "tools/txtdump/staging_json.h"

int main(int argc, char** argv) {
  using namespace velnor;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string input;
  std::optional<TDateTime> now;
  bool nulls = true;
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
    } else if (input.empty()) {
      input = args[i];
    } else {
      input.clear();
      break;
    }
  }
  if (input.empty()) {
    std::cerr << "Uso: txtdump [--agora \"dd/mm/aaaa hh:nn:ss\"] [--sem-nulos] <arquivo de envio>\n";
    return 2;
  }

  std::unique_ptr<ScopedClock> clock;
  if (now) clock = std::make_unique<ScopedClock>(*now);
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";

  auto form = std::make_unique<TFrmPrincipal>(std::vector<std::string>{input, "1"});
  form->Arquivo = input;
  std::string error;
  try {
    form->StageSendFile();
  } catch (const std::exception& e) {
    error = e.what();
  }
  std::cout << StagingJson(*form, error, nulls).dump(1) << '\n';
  return error.empty() ? 0 : 1;
}
