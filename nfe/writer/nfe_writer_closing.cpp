// Closing groups and the address normaliser.

#include "nfe/writer/nfe_writer.h"

namespace velnor {

// The bodies are empty, so calling these adds nothing to the document, and AjustarMunicipioUF
// leaves the code and the two strings passed by reference as they were.
void TNFeW::GerarInfIntermed() {}
void TNFeW::GerarInfAdic() {}
void TNFeW::GerarInfAdicObsCont() {}
void TNFeW::GerarInfAdicObsFisco() {}
void TNFeW::GerarInfAdicProcRef() {}
void TNFeW::GerarExporta() {}
void TNFeW::GerarCompra() {}
void TNFeW::GerarCana() {}
void TNFeW::GerarCanaFordia() {}
void TNFeW::GerarCanadeduc() {}
void TNFeW::GerarinfRespTec() {}
void TNFeW::AjustarMunicipioUF(std::int32_t&, std::string&, std::string&, std::int32_t) {}

}  // namespace velnor
