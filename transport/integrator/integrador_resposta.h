#pragma once

// The header of an integrator answer: the session it answers and the
// integrator's code and value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fiscal/xml/leitor.h"

namespace velnor {

class TIntegradorResposta {
 public:
  // Inside "Integrador": the session from "Identificador", code and value from
  // "IntegradorResposta". A missing group leaves its values as they were.
  void LerResposta(std::string_view answer);
  void Clear();

  std::int32_t Identificador = 0;
  std::string Codigo;
  std::string Valor;

 private:
  TLeitor FLeitor;
};

// The session a complete answer file answers: the "Valor" of its
// "Identificador" group. None for a text without "</Integrador>" (still being
// written) or without that value.
std::optional<std::int32_t> AnsweredSession(std::string_view answer);

}  // namespace velnor
