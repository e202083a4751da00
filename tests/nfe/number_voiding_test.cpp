// The voiding request: its identifier, field checks, signature, schema, and
// the reading of a stored request or procInutNFe back.

#include "nfe/messages/number_voiding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/time/datetime.h"
#include "tests/nfe/message_fixtures.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using test::kMessageCNPJ;
using test::kMessageCPF;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The baseline request that the tests here change one or a few fields of. The year has four digits
// and the CNPJ its punctuation, so a passing test also shows that GerarXML reduces them to 24 and
// 11222333000181. No signature field is set here; SignWithPlaceholders has to follow where a
// signed request is needed.
void FillValid(TinutNFe& request) {
  request.Versao = "4.00";
  request.tpAmb = taHomologacao;
  request.cUF = 35;
  request.ano = 2024;
  request.CNPJ = "11.222.333/0001-81";
  request.modelo = 55;
  request.serie = 1;
  request.nNFIni = 10;
  request.nNFFin = 20;
  request.xJust = "Numeracao pulada por falha do sistema";
}

// Signature values that the schema accepts; no real signature.
void SignWithPlaceholders(TinutNFe& request, const std::string& uri) {
  // The URI is "#" and the ID of infInut, the element the signature refers to. The ID is composed
  // by GerarXML, so a caller that signs before the first build must spell it out.
  request.signature.URI = uri;
  // The three values are well-formed base64 and differ from one another, so a read-back that mixed
  // up two of the fields would be noticed.
  request.signature.DigestValue = "AAAA";
  request.signature.SignatureValue = "QUJD";
  request.signature.X509Certificate = "REVG";
}

// The ID is "ID", two digits of state, two of year, 14 of document, two of model, three of series
// and nine for each number, 43 characters in all. For the baseline that is 35 24 11222333000181 55
// 001 000000010 000000020.
TEST(VoidingId, ComposedFromTheRequestFields) {
  struct Case {
    std::int32_t cUF;
    std::int32_t ano;
    const char* document;
    std::int32_t serie;
    std::int32_t first;
    std::int32_t last;
    const char* id;
  };
  // The first two rows must give one and the same ID: 2024 and 24 both become 24, and the
  // punctuation of the CNPJ is dropped. The year 2009 keeps its zero as 09. The overlong row turns
  // year 2125 into 25, series 1234 into 234 and number 1234567890 into 234567890.
  const Case cases[] = {
      {35, 2024, "11.222.333/0001-81", 1, 10, 20, "ID35241122233300018155001000000010000000020"},
      {35, 24, "11222333000181", 1, 10, 20, "ID35241122233300018155001000000010000000020"},
      {43, 2009, "11222333000181", 999, 1, 999999999,
       "ID43091122233300018155999000000001999999999"},
      // Numbers longer than their width keep their last digits.
      {29, 2125, "11222333000181", 1234, 1234567890, 1234567891,
       "ID29251122233300018155234234567890234567891"},
      // State 51 lets a CPF void numbers: "000" in front of it.
      {51, 2024, "123.456.789-09", 1, 5, 5, "ID51240001234567890955001000000005000000005"},
      // Elsewhere an 11-digit number stays as it is, and the ID is short.
      {35, 2024, "12345678909", 1, 5, 5, "ID35241234567890955001000000005000000005"},
  };
  for (const Case& c : cases) {
    TinutNFe request;
    FillValid(request);
    request.cUF = c.cUF;
    request.ano = c.ano;
    request.CNPJ = c.document;
    request.serie = c.serie;
    request.nNFIni = c.first;
    request.nNFFin = c.last;
    // The result is not asserted, because a row with a short ID is a faulty request for GerarXML.
    // The ID and the XML are set even then, and they are what the row compares.
    request.GerarXML();
    EXPECT_EQ(request.ID, c.id) << c.cUF << " " << c.document;
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
                HasSubstr("<infInut Id=\"" + std::string(c.id) + "\">"));
  }
}

