#pragma once

// Whether the protocol an authority's answer gives for a note holds: its key is
// the note's, its status a number and, for the statuses that carry one, its
// protocol number fifteen digits. A protocol that does not hold is no result.

#include <string>
#include <string_view>

#include "nfe/dfe/unreadable_answer.h"

namespace velnor {

inline constexpr std::string_view kUnreadableAnswerAdvice = ". Consulte a situação da nota antes de reenviar.";

// Empty when the protocol holds, else the reason in Portuguese.
std::string ProtocolFault(std::string_view key, std::string_view chNFe, std::string_view cStat,
                          std::string_view nProt);

// "Retorno da SEFAZ ilegível: " + the reason + the advice to query the note.
std::string UnreadableAnswerText(std::string_view reason);

// Whether the text is a protocol number: fifteen digits.
bool IsProtocolNumber(std::string_view nProt);

}  // namespace velnor
