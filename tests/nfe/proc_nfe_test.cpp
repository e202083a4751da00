/*
 * Checks how TProcNFe joins a signed NFe and its authorisation protocol into one nfeProc document.
 * The protocol comes as ready text, from single fields, from a receipt answer file or from a query
 * answer file, and the texts and paths set before GerarXML decide which. The result goes to
 * Gerador: the document to ArquivoFormatoXML, the reasons for a failure to ListaDeAlertas. Small
 * builder functions make notes, protocols and answers around two keys, so a test can tell the
 * note's own protocol from another's. Tests that need files use a fixture with a temporary
 * directory.
 */
#include "nfe/model/proc_nfe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fiscal/time/time_zones.h"
#include "platform/time/datetime.h"
#include "platform/xml/xml_declaration.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The text is 38 characters long, and the case of an answer with a DTD cuts it off again with
// substr(38). A change here has to be made there as well.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr const char* kProcOpen =
    "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
// The key of the note in nfce_com_qrcode.xml; tests that use this sample expect it to be read from
// there. The first two digits of a key are the state, 29 here and 35 in the other key.
constexpr const char* kSampleKey = "29181033657677000156650010001654399001654399";
constexpr const char* kOtherKey = "35190311222333000181550010000001231123456703";

std::string Sample(const char* name) {
  return test::ReadBytes(test::SamplesDir() / name);
}

// The text from the first `start` to the end of the first `end` after it.
std::string Slice(const std::string& text, const std::string& start, const std::string& end) {
  // The result includes both markers and is empty when either is missing. The start is matched as
  // plain text, so "<NFe" would also match "<NFeX"; callers pass more of the tag where that
  // matters.
  const std::size_t from = text.find(start);
  const std::size_t to = text.find(end, from);
  if (from == std::string::npos || to == std::string::npos) return {};
  return text.substr(from, to + end.size() - from);
}

std::string Between(const std::string& text, const std::string& tag) {
  const std::string element = Slice(text, "<" + tag + ">", "</" + tag + ">");
  // The opening tag takes the name's length plus 2 characters and both tags together twice the
  // length plus 5. For dhRecbto, with 8 letters, the value starts at 10 and is 21 shorter than the
  // element.
  return element.empty() ? "" : element.substr(tag.size() + 2, element.size() - 2 * tag.size() - 5);
}

std::filesystem::path ProcSchema() {
  return test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd";
}

