// Parties and authorised downloaders.

#include "nfe/writer/nfe_writer.h"

namespace velnor {

// The bodies are empty: calls write no group or field, and GerarDestEnderDest leaves its string
// unchanged.
void TNFeW::GerarEmit() {}
void TNFeW::GerarEmitEnderEmit() {}
void TNFeW::GerarAvulsa() {}
void TNFeW::GerarDest() {}
void TNFeW::GerarDestEnderDest(std::string&) {}
void TNFeW::GerarRetirada() {}
void TNFeW::GerarEntrega() {}
void TNFeW::GerarautXML() {}

}  // namespace velnor
