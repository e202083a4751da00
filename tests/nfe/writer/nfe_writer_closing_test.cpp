/*
 * Checks the groups that close a note: observations, referenced processes, export, purchase, sugar
 * cane and the technical contact. Most checks render the note with WriteXml, cut out one group
 * with Inner and compare its content as exact text. The technical contact test instead keeps one
 * TNFeW and runs it three times with different settings, comparing the hash with one computed here
 * by Sha1Base64.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <string>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/writer_test_helpers.h"

namespace velnor {
namespace {

using test::Contains;
using test::Inner;
using test::WriteXml;

// The two kinds treat outer blanks differently: obsCont keeps them in the attribute, while
// obsFisco trims them.
TEST(NFeWriterClosing, ObservationFieldNames) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  auto* cont = nfe.InfAdic.obsCont.New();
  cont->xCampo = " Pedido \"A&B\" ";
  cont->xTexto = "123";
  auto* fisco = nfe.InfAdic.obsFisco.New();
  fisco->xCampo = " Processo ";
  fisco->xTexto = "456";
  const std::string adic = Inner(WriteXml(nfe), "infAdic");
  EXPECT_EQ(adic,
            "<obsCont xCampo=\" Pedido &quot;A&amp;B&quot; \"><xTexto>123</xTexto></obsCont>"
            "<obsFisco xCampo=\"Processo\"><xTexto>456</xTexto></obsFisco>");
}

TEST(NFeWriterClosing, ProcessExportPurchaseAndCane) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {55, 3.10, taProducao, true});
  auto* judicial = nfe.InfAdic.procRef.New();
  judicial->nProc = "P1";
  judicial->indProc = ipJusticaFederal;
  // Set here although the 3.10 output expected below has no element for it.
  judicial->tpAto = taTermoAcordo;
  nfe.exporta.UFSaidaPais = "SP";
  nfe.exporta.xLocExporta = "SANTOS";
  nfe.exporta.UFembarq = "RJ";
  nfe.compra.xPed = "PED-9";
  // The harvest alone brings out the cane group, with its unset totals written as zeros.
  nfe.cana.safra = "2023/2024";
  std::string xml = WriteXml(nfe);
  EXPECT_EQ(Inner(xml, "procRef"), "<nProc>P1</nProc><indProc>1</indProc>");
  EXPECT_EQ(Inner(xml, "exporta"), "<UFSaidaPais>SP</UFSaidaPais><xLocExporta>SANTOS</xLocExporta>");
  EXPECT_EQ(Inner(xml, "compra"), "<xPed>PED-9</xPed>");
  EXPECT_EQ(Inner(xml, "cana"),
            "<safra>2023/2024</safra><qTotMes>0.0000000000</qTotMes>"
            "<qTotAnt>0.0000000000</qTotAnt><qTotGer>0.0000000000</qTotGer>"
            "<vFor>0.00</vFor><vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor>");

  // The same note under 2.00 writes the boarding state as UFEmbarq and drops the exit state and
  // place.
  nfe.infNFe.SetVersao(2.00);
  nfe.exporta.xLocEmbarq = "ITAGUAI";
  EXPECT_EQ(Inner(WriteXml(nfe), "exporta"), "<UFEmbarq>RJ</UFEmbarq><xLocEmbarq>ITAGUAI</xLocEmbarq>");
}

std::string Sha1Base64(const std::string& text) {
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // Base64 turns each 3 bytes into 4 characters, rounding up: 20 bytes need 4 × 7 = 28, plus one
  // for the terminating zero that EVP_EncodeBlock adds but does not count.
  unsigned char out[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(out), n);
}

TEST(NFeWriterClosing, TechnicianCodeIsOnlyWrittenAsItsHash) {
  const std::string kCsrt = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.infRespTec.CNPJ = "11222333000181";
  nfe.infRespTec.xContato = "Fulano de Tal";
  nfe.infRespTec.email = "fulano@example.com";
  nfe.infRespTec.fone = "1133334444";
  TNFeW writer(nfe);
  // The code alone is not enough: without an IdCSRT no identifier is written.
  writer.CSRT = kCsrt;
  writer.GerarXml();
  EXPECT_FALSE(Contains(writer.Gerador.ArquivoFormatoXML, "<idCSRT>"));

  writer.IdCSRT = 1;
  EXPECT_TRUE(writer.GerarXml());
  const std::string& xml = writer.Gerador.ArquivoFormatoXML;
  // The test does not set the ID itself, so it is read after GerarXml. Dropping its three-letter
  // prefix leaves the access key, which follows the code in the hashed text.
  const std::string key = nfe.infNFe.ID.substr(3);
  EXPECT_EQ(Inner(xml, "infRespTec"),
            "<CNPJ>11222333000181</CNPJ><xContato>Fulano de Tal</xContato>"
            "<email>fulano@example.com</email><fone>1133334444</fone><idCSRT>01</idCSRT>"
            "<hashCSRT>" + Sha1Base64(kCsrt + key) + "</hashCSRT>");
  EXPECT_FALSE(Contains(xml, kCsrt));

  // IdCSRT is still 1, so this run shows that an empty code alone suppresses the hash.
  writer.CSRT.clear();
  writer.GerarXml();
  EXPECT_FALSE(Contains(writer.Gerador.ArquivoFormatoXML, "<hashCSRT>"));
}

}  // namespace
}  // namespace velnor