// The protocol has no xmlns and takes the namespace of the element it is put into. Its digVal is
// the same for every note, and builds succeed with notes that hold no digest at all, so the two
// are not compared.
std::string ProtocolOf(const std::string& key, const std::string& nProt) {
  return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + nProt + "\"><tpAmb>2</tpAmb>" +
         "<verAplic>BA-4.00</verAplic><chNFe>" + key +
         "</chNFe><dhRecbto>2018-10-01T07:30:00-03:00</dhRecbto><nProt>" + nProt +
         "</nProt><digVal>bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

// A minimal NFe element with the key in its Id.
std::string NFeWithKey(const std::string& key) {
  // Enough for reading the key and copying the element, but no complete note. Tests that validate
  // against the schema use the sample files instead.
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe" + key +
         "\" versao=\"4.00\"></infNFe></NFe>";
}

TEST(ProcNFe, WrapsTheSignedNFeByteForByteAndValidates) {
  const std::string sample = Sample("nfce_com_qrcode.xml");
  ASSERT_FALSE(sample.empty());
  const std::string protocol = ProtocolOf(kSampleKey, "129180000000001");
  TProcNFe proc;
  proc.Versao = "4.00";
  proc.XML_NFe = sample;
  proc.XML_prot = protocol;

  ASSERT_TRUE(proc.GerarXML());
  EXPECT_THAT(proc.Gerador.ListaDeAlertas, IsEmpty());
  const std::string& out = proc.Gerador.ArquivoFormatoXML;
  const std::string nfe = Slice(sample, "<NFe xmlns", "</NFe>");
  // The NFe element is copied as bytes and not written anew, because a change inside the signed
  // part would break its signature. What stands around it in the input, such as a declaration, is
  // left out.
  EXPECT_EQ(out, kDeclaration + std::string(kProcOpen) + nfe + protocol + "</nfeProc>");
  EXPECT_EQ(Slice(out, "<NFe", "</NFe>"), nfe);
  EXPECT_THAT(test::SchemaErrors(out, ProcSchema()), IsEmpty());
  // The check itself rejects an nfeProc without its protocol.
  EXPECT_THAT(test::SchemaErrors(kDeclaration + std::string(kProcOpen) + nfe + "</nfeProc>",
                                 ProcSchema()),
              Not(IsEmpty()));
}

TEST(ProcNFe, CopiesAnNFeElementWithoutNamespaceDeclaration) {
  // An nfeProc whose NFe element has no xmlns of its own: the enclosing element
  // and the declaration are dropped, the NFe element is kept as it is.
  const std::string stored = Sample("nfe_layout4_com_prot.xml");
  const std::string nfe = Slice(stored, "<NFe>", "</NFe>");
  ASSERT_FALSE(nfe.empty());
  TProcNFe proc;
  proc.Versao = "4.00";
  proc.XML_NFe = stored;
  proc.XML_prot = Slice(stored, "<protNFe", "</protNFe>");

  ASSERT_TRUE(proc.GerarXML());
  const std::string& out = proc.Gerador.ArquivoFormatoXML;
  EXPECT_EQ(out, kDeclaration + std::string(kProcOpen) + nfe + proc.XML_prot + "</nfeProc>");
  EXPECT_THAT(test::SchemaErrors(out, ProcSchema()), IsEmpty());

  // A line feed ends the element name just as a blank or ">" does. The same object builds again
  // with another note, and its output must hold the new one.
  proc.XML_NFe = "<NFe\n versao=\"x\"><infNFe/></NFe>";
  ASSERT_TRUE(proc.GerarXML());
  EXPECT_THAT(proc.Gerador.ArquivoFormatoXML, HasSubstr(proc.XML_NFe));
}

TEST(ProcNFe, WritesNothingWithoutAnNFeElementOrAProtocol) {
  struct Case {
    const char* name;
    std::string nfe;
    std::string protocol;
    const char* alert;
  };
  const std::string protocol = ProtocolOf(kOtherKey, "135190000000001");
  const std::string nfe = NFeWithKey(kOtherKey);
  for (const Case& c : {
           // "<NFeX/>" begins like an NFe element but must not count as one, and an NFe that is
           // not closed is reported like a missing one. A protocol of white space alone counts as
           // empty.
           Case{"no NFe element", "<nfeProc><NFeX/></nfeProc>", protocol,
                "ID:XR04/NFE(NFE) - Elemento NFe não encontrado."},
           Case{"NFe never closed", "<NFe xmlns=\"a\"><infNFe/>", protocol,
                "ID:XR04/NFE(NFE) - Elemento NFe não encontrado."},
           Case{"empty NFe text", "", protocol,
                "ID:XR04/NFE(NFE) - Elemento NFe não encontrado."},
           Case{"empty protocol", nfe, "",
                "ID:XR06/PROTOCOLO(PROTOCOLO) - Protocolo de autorização não informado."},
           Case{"blank protocol", nfe, " \r\n",
                "ID:XR06/PROTOCOLO(PROTOCOLO) - Protocolo de autorização não informado."},
       }) {
    TProcNFe proc;
    proc.Versao = "4.00";
    proc.XML_NFe = c.nfe;
    proc.XML_prot = c.protocol;
    EXPECT_FALSE(proc.GerarXML()) << c.name;
    EXPECT_THAT(proc.Gerador.ListaDeAlertas, ElementsAre(std::string("TAG: ") + c.alert))
        << c.name;
    // Nothing is written on failure, in contrast to TinutNFe, which writes its text whole even
    // with alerts.
    EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, "") << c.name;
  }
}