TEST(VoidingRequest, ValidRequestWithSignatureValidates) {
  TinutNFe request;
  FillValid(request);
  SignWithPlaceholders(request, "#ID35241122233300018155001000000010000000020");
  ASSERT_TRUE(request.GerarXML()) << ::testing::PrintToString(request.Gerador.ListaDeAlertas);
  const std::string& xml = request.Gerador.ArquivoFormatoXML;
  EXPECT_THAT(xml, AllOf(HasSubstr("<ano>24</ano><CNPJ>11222333000181</CNPJ>"),
                         HasSubstr("</infInut><Signature "), HasSubstr("</Signature></inutNFe>")));
  // GerarXML changes the request itself: the year 2024 is stored back as 24. A later build takes
  // the two-digit year as it is, so building twice gives the same ID.
  EXPECT_EQ(request.ano, 24);
  EXPECT_THAT(test::SchemaErrors(xml, test::Xsd4("inutNFe_v4.00.xsd")), IsEmpty());
  // The file name is the ID without its two leading letters, followed by "-ped-inu.xml".
  EXPECT_EQ(request.ObterNomeArquivo(), "35241122233300018155001000000010000000020-ped-inu.xml");

  // The 3.10 form; without signature.URI no Signature is written.
  TinutNFe v310;
  FillValid(v310);
  v310.Versao = "3.10";
  // An unsigned request still builds without a fault. What is missing shows up as the single
  // schema error expected below, so a true result from GerarXML does not mean that the text is
  // ready to send.
  ASSERT_TRUE(v310.GerarXML());
  EXPECT_THAT(v310.Gerador.ArquivoFormatoXML, Not(HasSubstr("Signature")));
  EXPECT_THAT(test::SchemaErrors(v310.Gerador.ArquivoFormatoXML, test::Xsd310("inutNFe_v3.10.xsd")),
              ElementsAre(HasSubstr("Signature")));
  // The build above has composed the ID, so the URI can be taken from it. The second GerarXML must
  // replace the first text; appended to it, the result would not validate.
  SignWithPlaceholders(v310, "#" + v310.ID);
  ASSERT_TRUE(v310.GerarXML());
  EXPECT_THAT(test::SchemaErrors(v310.Gerador.ArquivoFormatoXML, test::Xsd310("inutNFe_v3.10.xsd")),
              IsEmpty());
}

// For an 11-digit number in state 51 the two places differ: the element is CPF with the bare 11
// digits, while the ID holds 00012345678909 to fill its 14 places.
TEST(VoidingRequest, State51WritesTheCPFAndValidatesAgainstItsSchema) {
  TinutNFe request;
  FillValid(request);
  request.cUF = 51;
  request.CNPJ = kMessageCPF;
  SignWithPlaceholders(request, "#ID51240001234567890955001000000010000000020");
  ASSERT_TRUE(request.GerarXML()) << ::testing::PrintToString(request.Gerador.ListaDeAlertas);
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
              HasSubstr("<ano>24</ano><CPF>12345678909</CPF><mod>55</mod>"));
  EXPECT_THAT(
      test::SchemaErrors(request.Gerador.ArquivoFormatoXML, test::Xsd4("MT_inutNFe_v4.00.xsd")),
      IsEmpty());
}

TEST(VoidingRequest, EachFaultRaisesItsAlertAndTheXmlIsWrittenWhole) {
  struct Case {
    const char* name;
    void (*spoil)(TinutNFe&);
    const char* alert;
  };
  // Each row spoils one field of the valid baseline: last number 9 is below first number 10, the
  // CNPJ ends in 82 where 81 is right, and 12 digits in place of 14 make the ID two characters
  // short.
  const Case cases[] = {
      {"last below first", [](TinutNFe& r) { r.nNFFin = 9; },
       "nNFFin(Numero final) - O numero final não pode ser menor que o inicial"},
      {"invalid CNPJ", [](TinutNFe& r) { r.CNPJ = "11222333000182"; },
       "CNPJ(CNPJ(MF)) - Conteúdo inválido"},
      {"invalid state", [](TinutNFe& r) { r.cUF = 10; },
       "cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido"},
      {"short justification", [](TinutNFe& r) { r.xJust = "Erro"; },
       "xJust(Justificativa) - Tamanho menor que o mínimo permitido [Erro]"},
      {"short ID", [](TinutNFe& r) { r.CNPJ = "112223330001"; },
       "ID() - ID de inutilização inválido"},
  };
  for (const Case& c : cases) {
    TinutNFe request;
    FillValid(request);
    c.spoil(request);
    EXPECT_FALSE(request.GerarXML()) << c.name;
    // Contains lets other alerts stand beside the expected one, since one bad value can break more
    // than one rule.
    EXPECT_THAT(request.Gerador.ListaDeAlertas, testing::Contains(HasSubstr(c.alert))) << c.name;
    // A fault does not empty the output: the text is written up to its closing tag, so callers
    // have to look at the result of GerarXML and not at whether there is text.
    EXPECT_THAT(request.Gerador.ArquivoFormatoXML, HasSubstr("</xJust></infInut></inutNFe>"))
        << c.name;
  }
}

