#pragma once

// The DANFCe's description of one payment, and the DANFE's payment box's.

#include <string>

#include "nfe/danfe_texts/text_options.h"

namespace velnor {

class TpagCollectionItem;

namespace danfe {

// The chosen parts, each but the authorisation followed by a blank: the form,
// the card's flag, "- Aut: " and the code when there is one. The form alone
// when the flag has no description.
std::string PaymentDescription(const TpagCollectionItem& payment, const TDescricaoPagamentos& parts);
// The DANFE's payment box's: the form, its first 22 characters.
std::string PaymentFormInBox(const TpagCollectionItem& payment);

}  // namespace danfe

}  // namespace velnor