// A signed note read in place past its declaration makes what the copy
// without the declaration makes, whatever stands around and inside it.
TEST(ProcNFe, TheSignedNoteBuildsAsItsCopyWithoutDeclarationDoes) {
  const std::string nfe = NFeWithKey(kOtherKey);
  const std::string declaration = kDeclaration;
  const std::string protocol = ProtocolOf(kOtherKey, "135190000000001");
  const std::string ownNfe = "<NFe><infNFe><?pi dentro?></infNFe></NFe>";
  // The variants put the declaration where skipping it and cutting it out could differ. In the one
  // starting with "<N", cutting it out joins the halves into an NFe tag that does not stand in the
  // original text. Others have two declarations, an unclosed one, nothing after it or no text at
  // all.
  for (const std::string& signedNote :
       {declaration + nfe, declaration + "\r\n" + nfe, nfe, " " + declaration + nfe, declaration + ownNfe,
        ownNfe, "<N" + declaration + "Fe " + nfe.substr(4), declaration + declaration + nfe,
        std::string("<?pi?>") + nfe, declaration, declaration + "<NFeX/>", std::string(""),
        std::string("<?xml sem fim ") + nfe}) {
    for (const std::string& prot : {protocol, std::string()}) {
      SCOPED_TRACE(signedNote + " | " + prot);
      TProcNFe copied;
      copied.Versao = "4.00";
      copied.XML_prot = prot;
      // The copy is the reference: whatever GerarXML makes of it, BuildFromSignedNote must make of
      // the uncut text. With the empty protocol both have to fail and leave the same output.
      copied.XML_NFe = RemoveXmlDeclaration(signedNote);
      const bool copiedBuilt = copied.GerarXML();
      TProcNFe inPlace;
      inPlace.Versao = "4.00";
      inPlace.XML_prot = prot;
      EXPECT_EQ(inPlace.BuildFromSignedNote(signedNote), copiedBuilt);
      EXPECT_EQ(inPlace.Gerador.ArquivoFormatoXML, copied.Gerador.ArquivoFormatoXML);
    }
  }
}

TEST(ProcNFe, AFailedBuildLeavesNoEarlierOutput) {
  TProcNFe proc;
  proc.Versao = "4.00";
  proc.XML_NFe = NFeWithKey(kOtherKey);
  proc.XML_prot = ProtocolOf(kOtherKey, "135190000000001");
  ASSERT_TRUE(proc.GerarXML());
  ASSERT_NE(proc.Gerador.ArquivoFormatoXML, "");
  // Two good builds come before the failing one, so leftovers of either the text or the alert path
  // would show in the checks below.
  ASSERT_TRUE(proc.GerarXML());
  proc.XML_prot.clear();
  EXPECT_FALSE(proc.GerarXML());
  EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, "");
  // The earlier builds leave nothing in the group path of the alerts.
  EXPECT_THAT(proc.Gerador.ListaDeAlertas,
              ElementsAre("TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - "
                          "Protocolo de autorização não informado."));
}

// The per-state time zones.
TTimeZoneConf PerStateTimeZones() {
  TTimeZoneConf zones;
  // The tests that expect an offset in dhRecbto set this mode, in which the zone follows the state
  // that authorised the note.
  zones.SetModoDeteccao(tzPCN);
  return zones;
}

// GoogleTest makes a new fixture object for each test, so each has its own directory. Within a
// test, writing the same name again replaces the file, which the loops over cases rely on.
class ProcNFeFiles : public ::testing::Test {
 protected:
  // The NF-e file of the note with `key`.
  std::string NFeFile(const std::string& key, const std::string& name = "nfe.xml") {
    test::WriteBytes(dir_ / name, kDeclaration + NFeWithKey(key));
    return (dir_ / name).string();
  }
  std::string File(const std::string& name, const std::string& content) {
    test::WriteBytes(dir_ / name, content);
    return (dir_ / name).string();
  }
  // No helper is called with this name, so the path does not exist, while its directory does.
  std::string Missing() const { return (dir_ / "missing.xml").string(); }

  test::TempDir dir_;
};

