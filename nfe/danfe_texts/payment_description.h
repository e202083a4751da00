#pragma once

// The DANFCe's description of one payment.

#include <string>

#include "nfe/danfe_texts/text_options.h"

namespace velnor {

class TpagCollectionItem;

namespace danfe {

// The chosen parts, each but the authorisation followed by a blank: the form,
// the card's flag, "- Aut: " and the code when there is one. The form alone
// when the flag has no description.
std::string PaymentDescription(const TpagCollectionItem& payment, const TDescricaoPagamentos& parts);

}  // namespace danfe

}  // namespace velnor
