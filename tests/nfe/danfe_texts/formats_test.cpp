#include "nfe/danfe_texts/formats.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe_parties.h"

namespace velnor {
namespace {

TEST(DanfeFormats, NumbersAndFormats) {
  EXPECT_EQ(danfe::Money(1234.5), "1.234,50");
  EXPECT_EQ(danfe::Money(Currency::FromDouble(0.1)), "0,10");
  EXPECT_EQ(danfe::Decimals(1234.5, 3), "1.234,500");
  EXPECT_EQ(danfe::Decimals(2.25, 0), danfe::Decimals(2, 0));
  EXPECT_EQ(danfe::Weight(Currency::FromDouble(12.5)), "12,500");
  EXPECT_EQ(danfe::TimeText(45000), "") << "a whole day has no time";
  EXPECT_EQ(danfe::FormatOne("Recebemos de %s os produtos", "ACME"), "Recebemos de ACME os produtos");
  EXPECT_EQ(danfe::FormatOne("sem marcador", "ACME"), "sem marcador");
}

TEST(DanfeFormats, AddressesAndEnvironment) {
  EXPECT_EQ(danfe::StreetAndNumber("Rua A", "10"), "Rua A, 10");
  EXPECT_EQ(danfe::StreetAndNumber("Rua A", "0"), "Rua A");
  TAddressFields address;
  address.xLgr = "Rua A";
  address.nro = "0";
  EXPECT_EQ(danfe::AddressLine(address), "Rua A, 0");
  address.xCpl = "Sala 2";
  EXPECT_EQ(danfe::AddressLine(address), "Rua A, 0 Sala 2");
  EXPECT_EQ(danfe::EnvironmentText(taProducao), "PRODUÇÃO");
  EXPECT_EQ(danfe::EnvironmentText(taHomologacao), "HOMOLOGAÇÃO - SEM VALOR FISCAL");
}

}  // namespace
}  // namespace velnor
