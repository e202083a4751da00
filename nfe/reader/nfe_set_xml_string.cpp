/*
 * Decodes a note's text and reads it into this TNFe through a temporary reader.
 */
#include "nfe/model/nfe.h"
#include "nfe/reader/nfe_r.h"
#include "platform/text/text_utils.h"

namespace velnor {

void TNFe::SetXMLString(std::string_view AValue) {
  TNFeR reader(*this);
  reader.Leitor.Arquivo = DecodeUtf8OrAnsi(AValue);
  reader.LerXml();
}

}  // namespace velnor
