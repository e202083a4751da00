/*
 * Hands the registry a function pointer, not the table itself.
 */
#include "nfe/model/nfe_event_codes.h"

#include "fiscal/codes/event_converter_registry.h"

namespace velnor {

void RegisterNFeEventConverter() { RegisterStrToTpEventoDFe(&StrToTpcnTpEvento, "NFe"); }

}  // namespace velnor
