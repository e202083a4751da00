/*
 * Checks the outer parts of a written note: the access key inside the infNFe Id, the version
 * attribute, the presence of the recipient group, the QR code block, the signature and the
 * protocol envelope. A test fills a TNFe from the fixture, changes the fields it is about, runs
 * TNFeW over it and compares fragments of the XML. The writer works on the caller's TNFe, so
 * generated values such as ID, cNF and cDV are read back from the model after the run. ParsedText
 * backs the raw string checks by reading escaped text through libxml2.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/nfe/writer/writer_test_helpers.h"

namespace velnor {
namespace {

using test::Contains;
using test::Inner;
using test::WriteXml;

// The ID is "NFe" plus 44 digits: 35 state, 2403 year and month, the 14-digit CNPJ, 55 model, 001
// series, 000001001 number, 1 emission type, 12345678 code and 0 check digit. The 9 put into cDV
// beforehand must give way to that computed 0.
TEST(NFeWriterFrame, KeyOverwritesCodeAndCheckDigit) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.Ide.cDV = 9;
  TNFeW writer(nfe);
  EXPECT_TRUE(writer.GerarXml());
  ASSERT_EQ(nfe.infNFe.ID.size(), 47u);
  EXPECT_EQ(nfe.infNFe.ID, "NFe35240311222333000181550010000010011123456780");
  EXPECT_EQ(nfe.Ide.cNF, 12345678);
  EXPECT_EQ(nfe.Ide.cDV, 0);
  EXPECT_EQ(writer.ObterNomeArquivo(), "35240311222333000181550010000010011123456780-nfe.xml");
}

TEST(NFeWriterFrame, DrawnCodeIsStoredAndWritten) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.Ide.cNF = 0;
  const std::string xml = WriteXml(nfe);
  EXPECT_NE(nfe.Ide.cNF, 0);
  // Adding 100000000 and dropping the leading 1 pads the code to eight digits: 42 gives 100000042,
  // then 00000042. The code starts at offset 38 of the ID, after the prefix and 35 key digits; the
  // check digit is at 46.
  EXPECT_EQ(std::to_string(100000000 + nfe.Ide.cNF).substr(1), nfe.infNFe.ID.substr(38, 8));
  EXPECT_EQ(Inner(xml, "cNF"), nfe.infNFe.ID.substr(38, 8));
  EXPECT_EQ(Inner(xml, "cDV"), nfe.infNFe.ID.substr(46));
}

// A key whose numeric code is 00000000 is kept by the next run, not drawn again.
TEST(NFeWriterFrame, ZeroNumericCodeSurvivesASecondRun) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  // A cNF of 0 makes the writer draw a code, so -2 is the model's way to hold the code 00000000.
  // It has to survive the run unchanged, or the second run would draw and change the key.
  nfe.Ide.cNF = -2;
  const std::string first = WriteXml(nfe);
  const std::string key = nfe.infNFe.ID;
  EXPECT_EQ(key.substr(38, 8), "00000000");
  EXPECT_EQ(Inner(first, "cNF"), "00000000");
  EXPECT_EQ(nfe.Ide.cNF, -2);
  WriteXml(nfe);
  EXPECT_EQ(nfe.infNFe.ID, key);
}

TEST(NFeWriterFrame, IssuingOfficeCnpjGoesIntoTheKey) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.Avulsa.CNPJ = "01222333000128";
  nfe.Avulsa.UF = "SP";
  WriteXml(nfe);
  // Offset 9 skips "NFe", the state and the year and month. The CNPJ found there is the one from
  // Avulsa, not the issuer's 11222333000181.
  EXPECT_EQ(nfe.infNFe.ID.substr(9, 14), "01222333000128");
}

TEST(NFeWriterFrame, VersionZeroIsWrittenAs200) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  nfe.infNFe.SetVersao(0);
  const std::string xml = WriteXml(nfe);
  EXPECT_TRUE(Contains(xml, "<infNFe versao=\"2.00\" Id=\"NFe"));
  EXPECT_EQ(Inner(xml, "dEmi"), "2024-03-15");
  EXPECT_FALSE(Contains(xml, "<dhEmi>"));
}

// Without a document, a consumer note gets a dest group only for a foreign id or the UF "EX"; an
// ordinary UF such as "SP" is not enough.
TEST(NFeWriterFrame, RecipientGroupOfAConsumerNote) {
  struct Case {
    std::string cnpjcpf, idEstrangeiro, uf;
    bool written;
  };
  for (const Case& c : {Case{"", "", "SP", false}, Case{"52998224725", "", "", true},
                        Case{"", "AB123", "", true}, Case{"", "", "EX", true}}) {
    TNFe nfe;
    test::FillMinimalNote(nfe, {65, 4.00, taProducao, false});
    nfe.Dest.CNPJCPF = c.cnpjcpf;
    nfe.Dest.idEstrangeiro = c.idEstrangeiro;
    nfe.Dest.EnderDest.UF = c.uf;
    EXPECT_EQ(Contains(WriteXml(nfe), "<dest>"), c.written) << c.cnpjcpf << c.idEstrangeiro << c.uf;
  }
}

// The text of the first element `tag` as an XML parser reads it back.
std::string ParsedText(const std::string& xml, std::string_view tag) {
  // unique_ptr frees the tree on each return path and skips the deleter when parsing gave null.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET),
      &xmlFreeDoc);
  if (!doc) return "<not well-formed>";
  // Walks the tree in document order without recursion: down to the first child, else on to the
  // next sibling, else up until an ancestor has one. Climbing past the root reaches the document
  // node, which has neither sibling nor parent, so node becomes null and the loop ends.
  for (xmlNode* node = xmlDocGetRootElement(doc.get()); node != nullptr;) {
    if (node->type == XML_ELEMENT_NODE && tag == reinterpret_cast<const char*>(node->name)) {
      xmlChar* content = xmlNodeGetContent(node);
      std::string text(reinterpret_cast<const char*>(content));
      // xmlNodeGetContent hands over an allocated buffer, so the text is copied before the buffer
      // is released.
      xmlFree(content);
      return text;
    }
    if (node->children != nullptr) {
      node = node->children;
      continue;
    }
    while (node != nullptr && node->next == nullptr) node = node->parent;
    if (node != nullptr) node = node->next;
  }
  return "<missing>";
}

// The "?p=" form is escaped as ordinary text, while the "?chNFe=" form with its "&" separators is
// wrapped in CDATA. Both must parse back to exactly the string in the model.
TEST(NFeWriterFrame, QrCodeAndConsultationAddress) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {65, 4.00, taProducao, false});
  nfe.infNFeSupl.qrCode = "https://qr.example/x?p=" + std::string(80, '1') + "|2&a<b>";
  nfe.infNFeSupl.urlChave = "https://url.example/c?a=1&b=2";
  std::string xml = WriteXml(nfe);
  // Written without text preparation, but never breaking the document.
  EXPECT_EQ(Inner(xml, "qrCode"), "https://qr.example/x?p=" + std::string(80, '1') + "|2&amp;a&lt;b&gt;");
  EXPECT_EQ(Inner(xml, "urlChave"), "https://url.example/c?a=1&amp;b=2");
  EXPECT_EQ(ParsedText(xml, "qrCode"), nfe.infNFeSupl.qrCode);
  EXPECT_EQ(ParsedText(xml, "urlChave"), nfe.infNFeSupl.urlChave);

  nfe.infNFeSupl.qrCode = "https://qr.example/x?chNFe=" + std::string(80, '1') + "&nVersao=100";
  xml = WriteXml(nfe);
  EXPECT_EQ(Inner(xml, "qrCode"), "<![CDATA[" + nfe.infNFeSupl.qrCode + "]]>");
  EXPECT_EQ(ParsedText(xml, "qrCode"), nfe.infNFeSupl.qrCode);

  // At 3.10 the QR code is still written, but urlChave is left out although the model holds it.
  nfe.infNFe.SetVersao(3.10);
  xml = WriteXml(nfe);
  EXPECT_TRUE(Contains(xml, "<infNFeSupl><qrCode>"));
  EXPECT_FALSE(Contains(xml, "<urlChave>"));
}

TEST(NFeWriterFrame, SignatureByOption) {
  struct Case {
    TpcnTagAssinatura option;
    int values;  // how many of the three signature values are set
    bool written;
  };
  // Two of three values do not count as signed for taSomenteSeAssinada, yet a single one already
  // stops taSomenteParaNaoAssinada. A partly signed note therefore gets no Signature under either
  // option.
  const Case cases[] = {
      {taSomenteSeAssinada, 3, true},       {taSomenteSeAssinada, 2, false},
      {taSempre, 0, true},                  {taNunca, 3, false},
      {taSomenteParaNaoAssinada, 0, true},  {taSomenteParaNaoAssinada, 1, false},
  };
  for (const Case& c : cases) {
    TNFe nfe;
    test::FillMinimalNote(nfe, {55, 4.00, taProducao, true, false});
    if (c.values > 0) nfe.signature.DigestValue = "ZGln";
    if (c.values > 1) nfe.signature.SignatureValue = "c2ln";
    if (c.values > 2) nfe.signature.X509Certificate = "Y2VydA==";
    TNFeW writer(nfe);
    writer.Opcoes.GerarTagAssinatura = c.option;
    writer.GerarXml();
    const std::string& xml = writer.Gerador.ArquivoFormatoXML;
    EXPECT_EQ(Contains(xml, "<Signature xmlns="), c.written) << int(c.option) << c.values;
    if (c.written) {
      // The writer stores the reference to the signed element in the model, so it has to match the
      // ID generated in the same run.
      EXPECT_EQ(nfe.signature.URI, "#" + nfe.infNFe.ID);
      EXPECT_TRUE(Contains(xml, "</Signature></NFe>"));
    }
  }
}

TEST(NFeWriterFrame, ProtocolWithAndWithoutMessage) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {55, 4.00, taProducao, true});
  TProcNFe& proc = nfe.procNFe;
  proc.tpAmb = taProducao;
  proc.verAplic = "SP<1>";
  proc.chNFe = "35240311222333000181550010000010011123456780";
  proc.dhRecbto = EncodeDate(2024, 3, 15) + EncodeTime(10, 31, 5);
  proc.nProt = "135240000000001";
  proc.digVal = "ZGln";
  proc.cStat = 100;
  proc.xMotivo = "Autorizado o uso da NF-e & \"ok\"";
  std::string xml = WriteXml(nfe);
  EXPECT_TRUE(xml.starts_with(
      "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns="));
  EXPECT_TRUE(xml.ends_with(
      "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP&lt;1&gt;</verAplic>"
      "<chNFe>35240311222333000181550010000010011123456780</chNFe>"
      "<dhRecbto>2024-03-15T10:31:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
      "<digVal>ZGln</digVal><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e &amp; &quot;ok&quot;</xMotivo></infProt></protNFe>"
      "</nfeProc>"));

  // Either field brings out the pair: a text alone is preceded by cMsg 0, and a code alone is
  // followed by an empty xMsg.
  proc.xMsg = "Aviso <importante>";
  xml = WriteXml(nfe);
  EXPECT_TRUE(Contains(xml, "<cMsg>0</cMsg><xMsg>Aviso &lt;importante&gt;</xMsg></infProt>"));
  proc.xMsg.clear();
  proc.cMsg = 7;
  EXPECT_TRUE(Contains(WriteXml(nfe), "<cMsg>7</cMsg><xMsg></xMsg></infProt>"));

  // At 2.00 the receipt time loses its -03:00 offset.
  nfe.infNFe.SetVersao(2.00);
  EXPECT_EQ(Inner(WriteXml(nfe), "dhRecbto"), "2024-03-15T10:31:05");
}

TEST(NFeWriterFrame, WithoutProtocolTheDocumentIsTheBareNFe) {
  TNFe nfe;
  test::FillMinimalNote(nfe);
  const std::string xml = WriteXml(nfe);
  EXPECT_TRUE(xml.starts_with("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe "));
  EXPECT_TRUE(xml.ends_with("</NFe>"));
}

}  // namespace
}  // namespace velnor
