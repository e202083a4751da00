#include "transport/integrator/integrador_resposta.h"

#include "nfe/messages/message_io.h"

namespace velnor {

void TIntegradorResposta::Clear() {
  Identificador = 0;
  Codigo.clear();
  Valor.clear();
}

void TIntegradorResposta::LerResposta(std::string_view answer) {
  FLeitor.Arquivo = std::string(answer);
  FLeitor.Grupo = FLeitor.Arquivo;
  if (FLeitor.rExtrai(1, "Integrador").empty()) return;
  if (!FLeitor.rExtrai(2, "Identificador").empty()) Identificador = ReadInt(FLeitor, "valor");
  if (!FLeitor.rExtrai(2, "IntegradorResposta").empty()) {
    Codigo = ReadText(FLeitor, "Codigo");
    Valor = ReadText(FLeitor, "Valor");
  }
}

std::optional<std::int32_t> AnsweredSession(std::string_view answer) {
  if (answer.find("</Integrador>") == std::string_view::npos) return std::nullopt;
  TLeitor leitor;
  leitor.Arquivo = std::string(answer);
  leitor.Grupo = leitor.Arquivo;
  if (leitor.rExtrai(1, "Identificador").empty() || ReadText(leitor, "Valor").empty()) return std::nullopt;
  return ReadInt(leitor, "Valor");
}

}  // namespace velnor
