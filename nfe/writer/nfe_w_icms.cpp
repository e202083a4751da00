// ICMS group of an item: the branch, the inner group and its elements come from
// the tables of icms_group_tables.cpp.

#include "nfe/writer/icms_group_writer.h"
#include "nfe/writer/nfe_w.h"

namespace velnor {

void TNFeW::GerarDetImpostoICMS(int i) {
  IcmsWriteContext context;
  context.versao = FNFe.infNFe.Versao();
  context.usarDe4 = FUsar_tcDe4;
  context.crt = FNFe.Emit.CRT;
  context.rule938 = DeveGerarTagRejeicao938();
  context.rule906 = DeveGerarTagRejeicao906();
  WriteIcmsGroup(Gerador, FNFe.Det.GetItem(i)->Imposto.ICMS, context);
}

bool TNFeW::DeveGerarTagRejeicao938() const {
  return ForcingHolds(Opcoes.ForcarGerarTagRejeicao938, FNFe.Ide.tpAmb);
}

bool TNFeW::DeveGerarTagRejeicao906() const {
  return FNFe.Ide.indFinal == cfConsumidorFinal &&
         ForcingHolds(Opcoes.ForcarGerarTagRejeicao906, FNFe.Ide.tpAmb);
}

}  // namespace velnor
