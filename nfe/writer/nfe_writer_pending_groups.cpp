// Tax, totals, transport, billing and payment groups of the NF-e writer: empty
// until their writers are built, so that the document frame already links.

#include "nfe/writer/nfe_writer.h"

namespace velnor {

void TNFeW::GerarDetImpostoICMS(int) {}
std::string TNFeW::CSTICMSSufixo(TpcnCSTIcms) const { return {}; }
bool TNFeW::DeveGerarTagRejeicao938() const { return false; }
bool TNFeW::DeveGerarTagRejeicao906() const { return false; }

void TNFeW::GerarDetImpostoIPI(int) {}
void TNFeW::GerarDetImpostoII(int) {}
void TNFeW::GerarDetImpostoPIS(int) {}
void TNFeW::GerarDetImpostoPISST(int) {}
void TNFeW::GerarDetImpostoCOFINS(int) {}
void TNFeW::GerarDetImpostoCOFINSST(int) {}
void TNFeW::GerarDetImpostoISSQN(int) {}
void TNFeW::GerarDetImpostoICMSUFDest(int) {}
void TNFeW::GerarDetImpostoDevol(int) {}
void TNFeW::GerarDetObsItem(int) {}

void TNFeW::GerarTotal() {}
void TNFeW::GerarTotalICMSTotal() {}
void TNFeW::GerarTotalISSQNtotal() {}
void TNFeW::GerarTotalretTrib() {}

void TNFeW::GerarTransp() {}
void TNFeW::GerarTranspTransporta() {}
void TNFeW::GerarTranspRetTransp() {}
void TNFeW::GerarTranspVeicTransp() {}
void TNFeW::GerarTranspReboque() {}
void TNFeW::GerarTranspVol() {}
void TNFeW::GerarTranspVolLacres(int) {}
void TNFeW::GerarCobr() {}
void TNFeW::GerarCobrFat() {}
void TNFeW::GerarCobrDup() {}
void TNFeW::GerarPag() {}

}  // namespace velnor
