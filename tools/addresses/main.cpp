// velnor-addresses: prints every web-service address the program would use for
// layout 4.00, one line per model, authority, environment and service:
// model<TAB>uf<TAB>env<TAB>service<TAB>address (the address empty when the
// lookup fails). The standard error gets the count of failed lookups in one
// line; with --verbose, each one with its reason before it. Like the program,
// it reads "NFeServicos.ini" from the current folder when there is one, else
// the built-in table.
//
// velnor-addresses --tabela <file>: writes the built-in table as a file to start
// an "NFeServicos.ini" from (which replaces the whole built-in table).

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/process_limits.h"
#include "platform/files/files.h"
#include "tools/addresses/address_probe.h"
#include "transport/settings/built_in_services.h"

namespace {

constexpr std::string_view kUsage =
    "uso: velnor-addresses [--verbose]\n"
    "  escreve modelo, UF, ambiente, serviço e endereço de cada serviço, separados por tabulação;\n"
    "  --verbose lista na saída de erros cada serviço sem endereço, com o motivo\n"
    "     velnor-addresses --tabela <arquivo>\n"
    "  grava a tabela de endereços embutida no programa, ponto de partida de um NFeServicos.ini\n";

// The built-in table into `file`, which must not exist yet.
int WriteBuiltInTable(const std::string& file) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
    std::cerr << "O arquivo \"" << file << "\" já existe; nada foi gravado.\n";
    return 1;
  }
  try {
    velnor::ReplaceFileContent(file, velnor::BuiltInServicesText("KespNFeServicos"));
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A full disk or a size limit fails the write, not the process.
  velnor::IgnoreSignalsOfOwnWriting();
  if (argc == 3 && std::string_view(argv[1]) == "--tabela") return WriteBuiltInTable(argv[2]);
  const bool verbose = argc == 2 && std::string_view(argv[1]) == "--verbose";
  if (argc > 1 && !verbose) {
    std::cerr << kUsage;
    return std::string_view(argv[1]) == "--help" ? 0 : 2;
  }
  std::cout << "model\tuf\tenv\tservice\taddress\n";
  int missing = 0;
  for (const auto& line : velnor::addresses::AllProgramAddresses()) {
    std::cout << line.model << '\t' << line.uf << '\t' << line.environment << '\t' << line.service << '\t'
              << line.address << '\n';
    if (line.error.empty()) continue;
    ++missing;
    if (verbose)
      std::cerr << line.model << ' ' << line.uf << ' ' << line.environment << ' ' << line.service << ": "
                << line.error << '\n';
  }
  // Some services exist only for some states and models: a count, not a wall of lines.
  if (missing > 0)
    std::cerr << missing << " serviços sem endereço" << (verbose ? "" : " (--verbose lista cada um, com o motivo)")
              << '\n';
  return 0;
}
