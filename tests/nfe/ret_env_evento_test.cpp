/*
 * Checks how TRetEventoNFe turns event XML into fields, for a service's batch answer, a stored
 * event with its registration, and a bare event or retEvento. A test sets Arquivo, calls LerXml or
 * LerResposta, and then inspects the reader, which can be reused because each reading clears the
 * last. LerXml answers false for text it cannot read and keeps what came before the fault, while
 * LerResposta accepts only the service's answer and throws EUnreadableAnswer when a field in it is
 * unreadable. Two constant documents feed most cases, and the failure tests damage copies of them
 * by searching for exact text, so edits to the constants must keep those fragments.
 */
#include <gtest/gtest.h>

#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/ret_env_evento.h"
#include "platform/time/datetime.h"

namespace velnor {
namespace {

// The key of the first batch entry and of the stored event; the second batch entry has a different
// one.
constexpr const char* kKey = "35191112345678000195550010000001231000001234";

// The two entries differ on purpose: the first has an Id, a recipient and a protocol number, the
// second has none of these but names an author body and two pending keys. The statuses 128, 135
// and 573 are distinct so that a test can damage one of them alone.
const char* kBatchAnswer =
    "<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<idLote>202012101530</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>"
    "<cOrgao>35</cOrgao><cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo>"
    "<retEvento versao=\"1.00\"><infEvento Id=\"ID135200000000001\"><tpAmb>2</tpAmb>"
    "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
    "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
    "<chNFe>35191112345678000195550010000001231000001234</chNFe><tpEvento>110111</tpEvento>"
    "<xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
    "<CPFDest>12345678909</CPFDest><emailDest>a@b.com</emailDest>"
    "<dhRegEvento>2020-12-10T15:30:12-03:00</dhRegEvento><nProt>135200000000001</nProt>"
    "</infEvento></retEvento>"
    "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cOrgao>91</cOrgao><cStat>573</cStat>"
    "<xMotivo>Rejeicao: Duplicidade de evento</xMotivo><chNFe>35191112345678000195550010000001241000001236</chNFe>"
    "<tpEvento>210200</tpEvento><nSeqEvento>2</nSeqEvento><cOrgaoAutor>35</cOrgaoAutor>"
    "<chNFePend>35191112345678000195550010000001251000001230</chNFePend>"
    "<chNFePend>35191112345678000195550010000001261000001235</chNFePend>"
    "</infEvento></retEvento></retEnvEvento>";

TEST(TRetEventoNFe, BatchAnswerGivesOneEntryPerEvent) {
  TRetEventoNFe reader;
  reader.Arquivo = kBatchAnswer;
  ASSERT_TRUE(reader.LerXml());
  EXPECT_EQ(reader.versao, "1.00");
  // The batch number has twelve digits, more than a 32-bit integer can hold.
  EXPECT_EQ(reader.idLote, 202012101530);
  EXPECT_EQ(reader.tpAmb, taHomologacao);
  EXPECT_EQ(reader.cOrgao, 35);
  EXPECT_EQ(reader.cStat, 128);
  EXPECT_EQ(reader.xMotivo, "Lote de evento processado");
  ASSERT_EQ(reader.retEvento.Count(), 2);

  const TRetInfEvento& first = reader.retEvento.GetItem(0)->RetInfEvento;
  EXPECT_EQ(first.Id, "ID135200000000001");
  EXPECT_EQ(first.cStat, 135);
  EXPECT_EQ(first.chNFe, kKey);
  EXPECT_EQ(first.tpEvento, teCancelamento);
  EXPECT_EQ(first.xEvento, "Cancelamento registrado");
  // CPFDest ends up in CNPJDest: the one field takes either kind of document, so its length tells
  // them apart.
  EXPECT_EQ(first.CNPJDest, "12345678909");
  EXPECT_EQ(first.emailDest, "a@b.com");
  // The text's -03:00 offset is not applied: 15:30:12 stays the local time written in the
  // document.
  EXPECT_EQ(first.dhRegEvento, EncodeDate(2020, 12, 10) + EncodeTime(15, 30, 12));
  EXPECT_EQ(first.nProt, "135200000000001");
  // The entry's XML is its infEvento element with a declaration put in front, not the retEvento
  // around it.
  EXPECT_TRUE(first.XML.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><infEvento Id="));
  EXPECT_TRUE(first.XML.ends_with("</infEvento>"));
  EXPECT_EQ(first.chNFePend.Count(), 0);

  const TRetInfEvento& second = reader.retEvento.GetItem(1)->RetInfEvento;
  EXPECT_EQ(second.cStat, 573);
  // The entry's own body, 91, and not the 35 of the batch header.
  EXPECT_EQ(second.cOrgao, 91);
  EXPECT_EQ(second.tpEvento, teManifDestConfirmacao);
  EXPECT_EQ(second.nSeqEvento, 2);
  EXPECT_EQ(second.cOrgaoAutor, 35);
  ASSERT_EQ(second.chNFePend.Count(), 2);
  EXPECT_EQ(second.chNFePend.GetItem(1)->ChavePend, "35191112345678000195550010000001261000001235");
  EXPECT_NE(second.XML.find("Duplicidade"), std::string::npos);
  // Each entry keeps only its own fragment, so the first event's text must not turn up in the
  // second.
  EXPECT_EQ(second.XML.find("Cancelamento registrado"), std::string::npos);
}

// Event, signature and registration sit under one root, and names such as cOrgao, chNFe and
// tpEvento occur in both the event and the registration. The event comes first, so a plain search
// for chNFe finds the event's.
const char* kStoredEvent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<evento versao=\"1.00\"><infEvento Id=\"ID1101503519111234567800019555001000000123100000123401\">"
    "<cOrgao>35</cOrgao><tpAmb>2</tpAmb><CPF>12345678909</CPF>"
    "<chNFe>35191112345678000195550010000001231000001234</chNFe>"
    "<dhEvento>2020-12-10T15:30:00-03:00</dhEvento><tpEvento>110150</tpEvento>"
    "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
    "<detEvento versao=\"1.00\"><descEvento>Ator interessado na NF-e</descEvento>"
    "<cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>App 1.0</verAplic>"
    "<autXML><CNPJ>11222333000181</CNPJ></autXML><autXML><CPF>98765432100</CPF></autXML>"
    "<tpAutorizacao>1</tpAutorizacao><xCondUso>texto</xCondUso></detEvento></infEvento>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<Reference URI=\"#ID1101503519111234567800019555001000000123100000123401\">"
    "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo>"
    "<SignatureValue>c2lnbmF0dXJl</SignatureValue><KeyInfo><X509Data>"
    "<X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature></evento>"
    "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cOrgao>35</cOrgao>"
    "<cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
    "<chNFe>35191112345678000195550010000001231000001234</chNFe><tpEvento>110150</tpEvento>"
    "<nSeqEvento>1</nSeqEvento><nProt>135200000000002</nProt></infEvento></retEvento>"
    "</procEventoNFe>";

TEST(TRetEventoNFe, StoredEventFillsEventSignatureAndAnswer) {
  TRetEventoNFe reader;
  reader.Arquivo = kStoredEvent;
  ASSERT_TRUE(reader.LerXml());
  const TInfEvento& event = reader.InfEvento;
  EXPECT_EQ(event.id, "ID1101503519111234567800019555001000000123100000123401");
  EXPECT_EQ(event.cOrgao(), 35);
  EXPECT_EQ(event.tpAmb, taHomologacao);
  // The author's CPF is stored in the field named CNPJ, as with the recipient in the batch answer.
  EXPECT_EQ(event.CNPJ, "12345678909");
  EXPECT_EQ(event.chNFe, kKey);
  EXPECT_EQ(event.dhEvento, EncodeDate(2020, 12, 10) + EncodeTime(15, 30, 0));
  EXPECT_EQ(event.tpEvento, teAtorInteressadoNFe);
  EXPECT_EQ(event.nSeqEvento, 1);
  // The event's version does not keep its spelling: 1.00 in verEvento comes back as 1, whereas the
  // batch answer's versao stays 1.00.
  EXPECT_EQ(event.versaoEvento, "1");
  const TDetEvento& det = event.detEvento;
  EXPECT_EQ(det.descEvento, "Ator interessado na NF-e");
  EXPECT_EQ(det.verAplic, "App 1.0");
  EXPECT_EQ(det.tpAutorizacao, taPermite);
  // A text present in the document wins over the standard conditions that are stored when the
  // element is absent.
  EXPECT_EQ(det.xCondUso(), "texto");
  ASSERT_EQ(det.autXML.Count(), 2);
  // CNPJ and CPF share one field, and the entries keep document order.
  EXPECT_EQ(det.autXML.GetItem(0)->CNPJCPF, "11222333000181");
  EXPECT_EQ(det.autXML.GetItem(1)->CNPJCPF, "98765432100");

  EXPECT_EQ(reader.signature.URI, "#ID1101503519111234567800019555001000000123100000123401");
  EXPECT_EQ(reader.signature.DigestValue, "ZGlnZXN0");
  EXPECT_EQ(reader.signature.SignatureValue, "c2lnbmF0dXJl");
  EXPECT_EQ(reader.signature.X509Certificate, "Y2VydA==");

  // A stored event has no batch header, so the reader's own status fields are filled from the
  // registration, which is also added as the single entry.
  EXPECT_EQ(reader.tpAmb, taHomologacao);
  EXPECT_EQ(reader.cStat, 135);
  EXPECT_EQ(reader.xMotivo, "Evento registrado");
  ASSERT_EQ(reader.retEvento.Count(), 1);
  EXPECT_EQ(reader.retEvento.GetItem(0)->RetInfEvento.nProt, "135200000000002");
}

// The author has only a CPF, while a CNPJ stands deeper, in the recipient. A search by name at any
// depth would give 11222333000181 as the author. IE likewise occurs twice, and the recipient must
// get ISENTO, not the 111 outside it.
TEST(TRetEventoNFe, AuthorCpfIsNotTakenFromTheRecipient) {
  TRetEventoNFe reader;
  reader.Arquivo =
      "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infEvento Id=\"x\"><cOrgao>91</cOrgao><CPF>12345678909</CPF>"
      "<chNFe>1</chNFe><detEvento versao=\"1.00\"><dest><UF>SP</UF><CNPJ>11222333000181</CNPJ>"
      "<IE>ISENTO</IE><vNF>10.50</vNF></dest><IE>111</IE></detEvento></infEvento></evento>";
  ASSERT_TRUE(reader.LerXml());
  EXPECT_EQ(reader.InfEvento.CNPJ, "12345678909");
  EXPECT_EQ(reader.InfEvento.detEvento.dest.CNPJCPF, "11222333000181");
  EXPECT_EQ(reader.InfEvento.detEvento.dest.IE, "ISENTO");
  // Raw currency units are ten-thousandths, so 10.50 is 105000. The value stands inside dest in
  // the text but is held by detEvento.
  EXPECT_EQ(reader.InfEvento.detEvento.vNF, Currency::FromRaw(105000));
  // Without the element the correction letter's conditions are stored.
  EXPECT_EQ(reader.InfEvento.detEvento.xCondUso().size(), 525u);
}

TEST(TRetEventoNFe, TextWithoutEventOrAnswerGivesFalse) {
  // The four texts are an empty one, well-formed XML of another kind, plain junk and a tag cut
  // short. All give false without an exception, which would fail the test.
  for (const char* text : {"", "<nfeProc><NFe/></nfeProc>", "not xml <<<", "<evento"}) {
    TRetEventoNFe reader;
    reader.Arquivo = text;
    EXPECT_FALSE(reader.LerXml()) << text;
    EXPECT_EQ(reader.retEvento.Count(), 0);
    EXPECT_TRUE(reader.InfEvento.chNFe.empty());
    EXPECT_EQ(reader.cStat, 0);
  }
}

// A reader used again keeps nothing of its earlier reading.
TEST(TRetEventoNFe, EachReadingStartsFromNothing) {
  TRetEventoNFe reader;
  reader.Arquivo = kBatchAnswer;
  ASSERT_TRUE(reader.LerXml());
  reader.Arquivo = kStoredEvent;
  ASSERT_TRUE(reader.LerXml());
  EXPECT_EQ(reader.idLote, 0);
  // The registration has no verAplic, so this must be empty: neither the batch's value left over
  // nor the App 1.0 found in the event's details.
  EXPECT_EQ(reader.verAplic, "");
  ASSERT_EQ(reader.retEvento.Count(), 1);
  EXPECT_EQ(reader.retEvento.GetItem(0)->RetInfEvento.nProt, "135200000000002");

  reader.Arquivo = kBatchAnswer;
  ASSERT_TRUE(reader.LerXml());
  // The other direction: the batch answer has no event or signature, so those of the stored event
  // must be gone.
  EXPECT_EQ(reader.InfEvento.chNFe, "");
  EXPECT_EQ(reader.InfEvento.detEvento.autXML.Count(), 0);
  EXPECT_EQ(reader.signature.DigestValue, "");
  EXPECT_EQ(reader.retEvento.Count(), 2);

  // The service's answer alone: a stored event is none, and leaves nothing.
  reader.Arquivo = kStoredEvent;
  // The refusal also clears the batch answer read just before, and the 135 inside the stored event
  // is not taken as a status.
  EXPECT_FALSE(reader.LerResposta());
  EXPECT_EQ(reader.idLote, 0);
  EXPECT_EQ(reader.cStat, 0);
  EXPECT_EQ(reader.xMotivo, "");
  EXPECT_EQ(reader.retEvento.Count(), 0);
}

// A stored event whose status cannot be read is not read: false, with what was
// read before it, in a registration alone and in a batch answer; the service's
// answer read whole refuses it.
TEST(TRetEventoNFe, AStoredEventWithAnUnreadableStatusGivesFalse) {
  const std::string stored = kStoredEvent;
  const std::string batch = kBatchAnswer;
  // A letter, a leading zero, surrounding spaces, no text and a child element. The last value
  // closes the tag and opens another, so the wrapping gives two cStat elements with 135 each.
  for (const std::string cStat : {"13a", "0135", " 135 ", "", "<b>135</b>", "135</cStat><cStat>135"}) {
    SCOPED_TRACE(cStat);
    // The text comes by value, so the originals stay whole for the next round. 7 and 8 are the
    // lengths of the opening and closing cStat tags, making 18 characters for status 135. A status
    // not in the text makes replace throw std::out_of_range.
    const auto spoiled = [&cStat](std::string text, const std::string& status) {
      return text.replace(text.find("<cStat>" + status + "</cStat>"), 7 + status.size() + 8,
                          "<cStat>" + cStat + "</cStat>");
    };
    TRetEventoNFe reader;
    reader.Arquivo = spoiled(stored, "135");
    // Starts as true so that the check below can pass only if LerXml really returned false.
    bool read = true;
    EXPECT_NO_THROW(read = reader.LerXml());
    EXPECT_FALSE(read);
    EXPECT_EQ(reader.InfEvento.chNFe, kKey);
    EXPECT_EQ(reader.signature.DigestValue, "ZGlnZXN0");

    // Only the second entry is damaged, so the header and the first entry, which precede it, must
    // still be there after the failure.
    reader.Arquivo = spoiled(batch, "573");
    read = true;
    EXPECT_NO_THROW(read = reader.LerXml());
    EXPECT_FALSE(read);
    EXPECT_EQ(reader.cStat, 128);
    EXPECT_EQ(reader.retEvento.GetItem(0)->RetInfEvento.cStat, 135);

    // The header's own status is damaged this time, and LerResposta has to throw instead of
    // returning false.
    reader.Arquivo = spoiled(batch, "128");
    EXPECT_THROW(reader.LerResposta(), EUnreadableAnswer);
  }
}

// A text field of a stored event that holds an element fails the reading: false,
// with what was read before it, wherever the field lies; the service's answer
// read whole refuses it.
TEST(TRetEventoNFe, AStoredEventWithAnElementInATextFieldGivesFalse) {
  const std::string stored = kStoredEvent;
  struct Case {
    const char* field;
    const char* text;  // in the stored event, replaced by an element
  };
  // The first text runs on to dhEvento because the registration repeats the same chNFe, followed
  // there by tpEvento; this pins the match to the event's key.
  const Case cases[] = {
      {"the event's key", "<chNFe>35191112345678000195550010000001231000001234</chNFe><dhEvento>"},
      {"a detail", "<verAplic>App 1.0</verAplic>"},
      {"the signature", "<DigestValue>ZGlnZXN0</DigestValue>"},
      {"the registration's reason", "<xMotivo>Evento registrado</xMotivo>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string spoiled = stored;
    const std::string text = c.text;
    // Offsets of the content between the tags: for the verAplic case open is 10 and close is 17,
    // so the seven characters of App 1.0 are swapped and both tags remain.
    const std::size_t open = text.find('>') + 1;
    const std::size_t close = text.find("</");
    spoiled.replace(spoiled.find(text) + open, close - open, "<b>x</b>");
    TRetEventoNFe reader;
    reader.Arquivo = spoiled;
    bool read = true;
    EXPECT_NO_THROW(read = reader.LerXml());
    EXPECT_FALSE(read);
    // The Id attribute comes before all four damaged fields, so it survives in every case.
    EXPECT_EQ(reader.InfEvento.id, "ID1101503519111234567800019555001000000123100000123401");
  }
  std::string batch = kBatchAnswer;
  // 31 is the length of the searched reason, so the xMotivo tags around it stay in place.
  batch.replace(batch.find("Rejeicao: Duplicidade de evento"), 31, "<b>x</b>");
  TRetEventoNFe reader;
  reader.Arquivo = batch;
  EXPECT_FALSE(reader.LerXml());
  EXPECT_THROW(reader.LerResposta(), EUnreadableAnswer);
}

// An answer's entries are its infEvento elements: a retEvento without one adds
// none, in a batch and alone.
TEST(TRetEventoNFe, ARetEventoWithoutInfEventoAddsNoEntry) {
  std::string batch = kBatchAnswer;
  // The inner search finds the end of the first entry, the outer one the opening of the second.
  const std::size_t second = batch.find("<retEvento", batch.find("</retEvento>"));
  // The replaced stretch stops just before the closing tag, which leaves the second retEvento
  // empty but well formed.
  batch.replace(second, batch.find("</retEvento>", second) - second, "<retEvento versao=\"1.00\">");
  TRetEventoNFe reader;
  reader.Arquivo = batch;
  ASSERT_TRUE(reader.LerXml());
  EXPECT_EQ(reader.cStat, 128);
  ASSERT_EQ(reader.retEvento.Count(), 1);
  EXPECT_EQ(reader.retEvento.GetItem(0)->RetInfEvento.cStat, 135);

  reader.Arquivo = "<retEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"></retEvento>";
  // True means that an answer was recognised, not that it holds entries, so callers must check the
  // count before taking item 0.
  EXPECT_TRUE(reader.LerXml());
  EXPECT_EQ(reader.versao, "1.00");
  EXPECT_EQ(reader.retEvento.Count(), 0);
}

// Month 13, day 45 and hour 99 cannot form a date. chNFe stands before dhEvento, so it is already
// stored when the reading fails, and the failure comes back as false, not as an exception.
TEST(TRetEventoNFe, MalformedDateGivesFalseWithTheFieldsReadSoFar) {
  TRetEventoNFe reader;
  reader.Arquivo =
      "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infEvento Id=\"x\"><chNFe>123</chNFe><dhEvento>2020-13-45T99:00:00</dhEvento>"
      "</infEvento></evento>";
  EXPECT_FALSE(reader.LerXml());
  EXPECT_EQ(reader.InfEvento.chNFe, "123");
}

}  // namespace
}  // namespace velnor