// With a note file and no answer file named, GerarXML composes the protocol from the fields and
// leaves it in XML_prot. The key is not set by the caller; it is read from the note.
TEST_F(ProcNFeFiles, FieldModeBuildsTheProtocolWithEscapedTextsAndValidates) {
  TProcNFe proc;
  proc.TimeZone = PerStateTimeZones();
  proc.PathNFe = File("nfce.xml", Sample("nfce_com_qrcode.xml"));
  proc.Versao = "4.00";
  proc.tpAmb = taHomologacao;
  // Holds the five characters that XML escapes. The apostrophe comes out as the numeric reference
  // &#39; and accented letters stay as they are.
  proc.verAplic = "BA<4>&\"'";
  proc.dhRecbto = EncodeDate(2018, 10, 1) + EncodeTime(7, 30, 0);
  proc.nProt = "129180000000001";
  proc.digVal = "bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==";
  proc.cStat = 100;
  proc.xMotivo = "Autorizado o uso da NF-e & <ok>";
  proc.xMsg = "Atenção: \"teste\"";

  ASSERT_TRUE(proc.GerarXML()) << ::testing::PrintToString(proc.Gerador.ListaDeAlertas);
  EXPECT_EQ(proc.chNFe, kSampleKey);
  EXPECT_EQ(proc.XML_prot,
            "<protNFe versao=\"4.00\"><infProt Id=\"ID129180000000001\"><tpAmb>2</tpAmb>"
            "<verAplic>BA&lt;4&gt;&amp;&quot;&#39;</verAplic>"
            "<chNFe>29181033657677000156650010001654399001654399</chNFe>"
            "<dhRecbto>2018-10-01T07:30:00-03:00</dhRecbto><nProt>129180000000001</nProt>"
            "<digVal>bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==</digVal><cStat>100</cStat>"
            "<xMotivo>Autorizado o uso da NF-e &amp; &lt;ok&gt;</xMotivo><cMsg>0</cMsg>"
            "<xMsg>Atenção: &quot;teste&quot;</xMsg></infProt></protNFe>");
  const std::string& out = proc.Gerador.ArquivoFormatoXML;
  EXPECT_THAT(test::SchemaErrors(out, ProcSchema()), IsEmpty());
  const std::string sample = Sample("nfce_com_qrcode.xml");
  EXPECT_EQ(Slice(out, "<NFe", "</NFe>"), Slice(sample, "<NFe xmlns", "</NFe>"));
}

TEST_F(ProcNFeFiles, FieldModeTakesTheTimeZoneOfTheAuthorisingState) {
  struct Case {
    const char* verAplic;
    const char* key;
    const char* versao;
    const char* dhRecbto;
  };
  const std::string tail = "190311222333000181550010000001231123456703";
  for (const Case& c : {
           // The state in front of verAplic decides before the one in the key: SP gives -03:00
           // although key state 13 is Amazonas. SVRS and SVAN name no single state, so the key
           // decides, -04:00 for 13 and -05:00 for 12. An unreadable state falls back to -03:00,
           // and layout 2.00 writes no offset.
           Case{"SP_NFE_PL_009_V4", "13", "4.00", "2021-05-10T14:30:00-03:00"},
           Case{"AM4.00", "35", "4.00", "2021-05-10T14:30:00-04:00"},
           Case{"SVRS202101", "13", "4.00", "2021-05-10T14:30:00-04:00"},
           Case{"SVAN", "12", "3.10", "2021-05-10T14:30:00-05:00"},
           Case{"SVAN", "XX", "4.00", "2021-05-10T14:30:00-03:00"},
           Case{"AM4.00", "13", "2.00", "2021-05-10T14:30:00"},
       }) {
    TProcNFe proc;
    proc.TimeZone = PerStateTimeZones();
    proc.PathNFe = NFeFile(c.key + tail);
    proc.verAplic = c.verAplic;
    proc.Versao = c.versao;
    proc.dhRecbto = EncodeDate(2021, 5, 10) + EncodeTime(14, 30, 0);
    // The number already starts with "ID", and the Id attribute must not get the prefix a second
    // time.
    proc.nProt = "ID113210000000001";
    EXPECT_TRUE(proc.GerarXML()) << c.verAplic;
    EXPECT_EQ(Between(proc.XML_prot, "dhRecbto"), c.dhRecbto) << c.verAplic << " " << c.key;
    EXPECT_THAT(proc.XML_prot, HasSubstr("<infProt Id=\"ID113210000000001\">"));
  }
}

