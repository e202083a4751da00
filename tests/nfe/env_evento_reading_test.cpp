/*
 * Checks that event XML is read back into the same fields it was written from. Most tests build a
 * request with the shared fixture, let GerarXML write it, read the text into a second object and
 * compare the two. A stored event, which joins the signed event and the authority's answer under
 * one root, goes through a file and must fill both the event and RetInfEvento. The remaining tests
 * cover what is left after bad input: malformed text gives false and an item, while a missing file
 * raises an exception and gives none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "nfe/messages/env_evento.h"
#include "platform/base/errors.h"
#include "tests/nfe/event_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Compares a written item with the one read from its XML. GerarXML must have run on the written
// one first, because it fills in the id compared here. The label goes into the trace, so that a
// failure names its case.
void ExpectSameEvent(const TInfEventoCollectionItem& written, const TInfEventoCollectionItem& read,
                     const std::string& label) {
  SCOPED_TRACE(label);
  const TInfEvento& w = written.InfEvento;
  const TInfEvento& r = read.InfEvento;
  EXPECT_EQ(r.id, w.id);
  EXPECT_EQ(r.cOrgao(), w.cOrgao());
  EXPECT_EQ(r.tpAmb, w.tpAmb);
  EXPECT_EQ(r.CNPJ, w.CNPJ);
  EXPECT_EQ(r.chNFe, w.chNFe);
  EXPECT_EQ(r.dhEvento, w.dhEvento);
  EXPECT_EQ(r.tpEvento, w.tpEvento);
  EXPECT_EQ(r.nSeqEvento, w.nSeqEvento);
  // Compared with a fixed text and not with the written item: the reader is expected to hold the
  // version as 1.
  EXPECT_EQ(r.versaoEvento, "1");

  const TDetEvento& wd = w.detEvento;
  const TDetEvento& rd = r.detEvento;
  // The reader stores the description found in the XML in a field, while the written side supplies
  // it through a method.
  EXPECT_EQ(rd.descEvento, w.DescEvento());
  EXPECT_EQ(rd.xCorrecao, wd.xCorrecao);
  EXPECT_EQ(rd.nProt, wd.nProt);
  EXPECT_EQ(rd.xJust, wd.xJust);
  EXPECT_EQ(rd.chNFeRef, wd.chNFeRef);
  EXPECT_EQ(rd.vNF, wd.vNF);
  EXPECT_EQ(rd.vICMS, wd.vICMS);
  EXPECT_EQ(rd.dest.UF, wd.dest.UF);
  EXPECT_EQ(rd.dest.CNPJCPF, wd.dest.CNPJCPF);
  EXPECT_EQ(rd.tpAutorizacao, wd.tpAutorizacao);
  // Guards the indexes of the loop below. A failure leaves only this helper, skipping the
  // signature checks, and the calling test goes on.
  ASSERT_EQ(rd.autXML.Count(), wd.autXML.Count());
  for (int i = 0; i < wd.autXML.Count(); ++i)
    EXPECT_EQ(rd.autXML.GetItem(i)->CNPJCPF, wd.autXML.GetItem(i)->CNPJCPF);

  EXPECT_EQ(read.signature.URI, written.signature.URI);
  EXPECT_EQ(read.signature.DigestValue, written.signature.DigestValue);
  EXPECT_EQ(read.signature.SignatureValue, written.signature.SignatureValue);
  EXPECT_EQ(read.signature.X509Certificate, written.signature.X509Certificate);
}

struct ReadBackCase {
  const char* label;
  TpcnTpEvento type;
  int model;
};

TEST(TEventoNFeLerXMLFromString, WrittenEventsReadBack) {
  const ReadBackCase cases[] = {
      {"correction letter", teCCe, 55},
      {"cancellation", teCancelamento, 55},
      {"operation not performed", teManifDestOperNaoRealizada, 55},
      {"EPEC NF-e", teEPECNFe, 55},
      {"EPEC NFC-e", teEPECNFe, 65},
      {"cancellation by substitution", teCancSubst, 65},
      {"interested party", teAtorInteressadoNFe, 55},
  };
  for (const ReadBackCase& c : cases) {
    TEventoNFe request;
    TInfEventoCollectionItem& written = test::AddEvent(request, c.type, c.model);
    // The ampersand has to be escaped by the writer and restored by the reader. Types without a
    // justification are left alone.
    if (!written.InfEvento.detEvento.xJust.empty()) written.InfEvento.detEvento.xJust += " & cia";
    // The fixture's own value is written as 0, so a different one shows that the field is really
    // read.
    if (c.type == teAtorInteressadoNFe) written.InfEvento.detEvento.tpAutorizacao = taPermite;
    request.GerarXML();

    TEventoNFe back;
    EXPECT_TRUE(back.LerXMLFromString(request.Gerador.ArquivoFormatoXML)) << c.label;
    ASSERT_EQ(back.Evento.Count(), 1) << c.label;
    const TInfEventoCollectionItem& read = *back.Evento.GetItem(0);
    ExpectSameEvent(written, read, c.label);
    // The item keeps the whole text it was read from, the batch element included, and not just its
    // own event.
    EXPECT_EQ(read.XML, request.Gerador.ArquivoFormatoXML);
    // A request carries no answer, so the answer's fields stay at their defaults.
    EXPECT_EQ(read.RetInfEvento.cStat, 0) << c.label;
    EXPECT_TRUE(read.RetInfEvento.XML.empty()) << c.label;
  }
}

TEST(TEventoNFeLerXMLFromString, CorrectionLetterKeepsItsConditionsOfUse) {
  TEventoNFe request;
  TInfEventoCollectionItem& written = test::AddEvent(request, teCCe);
  // Only the correction text is set. The conditions of use are expected to be the standard ones
  // after the round trip.
  written.InfEvento.detEvento.xCorrecao = "Quantidade do item 2 e 10 unidades, nao 1";
  request.GerarXML();
  TEventoNFe back;
  back.LerXMLFromString(request.Gerador.ArquivoFormatoXML);
  const TDetEvento& det = back.Evento.GetItem(0)->InfEvento.detEvento;
  EXPECT_EQ(det.xCorrecao, "Quantidade do item 2 e 10 unidades, nao 1");
  EXPECT_EQ(det.xCondUso(), kCCeConditionsOfUse);
}

// An authorised event as the authority files it: the signed event and its answer.
std::string StoredEvent(const std::string& request, const std::string& key) {
  // The request must hold a complete event, as nothing is checked before the cut. With several
  // events only the first is taken.
  const std::size_t start = request.find("<evento ");
  // The 9 is the length of the end tag, so that the tag itself is included.
  const std::size_t end = request.find("</evento>") + 9;
  std::string event = request.substr(start, end - start);
  // The root declares the namespace.
  const std::string ns = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  // The text to remove begins with its blank, which leaves the rest of the start tag well formed.
  // If the event did not declare the namespace in exactly this form, erase would throw
  // std::out_of_range.
  event.erase(event.find(ns), ns.size());
  // Only the key varies. The answer's type 110110 and sequence 1 are fixed, so the result suits a
  // first correction letter and no other event.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" +
         event +
         "<retEvento versao=\"1.00\"><infEvento Id=\"ID135200000099999\"><tpAmb>2</tpAmb>"
         "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
         "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" +
         key +
         "</chNFe><tpEvento>110110</tpEvento><xEvento>Carta de Correcao registrada</xEvento>"
         "<nSeqEvento>1</nSeqEvento><dhRegEvento>2020-06-10T15:31:02-03:00</dhRegEvento>"
         "<nProt>135200000099999</nProt></infEvento></retEvento></procEventoNFe>";
}

TEST(TEventoNFeLerXML, StoredCorrectionLetterFillsEventAndAnswer) {
  TEventoNFe request;
  TInfEventoCollectionItem& written = test::AddEvent(request, teCCe);
  // The reference has the form of the event's Id after the hash sign: ID, the type 110110, the key
  // and the sequence in two digits. It must follow if the fixture's key changes.
  written.signature.URI = "#ID1101103520061122233300018155001000000123112345678101";
  request.GerarXML();
  const std::string stored = StoredEvent(request.Gerador.ArquivoFormatoXML, written.InfEvento.chNFe);
  // Validates the assembled document first, so that a failure further down points to the reader
  // and not to the text made here.
  EXPECT_THAT(test::SchemaErrors(stored, test::SchemasDir() / "PL_009_V4" /
                                             "procEventoNFe_v1.00.xsd"),
              IsEmpty());

  test::TempDir dir;
  test::WriteBytes(dir / "evento.xml", stored);
  TEventoNFe back;
  back.Evento.New();  // reading appends
  ASSERT_TRUE(back.LerXML((dir / "evento.xml").string()));
  ASSERT_EQ(back.Evento.Count(), 2);
  // Item 0 is the blank one added before the read, so the stored event is item 1.
  const TInfEventoCollectionItem& read = *back.Evento.GetItem(1);
  ExpectSameEvent(written, read, "stored");
  const TRetInfEvento& answer = read.RetInfEvento;
  EXPECT_EQ(answer.Id, "ID135200000099999");
  EXPECT_EQ(answer.cStat, 135);
  EXPECT_EQ(answer.xMotivo, "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(answer.chNFe, written.InfEvento.chNFe);
  EXPECT_EQ(answer.tpEvento, teCCe);
  EXPECT_EQ(answer.xEvento, "Carta de Correcao registrada");
  EXPECT_EQ(answer.nProt, "135200000099999");
  // The time is taken as written, 15:31:02, without applying the offset -03:00.
  EXPECT_EQ(answer.dhRegEvento, EncodeDate(2020, 6, 10) + EncodeTime(15, 31, 2));
  // The answer's infEvento is kept as a document of its own, with a declaration in front that it
  // did not have inside retEvento.
  EXPECT_TRUE(answer.XML.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><infEvento Id="));
  EXPECT_THAT(read.XML, HasSubstr("<procEventoNFe"));
}

// A file that can't be opened raises EFileError, where malformed text only gives false. No item is
// added, so the collection stays empty. An exception of another type would not be caught here and
// would fail the test.
TEST(TEventoNFeLerXML, MissingFileRaisesTheFileError) {
  test::TempDir dir;
  TEventoNFe events;
  try {
    events.LerXML((dir / "nao-existe.xml").string());
    ADD_FAILURE() << "no exception";
  } catch (const EFileError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Não foi possível abrir o arquivo"));
    EXPECT_THAT(e.what(), HasSubstr("nao-existe.xml"));
  }
  EXPECT_EQ(events.Evento.Count(), 0);
}

TEST(TEventoNFeLerXMLFromString, MalformedTextGivesFalseAndAnEmptyItem) {
  // The third text contains a null character, so its length is given: two single bytes and the
  // seven characters of the opening tag make 9. Without it the string would end up empty.
  const std::string texts[] = {
      "",
      "texto qualquer",
      std::string("\0\xff<evento", 9),
      "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infEvento Id=\"x\"><chNFe>123</chNFe><dhEvento>2020-99-99T10:00:00</dhEvento>",
  };
  for (const std::string& text : texts) {
    TEventoNFe events;
    EXPECT_FALSE(events.LerXMLFromString(text));
    // An item is added even though reading fails, and it keeps the rejected text unchanged.
    ASSERT_EQ(events.Evento.Count(), 1);
    EXPECT_EQ(events.Evento.GetItem(0)->XML, text);
    EXPECT_EQ(events.Evento.GetItem(0)->InfEvento.tpEvento, teNaoMapeado);
  }
  // What was read before the failure stays.
  TEventoNFe partial;
  // The added end tags complete the document, but the date still has month 99. The result is
  // false, and the key, which stands before the date, is kept.
  EXPECT_FALSE(partial.LerXMLFromString(texts[3] + "</infEvento></evento>"));
  EXPECT_EQ(partial.Evento.GetItem(0)->InfEvento.chNFe, "123");
}

TEST(TEventoNFeLerXMLFromString, EventWithoutAnswerLeavesTheAnswerEmpty) {
  TEventoNFe events;
  // Missing elements such as the type, the date and the signature are no failure: well-formed text
  // with just a key gives true.
  EXPECT_TRUE(events.LerXMLFromString(
      "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID1\"><chNFe>1</chNFe></infEvento></evento>"));
  const TInfEventoCollectionItem& item = *events.Evento.GetItem(0);
  EXPECT_EQ(item.InfEvento.id, "ID1");
  EXPECT_EQ(item.RetInfEvento.cStat, 0);
  EXPECT_TRUE(item.RetInfEvento.chNFe.empty());
  EXPECT_TRUE(item.signature.URI.empty());
}

}  // namespace
}  // namespace velnor
