// The writer's own alert lines, exactly, on a note that has none otherwise.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"

namespace velnor {
namespace {

// Ends in a blank so that each use can append its limit and a full stop, as in "999.".
const std::string kMaximo = "Número de ocorrências maior que o máximo permitido - Máximo ";

// A change applied to the base note and the complete list of alerts it must cause. An empty list
// means that the note is accepted, and GerarXml is then expected to return true.
struct AlertCase {
  const char* name;
  double versao;
  std::function<void(TNFe&)> change;
  std::vector<std::string> alerts;
};

// Adds a referenced paper note whose values raise no alert, and returns it so that a row can spoil
// a single field. The braces fill RefNF by position, so their order must follow the struct's
// declaration.
TNFrefCollectionItem& PaperNote(TNFe& nfe) {
  TNFrefCollectionItem& ref = *nfe.Ide.NFref.New();
  ref.RefNF = {35, "2403", "11222333000181", 1, 1, 10};
  return ref;
}

TProd& Prod(TNFe& nfe) { return nfe.Det.GetItem(0)->Prod; }

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Row names become part of the test names.
const std::vector<AlertCase>& Cases() {
  static const std::vector<AlertCase> cases = {
      {"NFrefLimit", 4.00,
       [](TNFe& n) {
         // One more than the limit of 999. The entries are blank, yet only the limit line is
         // expected.
         for (int i = 0; i < 1000; ++i) n.Ide.NFref.New();
       },
       {"TAG:<ide> ID:B12a/NFref(Quantidade de Documento Fiscal) - " + kMaximo + "999."}},
      {"AutXMLLimitHasNoDescription", 4.00,
       [](TNFe& n) {
         // The eleventh entry breaks the limit of 10. The expected line has empty brackets after
         // autXML, because this alert carries no description.
         for (int i = 0; i < 11; ++i) n.autXML.New()->CNPJCPF = "11222333000181";
       },
       {"TAG: ID:G50/autXML() - " + kMaximo + "10."}},
      {"ObsContLimit", 4.00,
       [](TNFe& n) {
         // Name and text are both filled so that the limit is the only complaint; leaving out the
         // text would add one alert per entry.
         for (int i = 0; i < 11; ++i) {
           auto* obs = n.InfAdic.obsCont.New();
           obs->xCampo = "campo";
           obs->xTexto = "texto";
         }
       },
       {"TAG:<infAdic> ID:Z04/obsCont(Observações de interesse do contribuite) - " + kMaximo +
        "10."}},
      {"ForDiaLimit", 4.00,
       [](TNFe& n) {
         n.cana.safra = "2023/2024";
         n.cana.ref = "03/2024";
         // Days 1 to 32 go one past the limit of 31. Day 32 draws no alert of its own, just the
         // one for the count.
         for (int i = 1; i <= 32; ++i) {
           auto* dia = n.cana.fordia.New();
           dia->dia = i;
           dia->qtde = Currency::FromInteger(1);
         }
       },
       {"TAG:<cana> ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - " + kMaximo + "31."}},
      {"SecondMedicineFrom400", 4.00,
       [](TNFe& n) {
         // Two entries against a limit of 1. The code ISENTO passes the ANVISA check, which the
         // six-digit code in the next row does not.
         for (int i = 0; i < 2; ++i) n.Det.GetItem(0)->Prod.med.New()->cProdANVISA = "ISENTO";
       },
       {"TAG:<det nItem=\"1\"><prod> ID:K01/med(Numero do item) - " + kMaximo + "1."}},
      {"AnvisaCodeOfSixCharacters", 4.00,
       [](TNFe& n) { Prod(n).med.New()->cProdANVISA = "123456"; },
       {"TAG:<det nItem=\"1\"><prod><med> ID:K01a/cProdANVISA(Código de Produto da ANVISA) - "
        "Valor inválido.."}},
      {"PeriodOfPaperNote", 4.00, [](TNFe& n) { PaperNote(n).RefNF.AAMM = "2413"; },
       {"TAG:<ide><NFref><refNF> ID:B16/AAMM(Ano e Mês) - Periodo inválido."}},
      {"PaperModel2Before400", 3.10, [](TNFe& n) { PaperNote(n).RefNF.modelo = 2; },
       {"TAG:<ide><NFref><refNF> ID:B18/mod(Modelo) - Modelo de documento inválido."}},
      {"PaperModel2From400", 4.00, [](TNFe& n) { PaperNote(n).RefNF.modelo = 2; }, {}},
      {"InvalidReferencedKey", 4.00,
       [](TNFe& n) { n.Ide.NFref.New()->refNFe = std::string(44, '1'); },
       {"TAG:<ide><NFref> ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - "
        "Conteúdo inválido."}},
      {"SignedKeyIsNotChecked", 4.00,
       [](TNFe& n) { n.Ide.NFref.New()->refNFeSig = std::string(44, '1'); }, {}},
      {"InvalidMunicipalityOfIssue", 4.00, [](TNFe& n) { n.Ide.cMunFG = 1234567; },
       {"TAG:<ide> ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido."}},
      {"UFCodeZero", 4.00, [](TNFe& n) { n.Ide.cUF = 0; },
       {"TAG:<ide> ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."}},
      {"NCMOfFourDigits", 4.00, [](TNFe& n) { Prod(n).NCM = "9608"; },
       {"TAG:<det nItem=\"1\"><prod> ID:I05/NCM(Código NCM) - Conteúdo inválido."}},
      {"NCMOfTwoDigits", 4.00, [](TNFe& n) { Prod(n).NCM = "00"; }, {}},
      {"InvalidGtinGivesTheValidatorsMessage", 4.00,
       [](TNFe& n) { Prod(n).cEAN = "7891234567890"; },
       {"TAG:<det nItem=\"1\"><prod> ID:I03/cEAN(Código de Barra do Item) - "
        "Código GTIN inválido.."}},
      {"PickUpCpfOfTenDigits", 4.00,
       [](TNFe& n) {
         // The rest of the pick-up address is filled in, so the two expected lines both come from
         // the ten-digit document: one for the CPF field and one for the CNPJ/CPF choice. The
         // issuer row further down uses the same ten digits and expects no alert.
         TRetirada& r = n.Retirada;
         r.CNPJCPF = "1234567890";
         r.xLgr = "RUA A";
         r.nro = "1";
         r.xBairro = "CENTRO";
         r.cMun = 3550308;
         r.xMun = "SAO PAULO";
         r.UF = "SP";
       },
       {"TAG:<retirada> ID:F02a/CPF(CPF) - Conteúdo inválido.",
        "TAG:<retirada> ID:F02-F02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido."}},
      {"DownloaderCnpjOfThirteenDigitsIsFilled", 4.00,
       [](TNFe& n) { n.autXML.New()->CNPJCPF = "1222333000128"; }, {}},
      {"IssuerCpfOfTenDigitsIsFilled", 4.00, [](TNFe& n) { n.Emit.CNPJCPF = "1234567890"; },
       {}},
      {"ObsContFieldNameTooLong", 4.00,
       [](TNFe& n) {
         auto* obs = n.InfAdic.obsCont.New();
         // A name of 21 characters is already too long.
         obs->xCampo = std::string(21, 'x');
         obs->xTexto = "texto";
       },
       {"TAG:<infAdic> ID:ZO5/xCampo(Identificação do Campo) - "
        "Tamanho maior que o máximo permitido."}},
      {"ObsFiscoFieldNameEmpty", 4.00,
       [](TNFe& n) { n.InfAdic.obsFisco.New()->xTexto = "texto"; },
       {"TAG:<infAdic> ID:ZO8/xCampo(Identificação do Campo) - Nenhum valor informado."}},
  };
  return cases;
}

// GoogleTest finds this through the namespace of AlertCase, so the two must stay together. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class NFeWriterAlerts : public testing::TestWithParam<AlertCase> {};

TEST_P(NFeWriterAlerts, AddsExactlyTheseLines) {
  const AlertCase& c = GetParam();
  TNFe nfe;
  // Positional values for model, version, environment and recipient; the signature flag keeps its
  // default of true.
  test::FillMinimalNote(nfe, {55, c.versao, taHomologacao, true});
  c.change(nfe);
  TNFeW writer(nfe);
  // The return value and the alert list must agree: true exactly when the row expects no alerts.
  EXPECT_EQ(writer.GerarXml(), c.alerts.empty());
  // Compares the full list, so an extra line, a missing one or a different order fails.
  EXPECT_EQ(writer.Gerador.ListaDeAlertas, c.alerts);
}

// Rows are named instead of numbered. GoogleTest needs these names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NFeWriterAlerts, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<AlertCase>& info) {
                           return std::string(info.param.name);
                         });

