#pragma once

// TNFeR reads the XML of one NF-e or NFC-e, the NFe element alone or inside an
// nfeProc, into a TNFe. It searches the text with TLeitor rather than parsing it:
// each group is the first element of its name in the group above, absent groups
// and fields leave the model as it was, and unknown codes give their
// conversions' fallback values.

#include "fiscal/xml/leitor.h"
#include "nfe/model/nfe.h"

namespace velnor {

class TNFeR {
 public:
  // The model is filled, not owned; it should be newly created.
  explicit TNFeR(TNFe& AOwner) : NFe(AOwner) {}
  TNFeR(const TNFeR&) = delete;
  TNFeR& operator=(const TNFeR&) = delete;

  // Reads Leitor.Arquivo into NFe and returns true. Raises EKespException
  // when infNFe lacks its Id digits or a numeric versao, and EConvertError for a
  // malformed date, item number or whole number; what was read before stays.
  bool LerXml();

  TLeitor Leitor;
  TNFe& NFe;
};

}  // namespace velnor
