#include "nfe/dfe/unreadable_answer.h"

#include "platform/text/single_line.h"

namespace velnor {

// The reason may quote the answer: it stays on one line.
EUnreadableAnswer::EUnreadableAnswer(std::string_view reason)
    : EAnswerLost(std::string(kUnreadableAnswerPrefix) + text::SingleLine(reason), 0),
      reason_(text::SingleLine(reason)) {}

}  // namespace velnor
