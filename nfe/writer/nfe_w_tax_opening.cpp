// Opening of an item's taxes: which tax groups the item gets.

#include "nfe/writer/nfe_w.h"

namespace velnor {

// Writes the imposto group of item i, calling the tax writers in a fixed order between its opening
// and closing tags. An item is taken either as a service (ISSQN) or as goods (ICMS, IPI, II),
// while PIS and COFINS follow for both.
void TNFeW::GerarDetImposto(int i) {
  const TImposto& imposto = FNFe.Det.GetItem(i)->Imposto;
  const double versao = FNFe.infNFe.Versao();
  Gerador.wGrupo("imposto", "M01");
  Gerador.wCampo(tcDe2, "M02", "vTotTrib", 1, 15, 0, imposto.vTotTrib,
                 "Valor Aproximado Total de Tributos");
  // A filled cListServ alone marks a service only above version 3; in 2.00 cSitTrib must be set.
  const bool servico = imposto.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                       (versao > 3 && !imposto.ISSQN.cListServ.empty());
  if (servico) {
    if (versao >= 3) GerarDetImpostoIPI(i);
    GerarDetImpostoISSQN(i);
  } else {
    GerarDetImpostoICMS(i);
    GerarDetImpostoIPI(i);
    GerarDetImpostoII(i);
  }
  GerarDetImpostoPIS(i);
  GerarDetImpostoPISST(i);
  GerarDetImpostoCOFINS(i);
  GerarDetImpostoCOFINSST(i);
  if (imposto.ICMSUFDest.pICMSInterPart > Currency()) GerarDetImpostoICMSUFDest(i);
  Gerador.wGrupo("/imposto");
}

}  // namespace velnor
