#include "transport/integrator/kesp_integrador.h"

#include "platform/text/string_basics.h"

namespace velnor {

void TKespIntegrador::SetParametro(std::string_view name, std::string_view value) {
  std::string line = std::string(name) + "=" + std::string(value);
  for (std::string& existing : FParametros) {
    const std::size_t equals = existing.find('=');
    if (text::SameText(std::string_view(existing).substr(0, equals), name)) {
      existing = std::move(line);
      return;
    }
  }
  FParametros.push_back(std::move(line));
}

std::string TKespIntegrador::Enviar(bool) {
  FRespostas.clear();
  return {};
}

}  // namespace velnor
