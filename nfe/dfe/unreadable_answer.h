#pragma once

// An authority's answer that the XML parser refuses: not well-formed, or holding
// a DTD. The documents of answers reach the readers only through the parser.

#include <initializer_list>
#include <string>
#include <string_view>

#include "nfe/dfe/answer_lost.h"

namespace velnor {

inline constexpr std::string_view kUnreadableAnswerPrefix = "Retorno da SEFAZ ilegível: ";
// The reason of an answer in which no status code (cStat) of the NF-e was read.
inline constexpr std::string_view kNoStatusInAnswer = "nenhum código de situação (cStat) da NF-e no retorno";

// Its message is kUnreadableAnswerPrefix + the parser's reason. An answer that
// cannot be read is one lost.
class EUnreadableAnswer : public EAnswerLost {
 public:
  explicit EUnreadableAnswer(std::string_view reason);
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
};

// The document of the SOAP answer's result: the only element of its Body, one
// of `names` in the namespace `service` (xml::SoapResultXml), taken through the
// XML parser and written back with its texts escaped, never decoded into
// markup, the elements of the NF-e namespace without prefix; empty for an
// empty answer or result. Its elements' places, recorded in the same reading,
// are kept for the AnswerPlaces of that text.
// EUnreadableAnswer when the answer does not parse, holds a DTD or is no
// single result in its envelope.
std::string AnswerDocument(std::string_view answer, std::string_view service,
                           std::initializer_list<std::string_view> names);

}  // namespace velnor
