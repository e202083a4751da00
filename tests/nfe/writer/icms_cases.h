#pragma once

// ICMS values for the writer tests: every amount and rate of the group set to
// a value of its own (the field's position plus 0.25), so that a test reads in
// the output which fields a situation writes.

#include "nfe/model/nfe_taxes.h"
#include "nfe/writer/icms_group_tables.h"

namespace velnor::test {

inline void FillEveryIcmsValue(TICMS& icms) {
  for (int f = 1; f < static_cast<int>(IcmsField::Count); ++f) {
    const IcmsFieldSpec& spec = IcmsFieldSpecOf(static_cast<IcmsField>(f));
    if (spec.amount != nullptr) icms.*spec.amount = Currency::FromRaw((f * 100 + 25) * 100);
  }
  icms.orig = oeNacional;
  icms.modBC = dbiValorOperacao;
  icms.modBCST = dbisMargemValorAgregado;
  icms.motDesICMS = mdiOutros;
  icms.motDesICMSST = mdiOutros;
  icms.motRedAdRem = motTranspColetivo;
  icms.UFST = "SP";
}

}  // namespace velnor::test
