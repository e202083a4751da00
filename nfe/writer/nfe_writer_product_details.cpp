// Vehicle, medicine, weapon and fuel details of a product.

#include "nfe/writer/nfe_writer.h"

namespace velnor {

void TNFeW::GerarDetProdVeicProd(int) {}
void TNFeW::GerarDetProdMed(int) {}
void TNFeW::GerarDetProdArma(int) {}
void TNFeW::GerarDetProdComb(int) {}
void TNFeW::GerarDetProdCombCIDE(int) {}
void TNFeW::GerarDetProdCombencerrante(int) {}
void TNFeW::GerarDetProdCombOrigComb(int) {}
void TNFeW::GerarDetProdCombICMS(int) {}
void TNFeW::GerarDetProdCombICMSInter(int) {}
void TNFeW::GerarDetProdCombICMSCons(int) {}

}  // namespace velnor
