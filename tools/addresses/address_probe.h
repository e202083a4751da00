#pragma once

// The web-service addresses the program would use, found through the NF-e
// component exactly as each operation asks for them: the operation's own
// address step on a component set up for the model, state or contingency
// authority and environment, with layout 4.00.

#include <string>
#include <vector>

namespace velnor::addresses {

// One address: model "NFe" or "NFCe", state or authority ("SP", "SVC-AN",
// "AN"), environment "P" or "H", service label ("status", "autorizacao",
// "url_qrcode", ...) and the address, empty when the lookup fails.
struct AddressLine {
  std::string model, uf, environment, service, address;
  std::string error;  // why the lookup failed
};

// The service labels in the order they are listed.
const std::vector<std::string>& ServiceLabels();

// The address of one service; empty, with `error` set, when the lookup fails or
// the label is unknown.
std::string ProgramAddress(const std::string& model, const std::string& uf, const std::string& environment,
                           const std::string& service, std::string& error);

// Every model, authority, environment and service the operations call.
std::vector<AddressLine> AllProgramAddresses();

}  // namespace velnor::addresses