TEST(VoidingRequest, JustificationLineBreaksBecomeSemicolons) {
  TinutNFe request;
  FillValid(request);
  // The pair of carriage return and line feed must give one semicolon, not two, and the ampersand
  // is escaped in the same pass.
  request.xJust = "Numeracao pulada\r\npor falha & erro";
  ASSERT_TRUE(request.GerarXML());
  EXPECT_THAT(request.Gerador.ArquivoFormatoXML,
              HasSubstr("<xJust>Numeracao pulada;por falha &amp; erro</xJust>"));
}

// The answer repeats the state, year, document and numbers of FillValid, so it can be joined to
// that request in StoredProcInut. Its infInut has neither an Id nor an xJust, which lets the tests
// tell what came from the request.
std::string VoidingAnswer() {
  return "<retInutNFe versao=\"4.00\" " + std::string(test::kNFeXmlns) +
         "><infInut><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>102</cStat>"
         "<xMotivo>Inutilização de número homologado</xMotivo><cUF>35</cUF><ano>24</ano>"
         "<CNPJ>11222333000181</CNPJ><mod>55</mod><serie>1</serie><nNFIni>10</nNFIni>"
         "<nNFFin>20</nNFFin><dhRecbto>2024-05-06T10:11:12-03:00</dhRecbto>"
         "<nProt>135240000000123</nProt></infInut></retInutNFe>";
}

TEST(VoidingAnswer, AnswerAloneHasNoJustification) {
  EXPECT_THAT(test::SchemaErrors(VoidingAnswer(), test::Xsd4("retInutNFe_v4.00.xsd")), IsEmpty());
  TRetInutNFe answer;
  answer.Arquivo = VoidingAnswer();
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.versao, "4.00");
  EXPECT_EQ(answer.tpAmb, taHomologacao);
  EXPECT_EQ(answer.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(answer.cStat, 102);
  EXPECT_EQ(answer.xMotivo, "Inutilização de número homologado");
  EXPECT_EQ(answer.cUF, 35);
  EXPECT_EQ(answer.ano, 24);
  EXPECT_EQ(answer.CNPJ, kMessageCNPJ);
  EXPECT_EQ(answer.Modelo, 55);
  EXPECT_EQ(answer.Serie, 1);
  EXPECT_EQ(answer.nNFIni, 10);
  EXPECT_EQ(answer.nNFFin, 20);
  // The expected value is the clock time as written, 10:11:12; the offset -03:00 does not shift
  // it.
  EXPECT_EQ(answer.dhRecbto, EncodeDate(2024, 5, 6) + EncodeTime(10, 11, 12));
  EXPECT_EQ(answer.nProt, "135240000000123");
  EXPECT_EQ(answer.xJust, "");
  EXPECT_EQ(answer.Id, "");

  // The text is well formed and has a cStat of 107, but it is another message. cStat must stay 0,
  // so a status is not picked up from whatever element happens to hold one.
  TRetInutNFe nothing;
  nothing.Arquivo = "<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ>";
  EXPECT_FALSE(nothing.LerXml());
  EXPECT_EQ(nothing.cStat, 0);
}

// A signed request and the answer, as the voiding operation stores them.
std::string StoredProcInut() {
  TinutNFe request;
  FillValid(request);
  SignWithPlaceholders(request, "#ID35241122233300018155001000000010000000020");
  // The request part comes from the real writer, which is what allows the read-back test to build
  // it again and compare the two texts. The result is not looked at, because an earlier test
  // asserts it for the same request.
  request.GerarXML();
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" " +
         std::string(test::kNFeXmlns) + ">" + request.Gerador.ArquivoFormatoXML + VoidingAnswer() +
         "</ProcInutNFe>";
}