TEST_F(ProcNFeFiles, MissingSourcesAreReportedAsAlerts) {
  struct Case {
    const char* name;
    bool nfeFile;
    const char* receipt;
    const char* query;
    std::vector<std::string> alerts;
  };
  const std::string noFile = "TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.";
  const std::string noKey = "TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.";
  // The alerts are compared as a whole list, so their number and order count. Without a note file
  // there are three: the file, the key that could not be read from it, and the absent answer.
  for (const Case& c : {
           Case{"no NF-e file", false, "", "", {noFile, noKey,
                "TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."}},
           Case{"no receipt file", true, "missing", "",
                {"TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado."}},
           Case{"no query file", true, "", "missing",
                {"TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado."}},
           // With both answers named no mode applies: the empty protocol is the alert.
           Case{"both answers", true, "missing", "missing",
                {"TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Protocolo de autorização não informado."}},
       }) {
    TProcNFe proc;
    proc.Versao = "4.00";
    if (c.nfeFile) proc.PathNFe = NFeFile(kOtherKey);
    // The text in the case is a mere flag; the path used is that of Missing().
    if (*c.receipt) proc.PathRetConsReciNFe = Missing();
    if (*c.query) proc.PathRetConsSitNFe = Missing();
    EXPECT_FALSE(proc.GerarXML()) << c.name;
    EXPECT_EQ(proc.Gerador.ListaDeAlertas, c.alerts) << c.name;
    EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, "") << c.name;
  }
}

std::string ReceiptAnswer(const std::string& protocols) {
  // The line breaks around the protocols must not end up in XML_prot. The xmlns on the root puts
  // the protocols in the NF-e namespace, without which they would not be found.
  return std::string(kDeclaration) +
         "<retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
         "<tpAmb>2</tpAmb><cStat>104</cStat><xMotivo>Lote processado</xMotivo>\n" +
         protocols + "\n</retConsReciNFe>";
}

// A protocol with a rejection status, without nProt and without an Id, for the cases where the
// number is absent or preset by the caller.
std::string ProtocolWithoutNumber(const std::string& key) {
  return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>" + key +
         "</chNFe><dhRecbto>2019-03-10T10:00:00-03:00</dhRecbto><cStat>204</cStat>"
         "<xMotivo>Duplicidade</xMotivo></infProt></protNFe>";
}

TEST_F(ProcNFeFiles, ReceiptModeTakesTheNotesOwnProtocol) {
  const std::string own = ProtocolOf(kOtherKey, "135190000000002");
  TProcNFe proc;
  proc.Versao = "4.00";
  proc.PathNFe = NFeFile(kOtherKey);
  // The other note's protocol comes first, so taking the first one in the answer would fail here.
  // The choice is made by chNFe, and the chosen element is copied as it stands.
  proc.PathRetConsReciNFe =
      File("reci.xml", ReceiptAnswer(ProtocolOf(kSampleKey, "129180000000001") + own));

  ASSERT_TRUE(proc.GerarXML()) << ::testing::PrintToString(proc.Gerador.ListaDeAlertas);
  EXPECT_EQ(proc.nProt, "135190000000002");
  EXPECT_EQ(proc.XML_prot, own);
  EXPECT_EQ(proc.Gerador.ArquivoFormatoXML,
            kDeclaration + std::string(kProcOpen) + NFeWithKey(kOtherKey) + own + "</nfeProc>");
}

TEST_F(ProcNFeFiles, ReceiptModeWithoutTheNotesProtocolKeepsOneAlertPerProtocol) {
  TProcNFe proc;
  proc.Versao = "4.00";
  proc.PathNFe = NFeFile(kOtherKey);
  proc.PathRetConsReciNFe =
      File("reci.xml", ReceiptAnswer(ProtocolOf(kSampleKey, "1") + ProtocolOf(kSampleKey, "2") +
                                     ProtocolWithoutNumber(kOtherKey)));
  EXPECT_FALSE(proc.GerarXML());
  // Two protocols belong to another key and the third has no number. Each passes without giving a
  // number and adds the same alert, hence three equal entries.
  EXPECT_EQ(proc.Gerador.ListaDeAlertas,
            std::vector<std::string>(
                3, "TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."));
  EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, "");
}

TEST_F(ProcNFeFiles, ReceiptModeUsesAPresetNumberOnlyForTheNotesOwnKey) {
  // Another note's protocol is never taken for this one.
  TProcNFe other;
  other.Versao = "4.00";
  other.nProt = "135190000000009";
  other.PathNFe = NFeFile(kOtherKey);
  other.PathRetConsReciNFe = File("other.xml", ReceiptAnswer(ProtocolOf(kSampleKey, "1")));
  EXPECT_FALSE(other.GerarXML());
  EXPECT_EQ(other.nProt, "135190000000009");
  // The preset number alone is not enough: with no protocol for this key, XML_prot stays empty and
  // the number is left as it was.
  EXPECT_EQ(other.XML_prot, "");

  // The note's own protocol without a number takes the preset one.
  const std::string own = ProtocolWithoutNumber(kOtherKey);
  TProcNFe preset;
  preset.Versao = "4.00";
  preset.nProt = "135190000000009";
  preset.PathNFe = NFeFile(kOtherKey);
  preset.PathRetConsReciNFe =
      File("own.xml", ReceiptAnswer(ProtocolOf(kSampleKey, "1") + own));
  EXPECT_TRUE(preset.GerarXML());
  EXPECT_EQ(preset.nProt, "135190000000009");
  // The preset number lets the protocol pass but is not written into it; the copied text still has
  // no nProt.
  EXPECT_EQ(preset.XML_prot, own);
}

