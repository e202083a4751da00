// Notes written as INI and read into a fresh note give the same XML and the same INI.

#include <gtest/gtest.h>

#include <string>

#include "exchange/nfe_ini.h"
#include "nfe/writer/nfe_w.h"
#include "tests/exchange/rich_note.h"
#include "tests/nfe/reader/reader_test_support.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

std::string XmlOf(TNFe& nfe) {
  TNFeW writer(nfe);
  writer.GerarXml();
  return writer.Gerador.ArquivoFormatoXML;
}

struct Trip {
  std::string xml, ini, xmlAgain, iniAgain;
};

// The note's XML and INI, then the same of a fresh note read from that INI. The
// signature and the protocol are no part of the format: the copy takes them over.
Trip RoundTrip(TNFe& original, const char* versaoDF = "4.00") {
  Trip trip;
  trip.xml = XmlOf(original);
  trip.ini = exchange::WriteNFeIni(original, moNFe);
  TNFe copy;
  exchange::ReadNFeIni(copy, trip.ini, versaoDF, 1, taHomologacao);
  copy.signature.Assign(original.signature);
  copy.procNFe.Assign(original.procNFe);
  copy.infNFeSupl.Assign(original.infNFeSupl);
  trip.xmlAgain = XmlOf(copy);
  trip.iniAgain = exchange::WriteNFeIni(copy, moNFe);
  return trip;
}

// Where two texts part, with some context, in place of both whole texts.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t from = at < 120 ? 0 : at - 120;
  return "at " + std::to_string(at) + ":\n" + a.substr(from, 200) + "\n---\n" + b.substr(from, 200);
}

void ExpectSameAndValid(const Trip& trip, const char* schema) {
  EXPECT_EQ(FirstDifference(trip.xml, trip.xmlAgain), "");
  EXPECT_EQ(FirstDifference(trip.ini, trip.iniAgain), "");
  EXPECT_EQ(test::SchemaErrors(trip.xml, test::SchemasDir() / schema), std::vector<std::string>{});
}

TEST(NFeIniRoundTrip, RichNoteKeepsEveryGroup) {
  TNFe nfe;
  test::FillRichNote(nfe);
  const Trip trip = RoundTrip(nfe);
  ExpectSameAndValid(trip, "PL_009_V4/nfe_v4.00.xsd");
  EXPECT_EQ(trip.ini.find("\r\n\r\n"), std::string::npos);
  EXPECT_TRUE(trip.ini.ends_with("\r\n"));
  EXPECT_FALSE(trip.ini.ends_with("\r\n\r\n"));
  for (const char* group : {"<refNFeSig>", "<avulsa>", "<retirada>", "<autXML>", "<adi>", "<exportInd>",
                            "<veicProd>", "<med>", "<arma>", "<origComb>", "<ICMS20>", "<PISST>",
                            "<ISSQN>", "<lacres>", "<dup>", "<card>", "<vTroco>", "<procRef>",
                            "<forDia", "<deduc>", "<infRespTec>", "<impostoDevol>", "<obsItem>"}) {
    EXPECT_NE(trip.xml.find(group), std::string::npos) << group;
  }
}

// The schema lets a count of volumes have 15 digits.
TEST(NFeIniRoundTrip, AVolumeCountOfFifteenDigitsStaysWhole) {
  TNFe nfe;
  test::FillRichNote(nfe);
  nfe.Transp.Vol[0]->qVol = 999999999999999;
  const Trip trip = RoundTrip(nfe);
  ExpectSameAndValid(trip, "PL_009_V4/nfe_v4.00.xsd");
  EXPECT_NE(trip.ini.find("qVol=999999999999999\r\n"), std::string::npos);
  EXPECT_NE(trip.xmlAgain.find("<qVol>999999999999999</qVol>"), std::string::npos);
}

TEST(NFeIniRoundTrip, SimplifiedRegimeNote) {
  TNFe nfe;
  test::FillSimplifiedNote(nfe);
  ExpectSameAndValid(RoundTrip(nfe), "PL_009_V4/nfe_v4.00.xsd");
}

TEST(NFeIniRoundTrip, Note310WithMedicines) {
  TNFe nfe;
  test::FillNote310WithMedicines(nfe);
  const Trip trip = RoundTrip(nfe, "3.10");
  ExpectSameAndValid(trip, "PL_008i2/nfe_v3.10.xsd");
  EXPECT_NE(trip.ini.find("[Medicamento001001]\r\nnLote=L1\r\n"), std::string::npos);
}

TEST(NFeIniRoundTrip, SampleReadByTheXmlReader) {
  const auto nfe = test::ReadNote(test::Sample("nfe_layout4_com_prot.xml"));
  ExpectSameAndValid(RoundTrip(*nfe), "PL_009_V4/procNFe_v4.00.xsd");
}

}  // namespace
}  // namespace velnor
