// The table of the six declared SOAP interfaces.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "nfe/model/proc_nfe.h"
#include "operations/soap_interfaces.h"

namespace velnor {
namespace {

// Walks the table of SOAP interfaces and derives each namespace and action from the interface name
// and method, so a row whose texts disagree fails under its unit's name; it then pins two rows by
// position.
TEST(SoapInterfaces, NamespaceAndActionFollowTheServiceAndMethod) {
  std::set<std::string_view> units;
  for (const SoapInterface& i : kSoapInterfaces) {
    SCOPED_TRACE(std::string(i.unit));
    units.insert(i.unit);
    // The last four characters are the suffix: "NfeRecepcaoSoap" gives the service "NfeRecepcao".
    const std::string service(i.interfaceName.substr(0, i.interfaceName.size() - 4));
    EXPECT_EQ(i.interfaceName.substr(service.size()), "Soap");
    EXPECT_EQ(i.nameSpace, std::string(kNFeNamespace) + "/wsdl/" + service);
    EXPECT_EQ(i.soapAction, std::string(i.nameSpace) + "/" + std::string(i.method));
    EXPECT_EQ(i.encoding, "utf-8");
  }
  // A set keeps equal names once, so a repeated unit would lower the count.
  EXPECT_EQ(units.size(), 6u);
  EXPECT_EQ(kSoapInterfaces[0].soapAction,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NfeRecepcao/nfeRecepcaoLote");
  EXPECT_EQ(kSoapInterfaces[5].method, "nfeCancelamentoNF");
}

}  // namespace
}  // namespace velnor
