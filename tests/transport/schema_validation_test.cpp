// Schema validation through the facade: messages, safe parsing.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/background_work.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/schema_cache.h"

namespace velnor {
namespace {

std::string NfeSchema() { return (test::SchemasDir() / "PL_009_V4" / "nfe_v4.00.xsd").string(); }

// A sample the schema accepts as it stands. The tests below alter it by exact text, such as the
// cUF of 29 or the first det, so a change to the sample can break them.
std::string Note() {
  return test::ReadBytes(test::SamplesDir() / "nfce_com_qrcode.xml");
}

// A facade set to the libxml2 implementation, whose messages these tests expect.
struct ValidatingFacade {
  TDFeSSL ssl;
  ValidatingFacade() { ssl.SetSSLXmlSignLib(xsLibXml2); }
};

TEST(SchemaValidation, ValidNotePassesAndOversizedFieldNamesTheElement) {
  ValidatingFacade facade;
  std::string message;
  EXPECT_TRUE(facade.ssl.Validar(Note(), NfeSchema(), message)) << message;
  // A passing validation leaves the message empty, so it can be shown or tested without looking at
  // the result first.
  EXPECT_EQ(message, "");

  // The pattern stops at the next tag, so each xProd is replaced by itself, with 200 letters in
  // it.
  const std::string longName = std::regex_replace(Note(), std::regex("<xProd>[^<]*</xProd>"),
                                                  "<xProd>" + std::string(200, 'A') + "</xProd>");
  EXPECT_FALSE(facade.ssl.Validar(longName, NfeSchema(), message));
  EXPECT_EQ(message.rfind(" --> ", 0), 0u) << message;
  EXPECT_NE(message.find("xProd"), std::string::npos) << message;
}

// A text of another length than its schema allows is told in Portuguese, with
// the field and both lengths; any other fault keeps the validator's text.
TEST(SchemaValidation, ALengthOutsideTheSchemasIsToldInPortuguese) {
  ValidatingFacade facade;
  const test::TempDir dir;
  // xJust must have 15 to 20 characters; cUF is optional and must have exactly 2.
  test::WriteBytes(dir / "texts.xsd",
                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"evento\"><xs:complexType>"
                   "<xs:sequence><xs:element name=\"xJust\"><xs:simpleType><xs:restriction base=\"xs:string\">"
                   "<xs:minLength value=\"15\"/><xs:maxLength value=\"20\"/></xs:restriction></xs:simpleType>"
                   "</xs:element><xs:element name=\"cUF\" minOccurs=\"0\"><xs:simpleType>"
                   "<xs:restriction base=\"xs:string\"><xs:length value=\"2\"/></xs:restriction></xs:simpleType>"
                   "</xs:element></xs:sequence></xs:complexType></xs:element></xs:schema>");
  // "curta" has 5 characters, under 15, and "justificativa longa demais" has 26, over 20.
  // "justificativa ok" has 16 and fits, so in the last two cases the fault reported is the one
  // after it. The last is no matter of length, so the validator's English text stays. The number
  // after the arrow is libxml2's error code.
  const struct {
    const char* xml;
    const char* message;
  } cases[] = {
      {"<evento><xJust>curta</xJust></evento>",
       " --> 1831 - O campo xJust tem 5 caracteres; o mínimo é 15."},
      {"<evento><xJust>justificativa longa demais</xJust></evento>",
       " --> 1832 - O campo xJust tem 26 caracteres; o máximo é 20."},
      {"<evento><xJust>justificativa ok</xJust><cUF>355</cUF></evento>",
       " --> 1830 - O campo cUF tem 3 caracteres; deve ter 2."},
      {"<evento><xJust>justificativa ok</xJust><xJust/></evento>",
       " --> 1871 - Element 'xJust': This element is not expected. Expected is ( cUF )."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    std::string message;
    EXPECT_FALSE(facade.ssl.Validar(c.xml, (dir / "texts.xsd").string(), message));
    EXPECT_EQ(message, c.message);
  }
}

TEST(SchemaValidation, SchemaProblemsGiveTheirTexts) {
  ValidatingFacade facade;
  const test::TempDir dir;
  // The text breaks off inside a tag, so the file exists but cannot be parsed as a schema.
  test::WriteBytes(dir / "broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
  std::string message;
  EXPECT_FALSE(facade.ssl.Validar(Note(), (dir / "broken.xsd").string(), message));
  EXPECT_EQ(message.rfind("Erro: Schema inválido", 0), 0u) << message;

  // A missing file and an empty path raise, whereas a schema that does not parse, like a document
  // that does not, gives false with the reason in the message. Callers have to handle both ways.
  const std::string missing = (dir / "missing.xsd").string();
  EXPECT_EQ(test::ExceptionMessage([&] { facade.ssl.Validar(Note(), missing, message); }),
            "Arquivo \r\n" + missing + "\r\nNão encontrado");
  EXPECT_EQ(test::ExceptionMessage([&] { facade.ssl.Validar(Note(), "", message); }),
            "Arquivo de Schema não especificado");

  EXPECT_FALSE(facade.ssl.Validar("<NFe><unclosed>", NfeSchema(), message));
  EXPECT_EQ(message.rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\"", 0), 0u) << message;
}

// A schema parsed ahead on another thread serves the validation, and one that
// fails there gives the validation its own text.
TEST(SchemaValidation, ASchemaPreparedAheadValidatesAsItsOwnParseWould) {
  ValidatingFacade facade;
  const test::TempDir dir;
  test::WriteBytes(dir / "broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
  // The whole folder is copied, so a file that the main schema includes by relative path is found
  // beside it.
  const std::string copy = (dir / "nfe_v4.00.xsd").string();
  for (const auto& entry : std::filesystem::directory_iterator(test::SchemasDir() / "PL_009_V4"))
    std::filesystem::copy_file(entry.path(), dir.path() / entry.path().filename());
  // libxml2 wants its global state set up before several threads use it, so this runs on the
  // test's thread before the work starts.
  xmlsign::EnsureLibraryReady();
  // The lambdas hold copy and dir by reference, so both must outlive the work. The wait below sees
  // to that, and the checks before it are EXPECTs, which do not leave the test early.
  StartInBackground([&] { xmlsign::PrepareSchema(copy); });
  StartInBackground([&] { xmlsign::PrepareSchema((dir / "broken.xsd").string()); });
  std::string message;
  // The preparation may still be running at this point; the validation must come out right either
  // way.
  EXPECT_TRUE(facade.ssl.Validar(Note(), copy, message)) << message;
  // Waiting first makes sure the broken schema has already failed on the other thread when the
  // validation asks for it.
  WaitForBackgroundWork();
  EXPECT_FALSE(facade.ssl.Validar(Note(), (dir / "broken.xsd").string(), message));
  EXPECT_EQ(message.rfind("Erro: Schema inválido", 0), 0u) << message;
}

// The verdict and text of a validation through the tree, as a document was
// validated before it could be validated while parsed.
std::string ThroughTheTree(const std::string& xml, const std::string& schema) {
  // Clears what an earlier parse left, so that the detail appended below belongs to this document.
  xmlsign::ResetLastError();
  const xmlsign::Document doc = xmlsign::ParseDocumentToRead(xml);
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr)
    return "false Erro: Falha ao interpretar o XML \"xmlParseDoc\"" + xmlsign::LastErrorDetail();
  const xmlsign::SchemaVerdict verdict = xmlsign::ValidateDocument(doc.get(), schema);
  // The schema's own problem goes first, then the last detail of the validator, and the fixed text
  // only when the document is invalid and there is no detail.
  std::string message = verdict.schemaError;
  if (message.empty() && !verdict.valid)
    message = verdict.lastDetail.empty() ? "Erro indefinido, ao validar o Documento com o Schema" : verdict.lastDetail;
  // Verdict and text go into one string, the same form Validated gives, so a single comparison
  // covers both.
  return (verdict.valid ? "true " : "false ") + message;
}

// The counterpart of ThroughTheTree: the same verdict and text, from the call that validates while
// parsing.
std::string Validated(const std::string& xml, const std::string& schema) {
  std::string message;
  const bool valid = xmlsign::ValidateWithSchema(xml, schema, message);
  return (valid ? "true " : "false ") + message;
}

// Changes the first occurrence only. A marker that is not in the sample fails the test here;
// otherwise the case would compare the unaltered note and prove nothing.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // The check above does not stop the function, and replace at npos would throw, so the text goes
  // back as it was.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Validated while parsed, every document gets the verdict and the text the
// tree gave it: valid, invalid in many ways, malformed, or only settled by the tree.
TEST(SchemaValidation, ValidationWhileParsingSaysWhatTheTreeSaid) {
  const std::string note = Note();
  const std::string body = note.substr(note.find("?>") + 2);
  const std::string ns = "http://www.portalfiscal.inf.br/nfe";
  // The first det element whole, from its opening tag to its end; 6 is the length of the closing
  // tag. Put in front of itself further down, it gives two items with the same number.
  const std::string det = note.substr(note.find("<det nItem=\"1\">"),
                                      note.find("</det>") + 6 - note.find("<det nItem=\"1\">"));
  // No expected results are listed: a document counts as right when both ways agree on it. Some
  // keep the value while writing it differently, as 2&#57; is 29 again, since 57 is the code of 9.
  // Others break the structure, the namespaces, the encoding or the entities.
  const std::vector<std::string> documents{
      note,
      body,
      std::regex_replace(note, std::regex("\n"), "\r\n"),
      std::regex_replace(note, std::regex(">\\s+<"), "><"),
      Replaced(note, "<cUF>29</cUF>", ""),
      Replaced(note, "<cUF>29</cUF>", "<cUF>29</cUF><novo>1</novo>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF>2<!-- c -->9</cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF><![CDATA[29]]></cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF> 29 </cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF>2&#57;</cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF>X&amp;Y&lt;</cUF>"),
      Replaced(note, "versao=\"4.00\"", "versao=\"4.00\" outro=\"1\""),
      Replaced(note, "Id=\"NFe", "Id=\"N&amp;e"),
      Replaced(note, "Id=\"NFe", "Id=\"N&lt;&#38;&quot;"),
      Replaced(note, "<det nItem=\"1\">", det + "<det nItem=\"1\">"),
      Replaced(note, "<cUF>29</cUF>", "<cUF>29</cUF><p:x/>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF p:a=\"1\">29</cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF xmlns:p=\"\">29</cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF xmlns=\"urn:outro\">29</cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF xml:lang=\"pt\">29</cUF>"),
      Replaced(Replaced(note, "<NFe xmlns=", "<n:NFe xmlns:n="), "</NFe>", "</n:NFe>"),
      Replaced(note, "<NFe xmlns=\"" + ns, "<NFe xmlns=\"urn:outro"),
      Replaced(note, "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),
      Replaced(note, "<cUF>29</cUF>", "<cUF>29</cUF><xNome>\xE7</xNome>"),
      note.substr(0, note.size() / 2),
      Replaced(note, "</cUF>", "</cUX>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF>&nada;</cUF>"),
      Replaced(note, "<cUF>29</cUF>", "<cUF>29</cUF><cUF>29</cUF>&nada;"),
      note + "<depois/>",
      "<!DOCTYPE NFe><NFe xmlns=\"" + ns + "\"/>",
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"29\">]><NFe xmlns=\"" + ns + "\">&e;</NFe>",
      "",
      "  ",
      "\xEF\xBB\xBF" + body,
      "<outro/>",
  };
  const std::string schema = NfeSchema();
  // Only the first 300 bytes are printed on failure, enough to tell the documents' beginnings
  // without filling the log.
  for (const std::string& document : documents)
    EXPECT_EQ(Validated(document, schema), ThroughTheTree(document, schema)) << document.substr(0, 300);

  // Bytes changed here and there through the note.
  const std::string inserts[] = {"<", ">", "&", "\"", "x", "</a>", "\xC3"};
  // Offsets 0, 97, 194 and so on to the end of the note. At each one there are seven insertions
  // and one deletion, and each changed text is validated both ways, so a smaller step costs time
  // in proportion.
  for (std::size_t at = 0; at < note.size(); at += 97) {
    for (const std::string& insert : inserts) {
      const std::string changed = note.substr(0, at) + insert + note.substr(at);
      EXPECT_EQ(Validated(changed, schema), ThroughTheTree(changed, schema)) << at << " " << insert;
    }
    // Drops the one byte at this offset. That may fall in a tag, a value or the middle of a UTF-8
    // character.
    const std::string cut = note.substr(0, at) + note.substr(at + 1);
    EXPECT_EQ(Validated(cut, schema), ThroughTheTree(cut, schema)) << at;
  }
}

TEST(SchemaValidation, EntitiesNeverReadLocalFilesOrTheNetwork) {
  ValidatingFacade facade;
  const test::TempDir dir;
  // The marker is in capitals and the file's name is not, so the path alone appearing in a message
  // does not count as a leak in the search below.
  test::WriteBytes(dir / "secret.txt", "SEGREDO-LOCAL");
  // The element may hold 3 characters. The file has 13, so its content would not fit if the entity
  // were expanded.
  test::WriteBytes(dir / "note.xsd",
                   "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                   "<xs:element name=\"a\"><xs:simpleType><xs:restriction base=\"xs:string\">"
                   "<xs:maxLength value=\"3\"/></xs:restriction></xs:simpleType></xs:element></xs:schema>");
  // One entity points to a file that really exists, the other to a loopback address, so the test
  // needs no outside network.
  const std::string document =
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY s SYSTEM \"file://" + (dir / "secret.txt").string() +
      "\"><!ENTITY n SYSTEM \"http://127.0.0.1:9/x\">]><a>&s;&n;</a>";
  std::string message;
  // The result is left unused on purpose of the check: whether the document is refused or found
  // invalid, what counts is that the file's content does not show in the message.
  facade.ssl.Validar(document, (dir / "note.xsd").string(), message);
  EXPECT_EQ(message.find("SEGREDO"), std::string::npos) << message;
}

}  // namespace
}  // namespace velnor
