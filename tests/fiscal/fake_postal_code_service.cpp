/*
 * Renders the postal-code service's XML answers from plain address records. The single-address and
 * street forms share AddressElements and differ only in wrapping and indentation; the error form
 * carries no address at all.
 */
#include "tests/fiscal/fake_postal_code_service.h"

namespace velnor::test {
namespace {

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The elements of one address, each on its own line after `indent`.
std::string AddressElements(const FakeViaCepAddress& a, const std::string& indent) {
  std::string xml;
  // Values are written verbatim, so text containing markup characters must arrive already escaped.
  const auto element = [&](const char* name, const std::string& value) {
    xml += indent + "<" + name + ">" + value + "</" + name + ">\n";
  };
  element("cep", a.cep);
  element("logradouro", a.logradouro);
  element("complemento", a.complemento);
  // FakeViaCepAddress has no field for unidade, gia or ddd, so these three read the same for every
  // address, whatever its UF.
  element("unidade", "");
  element("bairro", a.bairro);
  element("localidade", a.localidade);
  element("uf", a.uf);
  element("ibge", a.ibge);
  element("gia", "");
  element("ddd", "11");
  return xml;
}

}  // namespace

std::string ViaCepAddressXml(const FakeViaCepAddress& address) {
  return std::string(kDeclaration) + "<xmlcep>\n" + AddressElements(address, "  ") + "</xmlcep>\n";
}

std::string ViaCepStreetXml(const std::vector<FakeViaCepAddress>& addresses) {
  std::string xml = std::string(kDeclaration) + "<xmlcep>\n  <enderecos>\n";
  // An empty list still yields the enderecos element, with nothing inside it.
  for (const FakeViaCepAddress& address : addresses)
    xml += "    <endereco>\n" + AddressElements(address, "      ") + "    </endereco>\n";
  return xml + "  </enderecos>\n</xmlcep>\n";
}

std::string ViaCepErrorXml() { return std::string(kDeclaration) + "<xmlcep>\n  <erro>true</erro>\n</xmlcep>\n"; }

}  // namespace velnor::test
