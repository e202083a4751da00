/*
 * Repeats a caller's query, pausing between runs, until it returns false or the allowed
 * repetitions are used up.
 */
#include "transport/webservices/receipt_polling.h"

#include <algorithm>

#include "platform/base/wait.h"

namespace velnor {

void ConsultarEnquantoEmProcessamento(std::uint32_t aguardar, std::uint32_t intervalo, int tentativas,
                                      const std::function<bool()>& consultar) {
  if (aguardar > 0) Wait(aguardar);
  const std::uint32_t pausa = std::max(kIntervaloMinimoConsultas, intervalo);
  int repeticoes = 0;
  // The query stands first in the condition so that it runs once even with tentativas at 0; with 2
  // and answers that stay true it runs three times.
  while (consultar() && tentativas > repeticoes) {
    ++repeticoes;
    Wait(pausa);
  }
}

}  // namespace velnor