// A reader used again keeps nothing of its earlier reading: the answer alone
// after a stored voiding has neither the request's Id nor its justification.
TEST(VoidingAnswer, EachReadingStartsFromNothing) {
  TRetInutNFe answer;
  answer.Arquivo = StoredProcInut();
  ASSERT_TRUE(answer.LerXml());
  // The first reading must have filled the field, or the empty value after the second would prove
  // nothing.
  ASSERT_EQ(answer.xJust, "Numeracao pulada por falha do sistema");
  answer.Arquivo = VoidingAnswer();
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.xJust, "");
  EXPECT_EQ(answer.Id, "");
  EXPECT_EQ(answer.cStat, 102);

  // A failed reading clears the fields too: cStat goes from 102 back to 0 and does not keep the
  // status of the earlier answer.
  answer.Arquivo = "<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ>";
  EXPECT_FALSE(answer.LerXml());
  EXPECT_EQ(answer.cStat, 0);
  EXPECT_EQ(answer.xMotivo, "");
  EXPECT_EQ(answer.nProt, "");
  EXPECT_EQ(answer.nNFFin, 0);
  EXPECT_EQ(answer.dhRecbto, 0);
}

TEST(VoidingReadBack, StoredProcInutFillsRequestSignatureAndAnswer) {
  const std::string stored = StoredProcInut();
  ASSERT_THAT(test::SchemaErrors(stored, test::Xsd4("procInutNFe_v4.00.xsd")), IsEmpty()) << stored;
  const test::TempDir dir;
  const auto path = dir.path() / "inu.xml";
  test::WriteBytes(path, stored);

  TinutNFe read;
  ASSERT_TRUE(read.LerXML(path.string()));
  // XML keeps the whole stored document, declaration and answer included, not just the request
  // part.
  EXPECT_EQ(read.XML, stored);
  EXPECT_EQ(read.ID, "ID35241122233300018155001000000010000000020");
  EXPECT_EQ(read.Versao, "4.00");
  EXPECT_EQ(read.tpAmb, taHomologacao);
  EXPECT_EQ(read.cUF, 35);
  EXPECT_EQ(read.ano, 24);
  EXPECT_EQ(read.CNPJ, kMessageCNPJ);
  EXPECT_EQ(read.modelo, 55);
  EXPECT_EQ(read.serie, 1);
  EXPECT_EQ(read.nNFIni, 10);
  EXPECT_EQ(read.nNFFin, 20);
  EXPECT_EQ(read.xJust, "Numeracao pulada por falha do sistema");
  EXPECT_EQ(read.signature.URI, "#ID35241122233300018155001000000010000000020");
  EXPECT_EQ(read.signature.DigestValue, "AAAA");
  EXPECT_EQ(read.signature.SignatureValue, "QUJD");
  EXPECT_EQ(read.signature.X509Certificate, "REVG");
  // The answer has no Id or justification of its own, so RetInutNFe takes both from the request
  // stored beside it.
  EXPECT_EQ(read.RetInutNFe.Id, read.ID);
  EXPECT_EQ(read.RetInutNFe.cStat, 102);
  EXPECT_EQ(read.RetInutNFe.nProt, "135240000000123");
  EXPECT_EQ(read.RetInutNFe.xJust, "Numeracao pulada por falha do sistema");
  EXPECT_EQ(read.RetInutNFe.xMotivo, "Inutilização de número homologado");

  // Written again from what was read, the request is the same.
  const std::string before = read.XML.substr(read.XML.find("<inutNFe"));
  ASSERT_TRUE(read.GerarXML());
  // The stored text from "<inutNFe" onwards also holds the answer, so it is cut to the length of
  // the new text before comparing. The signature is written again because its URI was read back.
  EXPECT_EQ(before.substr(0, read.Gerador.ArquivoFormatoXML.size()),
            read.Gerador.ArquivoFormatoXML);
}

