#pragma once

// The header of an integrator answer: the session it answers and the
// integrator's code and value; and the plain form every reader of an answer
// reads, written by the parser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fiscal/xml/leitor.h"

namespace velnor {

// The answer's text parsed and written back in its plain form
// (xml::IndexXml: its declaration passed over, the text being UTF-8); none
// when it is not well-formed XML or holds a DTD.
std::optional<std::string> AnswerPlainForm(std::string_view answer);

class TIntegradorResposta {
 public:
  // Inside "Integrador": the session from "Identificador", code and value from
  // "IntegradorResposta", read from the answer's plain form. A missing group,
  // or an answer that does not parse, leaves the values as they were.
  void LerResposta(std::string_view answer);
  // The same of an answer's plain form (AnswerPlainForm's).
  void ReadPlainForm(std::string plain);
  void Clear();

  std::int32_t Identificador = 0;
  std::string Codigo;
  std::string Valor;

 private:
  TLeitor FLeitor;
};

// The session a complete answer file answers: the "Valor" of its
// "Identificador" group, read from its plain form. None for a text without
// "</Integrador>" (still being written), one that does not parse, or one
// without that value. With `plain`, the plain form is written there when the
// text parsed.
std::optional<std::int32_t> AnsweredSession(std::string_view answer, std::string* plain = nullptr);

}  // namespace velnor
