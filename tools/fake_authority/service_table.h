#pragma once

// The services the authority serves: the names in their SOAP actions and body
// namespaces, the message each takes and the result element of the 3.10 layout.

#include <string>
#include <string_view>
#include <vector>

namespace fake_authority {

enum class Service { Status, Authorisation, Receipt, Protocol, Event, Voiding, Distribution, Registry, Csc };

struct ServiceEntry {
  Service service;
  std::string_view label;        // in the request record and the address table
  std::string_view messageRoot;  // consStatServ, enviNFe, ...
  std::vector<std::string_view> wsdlNames;  // the 4.00 name first
  std::string_view legacyResult;            // result element of the 3.10 layout
  std::vector<std::string_view> tableKeys;  // service keys of the address table, with their versions
};

const std::vector<ServiceEntry>& Services();
const ServiceEntry& EntryOf(Service service);
// The service a SOAP action or a body namespace names ("http://.../wsdl/NFeStatusServico4/..."); null when none.
const ServiceEntry* ServiceNamedIn(std::string_view actionOrNamespace);

}  // namespace fake_authority
