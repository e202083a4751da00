/*
 * Checks the basic formats for amounts, times, documents and addresses. Most cases compare
 * functions that look alike but treat a minus sign, a number of "0" or an empty part differently.
 * The party addresses come from a shared full sample and a bare one, which show the separators
 * with and without data between them.
 */
#include "nfe/danfe_texts/formats.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe_parties.h"
#include "tests/nfe/danfe_texts/sample_addresses.h"

namespace velnor {
namespace {

TEST(DanfeFormats, NumbersAndFormats) {
  EXPECT_EQ(danfe::Money(1234.5), "1.234,50");
  EXPECT_EQ(danfe::Money(Currency::FromDouble(0.1)), "0,10");
  EXPECT_EQ(danfe::Decimals(1234.5, 3), "1.234,500");
  // Compares two calls rather than a literal: with no decimals, 2.25 must print just like 2.
  EXPECT_EQ(danfe::Decimals(2.25, 0), danfe::Decimals(2, 0));
  EXPECT_EQ(danfe::Weight(Currency::FromDouble(12.5)), "12,500");
  // The time is the fraction of the day, so midnight cannot be told from no time and prints as
  // nothing.
  EXPECT_EQ(danfe::TimeText(45000), "") << "a whole day has no time";
  EXPECT_EQ(danfe::FormatOne("Recebemos de %s os produtos", "ACME"), "Recebemos de ACME os produtos");
  // A pattern without the marker comes back unchanged and the argument is dropped.
  EXPECT_EQ(danfe::FormatOne("sem marcador", "ACME"), "sem marcador");
}

TEST(DanfeFormats, Amounts) {
  EXPECT_EQ(danfe::SignedReais(Currency::FromDouble(1234.5)), "R$ 1.234,50");
  // Here the minus stands between the currency sign and the digits; Reais puts it in front of
  // both.
  EXPECT_EQ(danfe::SignedReais(Currency::FromDouble(-1.5)), "R$ -1,50");
  EXPECT_EQ(danfe::Reais(Currency::FromDouble(1234.5)), "R$ 1.234,50");
  EXPECT_EQ(danfe::Reais(Currency::FromDouble(-1.5)), "-R$ 1,50") << "one section signs the whole";
}

TEST(DanfeFormats, RecipientDocument) {
  TDest dest;
  // The length chooses the punctuation: eleven digits are set as a CPF, fourteen as a CNPJ.
  EXPECT_EQ(danfe::RecipientDocument(dest), "");
  dest.CNPJCPF = "12345678909";
  EXPECT_EQ(danfe::RecipientDocument(dest), "123.456.789-09");
  dest.CNPJCPF = "11222333000181";
  EXPECT_EQ(danfe::RecipientDocument(dest), "11.222.333/0001-81");
  dest.idEstrangeiro = "P123";
  EXPECT_EQ(danfe::RecipientDocument(dest), "P123") << "the foreign id first";
}

TEST(DanfeFormats, AddressesAndEnvironment) {
  EXPECT_EQ(danfe::StreetAndNumber("Rua A", "10"), "Rua A, 10");
  // A number of "0" is left out here, but AddressLine below prints it.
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

TEST(DanfeFormats, PartyAddresses) {
  const auto full = test::FullAddress<TAddressFields>();
  const auto bare = test::BareAddress<TAddressFields>();
  // The table points at the two local addresses, so they must outlive it. The complement's
  // separator is the caller's and disappears with an empty complement, while the form with the
  // city keeps its comma and slash: "Rua B, / ".
  const struct {
    const TAddressFields* address;
    const char* recipient;
    const char* place;
    const char* withCity;
  } cases[] = {
      {&full, "Rua A, 10 Sala 2", "Rua A, 10 - Sala 2", "Rua A, 10, Sala 2, Centro, Recife/ PE"},
      {&bare, "Rua B", "Rua B", "Rua B, / "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(danfe::StreetNumberAndComplement(*c.address, " "), c.recipient);
    EXPECT_EQ(danfe::StreetNumberAndComplement(*c.address, " - "), c.place);
    EXPECT_EQ(danfe::AddressWithCity(*c.address), c.withCity);
  }
  // The caller supplies the document's label, but the punctuation follows the digits. An empty IE
  // still leaves its label and a blank.
  EXPECT_EQ(danfe::PartyBlock("ACME", full, "CNPJ: ", "11222333000181", "123"),
            "ACME\nRua A, 10, Sala 2, Centro, Recife/ PE\nCNPJ: 11.222.333/0001-81 IE: 123");
  EXPECT_EQ(danfe::PartyBlock("Ana", bare, "CPF/CNPJ: ", "12345678909", ""),
            "Ana\nRua B, / \nCPF/CNPJ: 123.456.789-09 IE: ");
}

}  // namespace
}  // namespace velnor
