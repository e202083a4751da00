// The checks of a protocol an answer gives for a note.

#include "operations/protocol_check.h"

#include <algorithm>

#include "nfe/model/answer_codes.h"
#include "shell/return_file.h"

namespace velnor {
namespace {

// The empty test is needed because all_of is true for an empty range.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsProtocolNumber(std::string_view nProt) { return nProt.size() == 15 && AllDigits(nProt); }

// The checks run from identity to status to number, and the first failure is the one returned. A
// missing key is tested before a different one so that each gets its own message.
std::string ProtocolFault(std::string_view key, std::string_view chNFe, std::string_view cStat,
                          std::string_view nProt) {
  if (chNFe.empty()) return "a resposta não traz o protocolo da nota " + std::string(key);
  if (chNFe != key) return "o protocolo é da chave " + AnswerText(chNFe) + ", não da nota " + std::string(key);
  if (!AllDigits(cStat) || cStat == "0") return "código de situação inválido '" + AnswerText(cStat) + "'";
  const bool needsProtocol = kProtocolNumberRequired.HoldsText(cStat);
  // The status can be quoted as it is, having just been proved all digits. An empty number would
  // also fail the next test, so it is caught first for a clearer reason.
  if (needsProtocol && nProt.empty()) return "protocolo " + std::string(cStat) + " sem número (nProt vazio)";
  // A 14-digit number fails here, but only for statuses that require one; otherwise nProt is not
  // examined.
  if (needsProtocol && !IsProtocolNumber(nProt))
    return "número de protocolo inválido '" + AnswerText(nProt) + "'";
  return "";
}

std::string UnreadableAnswerText(std::string_view reason) {
  return std::string(kUnreadableAnswerPrefix) + std::string(reason) + std::string(kUnreadableAnswerAdvice);
}

}  // namespace velnor
