#pragma once

// Starting a document's element writer over for a new build.

#include <utility>

#include "fiscal/xml/gerador.h"

namespace velnor {

// Empties the writer: output, alerts, the group path shown in alerts and the
// indentation start again. Its options, prefix and tag lists stay.
inline void RestartWriter(TGerador& writer) {
  TGerador fresh;
  fresh.Opcoes = writer.Opcoes;
  fresh.Prefixo = writer.Prefixo;
  fresh.IgnorarTagNivel = writer.IgnorarTagNivel;
  fresh.IgnorarTagIdentacao = writer.IgnorarTagIdentacao;
  writer = std::move(fresh);
}

}  // namespace velnor
