// The checks of an answer's fields against its request's.

#include "nfe/messages/answer_agreement.h"

#include <string>

#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/message_io.h"

namespace velnor {

// The comparison is by character, so a leading zero or a blank makes a difference. The message
// quotes the answered value first, then the asked one.
void RequireAsked(std::string_view field, std::string_view asked, std::string_view answered) {
  if (asked == answered) return;
  throw EUnreadableAnswer("o retorno traz " + std::string(field) + " " + QuotedValue(answered) + ", não " +
                          QuotedValue(asked) + " do pedido");
}

// Both numbers become text and go to the overload above, so the two share one message.
void RequireAsked(std::string_view field, std::int64_t asked, std::int64_t answered) {
  RequireAsked(field, std::to_string(asked), std::to_string(answered));
}

void RequireAskedState(std::int64_t asked, std::int64_t answered) {
  // A 0 stands for an answer that names no state and is let through.
  if (answered != 0) RequireAsked("cUF", asked, answered);
}

void RequireAskedEnvironment(std::string_view field, int cStat, TpcnTipoAmbiente asked, TpcnTipoAmbiente answered) {
  if (cStat != kEnvironmentDiffers) {
    RequireAsked(field, TpcnTipoAmbienteToStr(asked), TpcnTipoAmbienteToStr(answered));
    return;
  }
  // Under status 252 equality is the contradiction: an authority that refuses the environment
  // asked cannot name that same one as its own.
  if (asked == answered)
    throw EUnreadableAnswer("o retorno " + std::to_string(kEnvironmentDiffers) + " traz o ambiente do pedido (" +
                            std::string(field) + " " + TpcnTipoAmbienteToStr(answered) + ")");
}

}  // namespace velnor
