/*
 * Turns a payment's codes into the words printed for it, both functions taking the form's text
 * from the same lookup on tPag and xPag.
 */
#include "nfe/danfe_texts/payment_description.h"

#include <exception>

#include "nfe/model/nfe.h"
#include "platform/text/utf8.h"

namespace velnor::danfe {

std::string PaymentDescription(const TpagCollectionItem& payment, const TDescricaoPagamentos& parts) {
  // Looked up before the try block because the catch branch returns it too; an exception from this
  // lookup goes to the caller.
  const std::string forma = TpcnFormaPagamentoAndXPagToDescription(payment.tPag, payment.xPag);
  try {
    const std::string bandeira = TpcnBandeiraCartaoToDescription(payment.tBand);
    const std::string autorizacao = payment.cAut.empty() ? "" : "- Aut: " + payment.cAut;
    std::string out;
    if (parts.contains(icaTipo)) out += forma + " ";
    if (parts.contains(icaBandeira)) out += bandeira + " ";
    if (parts.contains(icaAutorizacao)) out += autorizacao;
    return out;
  } catch (const std::exception&) {
    return forma + " ";
  }
}

std::string PaymentFormInBox(const TpagCollectionItem& payment) {
  return std::string(text::LeftChars(TpcnFormaPagamentoAndXPagToDescription(payment.tPag, payment.xPag), 22));
}

}  // namespace velnor::danfe
