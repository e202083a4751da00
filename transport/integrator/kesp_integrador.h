#pragma once

// The fiscal-equipment integrator. The fiscal-document component links to it
// without owning it; the link clears itself when the integrator goes.

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/base/kesp_component.h"
#include "transport/component/free_notification.h"

namespace velnor {

class TKespIntegrador : public TKespComponent, public TKespLinkable {
 public:
  // Method name and parameters emptied.
  virtual void Clear() { FParametros.clear(); }
  // Lines "name=value".
  std::vector<std::string>& Parametros() { return FParametros; }
  // Replaces the parameter's line, or adds one.
  void SetParametro(std::string_view name, std::string_view value);
  // Runs the command and waits for its answer, which it also splits into
  // Respostas. Here: nothing runs and the answer is empty.
  virtual std::string Enviar(bool AdicionarNumeroSessao = true);
  const std::vector<std::string>& Respostas() const { return FRespostas; }

 protected:
  std::vector<std::string> FParametros;
  std::vector<std::string> FRespostas;
};

}  // namespace velnor