// The status, reason, verAplic and key stand directly under the root, and `part` adds the protocol
// or cancellation after them. The status in the root can therefore differ from the one inside the
// protocol.
std::string QueryAnswer(const std::string& status, const std::string& part) {
  return std::string(kDeclaration) +
         "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
         "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><cStat>" +
         status + "</cStat><xMotivo>Motivo " + status + "</xMotivo><cUF>35</cUF><chNFe>" +
         kOtherKey + "</chNFe>" + part + "</retConsSitNFe>";
}

TEST_F(ProcNFeFiles, QueryModeBuildsTheProtocolFromTheAnswer) {
  struct Case {
    const char* status;
    std::string part;
    const char* nProt;
    const char* dhRecbto;
  };
  // nProt stands before dhRecbto here and after it in the expected text, so the values are found
  // by name and written in the builder's own order.
  const std::string authorised =
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><nProt>135190000000001</nProt>"
      "<dhRecbto>2019-03-10T10:00:00-03:00</dhRecbto><digVal>abc=</digVal>"
      "<cStat>100</cStat></infProt></protNFe>";
  // A cancelled note has two numbers and two dates. For status 101 those of infCanc are taken,
  // 135190000000777 and the 11th of March, while digVal still comes from the protocol.
  const std::string cancelled =
      authorised + "<retCancNFe><infCanc Id=\"ID1\"><dhRecbto>2019-03-11T09:00:00-03:00"
                   "</dhRecbto><nProt>135190000000777</nProt></infCanc></retCancNFe>";
  for (const Case& c : {Case{"100", authorised, "135190000000001", "2019-03-10T10:00:00-03:00"},
                        Case{"101", cancelled, "135190000000777", "2019-03-11T09:00:00-03:00"}}) {
    TProcNFe proc;
    proc.Versao = "4.00";
    proc.PathNFe = NFeFile(kOtherKey);
    proc.PathRetConsSitNFe = File("sit.xml", QueryAnswer(c.status, c.part));
    ASSERT_TRUE(proc.GerarXML()) << c.status;
    // cStat and xMotivo are those of the answer's root: the cancelled case writes 101, although
    // its protocol says 100. With no message in the answer, cMsg and xMsg are written empty.
    EXPECT_EQ(proc.XML_prot,
              std::string("<protNFe versao=\"4.00\"><infProt Id=\"ID") + c.nProt +
                  "\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><chNFe>" +
                  kOtherKey + "</chNFe><dhRecbto>" + c.dhRecbto + "</dhRecbto><nProt>" +
                  c.nProt + "</nProt><digVal>abc=</digVal><cStat>" + c.status +
                  "</cStat><xMotivo>Motivo " + c.status +
                  "</xMotivo><cMsg></cMsg><xMsg></xMsg></infProt></protNFe>")
        << c.status;
    // The number goes into the text only. Receipt mode, in contrast, stores the number it finds in
    // nProt.
    EXPECT_EQ(proc.nProt, "") << c.status;
  }
}