// Limits that raise before their entries put the line ahead of the entries' own alerts.
TEST(NFeWriterAlertOrder, ObsContLimitComesBeforeItsEntries) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  // Each entry has a name but no text, so each one raises an alert: 1 for the limit plus 11 for
  // the entries gives 12.
  for (int i = 0; i < 11; ++i) nfe.InfAdic.obsCont.New()->xCampo = "campo";
  TNFeW writer(nfe);
  writer.GerarXml();
  const auto& alerts = writer.Gerador.ListaDeAlertas;
  // Stops the test here on a mismatch, since front and back need a list that is not empty.
  ASSERT_EQ(alerts.size(), 12u);
  EXPECT_NE(alerts.front().find("Máximo 10"), std::string::npos);
  EXPECT_NE(alerts.back().find("xTexto"), std::string::npos);
  // Every entry is written all the same.
  std::size_t count = 0;
  // Stepping one past each match makes find move on to the next. The blank after the tag name
  // matches opening tags that carry an attribute.
  for (std::size_t at = 0; (at = writer.Gerador.ArquivoFormatoXML.find("<obsCont ", at)) !=
                           std::string::npos;
       ++at)
    ++count;
  EXPECT_EQ(count, 11u);
}

TEST(NFeWriterAlertOrder, ItemLimitComesAfterTheItems) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  // The base note already has item 1, so adding 2 to 991 makes 991 items, one over the limit of
  // 990.
  for (int i = 2; i <= 991; ++i) {
    TDetCollectionItem& det = *nfe.Det.New();
    det.Assign(*nfe.Det.GetItem(0));
    // Set after Assign, so the number of the copied item cannot remain.
    det.Prod.nItem = i;
  }
  // Index 990 is item 991. Its four-digit NCM raises an alert, which must come first because the
  // limit is reported after the items.
  nfe.Det.GetItem(990)->Prod.NCM = "1234";
  TNFeW writer(nfe);
  writer.GerarXml();
  const auto& alerts = writer.Gerador.ListaDeAlertas;
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_NE(alerts[0].find("ID:I05/NCM"), std::string::npos);
  EXPECT_EQ(alerts[1], "TAG: ID:H02/nItem(Numero do item) - " + kMaximo + "990.");
  // The item beyond the limit is still written; the limit only adds an alert.
  EXPECT_NE(writer.Gerador.ArquivoFormatoXML.find("<det nItem=\"991\">"), std::string::npos);
}

}  // namespace
}  // namespace velnor