TEST(VoidingReadBack, AnswerOnlyTextAndBadInput) {
  TinutNFe fromAnswer;
  ASSERT_TRUE(fromAnswer.LerXMLFromString(VoidingAnswer()));
  // The answer's own infInut is read as the request; it has no Id.
  EXPECT_EQ(fromAnswer.XML, VoidingAnswer());
  EXPECT_EQ(fromAnswer.ID, "");
  EXPECT_EQ(fromAnswer.nNFFin, 20);
  EXPECT_EQ(fromAnswer.tpAmb, taHomologacao);
  EXPECT_EQ(fromAnswer.RetInutNFe.cStat, 102);

  // Windows-1252 bytes are read as such.
  TinutNFe ansi;
  std::string answer = VoidingAnswer();
  const std::string utf8Reason = "Inutilização de número";
  // Here the bytes E7 and E3 stand where UTF-8 would need continuation bytes, so the text cannot
  // be UTF-8. The field must still come out as UTF-8.
  answer.replace(answer.find(utf8Reason), utf8Reason.size(), "Inutiliza\xE7\xE3o de n\xFAmero");
  ASSERT_TRUE(ansi.LerXMLFromString(answer));
  EXPECT_EQ(ansi.RetInutNFe.xMotivo, "Inutilização de número homologado");

  // An empty text, an unclosed one and one cut after 300 bytes give false without an exception. A
  // file that cannot be opened throws instead, so callers of LerXML have both outcomes to handle.
  for (const std::string& bad : {std::string(), std::string("<retInutNFe><infInut><cStat>1"),
                                 StoredProcInut().substr(0, 300)}) {
    TinutNFe request;
    EXPECT_FALSE(request.LerXMLFromString(bad)) << bad;
  }
  TinutNFe missing;
  EXPECT_THAT(test::ExceptionMessage([&] { missing.LerXML("/nonexistent/inu.xml"); }),
              HasSubstr("Não foi possível abrir o arquivo"));
}

// The stored text is read through the parser: the request's fields are what
// the parser reads (a comment is no element, references are decoded, a CDATA
// section is text), and a text that does not parse reads nothing.
TEST(VoidingReadBack, TheTextIsReadAsTheParserReadsIt) {
  const std::string stored = StoredProcInut();
  const std::string justification = "Numeracao pulada por falha do sistema";
  // Changes the first occurrence only. When the searched text is not there the result is empty,
  // which the ASSERT_FALSE in the loop catches; otherwise a change in the fixture could turn a
  // case into the unchanged text.
  const auto replaced = [&stored](const std::string& what, const std::string& with) {
    std::string text = stored;
    const std::size_t at = text.find(what);
    return at == std::string::npos ? std::string() : text.replace(at, what.size(), with);
  };
  const std::string requestInfo = "<infInut Id=\"ID35241122233300018155001000000010000000020\">";
  struct Case {
    const char* name;
    std::string text;
    bool read;
    std::int32_t cUF;
    std::string xJust;
  };
  // A plain search for tags would read state 99 from the comment. A comment inside a value splits
  // its text, and the pieces must be joined again. The DTD is refused although its entity is not
  // used. The last case loses 20 characters, the 14 of the root's end tag and six of the one
  // before.
  const Case cases[] = {
      {"as stored", stored, true, 35, justification},
      {"a comment holding an element", replaced(requestInfo, requestInfo + "<!--<cUF>99</cUF>-->"), true, 35,
       justification},
      {"a comment inside a value",
       replaced(justification, "Numeracao pulada<!-- por engano --> por falha do sistema"), true, 35,
       justification},
      {"character references", replaced(justification, "Numera&#231;&#xE3;o pulada por falha do sistema"), true,
       35, "Numeração pulada por falha do sistema"},
      {"a CDATA section beside an escape",
       replaced(justification, "Numeracao &amp; <![CDATA[pulada <por>]]> falha"), true, 35,
       "Numeracao & pulada <por> falha"},
      {"a document type declaration",
       replaced("<ProcInutNFe", "<!DOCTYPE ProcInutNFe [<!ENTITY x \"y\">]><ProcInutNFe"), false, 0, ""},
      {"an end tag missing", replaced("</xJust>", ""), false, 0, ""},
      {"markup after the document", stored + "<infInut><cUF>99</cUF></infInut>", false, 0, ""},
      {"cut short", stored.substr(0, stored.size() - 20), false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.text.empty());
    TinutNFe read;
    EXPECT_EQ(read.LerXMLFromString(c.text), c.read);
    EXPECT_EQ(read.cUF, c.cUF);
    EXPECT_EQ(read.xJust, c.xJust);
    // The answer follows the request: it is filled when the whole document parses, and it stays at
    // 0 when any part of the document is refused, even if the answer itself is intact.
    EXPECT_EQ(read.RetInutNFe.cStat, c.read ? 102 : 0);
    // The text is kept as it came, only when read.
    EXPECT_EQ(read.XML, c.read ? c.text : "");
    EXPECT_EQ(read.ID, c.read ? "ID35241122233300018155001000000010000000020" : "");
  }
}

}  // namespace
}  // namespace velnor