// The stored files are read through the parser: what it refuses is an alert
// with its reason, and only elements at their place in the NF-e namespace
// count, never markup in a comment, a CDATA section or another namespace.
TEST_F(ProcNFeFiles, StoredFilesAreReadThroughTheParser) {
  const std::string own = ProtocolOf(kOtherKey, "135190000000002");
  const std::string doctype = "<!DOCTYPE r [<!ENTITY e \"x\">]>";
  struct Case {
    const char* name;
    std::string nfe;
    std::string receipt;
    std::string alert;
  };
  const std::string nfe = kDeclaration + NFeWithKey(kOtherKey);
  const std::string refused = "XML ilegível: documento com DTD (<!DOCTYPE) não é aceito.";
  // For the foreign namespace, substr drops the 8 characters of "<protNFe" and the 10 of
  // "</protNFe>", 18 together, and new tags with a prefix go around the rest. In the last case the
  // comment before the note holds a false Id, and the real key must still be read.
  for (const Case& c : {
           Case{"note with a DTD", kDeclaration + doctype + NFeWithKey(kOtherKey), ReceiptAnswer(own),
                "TAG: ID:XR04/NFE(NFE) - " + refused},
           Case{"answer with a DTD", nfe, kDeclaration + doctype + ReceiptAnswer(own).substr(38),
                "TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - " + refused},
           Case{"answer not UTF-8", nfe, ReceiptAnswer(own + "<x>\xE7</x>"), "TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - XML ilegível"},
           Case{"answer cut short", nfe, ReceiptAnswer(own).substr(0, 200), "TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - XML ilegível"},
           Case{"protocol in a comment", nfe, ReceiptAnswer("<!--" + own + "-->"),
                "TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Protocolo de autorização não informado."},
           Case{"protocol in CDATA", nfe, ReceiptAnswer("<x><![CDATA[" + own + "]]></x>"),
                "TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Protocolo de autorização não informado."},
           Case{"protocol of another namespace", nfe, ReceiptAnswer("<p:protNFe xmlns:p=\"urn:x\"" + own.substr(8, own.size() - 18) + "</p:protNFe>"),
                "TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Protocolo de autorização não informado."},
           Case{"key in a comment", kDeclaration + std::string("<!-- Id=\"NFe1\" -->") + NFeWithKey(kOtherKey),
                ReceiptAnswer(own), ""},
       }) {
    TProcNFe proc;
    proc.Versao = "4.00";
    proc.PathNFe = File("nfe.xml", c.nfe);
    proc.PathRetConsReciNFe = File("reci.xml", c.receipt);
    const bool built = proc.GerarXML();
    EXPECT_EQ(built, c.alert.empty()) << c.name;
    if (c.alert.empty()) {
      EXPECT_EQ(proc.chNFe, kOtherKey) << c.name;
      EXPECT_EQ(proc.XML_prot, own) << c.name;
    } else {
      ASSERT_FALSE(proc.Gerador.ListaDeAlertas.empty()) << c.name;
      // Only the beginning of the first alert is compared, as the parser's own reason may follow
      // "XML ilegível".
      EXPECT_THAT(proc.Gerador.ListaDeAlertas.front(), ::testing::StartsWith(c.alert)) << c.name;
      EXPECT_EQ(proc.Gerador.ArquivoFormatoXML, "") << c.name;
    }
  }
}

TEST(ProcNFe, AssignCopiesEverythingButTheWriter) {
  TProcNFe source;
  source.PathNFe = "a";
  source.PathRetConsReciNFe = "b";
  source.PathRetConsSitNFe = "c";
  source.tpAmb = taHomologacao;
  source.verAplic = "SP";
  source.chNFe = kOtherKey;
  // A quarter of a day has an exact binary form, so the copied value can be compared without
  // rounding.
  source.dhRecbto = 43500.25;
  source.nProt = "1";
  source.digVal = "d";
  source.cStat = 100;
  source.xMotivo = "m";
  source.Versao = "4.00";
  source.cMsg = 7;
  source.xMsg = "x";
  source.XML_NFe = "n";
  source.XML_prot = "p";
  // Puts text into the source's writer first. Without it the copy's empty output would not show
  // that Assign leaves the writer out.
  source.Gerador.wTexto("out");
  TProcNFe copy;
  copy.Assign(source);
  EXPECT_EQ(copy.PathRetConsSitNFe, "c");
  EXPECT_EQ(copy.tpAmb, taHomologacao);
  EXPECT_EQ(copy.chNFe, kOtherKey);
  EXPECT_DOUBLE_EQ(copy.dhRecbto, 43500.25);
  EXPECT_EQ(copy.cMsg, 7);
  EXPECT_EQ(copy.xMsg, "x");
  EXPECT_EQ(copy.XML_prot, "p");
  EXPECT_EQ(copy.Gerador.ArquivoFormatoXML, "");
}

}  // namespace
}  // namespace velnor
