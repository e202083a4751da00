// The distribution answer: documents of each kind, packed with gzip or zlib,
// read into their entries; broken documents raise their clear error.

#include "nfe/messages/distribution_answer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "nfe/model/nfe_event_codes.h"
#include "platform/compression/compression.h"
#include "platform/text/base64.h"
#include "platform/time/datetime.h"
#include "tests/nfe/message_fixtures.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using test::kMessageKey;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A std::string, so that it can be joined with literals by +. It must stay above the summaries
// below, which use it while they are initialised in the order of their definition.
const std::string kKey(kMessageKey);
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A date counts whole days and a time is a fraction of a day, so their sum is the moment. The
// expected values repeat the clock time of the XML as written: 08:09:10-03:00 is expected as
// 08:09:10, without moving it to another zone.
TDateTime At(int y, int m, int d, int h, int n, int s) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s);
}

// The two container formats a document may arrive in; both hold deflated data but begin with
// different headers, so the reader has to accept either.
enum class Packing { GZip, Zlib };

// Packs with zlib's own header, as opposed to CompressToGZip. The buffer starts at compressBound,
// the largest size the result can have; compress2 then writes the real length into size, and the
// resize cuts off the unused zeros, which would otherwise be encoded as part of the document.
std::string ZlibStream(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.data()), data.size(), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

// Compresses first and encodes afterwards, so a reader has to undo the two steps in the opposite
// order.
std::string Packed(const std::string& document, Packing packing) {
  return EncodeBase64(packing == Packing::GZip ? CompressToGZip(document) : ZlibStream(document));
}

// The content goes in without escaping, which suits Base64 because its alphabet has no markup
// characters. The schema name decides how the entry is read.
std::string DocZip(const std::string& nsu, const std::string& schema, const std::string& content) {
  return "<docZip NSU=\"" + nsu + "\" schema=\"" + schema + "\">" + content + "</docZip>";
}

// Without entries the whole loteDistDFeInt group is left out instead of being written empty. The
// header values, the NSU numbers among them, are fixed and do not follow the entries passed in.
std::string Answer(const std::string& docZips) {
  return "<retDistDFeInt versao=\"1.01\" " + std::string(test::kNFeXmlns) +
         "><tpAmb>2</tpAmb><verAplic>1.4.0</verAplic><cStat>138</cStat>"
         "<xMotivo>Documento localizado</xMotivo><dhResp>2024-06-07T08:09:10-03:00</dhResp>"
         "<ultNSU>000000000000201</ultNSU><maxNSU>000000000000350</maxNSU>" +
         (docZips.empty() ? "" : "<loteDistDFeInt>" + docZips + "</loteDistDFeInt>") +
         "</retDistDFeInt>";
}

// Holds the cases worth reading back: an escaped ampersand in the name, a value with cents, and
// situation 3, which is expected as cancelled. It has no XML declaration, so each test chooses
// whether to put one in front.
const std::string kNoteSummary =
    "<resNFe versao=\"1.01\" " + std::string(test::kNFeXmlns) + "><chNFe>" + kKey +
    "</chNFe><CNPJ>11222333000181</CNPJ><xNome>Loja &amp; Cia</xNome><IE>110042490114</IE>"
    "<dhEmi>2019-03-20T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1234.56</vNF>"
    "<digVal>bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==</digVal>"
    "<dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto><nProt>135190000000001</nProt>"
    "<cSitNFe>3</cSitNFe></resNFe>";

// Identifies its author by CPF, where the note's summary uses CNPJ, so that both elements are seen
// to end in the same CNPJCPF field.
const std::string kEventSummary =
    "<resEvento versao=\"1.01\" " + std::string(test::kNFeXmlns) +
    "><cOrgao>35</cOrgao><CPF>12345678909</CPF><chNFe>" + kKey +
    "</chNFe><dhEvento>2019-03-21T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
    "<nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
    "<dhRecbto>2019-03-21T10:00:05-03:00</dhRecbto><nProt>135190000000002</nProt></resEvento>";

// Reads the sample again at each call and returns its own copy, which a test may edit without
// touching the others.
std::string CompleteNote() {
  return test::ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml");
}

// The last argument is the protocol of the event's registration, which differs from the protocol
// of the note that the event cancels.
const std::string kCompleteEvent =
    test::RegisteredEvent(kMessageKey, "110111", "Cancelamento", "135190000000003");

