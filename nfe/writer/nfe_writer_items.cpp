// Items and their products.

#include "nfe/writer/nfe_writer.h"

namespace velnor {

void TNFeW::GerarDet() {}
void TNFeW::GerarDetProd(int) {}
void TNFeW::GerarDetProdDI(int) {}
void TNFeW::GerarDetProdDIadi(int, int) {}
void TNFeW::GerarDetProddetExport(int) {}
void TNFeW::GerarDetProdRastro(int) {}

}  // namespace velnor
