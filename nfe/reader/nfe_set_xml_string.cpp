#include "fiscal/text/text_utils.h"
#include "nfe/model/nfe.h"
#include "nfe/reader/nfe_r.h"

namespace velnor {

void TNFe::SetXMLString(std::string_view AValue) {
  TNFeR reader(*this);
  reader.Leitor.Arquivo = DecodeUtf8OrAnsi(AValue);
  reader.LerXml();
}

}  // namespace velnor
