#pragma once

#include <functional>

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

}  // namespace velnor
