// Code 7 run by the built program against the fake authority.

#include <filesystem>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/smtp_sink.h"

namespace velnor {
namespace {

using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

// The answer file is written in ANSI and these literals are UTF-8, so the tests pass its bytes
// through text::AnsiToUtf8 before they compare.
constexpr const char* kTitle = "Retorno - Carta de Correção Eletrônica - CCe";
// Put in the answer file before each refusal run: a run that left the file alone, or appended to
// it, would show this text in the comparison.
constexpr const char* kOldAnswer = "resposta anterior\r\n";

// Each test writes entrada.txt with Input, runs code 7, then reads what the run left: the answer,
// the filed letter, the journal or the log. A letter needs its note at the authority, so tests
// that expect a registered one call Authorise(fields_) first; without it the answer is 494.
class CorrectionLetterCliTest : public test::AuthorityOperationsTest {
 protected:
  // The key is worked out from the same fields_ that Authorise sends, which is what ties a record
  // to its note. A test that changes fields_ afterwards must compute key_ again.
  void SetUp() override {
    StartAuthority();
    key_ = test::NoteKey(fields_);
  }
  // Columns count from 1: the 44-digit key at 5 ends at 48, the sequence takes 49 and 50, and the
  // date starts at 51. Nothing is checked here, so the refusal cases can pass "x" or "32/13/2026".
  std::string Record(const std::string& key, const std::string& sequence,
                     const std::string& date = "10/03/2026") const {
    return FixedWidthLine("40").At(3, "SP").At(5, key).At(49, sequence).At(51, date).At(189, test::TestPki().cnpj);
  }
  static std::string Text(const std::string& correction) { return FixedWidthLine("41").At(3, correction); }
  // An empty nProt still takes its line: a rejection such as 494 or 573 has a blank fourth line,
  // and the reason stays on the fifth.
  std::string FiveLines(int cStat, const std::string& nProt, const std::string& reason) const {
    return std::string(kTitle) + "\r\n" + key_ + "\r\n" + std::to_string(cStat) + "\r\n" + nProt + "\r\n" +
           reason + "\r\n";
  }
  std::filesystem::path Shelf() const { return work_ / "notas" / "202603" / "CCe"; }

