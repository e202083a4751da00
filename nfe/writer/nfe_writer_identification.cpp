// Identification group and referenced documents.

#include "nfe/writer/nfe_writer.h"

namespace velnor {

void TNFeW::GerarIde() {}
void TNFeW::GerarIdeNFref() {}
void TNFeW::GerarRefNFe(int) {}
void TNFeW::GerarRefNF(int) {}
void TNFeW::GerarRefNFP(int) {}
void TNFeW::GerarRefCTe(int) {}
void TNFeW::GerarRefECF(int) {}

}  // namespace velnor
