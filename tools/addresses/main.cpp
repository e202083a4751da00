// velnor-addresses: prints every web-service address the program would use for
// layout 4.00, one line per model, authority, environment and service:
// model<TAB>uf<TAB>env<TAB>service<TAB>address (the address empty when the
// lookup fails, its reason on the standard error). Like the program, it reads "NFeServicos.ini" from the current
// folder when there is one, else the built-in table.

#include <iostream>
#include <string>

#include "tools/addresses/address_probe.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    std::cerr << "uso: velnor-addresses\n"
                 "  escreve modelo, UF, ambiente, serviço e endereço de cada serviço, separados por tabulação\n";
    return std::string(argv[1]) == "--help" ? 0 : 2;
  }
  std::cout << "model\tuf\tenv\tservice\taddress\n";
  for (const auto& line : velnor::addresses::AllProgramAddresses()) {
    std::cout << line.model << '\t' << line.uf << '\t' << line.environment << '\t' << line.service << '\t'
              << line.address << '\n';
    if (!line.error.empty())
      std::cerr << line.model << ' ' << line.uf << ' ' << line.environment << ' ' << line.service << ": "
                << line.error << '\n';
  }
  return 0;
}
