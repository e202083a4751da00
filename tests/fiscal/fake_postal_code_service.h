#pragma once

// Answers of the ViaCep postal-code service, as its XML form gives them.

#include <string>
#include <vector>

namespace velnor::test {

struct FakeViaCepAddress {
  std::string cep;
  std::string logradouro;
  std::string complemento;
  std::string bairro;
  std::string localidade;
  std::string uf;
  std::string ibge;
};

// The answer to a postal code: one address under <xmlcep>.
std::string ViaCepAddressXml(const FakeViaCepAddress& address);
// The answer to a street: the addresses inside <enderecos>, one element each.
std::string ViaCepStreetXml(const std::vector<FakeViaCepAddress>& addresses);
// The answer to a postal code that does not exist.
std::string ViaCepErrorXml();

inline constexpr const char* kViaCepContentType = "application/xml; charset=utf-8";

}  // namespace velnor::test
