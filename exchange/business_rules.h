#pragma once

// Local check of a note against the tax authority's business rules: every rule
// runs, and each one that fails gives one line with the authority's code and text.

#include <string>
#include <vector>

#include "exchange/business_rule_settings.h"
#include "nfe/model/nfe.h"

namespace velnor {

// The line of every failed rule, in the order the rules run, without line breaks.
std::vector<std::string> FindBusinessRuleFailures(const TNFe& nfe,
                                                  const BusinessRuleSettings& settings);

// Empty when no rule failed; otherwise "Erro(s) nas Regras de negócios da nota: ",
// the note number and CR LF, then each failed rule's line followed by CR LF.
std::string CheckBusinessRules(const TNFe& nfe, const BusinessRuleSettings& settings);

}  // namespace velnor
