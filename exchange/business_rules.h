#pragma once

// Local check of a note against the tax authority's business rules: every rule
// runs, and each one that fails gives one line with the authority's code and text.

#include <functional>
#include <string>
#include <vector>

#include "fiscal/codes/document_codes.h"
#include "nfe/model/nfe.h"
#include "platform/time/datetime.h"

namespace velnor {

// What the check needs beyond the note: the component's settings and services.
struct BusinessRuleSettings {
  // The configured state code of the web services.
  int stateCode = 0;
  TpcnTipoAmbiente environment = taHomologacao;
  TpcnTipoEmissao emissionType = teNormal;
  // The current date-time in the configured time zone, taken once by the caller.
  TDateTime now = 0;
  // True when the fields of the note's access key equal the model's; none given
  // counts as equal.
  std::function<bool(const TNFe&)> accessKeyFieldsMatch;
};

// The line of every failed rule, in the order the rules run, without line breaks.
std::vector<std::string> FindBusinessRuleFailures(const TNFe& nfe,
                                                  const BusinessRuleSettings& settings);

// Empty when no rule failed; otherwise "Erro(s) nas Regras de negócios da nota: ",
// the note number and CR LF, then each failed rule's line followed by CR LF.
std::string CheckBusinessRules(const TNFe& nfe, const BusinessRuleSettings& settings);

}  // namespace velnor
