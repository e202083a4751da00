/*
 * Checks the ide group of the note: which date, payment and intermediary fields appear at which
 * layout version, the contingency pair and the list of referenced documents. The tests change a
 * filled TNFe, write it and search the inner text of ide. Several of them keep one note and switch
 * its version or model between runs, so a later check builds on the fields set before it. Expected
 * strings often span neighbouring elements, which fixes their order as well as their content.
 */
#include <gtest/gtest.h>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/writer_test_helpers.h"

namespace velnor {
namespace {

using test::Contains;
using test::Inner;
using test::WriteXml;

std::string Ide(TNFe& nfe) { return Inner(WriteXml(nfe), "ide"); }

// At 2.00 the departure is split into dSaiEnt and hSaiEnt, and NFref follows cMunFG. At 3.10 there
// is one dhSaiEnt, taken from the date alone: the 08:05 in hSaiEnt is not merged in and midnight
// is written. NFref then moves to the end of the group.
TEST(NFeWriterIde, DatesAndListPlaceByVersion) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {55, 2.00, taProducao, true});
  nfe.Ide.dSaiEnt = EncodeDate(2024, 3, 16);
  nfe.Ide.hSaiEnt = EncodeTime(8, 5, 0);
  nfe.Ide.NFref.New()->refNFeSig = std::string(44, '3');
  std::string ide = Ide(nfe);
  EXPECT_TRUE(Contains(ide, "<dEmi>2024-03-15</dEmi><dSaiEnt>2024-03-16</dSaiEnt>"
                            "<hSaiEnt>08:05:00</hSaiEnt><tpNF>1</tpNF>"));
  EXPECT_TRUE(Contains(ide, "<cMunFG>3550308</cMunFG><NFref><refNFeSig>"));
  EXPECT_TRUE(Contains(ide, "<indPag>0</indPag>"));

  nfe.infNFe.SetVersao(3.10);
  ide = Ide(nfe);
  EXPECT_TRUE(Contains(ide, "<dhEmi>2024-03-15T10:30:00-03:00</dhEmi>"
                            "<dhSaiEnt>2024-03-16T00:00:00-03:00</dhSaiEnt>"));
  EXPECT_FALSE(Contains(ide, "<hSaiEnt>"));
  EXPECT_TRUE(Contains(ide, "<verProc>Velnor 1.0</verProc><NFref>"));
  EXPECT_TRUE(ide.ends_with("</NFref>"));

  // A consumer note has no departure time, even with dSaiEnt still set.
  nfe.Ide.modelo = 65;
  EXPECT_FALSE(Contains(Ide(nfe), "<dhSaiEnt>"));
}

// indPag ends with 3.10 and indIntermed starts with 4.00. The value iiSemOperacao suppresses the
// element, while iiOperacaoSemIntermediador is written as 0.
TEST(NFeWriterIde, PaymentAndIntermediaryIndicatorsByVersion) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {55, 3.10, taProducao, true});
  nfe.Ide.indIntermed = iiOperacaoSemIntermediador;
  std::string ide = Ide(nfe);
  EXPECT_TRUE(Contains(ide, "<indPag>"));
  EXPECT_FALSE(Contains(ide, "<indIntermed>"));
  nfe.infNFe.SetVersao(4.00);
  ide = Ide(nfe);
  EXPECT_FALSE(Contains(ide, "<indPag>"));
  EXPECT_TRUE(Contains(ide, "<indPres>1</indPres><indIntermed>0</indIntermed><procEmi>"));
  nfe.Ide.indIntermed = iiSemOperacao;
  EXPECT_FALSE(Contains(Ide(nfe), "<indIntermed>"));
}

// Filling either field is enough to write both. The reason also loses its accents on the way out.
TEST(NFeWriterIde, ContingencyTimeAndReasonGoTogether) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.Ide.xJust = "Falha de comunicação com a autorizadora";
  TNFeW writer(nfe);
  writer.GerarXml();
  const std::string ide = Inner(writer.Gerador.ArquivoFormatoXML, "ide");
  EXPECT_TRUE(Contains(ide, "<dhCont>"));
  EXPECT_TRUE(Contains(ide, "<xJust>Falha de comunicacao com a autorizadora</xJust>"));

  nfe.Ide.xJust.clear();
  nfe.Ide.dhCont = EncodeDate(2024, 3, 15) + EncodeTime(9, 0, 0);
  const std::string only = Ide(nfe);
  EXPECT_TRUE(Contains(only, "<dhCont>2024-03-15T09:00:00-03:00</dhCont><xJust/>"));
}

// Four entries in turn: refNFe wins over refNFeSig when both are filled; an entry with no kind
// still gives an empty NFref; a RefNF ending in 0 and a RefNFP with just a state give an empty one
// too; and refNFP does not keep refCTe from being written after it.
TEST(NFeWriterIde, ReferencedDocuments) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  TNFrefCollectionItem& both = *nfe.Ide.NFref.New();
  both.refNFe = "35240311222333000181550010000010011123456780";
  both.refNFeSig = std::string(44, '9');
  nfe.Ide.NFref.New();  // no kind filled
  TNFrefCollectionItem& zero = *nfe.Ide.NFref.New();
  zero.RefNF = {35, "2403", "11222333000181", 1, 1, 0};
  zero.RefNFP.cUF = 35;
  TNFrefCollectionItem& several = *nfe.Ide.NFref.New();
  several.RefNFP = {35, "2403", "52998224725", "ISENTO", "04", 2, 77};
  several.refCTe = "35240311222333000181570010000000011123456789";
  several.RefECF = {ECFModRef2D, "1", "123"};
  const std::string ide = Ide(nfe);
  EXPECT_TRUE(Contains(ide, "<NFref><refNFe>35240311222333000181550010000010011123456780</refNFe>"
                            "</NFref><NFref></NFref><NFref></NFref><NFref><refNFP><cUF>35</cUF>"
                            "<AAMM>2403</AAMM><CPF>52998224725</CPF><IE>ISENTO</IE><mod>04</mod>"
                            "<serie>2</serie><nNF>77</nNF></refNFP><refCTe>"));
  // Numbers are padded with zeros: "1" becomes 001 and "123" becomes 000123.
  EXPECT_TRUE(Contains(ide, "<refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF>"));
}

}  // namespace
}  // namespace velnor
