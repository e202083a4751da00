/*
 * Parses an answer into its plain form and reads the session, code and value from that.
 * AnsweredSession can hand the plain form on, so ReadPlainForm reads the same answer without a
 * second parse; LerResposta does both steps for a raw text.
 */
#include "transport/integrator/integrador_resposta.h"

#include "nfe/messages/message_io.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor {

std::optional<std::string> AnswerPlainForm(std::string_view answer) {
  try {
    return xml::IndexXml(answer).Text();
  } catch (const xml::EDOMParseError&) {
    return std::nullopt;
  }
}

void TIntegradorResposta::Clear() {
  Identificador = 0;
  Codigo.clear();
  Valor.clear();
}

void TIntegradorResposta::LerResposta(std::string_view answer) {
  if (std::optional<std::string> plain = AnswerPlainForm(answer)) ReadPlainForm(std::move(*plain));
}

// Overwrites only what the answer holds, so an object used again needs Clear first or keeps values
// of the previous answer.
void TIntegradorResposta::ReadPlainForm(std::string plain) {
  FLeitor.Arquivo = std::move(plain);
  FLeitor.Grupo = FLeitor.Arquivo;
  if (FLeitor.rExtrai(1, "Integrador").empty()) return;
  if (!FLeitor.rExtrai(2, "Identificador").empty()) Identificador = ReadInt(FLeitor, "valor");
  if (!FLeitor.rExtrai(2, "IntegradorResposta").empty()) {
    Codigo = ReadText(FLeitor, "Codigo");
    Valor = ReadText(FLeitor, "Valor");
  }
}

std::optional<std::int32_t> AnsweredSession(std::string_view answer, std::string* plain) {
  // A file still being written is not parsed.
  if (answer.find("</Integrador>") == std::string_view::npos) return std::nullopt;
  std::optional<std::string> written = AnswerPlainForm(answer);
  if (!written) return std::nullopt;
  TLeitor leitor;
  leitor.Arquivo = std::move(*written);
  leitor.Grupo = leitor.Arquivo;
  std::optional<std::int32_t> session;
  if (!leitor.rExtrai(1, "Identificador").empty() && !ReadText(leitor, "Valor").empty())
    session = ReadInt(leitor, "Valor");
  // Filled even when no session was found, so callers must test the returned session before using
  // it. The move comes last because the reader works on this text until then.
  if (plain != nullptr) *plain = std::move(leitor.Arquivo);
  return session;
}

}  // namespace velnor