  test::NoteFields fields_;
  std::string key_;
};

TEST_F(CorrectionLetterCliTest, RegisteredLettersAreFiledBySequence) {
  Authorise(fields_);
  // Both sides of the step from one digit to two: the filed name takes the sequence as typed, the
  // working copy's name pads it.
  for (const std::string sequence : {"1", "9", "10"}) {
    SCOPED_TRACE(sequence);
    // The closing "99" may be left out: other tests here end with the text record and are
    // registered all the same.
    Input({Record(key_, sequence), Text("Endereço de entrega: Rua das Flores, 100"), "99"});
    const test::RunResult r = Run(7);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
    // The protocol number comes from the authority and is not known here, so the answer is matched
    // by its first three lines and its last one.
    EXPECT_TRUE(answer.starts_with(std::string(kTitle) + "\r\n" + key_ + "\r\n135\r\n")) << answer;
    EXPECT_TRUE(answer.ends_with("\r\nEvento registrado e vinculado a NF-e\r\n")) << answer;
    const std::filesystem::path filed = Shelf() / (key_ + "-" + sequence + "-Proc-CCe.xml");
    ASSERT_TRUE(std::filesystem::exists(filed));
    EXPECT_EQ(FiledSchemaErrors(filed, "procCCeNFe_v1.00.xsd"), std::vector<std::string>{});
    EXPECT_EQ(SignatureErrors(filed, "infEvento"), "");
    // "9" becomes "09" and "10" stays, so this name has the same length for each sequence.
    const std::string twoDigits = sequence.size() == 1 ? "0" + sequence : sequence;
    EXPECT_TRUE(std::filesystem::exists(work_ / "xml" / "Evento" / "CCe" /
                                        ("110110" + key_ + twoDigits + "-procEventoNFe.xml")));
    // The input has "Endereço" and the XML "Endereco": the text loses its accents before it is
    // sent and filed.
    EXPECT_NE(ReadBytes(filed).find("<xCorrecao>Endereco de entrega: Rua das Flores, 100</xCorrecao>"),
              std::string::npos);
  }
  // One file for each of the three sequences: no letter replaced an earlier one, and nothing else
  // was filed beside them.
  EXPECT_EQ(Archived().size(), 3u);
  // The letter writes no journal.
  EXPECT_EQ(Journal(), std::vector<std::string>{});
}

// Printed to a file (print mode "4"), the letter is "<key>-<sequence>-CCe.pdf"
// in the XML folder, from the built-in form as from the editable layout.
TEST_F(CorrectionLetterCliTest, ThePrintedLetterIsNamedAlikeOnBothPaths) {
  Authorise(fields_);
  // Both cases share one note, so each has its own sequence; a second letter numbered 1 would be
  // answered as a duplicate.
  const struct {
    const char* modelo2;
    const char* sequence;
  } cases[] = {{"0", "1"}, {"1", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Modelo 2=") + c.modelo2);
    Settings({"[Danfe]", std::string("Modelo 2=") + c.modelo2});
    // The finished record is wrapped again to set one more column, 203, the print mode.
    Input({test::FixedWidthLine(Record(key_, c.sequence)).At(203, "4"), Text("Peso bruto correto: 12 kg")});
    const test::RunResult r = Run(7);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string pdf = key_ + "-" + c.sequence + "-CCe.pdf";
    std::vector<std::string> pdfs;
    // Listing the folder's PDFs, and not just looking for the expected name, also catches a second
    // PDF or one under another name.
    for (const std::string& name : test::FileNames(work_ / "xml"))
      if (name.ends_with(".pdf")) pdfs.push_back(name);
    EXPECT_EQ(pdfs, std::vector<std::string>{pdf});
    EXPECT_NE(test::PdfText(work_ / "xml" / pdf).find("Peso bruto correto: 12 kg"), std::string::npos);
    // Without this the next case would find two PDFs in its list.
    std::filesystem::remove(work_ / "xml" / pdf);
  }
}

// A run killed once the authority registered the letter: the next run is
// answered "duplicate" and takes the registered letter from the note's query.
// A letter of the same sequence with another text is not recovered.
TEST_F(CorrectionLetterCliTest, ALetterRegisteredBeforeItsRunWasKilledIsRecovered) {
  Settings({"[Configuracoes]", "Gravar Log=1"});
  Authorise(fields_);
  const std::string text = "Endereço de entrega: Rua das Flores, 100";
  // The authority finds the process through run.pid, so the run below must be given that same
  // file.
  authority_->Control("kill " + (work_ / "run.pid").string() + " 1 evento");
  Input({Record(key_, "3"), Text(text), "99"});
  EXPECT_NE(RunVelnor("entrada.txt 7", "", work_ / "run.pid").status, 0);
  // Nothing may be filed yet: the letter has to exist at the authority alone, or the later runs
  // would not show a recovery.
  ASSERT_EQ(Archived(), std::vector<std::string>{});

  const std::string event = "Evento 110110 nº 3 da nota " + key_;
  // The other text goes first, while the archive is still empty; after the recovery below, the
  // check that nothing was filed could not hold.
  Input({Record(key_, "3"), Text("Outro texto para a mesma carta"), "99"});
  test::RunResult r = Run(7);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), FiveLines(573, "", "Rejeição: Duplicidade de Evento"));
  EXPECT_EQ(Archived(), std::vector<std::string>{});
  const std::string log = text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
  // The log quotes the text as the authority holds it, hence without the accent that was typed.
  EXPECT_NE(log.find(event + " não recuperado pela consulta da nota: o evento registrado tem outro texto de correção: "
                             "'Endereco de entrega: Rua das Flores, 100'"),
            std::string::npos)
      << log;

