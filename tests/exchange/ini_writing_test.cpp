// Writing the exchange INI: the key check, conditional keys and sections, the
// change, numbering and list limits.

#include <gtest/gtest.h>

#include <string>

#include "exchange/nfe_ini.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"

namespace velnor {
namespace {

// The final 0 is the check digit. The first test swaps it for 1 and expects the same key to be
// refused.
constexpr const char* kValidId = "NFe35240311222333000181550010000010011123456780";

// WriteNFeIni raises on a note without a valid key, so tests that expect output need the ID set on
// top of the minimal note.
void FillNote(TNFe& nfe) {
  test::FillMinimalNote(nfe);
  nfe.infNFe.ID = kValidId;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ExchangeIniWriting, InvalidKeyNamesTheConfiguredModel) {
  TNFe nfe;
  test::FillMinimalNote(nfe);  // model 55, no ID
  try {
    // The note is model 55 but the argument is moNFCe, and the message must say NFCe: the wording
    // follows the argument, not the note.
    exchange::WriteNFeIni(nfe, moNFCe);
    FAIL() << "no exception";
  } catch (const EKespNFeException& e) {
    EXPECT_STREQ(e.what(), "NFCe Inconsistente para gerar INI. Chave Inválida.");
  }
  nfe.infNFe.ID = "NFe35240311222333000181550010000010011123456781";
  EXPECT_THROW(exchange::WriteNFeIni(nfe, moNFe), EKespNFeException);
}

TEST(ExchangeIniWriting, ConditionalKeysAndSections) {
  TNFe nfe;
  FillNote(nfe);
  nfe.Ide.dSaiEnt = EncodeDate(2024, 3, 16);
  nfe.Ide.dhCont = EncodeDate(2024, 3, 15) + EncodeTime(9, 5, 0);
  TProd& prod = nfe.Det[0]->Prod;
  prod.NVE.New()->NVE = "AA0001";
  // A blank entry ends the NVE list: AB0002 behind it is not written under any number.
  prod.NVE.New();
  prod.NVE.New()->NVE = "AB0002";
  // Here a blank entry is skipped and uses up no number, so the second entry, with only nRE
  // filled, becomes detExport001001. The blank NFref below behaves the same way.
  prod.detExport.New()->nDraw = "";
  prod.detExport.New()->nRE = "123";
  nfe.Det[0]->Imposto.PIS.CST = pis03;
  nfe.Det[0]->Imposto.COFINS.CST = cof07;
  nfe.Ide.NFref.New();
  nfe.Ide.NFref.New()->refCTe = "CTE";
  nfe.pag.New()->tPag = fpCheque;
  nfe.pag.vTroco = Currency::FromInteger(3);

  const std::string ini = exchange::WriteNFeIni(nfe, moNFe);
  EXPECT_TRUE(Has(ini, "dhSaiEnt=16/03/2024\r\n"));
  EXPECT_TRUE(Has(ini, "dhCont=15/03/2024 09:05:00\r\n"));
  EXPECT_TRUE(Has(ini, "[NVE001001]\r\nNVE=AA0001\r\n"));
  EXPECT_FALSE(Has(ini, "[NVE001002]"));
  EXPECT_FALSE(Has(ini, "AB0002"));
  EXPECT_TRUE(Has(ini, "[detExport001001]\r\nnDraw=\r\nnRe=123\r\n"));
  EXPECT_FALSE(Has(ini, "[detExport001002]"));
  // The expected text runs on into the next section header, so an extra key after vPIS would fail
  // the test.
  EXPECT_TRUE(Has(ini, "[PIS001]\r\nCST=03\r\nqBCProd=0\r\nvAliqProd=0\r\nvPIS=0,35\r\n[COFINS001]"));
  EXPECT_TRUE(Has(ini, "[COFINS001]\r\nCST=07\r\n[Total]"));
  EXPECT_TRUE(Has(ini, "[NFRef001]\r\nTipo=CTe\r\nrefCTe=CTE\r\n[Emitente]"));
  EXPECT_FALSE(Has(ini, "idEstrangeiro"));
  EXPECT_FALSE(Has(ini, "[Avulsa]"));
  EXPECT_FALSE(Has(ini, "[Retirada]"));
  EXPECT_FALSE(Has(ini, "[IPI001]"));
  EXPECT_FALSE(Has(ini, "[Exporta]"));
  EXPECT_TRUE(Has(ini, "[pag001]\r\ntPag=01\r\n"));
  EXPECT_TRUE(Has(ini, "cAut=\r\nvTroco=3\r\n[infIntermed]"));
  // Equal first and last positions prove that vTroco is written once, after the last payment and
  // not per payment.
  EXPECT_EQ(ini.find("vTroco"), ini.rfind("vTroco"));
  EXPECT_TRUE(ini.ends_with("xMotivo=\r\n"));

  nfe.pag.Clear();
  EXPECT_FALSE(Has(exchange::WriteNFeIni(nfe, moNFe), "vTroco"));
}

TEST(ExchangeIniWriting, SeparatorFromTheFormatSettings) {
  TNFe nfe;
  FillNote(nfe);
  const std::string ini = exchange::WriteNFeIni(nfe, moNFe, TFormatSettings::Invariant());
  EXPECT_TRUE(Has(ini, "vUnCom=10.5\r\n"));
  EXPECT_TRUE(Has(ini, "dhEmi=2024-03-15 10:30:00\r\n"));
  TNFe copy;
  // The reader must get the same settings as the writer, because both the decimal mark and the
  // date order depend on them.
  exchange::ReadNFeIni(copy, ini, "4.00", 1, taProducao, TFormatSettings::Invariant());
  EXPECT_DOUBLE_EQ(copy.Ide.dEmi, nfe.Ide.dEmi);
  EXPECT_DOUBLE_EQ(copy.Det[0]->Prod.vUnCom, 10.5);
}

TEST(ExchangeIniWriting, ListsBeyondTheirNumberingRaise) {
  TNFe nfe;
  FillNote(nfe);
  // One hundred entries are one too many for this list, and the message has to name it.
  for (int i = 0; i < 100; ++i) nfe.autXML.New()->CNPJCPF = "11222333000181";
  try {
    exchange::WriteNFeIni(nfe, moNFe);
    FAIL() << "no exception";
  } catch (const EKespNFeException& e) {
    EXPECT_TRUE(Has(e.what(), "autXML"));
  }
  // Without this the autXML list would still raise and hide the result for arma, where 999 entries
  // pass and one more fails.
  nfe.autXML.Clear();
  for (int i = 0; i < 999; ++i) nfe.Det[0]->Prod.arma.New()->nSerie = "A";
  EXPECT_NO_THROW(exchange::WriteNFeIni(nfe, moNFe));
  nfe.Det[0]->Prod.arma.New()->nSerie = "A";
  EXPECT_THROW(exchange::WriteNFeIni(nfe, moNFe), EKespNFeException);
}

}  // namespace
}  // namespace velnor
