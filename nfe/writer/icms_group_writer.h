#pragma once

// Writes the ICMS group of one item from the tables of icms_group_tables.h.

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/enums_without_codes.h"
#include "fiscal/xml/gerador.h"
#include "nfe/model/nfe_taxes.h"

namespace velnor {

struct IcmsWriteContext {
  double versao = 4.0;
  bool usarDe4 = true;  // rates with four decimals (layout 3.10 on)
  TpcnCRT crt = crtRegimeNormal;
  bool rule938 = false;  // force the retained values
  bool rule906 = false;  // force the effective values
};

// Whether a forcing option holds in the document's environment.
bool ForcingHolds(TForcarGeracaoTag option, TpcnTipoAmbiente tpAmb);

void WriteIcmsGroup(TGerador& gerador, const TICMS& icms, const IcmsWriteContext& context);

}  // namespace velnor
