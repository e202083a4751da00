#pragma once

// An address with every field and one with a street and the number "0" alone,
// for the tests of the address texts.

#include "nfe/model/nfe_parties.h"

namespace velnor::test {

template <class Address>
Address FullAddress() {
  Address address;
  address.xLgr = "Rua A";
  address.nro = "10";
  address.xCpl = "Sala 2";
  address.xBairro = "Centro";
  address.xMun = "Recife";
  address.UF = "PE";
  address.CEP = 1310100;
  address.fone = "8133334444";
  return address;
}

template <class Address>
Address BareAddress() {
  Address address;
  address.xLgr = "Rua B";
  address.nro = "0";
  return address;
}

}  // namespace velnor::test