  // The typed text has "Endereço" and the registered one "Endereco", so the two can match only if
  // they are compared after the accents are removed.
  Input({Record(key_, "3"), Text(text), "99"});
  r = Run(7);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::filesystem::path filed = Shelf() / (key_ + "-3-Proc-CCe.xml");
  ASSERT_EQ(Archived(), std::vector<std::string>{"202603/CCe/" + key_ + "-3-Proc-CCe.xml"});
  EXPECT_EQ(FiledSchemaErrors(filed, "procCCeNFe_v1.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(SignatureErrors(filed, "infEvento"), "");
  const std::string bytes = ReadBytes(filed);
  EXPECT_NE(bytes.find("<xCorrecao>Endereco de entrega: Rua das Flores, 100</xCorrecao>"), std::string::npos);
  // The authority made up this number, so it is read from the last nProt in the file: 7 skips the
  // tag itself, 15 is the length of a protocol. The expected answer and journal line are built
  // from it.
  const std::string nProt = bytes.substr(bytes.rfind("<nProt>") + 7, 15);
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), FiveLines(135, nProt, "Evento registrado e vinculado a NF-e"));
  const std::string recovered =
      event + " já registrado na SEFAZ (573): recuperado pela consulta da nota, protocolo " + nProt;
  // Exactly one line: the attempt with the other text went to the log and left nothing in the
  // journal.
  EXPECT_EQ(Journal(), std::vector<std::string>{recovered});
  EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")).find(recovered), std::string::npos);
}

// A blank where the text crosses into the line's next 250-character block stays
// between its words; only the text's own end loses its blanks.
TEST_F(CorrectionLetterCliTest, BlankAtTheJoinOfTwoBlocksStays) {
  Authorise(fields_);
  // The 249 letters and the blank fill the first block, and "b" opens the second. Trimming block
  // by block would give "ab" at the join; the three blanks after "b" are the text's end and go.
  std::string text = std::string(249, 'a') + " " + "b   ";
  Input({Record(key_, "1"), Text(text)});
  ASSERT_EQ(Run(7).status, 0);
  const std::string filed = ReadBytes(Shelf() / (key_ + "-1-Proc-CCe.xml"));
  EXPECT_NE(filed.find("<xCorrecao>" + std::string(249, 'a') + " b</xCorrecao>"), std::string::npos);
}

// No note is authorised here, which is what makes the well-formed record of the second case meet
// 494.
TEST_F(CorrectionLetterCliTest, RefusalsAndFailures) {
  // The answer is compared whole, while box is a piece looked for in the error output. A null
  // control leaves the authority without a fault.
  struct Case {
    const char* name;
    std::vector<std::string> input;
    const char* control;
    std::string answer;
    const char* box;
    // Only the unknown note relies on this default: there the authority's rejection, once written
    // as the answer, still ends the run with 0.
    int status = 0;
  };
  const std::string sent = "Endereço de entrega corrigido";
  // One expected answer holds the authority's URL, so the table can be built only once SetUp has
  // started it.
  const std::vector<Case> cases{
      // Refused, the record or its fields: the refusal replaces the earlier answer.
      {"primeiro registro errado", {"15" + key_, Text(sent)}, nullptr,
       "O primeiro registro informado deve ser o Registro 40. Verifique.",
       "O primeiro registro informado deve ser o Registro 40. Verifique.", 1},
      {"nota desconhecida", {Record(key_, "1"), Text(sent)}, nullptr,
       FiveLines(494, "", "Rejeição: Chave de Acesso inexistente"), "Erro na chamada do WS (carta correção)...\n\n494"},
      {"sequência não numérica", {Record(key_, "x"), Text(sent)}, nullptr,
       "'x' não é um valor inteiro válido", "Ocorreu um erro: 'x'", 1},
      {"data ilegível", {Record(key_, "1", "32/13/2026"), Text(sent)}, nullptr,
       "'32/13/2026' não é uma data válida", "Ocorreu um erro: '32/13/2026'", 1},
      // Written and not answered (the note's query neither): the authority may hold the letter.
      {"conexão cortada", {Record(key_, "1"), Text(sent)}, "fault drop 9",
       "Erro Interno: 12031\r\nErro HTTP: 0\r\nURL: " + authority_->Url("NFeRecepcaoEvento4") +
           "\r\nErro: 12031 - A conexão com o servidor foi redefinida",
       "Erro na chamada do WS (carta correção)..\n\n", 1},
      // An answer that cannot be read, and a note's query without the letter.
      {"resposta com DTD", {Record(key_, "1"), Text(sent)}, "garble doctype",
       "Retorno da SEFAZ ilegível: documento com DTD (<!DOCTYPE) não é aceito",
       "Erro na chamada do WS (carta correção)..\n\nRetorno da SEFAZ ilegível", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.control != nullptr) authority_->Control(c.control);
    WriteBytes(Answer(), kOldAnswer);
    Input(c.input);
    // Read back from the disk, so that the comparison after the run is of bytes: a refused run
    // must leave its input as it was.
    const std::string input = ReadBytes(work_ / "entrada.txt");
    const test::RunResult r = Run(7);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), c.answer);
    EXPECT_NE(r.err.find(c.box), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(work_ / "entrada.txt"), input);
    EXPECT_EQ(Archived(), std::vector<std::string>{});
    // The checks above do not end the test when they fail, so the fault is lifted before the next
    // case in either event.
    if (c.control != nullptr) authority_->Control("fault off");
  }
  // An input that cannot be read.
  ASSERT_EQ(RunVelnor("sumiu.txt 7").status, 1);
  // The answer is written even when there is no input to read, and ends with the system's own
  // message for the missing file.
  EXPECT_EQ(text::AnsiToUtf8(ReadBytes(Answer())), "Não foi possível abrir o arquivo \"sumiu.txt\": No such file or directory");
}

