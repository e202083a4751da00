/*
 * Formats the version as an attribute; an unset one gives versao="2.00".
 */
#include "nfe/model/nfe_identification.h"

#include "fiscal/codes/number_utils.h"

namespace velnor {

std::string TInfNFe::VersaoStr() const {
  return "versao=\"" + FormatFloatWithDecimalChar(Versao(), '.', "0.00") + "\"";
}

}  // namespace velnor
