#pragma once

// An authority's answer that the XML parser refuses: not well-formed, or holding
// a DTD. The documents of answers reach the readers only through the parser.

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

}  // namespace velnor