// The children of the filed letter's retEvento/infEvento, with their texts.
std::vector<std::pair<std::string, std::string>> AnswerElements(const std::filesystem::path& filed) {
  std::vector<std::pair<std::string, std::string>> elements;
  const std::string bytes = ReadBytes(filed);
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
  // A letter that does not parse gives an empty list, which the caller's comparison of names then
  // reports.
  if (doc == nullptr) return elements;
  for (xmlNode* n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
    // The root also holds the letter that was sent, and may hold blank text nodes; only the
    // authority's part is wanted.
    if (n->type != XML_ELEMENT_NODE || std::string_view(reinterpret_cast<const char*>(n->name)) != "retEvento")
      continue;
    xmlNode* infEvento = xmlFirstElementChild(n);
    for (xmlNode* child = xmlFirstElementChild(infEvento); child; child = xmlNextElementSibling(child)) {
      // The content comes with its entities decoded, so escaped markup compares as the plain
      // characters it stands for. The string belongs to the caller and is freed once copied.
      xmlChar* text = xmlNodeGetContent(child);
      elements.emplace_back(reinterpret_cast<const char*>(child->name), reinterpret_cast<const char*>(text));
      xmlFree(text);
    }
  }
  xmlFreeDoc(doc);
  return elements;
}

// An answer whose recipient e-mail is escaped markup, or a line break followed
// by an SMTP command: the filed letter holds the authority's elements with that
// text, and the mail goes to the addresses that are whole, one RCPT each.
TEST_F(CorrectionLetterCliTest, AnAnswersRecipientEMailStaysTextAndIsNotMailedWhenBroken) {
  Authorise(fields_);
  // Started before the settings are written, since they need its port.
  test::SmtpSink sink({"--mode", "plain"});
  Settings({"[Configuracoes]", "Gravar Log=1", "[Email]", "UtilizaEmail=S", "Email=loja@exemplo.com.br",
            "Host=127.0.0.1", "Porta=" + std::to_string(sink.Port()), "CC=copia@exemplo.com.br"});
  struct Case {
    const char* fault;
    const char* sequence;
    std::string email, logged;
  };
  const Case cases[] = {
      {"email-marcacao", "1", "a@b.example</emailDest><xMotivo>INJETADO</xMotivo><emailDest>c@d.example",
       "a@b.example</emailDest><xMotivo>INJETADO</xMotivo><emailDest>c@d.example"},
      {"email-crlf", "2", "compras@livraria.example\r\nRCPT TO:<evil@attacker.example>",
       "compras@livraria.example[CR][LF]RCPT TO:<evil@attacker.example>"},
  };
  // Sessions are numbered from 1 and each run must add exactly one: after the second case the
  // count is 2 and its commands are read from session 2.
  int session = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    authority_->Control(std::string("garble ") + c.fault);
    Input({Record(key_, c.sequence), Text("Peso bruto: 12 kg")});
    const test::RunResult r = Run(7);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(text::AnsiToUtf8(ReadBytes(Answer())).ends_with("\r\nEvento registrado e vinculado a NF-e\r\n"));
    const std::filesystem::path filed = Shelf() / (key_ + "-" + c.sequence + "-Proc-CCe.xml");
    const auto elements = AnswerElements(filed);
    std::vector<std::string> names;
    for (const auto& [name, text] : elements) names.push_back(name);
    // The list is exact and in order: had the address been taken as markup, a second xMotivo and a
    // second emailDest would appear.
    EXPECT_EQ(names, (std::vector<std::string>{"tpAmb", "verAplic", "cOrgao", "cStat", "xMotivo", "chNFe", "tpEvento",
                                               "xEvento", "nSeqEvento", "emailDest", "dhRegEvento", "nProt"}));
    // Stops here if the list is short, because the two checks below index it from 0: 4 is xMotivo
    // and 9 is emailDest.
    ASSERT_EQ(elements.size(), 12u);
    EXPECT_EQ(elements[4].second, "Evento registrado e vinculado a NF-e");
    EXPECT_EQ(elements[9].second, c.email);
    EXPECT_EQ(SignatureErrors(filed, "infEvento"), "");

    ASSERT_EQ(sink.Sessions(), ++session);
    const std::string commands = sink.Commands(session);
    // Equal first and last positions mean no more than one RCPT; they would also be equal with
    // none, so the next check asks for the copy's address.
    EXPECT_EQ(commands.find("RCPT TO:"), commands.rfind("RCPT TO:")) << commands;
    EXPECT_NE(commands.find("RCPT TO:<copia@exemplo.com.br>"), std::string::npos) << commands;
    EXPECT_EQ(commands.find("evil@"), std::string::npos) << commands;
    const std::string log = text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
    EXPECT_NE(log.find("Endereço de e-mail inválido: " + c.logged), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace velnor
