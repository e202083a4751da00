/*
 * Checks the people and places of a note: issuer, recipient, pick-up and delivery addresses, and
 * the parties allowed to download it. The tests fill a note, write it and look inside the element
 * of the party concerned, since names such as xNome and cMun recur across groups. Some checks also
 * read the model or write the note twice, to tell a value changed only in the XML from one changed
 * in the TNFe itself.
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

void FillPlace(TPlaceFields& place) {
  place.CNPJCPF = "52998224725";
  place.xLgr = "RUA DO DEPOSITO";
  place.nro = "5";
  place.xBairro = "BRAS";
  place.cMun = 3550308;
  place.xMun = "SAO PAULO";
  place.UF = "SP";
  place.cPais = 1058;
}

// A missing country becomes 1058. "ISENTO" is kept as text, while a punctuated registration is
// reduced to its digits. The ten-digit document is taken as a CPF and padded to eleven: 1234567890
// becomes 01234567890.
TEST(NFeWriterParties, IssuerDocumentsAndCountry) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.Emit.EnderEmit.cPais = 0;
  nfe.Emit.IE = "ISENTO";
  std::string emit = Inner(WriteXml(nfe), "emit");
  EXPECT_TRUE(Contains(emit, "<cPais>1058</cPais>"));
  EXPECT_TRUE(Contains(emit, "<IE>ISENTO</IE>"));
  EXPECT_TRUE(Contains(emit, "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"));

  nfe.Emit.IE = "123.456.789";
  nfe.Emit.CNPJCPF = "1234567890";
  emit = Inner(WriteXml(nfe), "emit");
  EXPECT_TRUE(Contains(emit, "<IE>123456789</IE>"));
  EXPECT_TRUE(emit.starts_with("<CPF>01234567890</CPF>"));
}

TEST(NFeWriterParties, HomologationRecipientName) {
  for (int modelo : {55, 65}) {
    TNFe nfe;
    test::FillMinimalNote(nfe, {modelo, 4.00, taHomologacao, true});
    EXPECT_EQ(Inner(Inner(WriteXml(nfe), "dest"), "xNome"),
              "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
    // The same note is written again in production. Its real name comes back, so the homologation
    // text never replaced the one in the model.
    nfe.Ide.tpAmb = taProducao;
    EXPECT_EQ(Inner(Inner(WriteXml(nfe), "dest"), "xNome"), "CLIENTE DA SILVA");
  }
}

// The exact comparison also proves that no address is written for this consumer.
TEST(NFeWriterParties, ConsumerWithOnlyACpf) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {65, 4.00, taProducao, true});
  EXPECT_EQ(Inner(WriteXml(nfe), "dest"),
            "<CPF>52998224725</CPF><xNome>CLIENTE DA SILVA</xNome><indIEDest>9</indIEDest>");
}

TEST(NFeWriterParties, ForeignRecipient) {
  // A foreign id is enough to move the address abroad: the result is the same with no country (0)
  // as with 1600.
  for (int pais : {0, 1600}) {
    TNFe nfe;
    test::FillMinimalNote(nfe, {55, 4.00, taProducao, true});
    nfe.Dest.EnderDest.cPais = pais;
    nfe.Dest.idEstrangeiro = "P12345";
    const std::string dest = Inner(WriteXml(nfe), "dest");
    EXPECT_TRUE(dest.starts_with("<idEstrangeiro>P12345</idEstrangeiro>")) << pais;
    EXPECT_TRUE(Contains(dest, "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>")) << pais;
  }
}

TEST(NFeWriterParties, RecipientRegistration) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {55, 4.00, taProducao, true});
  nfe.Dest.indIEDest = inIsento;
  nfe.Dest.IE = "ISENTO";
  EXPECT_FALSE(Contains(Inner(WriteXml(nfe), "dest"), "<IE>"));

  nfe.Dest.indIEDest = inNaoContribuinte;
  nfe.Dest.IE.clear();
  // The search text has no closing bracket so that it matches both a filled IE and an empty one.
  EXPECT_FALSE(Contains(Inner(WriteXml(nfe), "dest"), "<IE"));
  nfe.Dest.IE = "110.042.490.114";
  EXPECT_TRUE(Contains(Inner(WriteXml(nfe), "dest"), "<IE>110042490114</IE>"));

  // Below 3.10 the indicator is reset in the model and an empty IE is written.
  nfe.infNFe.SetVersao(2.00);
  nfe.Dest.indIEDest = inIsento;
  nfe.Dest.IE.clear();
  const std::string dest = Inner(WriteXml(nfe), "dest");
  EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
  EXPECT_FALSE(Contains(dest, "<indIEDest>"));
  EXPECT_TRUE(Contains(dest, "<IE/>"));
}

// A pick-up country of 1600 leaves the pick-up city alone; the same value on the issuer turns it
// into EXTERIOR. The delivery keeps its city in both runs, and the issuer's own country is still
// written as 1058.
TEST(NFeWriterParties, PickUpIsNormalisedWithTheIssuersCountryDeliveryNever) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  FillPlace(nfe.Retirada);
  FillPlace(nfe.Entrega);
  nfe.Retirada.cPais = 1600;
  std::string xml = WriteXml(nfe);
  EXPECT_TRUE(Contains(Inner(xml, "retirada"), "<cMun>3550308</cMun><xMun>SAO PAULO</xMun>"));
  EXPECT_TRUE(Contains(Inner(xml, "retirada"), "<cPais>1600</cPais>"));

  nfe.Emit.EnderEmit.cPais = 1600;
  xml = WriteXml(nfe);
  EXPECT_TRUE(Contains(Inner(xml, "retirada"), "<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>"));
  EXPECT_TRUE(Contains(Inner(xml, "entrega"), "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"));
  EXPECT_TRUE(Contains(Inner(xml, "emit"), "<cPais>1058</cPais>"));
}

TEST(NFeWriterParties, EveryDownloaderIsWritten) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  for (int i = 0; i < 11; ++i) nfe.autXML.New()->CNPJCPF = "11222333000181";
  TNFeW writer(nfe);
  // Eleven entries raise one alert, which makes GerarXml return false, but none is cut from the
  // XML.
  EXPECT_FALSE(writer.GerarXml());
  const std::string& xml = writer.Gerador.ArquivoFormatoXML;
  int count = 0;
  // Moving on by one character after a match keeps find from returning the same entry again.
  for (std::size_t at = 0; (at = xml.find("<autXML><CNPJ>11222333000181</CNPJ></autXML>", at)) !=
                           std::string::npos;
       ++at)
    ++count;
  EXPECT_EQ(count, 11);
  EXPECT_EQ(writer.Gerador.ListaDeAlertas.size(), 1u);
}

}  // namespace
}  // namespace velnor