// Runs its case once for each packing, so both formats must lead to the same fields.
class DistributionAnswerTest : public ::testing::TestWithParam<Packing> {
 protected:
  // Runs once before this suite's cases. The plain tests that read events do not belong to the
  // suite and call it themselves, which lets each of them run alone.
  static void SetUpTestSuite() { RegisterNFeEventConverter(); }
};

// Sends one document of each kind in a single answer and checks that each fills its own group:
// resDFe for a summary, resEvento for an event's summary, resDFe again for a complete note, and
// procEvento for a complete event.
TEST_P(DistributionAnswerTest, ReadsEachKindOfDocument) {
  const Packing packing = GetParam();
  // Only the first summary is packed with a declaration. The event and its summary are packed
  // without one, to show below that the reader adds it.
  const std::string xml = Answer(
      DocZip("000000000000201", "resNFe_v1.01.xsd", Packed(kDeclaration + kNoteSummary, packing)) +
      DocZip("000000000000202", "resEvento_v1.01.xsd", Packed(kEventSummary, packing)) +
      DocZip("000000000000203", "procNFe_v4.00.xsd", Packed(CompleteNote(), packing)) +
      DocZip("000000000000204", "procEventoNFe_v1.00.xsd", Packed(kCompleteEvent, packing)));
  // Checks the test's own input first, so that a later failure points to the reader and not to a
  // badly built answer.
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retDistDFeInt_v1.01.xsd")), IsEmpty());

  TRetDistDFeInt answer("NFe");
  // The text has to be in Arquivo before LerXml is called, which takes no argument and reports
  // success by its result.
  answer.Arquivo = xml;
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.XML, xml);
  EXPECT_EQ(answer.versao, "1.01");
  EXPECT_EQ(answer.tpAmb, taHomologacao);
  EXPECT_EQ(answer.verAplic, "1.4.0");
  EXPECT_EQ(answer.cStat, 138);
  EXPECT_EQ(answer.xMotivo, "Documento localizado");
  EXPECT_EQ(answer.dhResp, At(2024, 6, 7, 8, 9, 10));
  EXPECT_EQ(answer.ultNSU, "000000000000201");
  EXPECT_EQ(answer.maxNSU, "000000000000350");
  // Stops the test here on a wrong count, because the entries are dereferenced below.
  ASSERT_EQ(answer.docZip.Count(), 4);

  const TdocZipCollectionItem& summary = *answer.docZip.GetItem(0);
  EXPECT_EQ(summary.NSU, "000000000000201");
  EXPECT_EQ(summary.schema, schresNFe);
  // InfZip keeps the Base64 text as it arrived. The comparison packs the document a second time,
  // so it relies on the compression giving the same bytes for the same input.
  EXPECT_EQ(summary.InfZip, Packed(kDeclaration + kNoteSummary, packing));
  EXPECT_EQ(summary.XML, kDeclaration + kNoteSummary);
  EXPECT_THAT(test::SchemaErrors(summary.XML, test::Xsd4("resNFe_v1.01.xsd")), IsEmpty());
  EXPECT_EQ(summary.resDFe.chDFe, kKey);
  EXPECT_EQ(summary.resDFe.CNPJCPF, "11222333000181");
  EXPECT_EQ(summary.resDFe.xNome, "Loja & Cia");
  EXPECT_EQ(summary.resDFe.IE, "110042490114");
  EXPECT_EQ(summary.resDFe.dhEmi, At(2019, 3, 20, 9, 0, 0));
  EXPECT_EQ(summary.resDFe.tpNF, tnSaida);
  // Raw currency units are ten-thousandths: 1234.56 * 10000 = 12345600.
  EXPECT_EQ(summary.resDFe.vNF, Currency::FromRaw(12345600));
  EXPECT_EQ(summary.resDFe.digVal, "bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==");
  EXPECT_EQ(summary.resDFe.dhRecbto, At(2019, 3, 20, 9, 30, 0));
  EXPECT_EQ(summary.resDFe.nProt, "135190000000001");
  EXPECT_EQ(summary.resDFe.cSitDFe, snCancelado);

  const TdocZipCollectionItem& event = *answer.docZip.GetItem(1);
  EXPECT_EQ(event.schema, schresEvento);
  // The declaration was not in the packed text, so it comes from the reader.
  EXPECT_EQ(event.XML, kDeclaration + kEventSummary);
  EXPECT_EQ(event.resEvento.cOrgao, 35);
  EXPECT_EQ(event.resEvento.CNPJCPF, "12345678909");
  EXPECT_EQ(event.resEvento.chDFe, kKey);
  EXPECT_EQ(event.resEvento.dhEvento, At(2019, 3, 21, 10, 0, 0));
  EXPECT_EQ(event.resEvento.tpEvento, teCancelamento);
  EXPECT_EQ(event.resEvento.nSeqEvento, 1);
  EXPECT_EQ(event.resEvento.xEvento, "Cancelamento");
  EXPECT_EQ(event.resEvento.nProt, "135190000000002");

  const TdocZipCollectionItem& note = *answer.docZip.GetItem(2);
  EXPECT_EQ(note.schema, schprocNFe);
  // The explicit std::string is needed because two C strings cannot be joined by +. Only the
  // beginning is compared here; the schema check on the next line covers the rest of the note.
  EXPECT_THAT(note.XML, StartsWith(std::string(kDeclaration) + "<nfeProc"));
  EXPECT_THAT(test::SchemaErrors(note.XML, test::Xsd4("procNFe_v4.00.xsd")), IsEmpty());
  // A complete note carries no summary, so these fields are gathered from the note itself and its
  // protocol. The expected values are those of the sample file and change with it.
  EXPECT_EQ(note.resDFe.chDFe, "43180906929383000163550010000000261000010301");
  EXPECT_EQ(note.resDFe.CNPJCPF, "06929383000163");
  EXPECT_EQ(note.resDFe.xNome, "UMA RAZAO SOCIAL DE TESTE QUALQUER");
  EXPECT_EQ(note.resDFe.IE, "0018000762");
  EXPECT_EQ(note.resDFe.dhEmi, At(2018, 9, 25, 0, 0, 0));
  EXPECT_EQ(note.resDFe.tpNF, tnSaida);
  EXPECT_EQ(note.resDFe.vNF, Currency::FromInteger(500));
  EXPECT_EQ(note.resDFe.digVal, "Hwr3X8T6PR7EUzdSHZYeHpn14e4=");
  EXPECT_EQ(note.resDFe.dhRecbto, At(2018, 9, 25, 16, 21, 5));
  EXPECT_EQ(note.resDFe.nProt, "143180006932433");
  // Comes from the status 100 in the sample's protocol, not from a situation code as in the
  // summary.
  EXPECT_EQ(note.resDFe.cSitDFe, snAutorizado);

  const TdocZipCollectionItem& complete = *answer.docZip.GetItem(3);
  EXPECT_EQ(complete.schema, schprocEventoNFe);
  EXPECT_EQ(complete.XML, kDeclaration + kCompleteEvent);
  const TprocEvento& proc = complete.procEvento;
  // The Id is made of "ID", the event type 110111, the 44-digit key and the sequence number in two
  // digits.
  EXPECT_EQ(proc.Id, "ID110111" + kKey + "01");
  EXPECT_EQ(proc.cOrgao, 35);
  EXPECT_EQ(proc.tpAmb, taHomologacao);
  EXPECT_EQ(proc.CNPJ, "11222333000181");
  EXPECT_EQ(proc.chDFe, kKey);
  EXPECT_EQ(proc.dhEvento, At(2019, 3, 20, 10, 0, 0));
  EXPECT_EQ(proc.tpEvento, teCancelamento);
  EXPECT_EQ(proc.nSeqEvento, 1);
  EXPECT_EQ(proc.verEvento, "1.00");
  EXPECT_EQ(proc.detEvento.versao, "1.00");
  EXPECT_EQ(proc.detEvento.descEvento, "Cancelamento");
  // This is the protocol of the cancelled note, ending in 1; the registration's own protocol,
  // ending in 3, is checked in RetinfEvento below.
  EXPECT_EQ(proc.detEvento.nProt, "135190000000001");
  EXPECT_EQ(proc.detEvento.xJust, "Cancelamento por erro de digitacao");
  EXPECT_EQ(proc.RetinfEvento.tpAmb, taHomologacao);
  EXPECT_EQ(proc.RetinfEvento.verAplic, "SP-1.0");
  EXPECT_EQ(proc.RetinfEvento.cOrgao, 35);
  EXPECT_EQ(proc.RetinfEvento.cStat, 135);
  EXPECT_EQ(proc.RetinfEvento.xMotivo, "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(proc.RetinfEvento.chDFe, kKey);
  EXPECT_EQ(proc.RetinfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(proc.RetinfEvento.xEvento, "Cancelamento");
  EXPECT_EQ(proc.RetinfEvento.nSeqEvento, 1);
  EXPECT_EQ(proc.RetinfEvento.dhRegEvento, At(2019, 3, 20, 10, 0, 5));
  EXPECT_EQ(proc.RetinfEvento.nProt, "135190000000003");
}

INSTANTIATE_TEST_SUITE_P(Packings, DistributionAnswerTest,
                         ::testing::Values(Packing::GZip, Packing::Zlib), [](const auto& info) {
                           // Becomes the last part of the test's name, so it may hold only letters
                           // and digits and must differ between the values.
                           return info.param == Packing::GZip ? "GZip" : "Zlib";
                         });

// Edits the sample note for each status and reads it through the whole path, so the situation is
// seen to follow the protocol's status: 101 gives cancelled, 110 denied and 132 closed.
TEST(DistributionAnswer, CompleteNoteSituationAndOldLayoutDate) {
  RegisterNFeEventConverter();
  struct Case {
    const char* cStat;
    TSituacaoDFe situation;
  };
  for (const Case& c :
       {Case{"100", snAutorizado}, Case{"101", snCancelado}, Case{"110", snDenegado},
        Case{"132", snEncerrado}, Case{"302", snAutorizado}}) {
    std::string note = CompleteNote();
    // The 18 is the length of the text searched for, and the 40 below is that of the dhEmi
    // element; both must change with their texts. If the sample lost either text, find would give
    // npos and replace would throw. Only the first match is replaced.
    note.replace(note.find("<cStat>100</cStat>"), 18,
                 "<cStat>" + std::string(c.cStat) + "</cStat>");
    // Layout 2.00 has only the issue date.
    note.replace(note.find("<dhEmi>2018-09-25T00:00:00-03:00</dhEmi>"), 40,
                 "<dEmi>2018-09-24</dEmi>");
    TRetDistDFeInt answer("NFe");
    answer.Arquivo = Answer(DocZip("1", "procNFe_v2.00.xsd", Packed(note, Packing::Zlib)));
    ASSERT_TRUE(answer.LerXml());
    ASSERT_EQ(answer.docZip.Count(), 1);
    EXPECT_EQ(answer.docZip.GetItem(0)->resDFe.cSitDFe, c.situation) << c.cStat;
    // The 24th differs from the sample's original 25th, which proves that the date was read from
    // dEmi.
    EXPECT_EQ(answer.docZip.GetItem(0)->resDFe.dhEmi, EncodeDate(2018, 9, 24));
  }
}

// Reads an event whose detail has nested groups: a transport document, its issuer and a repeated
// list of items. The event is not checked against a schema, and its second item has only two
// fields, so the reader must accept absent elements.
TEST(DistributionAnswer, CompleteEventDetailGroupsAndItsRegistration) {
  RegisterNFeEventConverter();
  const std::string event =
      "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID790700" + kKey +
      "01\"><cOrgao>91</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + kKey +
      "</chNFe><dhEvento>2019-04-01T10:00:00-03:00</dhEvento><tpEvento>790700</tpEvento>"
      "<nSeqEvento>2</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
      "<descEvento>Averbação para Exportação</descEvento><tpAutor>5</tpAutor>"
      "<verAplic>RFB-1</verAplic><CTe><chCTe>" +
      kKey +
      "</chCTe><modal>02</modal>"
      "<dhEmi>2019-03-30T08:00:00-03:00</dhEmi><nProt>135190000000050</nProt>"
      "<dhRecbto>2019-03-30T08:00:09-03:00</dhRecbto></CTe><emit><CNPJ>06929383000163</CNPJ>"
      "<IE>0018000762</IE><xNome>Transportes &amp; Cia</xNome></emit>"
      "<itensAverbados><dhEmbarque>2019-03-31T09:00:00-03:00</dhEmbarque><dhAverbacao>"
      "2019-04-01T09:00:00-03:00</dhAverbacao><nDue>19BR0000000001</nDue><nItem>1</nItem>"
      "<nItemDue>3</nItemDue><qItem>10</qItem><motAlteracao>1</motAlteracao></itensAverbados>"
      "<itensAverbados><nDue>19BR0000000002</nDue><nItem>2</nItem></itensAverbados>"
      "</detEvento></infEvento></evento><retEventoNFe versao=\"1.00\"><infEvento "
      "Id=\"ID891190000000060\"><tpAmb>1</tpAmb><verAplic>AN-1</verAplic><cOrgao>91</cOrgao>"
      "<cStat>135</cStat><xMotivo>Evento registrado</xMotivo><chNFe>" +
      kKey +
      "</chNFe>"
      "<tpEvento>790700</tpEvento><xEvento>Averbação</xEvento><nSeqEvento>2</nSeqEvento>"
      "<CNPJDest>06929383000163</CNPJDest><dhRegEvento>2019-04-01T10:00:03-03:00</dhRegEvento>"
      "<nProt>891190000000060</nProt></infEvento></retEventoNFe></procEventoNFe>";
  TRetDistDFeInt answer("NFe");
  answer.Arquivo =
      Answer(DocZip("9", "procEventoNFe_v1.00.xsd", Packed(event, Packing::GZip)));
  ASSERT_TRUE(answer.LerXml());
  const TprocEvento& proc = answer.docZip.GetItem(0)->procEvento;
  EXPECT_EQ(proc.tpEvento, teAverbacaoExportacao);
  EXPECT_EQ(proc.nSeqEvento, 2);
  const TprocEvento_DetEvento& detail = proc.detEvento;
  EXPECT_EQ(detail.descEvento, "Averbação para Exportação");
  EXPECT_EQ(detail.tpAutor, 5);
  EXPECT_EQ(detail.verAplic, "RFB-1");
  EXPECT_EQ(detail.CTe.chCTe, kKey);
  // The code "02" of the XML becomes the enum's value for air transport.
  EXPECT_EQ(detail.CTe.modal, mdAereo);
  EXPECT_EQ(detail.CTe.dhEmi, At(2019, 3, 30, 8, 0, 0));
  EXPECT_EQ(detail.CTe.nProt, "135190000000050");
  EXPECT_EQ(detail.emit.CNPJ, "06929383000163");
  EXPECT_EQ(detail.emit.xNome, "Transportes & Cia");
  // Both itensAverbados groups stand directly under detEvento without a list element around them,
  // so each repetition must become an item of its own, in order.
  ASSERT_EQ(detail.itensAverbados.Count(), 2);
  const TitensAverbadosCollectionItem& first = *detail.itensAverbados.GetItem(0);
  EXPECT_EQ(first.dhEmbarque, At(2019, 3, 31, 9, 0, 0));
  EXPECT_EQ(first.dhAverbacao, At(2019, 4, 1, 9, 0, 0));
  EXPECT_EQ(first.nDue, "19BR0000000001");
  EXPECT_EQ(first.nItemDue, 3);
  EXPECT_EQ(first.qItem, 10);
  EXPECT_EQ(first.motAlteracao, 1);
  EXPECT_EQ(detail.itensAverbados.GetItem(1)->nItem, 2);
  // The registration under its kind's name.
  EXPECT_EQ(proc.RetinfEvento.Id, "ID891190000000060");
  // The registration repeats element names of the event, such as tpEvento and nSeqEvento, so its
  // values are checked in their separate group.
  EXPECT_EQ(proc.RetinfEvento.cStat, 135);
  EXPECT_EQ(proc.RetinfEvento.CNPJDest, "06929383000163");
  EXPECT_EQ(proc.RetinfEvento.nProt, "891190000000060");
}

// An answer with no documents is still a good answer: LerXml succeeds and the list is empty.
TEST(DistributionAnswer, AnswersWithoutDocumentsOrWithoutTheRoot) {
  TRetDistDFeInt empty("NFe");
  empty.Arquivo = Answer("");
  ASSERT_TRUE(empty.LerXml());
  EXPECT_EQ(empty.cStat, 138);
  EXPECT_EQ(empty.docZip.Count(), 0);

  // Text that is empty, has another root or breaks off before the root is closed makes LerXml
  // return false. It does not raise an error, unlike a broken document inside a complete answer.
  for (const std::string& text :
       {std::string(), std::string("<soap:Fault/>"), Answer("").substr(0, 120)}) {
    TRetDistDFeInt answer("NFe");
    answer.Arquivo = text;
    EXPECT_FALSE(answer.LerXml()) << text;
  }

  // A document of another kind keeps only what the docZip says.
  TRetDistDFeInt other("NFe");
  // A known schema of another kind is not an error: the entry is kept with its schema, but neither
  // XML nor resDFe is filled.
  other.Arquivo =
      Answer(DocZip("7", "resCTe_v1.00.xsd", Packed("<resCTe/>", Packing::GZip)));
  ASSERT_TRUE(other.LerXml());
  ASSERT_EQ(other.docZip.Count(), 1);
  EXPECT_EQ(other.docZip.GetItem(0)->schema, schresCTe);
  EXPECT_EQ(other.docZip.GetItem(0)->XML, "");
  EXPECT_EQ(other.docZip.GetItem(0)->resDFe.chDFe, "");
}

// Each case puts one broken entry after a good one and expects an error that says what is wrong,
// so a bad document is not skipped in silence.
TEST(DistributionAnswer, BrokenDocumentsRaiseTheirClearError) {
  const std::string good = Packed(kNoteSummary, Packing::GZip);
  // Half of a gzip stream: its header is intact and its Base64 is well formed, so the failure can
  // only come from decompressing it.
  std::string corrupt = CompressToGZip(kNoteSummary);
  corrupt.resize(corrupt.size() / 2);
  struct Case {
    const char* name;
    std::string docZip;
    const char* message;
  };
  // Each case fails at a later step than plain reading: decoding, decompressing, naming the schema
  // or parsing the document. The asterisk in "H4sI*AAA" is the fifth character and is reported as
  // position 5, counted from 1. Dropping one character leaves a Base64 length that is no multiple
  // of four. One byte above kMaxInflatedBytes is the smallest size refused, and a run of spaces
  // keeps the packed text small. Cutting two characters leaves the last closing tag unfinished.
  const Case cases[] = {
      {"bad Base64 character", DocZip("1", "resNFe_v1.01.xsd", "H4sI*AAA" + good),
       "Conteúdo Base64 inválido na posição 5."},
      {"Base64 cut short", DocZip("1", "resNFe_v1.01.xsd", good.substr(0, good.size() - 1)),
       "Conteúdo Base64"},
      {"truncated stream", DocZip("1", "resNFe_v1.01.xsd", EncodeBase64(corrupt)),
       "Dados compactados inválidos"},
      {"not compressed", DocZip("1", "resNFe_v1.01.xsd", EncodeBase64(kNoteSummary)),
       "Dados compactados inválidos"},
      {"unknown schema", DocZip("1", "resXYZ_v1.00.xsd", good),
       "\"schresXYZ\" não é um valor TSchemaDFe válido."},
      {"inflates past 64 MB",
       DocZip("1", "resNFe_v1.01.xsd", EncodeBase64(CompressToGZip(std::string(kMaxInflatedBytes + 1, ' ')))),
       "Dados compactados recusados: o documento descompactado passa de 64 MB."},
      {"document with a DTD",
       DocZip("1", "resNFe_v1.01.xsd", Packed("<!DOCTYPE resNFe [<!ENTITY x \"y\">]>" + kNoteSummary, Packing::GZip)),
       "Retorno da SEFAZ ilegível: documento NSU 1: documento com DTD (<!DOCTYPE) não é aceito"},
      {"document not well formed",
       DocZip("1", "resNFe_v1.01.xsd", Packed(kNoteSummary.substr(0, kNoteSummary.size() - 2), Packing::GZip)),
       "Retorno da SEFAZ ilegível: documento NSU 1: "},
  };
  for (const Case& c : cases) {
    TRetDistDFeInt answer("NFe");
    answer.Arquivo = Answer(DocZip("0", "resNFe_v1.01.xsd", good) + c.docZip);
    // The messages are matched as substrings, since some cases give only the beginning and the
    // rest depends on the decoder or the parser.
    EXPECT_THAT(test::ExceptionMessage([&] { answer.LerXml(); }), HasSubstr(c.message)) << c.name;
    // The entries before the broken one stay read.
    ASSERT_GE(answer.docZip.Count(), 1) << c.name;
    // The good entry was added and filled before the error was raised, so a caller that catches it
    // can still use what came earlier.
    EXPECT_EQ(answer.docZip.GetItem(0)->resDFe.chDFe, kKey) << c.name;
  }
}

// Goes through LerXMLFromFile instead of setting Arquivo, and expects the same entries as reading
// from memory.
TEST(DistributionAnswer, ReadsFromAFile) {
  RegisterNFeEventConverter();
  // Declared first so that the directory outlives the reading of the file inside it.
  const test::TempDir dir;
  test::WriteBytes(dir / "dist.xml", Answer(DocZip("5", "resEvento_v1.01.xsd",
                                                   Packed(kEventSummary, Packing::GZip))));
  TRetDistDFeInt answer("NFe");
  ASSERT_TRUE(answer.LerXMLFromFile((dir / "dist.xml").string()));
  ASSERT_EQ(answer.docZip.Count(), 1);
  EXPECT_EQ(answer.docZip.GetItem(0)->resEvento.nProt, "135190000000002");
}

}  // namespace
}  // namespace velnor
