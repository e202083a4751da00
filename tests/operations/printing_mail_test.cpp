// The main form's e-mails: bodies, recipients, attachments and failures.

#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "platform/xml/xml_node.h"
#include "printing/main_form/mail_bodies.h"
#include "printing/main_form/main_form_printer.h"
#include "printing/main_form/string_to_hex.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/every_secret_settings.h"
#include "tests/support/scoped_env.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"

namespace velnor {
namespace {

// The key of the sample note. MailingForm builds the form's file name from it, and the failure
// test looks for it in the log.
constexpr const char* kKey = "43180906929383000163550010000000261000010301";

// The tests write VELNOR.INI, have the printer mail a note to a local SMTP sink, and then read
// what the sink received. Prompts and timed notices go to dialogs_, which answers with the reply
// set beforehand and records what was shown.
class PrintingMailTest : public ::testing::Test {
 protected:
  void Settings(const std::string& text) {
    // The settings file is in Windows-1252, so the UTF-8 text of the source is converted before it
    // is written.
    test::WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }
  std::string Note() const { return (test::SamplesDir() / "nfe_layout4_com_prot.xml").string(); }
  // The note as the send holds it once filed, its recipient's address added.
  std::string NoteMailedTo(const std::string& address) const {
    std::string filed = test::ReadBytes(Note());
    const std::string ie = "<IE>112006603110</IE>";
    const std::size_t at = filed.find(ie);
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. If the tag is not found the test fails and the note goes
    // back unchanged.
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) filed.insert(at + ie.size(), "<email>" + address + "</email>");
    return filed;
  }
  std::string Pdf() {
    // Only an attachment is needed here, so the content is a stub and not a document that could be
    // opened.
    test::WriteBytes(program_ / "nota.pdf", "%PDF-1.4 teste");
    return (program_ / "nota.pdf").string();
  }

  // program_ comes first because the next two members are built from its path; it is also
  // destroyed last, after they have been undone.
  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  const test::ScopedEnv config_{"XDG_CONFIG_HOME", program_.folder() + "config"};
  test::ScopedRecordingDialogs dialogs_;
};

// `extra` lands inside the [Email] section, so callers pass bare "key=value" lines, each with its
// line end, and no section header.
std::string MailSettings(int port, const std::string& extra = "") {
  return "[Email]\r\nUtilizaEmail=S\r\nEmail=loja@exemplo.com.br\r\nHost=127.0.0.1\r\nPorta=" +
         std::to_string(port) + "\r\nAssunto=Sua nota\r\nCC=copia@exemplo.com.br\r\n" + extra;
}

// The main form and its printer, mailing the note filed under kKey; `ask`:
// whether the form asks for the address ("S") or not ("N").
struct MailingForm {
  explicit MailingForm(const char* ask) {
    form.mPedEmail = ask;
    form.Arquivo = std::string(kKey) + "-ProcNFE.Xml";
  }
  // form is declared before printer because printer is built from its parts. Both are public and
  // in this order, which is what `auto& [form, printer]` in the tests relies on.
  TFrmPrincipal form{std::vector<std::string>{}};
  MainFormPrinter printer{{form.Run, form.Engine, form.Tables}};
};

TEST_F(PrintingMailTest, PrintOperationMailsBodyXmlThenPdfWithTheCopy) {
  test::SmtpSink sink({"--mode", "plain"});
  Settings(MailSettings(sink.Port(), "NumLinhasMsg=2\r\nMensagem0=Linha A\r\nMensagem1=Linha B\r\n"));
  MailingForm mailing("S");
  auto& [form, printer] = mailing;
  // The reply has to be set before the mail is sent, as the prompt is answered during
  // EmailDocument.
  dialogs_.get()->promptReply = {DialogButton::Ok, "cliente@exemplo.com.br"};
  printer.EmailDocument(Note(), Pdf(), 3);
  ASSERT_EQ(sink.Sessions(), 1);
  const std::string commands = sink.Commands(1);
  EXPECT_NE(commands.find("RCPT TO:<cliente@exemplo.com.br>"), std::string::npos) << commands;
  // The copy address of the settings is a recipient of the same session, not a second mail.
  EXPECT_NE(commands.find("RCPT TO:<copia@exemplo.com.br>"), std::string::npos);
  const std::string message = sink.Message(1);
  EXPECT_NE(message.find("Subject: Sua nota"), std::string::npos);
  const auto xml = message.find("filename=nfe_layout4_com_prot.xml");
  ASSERT_NE(xml, std::string::npos) << message.substr(0, 2000);
  // The attachments' order is read from their offsets in the message: the XML's file name must
  // come before the PDF's.
  EXPECT_LT(xml, message.find("filename=nota.pdf"));
  ASSERT_EQ(dialogs_.get()->prompts.size(), 1u);
  EXPECT_EQ(dialogs_.get()->prompts[0].initialText, "");  // the document has no e-mail
}

// The send mails the document it has just filed from memory: the recipient and
// the text come from those bytes, the attachment is the filed file.
TEST_F(PrintingMailTest, TheSendsMailReadsTheDocumentItJustFiled) {
  test::SmtpSink sink({"--mode", "plain"});
  Settings(MailSettings(sink.Port()));
  // With "N" nobody is asked, so the only possible source of the address is the document.
  MailingForm mailing("N");
  auto& [form, printer] = mailing;
  const std::string filed = NoteMailedTo("memoria@exemplo.com.br");
  printer.EmailDocument(Note(), Pdf(), 1, filed);
  ASSERT_EQ(sink.Sessions(), 1);
  EXPECT_NE(sink.Commands(1).find("RCPT TO:<memoria@exemplo.com.br>"), std::string::npos) << sink.Commands(1);
  EXPECT_NE(sink.Message(1).find("filename=nfe_layout4_com_prot.xml"), std::string::npos);
  // Without those bytes the file is read: it names no recipient and nobody is asked.
  printer.EmailDocument(Note(), Pdf(), 1);
  // The count is still that of the first call: with no recipient no session is opened at all.
  EXPECT_EQ(sink.Sessions(), 1);
}

// Providers refuse mail without a Date or a Message-ID; each message has one of its own.
TEST_F(PrintingMailTest, EveryMessageCarriesADateAndAMessageIdOfItsOwn) {
  test::SmtpSink sink({"--mode", "plain"});
  Settings(MailSettings(sink.Port()));
  MailingForm mailing("N");
  auto& [form, printer] = mailing;
  const std::string filed = NoteMailedTo("cliente@exemplo.com.br");
  // The same note goes out twice with the same arguments, so a Message-ID derived from the note
  // alone would be repeated and fail the last check.
  printer.EmailDocument(Note(), Pdf(), 1, filed);
  printer.EmailDocument(Note(), Pdf(), 1, filed);
  ASSERT_EQ(sink.Sessions(), 2);
  const std::regex date(R"(\r\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d [+-]\d{4}\r\n)");
  const std::regex id(R"(\r\nMessage-ID: (<[^<>@\s]+@exemplo\.com\.br>)\r\n)");
  std::vector<std::string> ids;
  for (int n = 1; n <= 2; ++n) {
    const std::string message = sink.Message(n);
    // The header ends at the first empty line. The 2 keeps the line end of its last field, because
    // both patterns ask for a line end after the field; the body is cut off so that nothing in it
    // can match.
    const std::string header = message.substr(0, message.find("\r\n\r\n") + 2);
    EXPECT_TRUE(std::regex_search(header, date)) << header;
    std::smatch found;
    // An ASSERT, since found[1] is used next and holds nothing without a match.
    ASSERT_TRUE(std::regex_search(header, found, id)) << header;
    // The match points into `header`, which ends with this pass; storing it as a string makes the
    // copy that outlives it.
    ids.push_back(found[1]);
  }
  EXPECT_NE(ids[0], ids[1]);
}

TEST_F(PrintingMailTest, NoAddressSendsNothingAndAnUnreachableServerShowsTheNotice) {
  test::SmtpSink sink({"--mode", "plain"});
  Settings(MailSettings(sink.Port()));
  MailingForm mailing("N");
  auto& [form, printer] = mailing;
  // Two ways of having no address: first the form does not ask and the document has none, then the
  // form asks and the prompt is cancelled. The address typed before Cancel must not be used.
  printer.EmailDocument(Note(), Pdf(), 3);
  form.mPedEmail = "S";
  dialogs_.get()->promptReply = {DialogButton::Cancel, "cliente@exemplo.com.br"};
  printer.EmailDocument(Note(), Pdf(), 1);
  EXPECT_EQ(sink.Sessions(), 0);
  // Having nobody to mail is not a failure, so no notice appears.
  EXPECT_TRUE(dialogs_.get()->timed.empty());

  Settings(MailSettings(1));  // nothing listens on port 1
  dialogs_.get()->promptReply = {DialogButton::Ok, "cliente@exemplo.com.br"};
  // A server that cannot be reached must not stop the caller: the error ends in a notice shown for
  // 4000 milliseconds.
  EXPECT_NO_THROW(printer.EmailDocument(Note(), Pdf(), 3));
  ASSERT_EQ(dialogs_.get()->timed.size(), 1u);
  // rfind with position 0 matches only at the start of the text, so this is a test for the prefix;
  // the reason after it is left open.
  EXPECT_EQ(dialogs_.get()->timed[0].text.rfind("Erro ao Enviar o Email - ", 0), 0u);
  EXPECT_EQ(dialogs_.get()->timed[0].milliseconds, 4000);

  // A port that is not a number is treated differently from a failed delivery: the error leaves
  // EmailDocument as an exception.
  Settings("[Email]\r\nHost=127.0.0.1\r\nPorta=abc\r\n");
  EXPECT_ANY_THROW(printer.EmailDocument(Note(), Pdf(), 3));
}

// A mail that fails is in the log too, with its reason and the note's key,
// when the log is on: a caller that throws the screen away still learns of it.
TEST_F(PrintingMailTest, AFailedMailIsWrittenToTheLogWithTheKey) {
  test::SmtpSink sink({"--mode", "plain"});
  struct Case {
    const char* name;
    std::string settings;
  };
  // The second case reaches a server, but one in plain mode. With ConexaoSegura on and a port
  // other than 465 STARTTLS is required, so the mail fails instead of going out unencrypted.
  const Case cases[] = {
      {"unreachable", MailSettings(1)},  // nothing listens on port 1
      {"STARTTLS not offered", MailSettings(sink.Port(), "ConexaoSegura=S\r\n")},
  };
  MailingForm mailing("N");
  auto& [form, printer] = mailing;
  form.mVersaoVelnor = "1.0.0";
  for (const Case& c : cases) {
    for (const bool logged : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (logged ? ", log on" : ", log off"));
      // The log and the notices are cleared for each pass. Otherwise the log of a pass with
      // logging on would still be there when the next one expects no file.
      std::filesystem::remove(program_ / "LOG_VELNOR.TXT");
      dialogs_.get()->timed.clear();
      Settings(c.settings);
      form.Run.SetLogEnabled(logged);
      printer.EmailDocument(Note(), Pdf(), 1, NoteMailedTo("cliente@exemplo.com.br"));
      // Turned off before the checks, as a failing ASSERT leaves the test at once.
      form.Run.SetLogEnabled(false);
      ASSERT_EQ(dialogs_.get()->timed.size(), 1u);
      const std::string shown = dialogs_.get()->timed[0].text;
      ASSERT_EQ(shown.rfind("Erro ao Enviar o Email - ", 0), 0u);
      // With the log off the notice is still shown, but no log file may be created.
      if (!logged) {
        EXPECT_FALSE(std::filesystem::exists(program_ / "LOG_VELNOR.TXT"));
        continue;
      }
      // The log is in Windows-1252 and the notice in UTF-8, so the log is converted before the two
      // are compared.
      const std::string log = text::AnsiToUtf8(test::ReadBytes(program_ / "LOG_VELNOR.TXT"));
      // The log repeats the notice word for word and adds the key in brackets; the space before
      // the line end belongs to the line.
      EXPECT_NE(log.find(shown + " (chave de acesso " + kKey + ") \r\n"), std::string::npos) << log;
    }
  }
}

// "ConexaoSegura" "S": implicit TLS on port 465, STARTTLS on any other; without
// it STARTTLS is still taken when offered. The login goes only over TLS.
TEST_F(PrintingMailTest, SecureConnectionByPort) {
  // The test certificate authority goes into the program folder's ICP-Brasil before the first
  // connection, as these cases connect over TLS.
  std::filesystem::create_directories(program_ / "ICP-Brasil");
  test::WriteBytes(program_ / "ICP-Brasil" / "raiz.pem", test::ReadBytes(test::TestPki().ca_cert));
  struct Case {
    std::vector<std::string> sink;
    const char* secure;
    bool startTls;
  };
  const std::vector<std::string> login = {"--user", "loja@exemplo.com.br", "--password", "segredo"};
  // Takes its list by value, so each case gets a copy of its own with the login added at the end.
  auto with = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), login.begin(), login.end());
    return arguments;
  };
  // The second case is the demanding one: the setting is "N" and the sink accepts a login in
  // clear, yet the client must still move to TLS first. In the third TLS starts with the
  // connection, so STARTTLS must not appear.
  const Case cases[] = {
      {with({"--mode", "starttls"}), "S", true},
      {with({"--mode", "starttls", "--auth-in-clear"}), "N", true},
      {with({"--mode", "implicit", "--port", "465"}), "S", false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<test::SmtpSink> sink;
    // A sink that cannot start throws. Port 465 may be in use, and many systems keep ports below
    // 1024 from ordinary users, so the case is skipped with a message and the test goes on.
    try {
      sink = std::make_unique<test::SmtpSink>(c.sink);
    } catch (const std::runtime_error&) {
      std::cerr << "porta 465 ocupada; caso ignorado\n";
      continue;
    }
    // The password matches the one the sink was started with, so the login can succeed.
    Settings(MailSettings(sink->Port(), std::string("Senha=segredo\r\nConexaoSegura=") + c.secure + "\r\n"));
    MailingForm mailing("S");
    auto& [form, printer] = mailing;
    dialogs_.get()->promptReply = {DialogButton::Ok, "cliente@exemplo.com.br"};
    dialogs_.get()->timed.clear();
    printer.EmailDocument(Note(), Pdf(), 3);
    // The text after << is evaluated only when the check fails, and then there is a first notice
    // to show.
    EXPECT_TRUE(dialogs_.get()->timed.empty()) << dialogs_.get()->timed[0].text;
    // Element 1 of the sink's arguments is the mode, which names the case in the message.
    ASSERT_EQ(sink->Sessions(), 1) << c.sink[1];
    const std::string commands = sink->Commands(1);
    const auto tls = commands.find("STARTTLS");
    const auto auth = commands.find("AUTH PLAIN");
    ASSERT_NE(auth, std::string::npos) << commands;
    EXPECT_EQ(tls != std::string::npos, c.startTls) << commands;
    if (c.startTls) {
      // Offsets in the recorded commands give their order: the upgrade has to come before the
      // login.
      EXPECT_LT(tls, auth) << commands;
    }
    EXPECT_FALSE(sink->Message(1).empty());
  }
}

// With every secret of the settings table set, a mail whose login is refused
// logs its reason and the copy address it drops, and none of the secrets.
TEST_F(PrintingMailTest, ARefusedLoginLogsNoSecretOfTheSettings) {
  std::filesystem::create_directories(program_ / "ICP-Brasil");
  test::WriteBytes(program_ / "ICP-Brasil" / "raiz.pem", test::ReadBytes(test::TestPki().ca_cert));
  // The sink is told to refuse logins, so the mail fails after the credentials have been sent,
  // when a reason quoting them would be most likely.
  test::SmtpSink sink({"--mode", "starttls", "--user", "loja@exemplo.com.br", "--password", "outra",
                       "--refuse-logins"});
  // Gives back the settings text together with the list of secret values in it. The lines passed
  // here make the mail reach the sink, and "copia sem arroba" has no "@", so it is dropped as a
  // copy address.
  const test::SecretSettings settings = test::EverySecretSetting(
      {{kSectionEmail,
        {"UtilizaEmail=S", "Email=loja@exemplo.com.br", "Host=127.0.0.1", "Porta=" + std::to_string(sink.Port()),
         "ConexaoSegura=S", "CC=copia sem arroba"}}});
  Settings(settings.ini);
  MailingForm mailing("N");
  auto& [form, printer] = mailing;
  form.mVersaoVelnor = "1.0.0";
  form.Run.SetLogEnabled(true);
  printer.EmailDocument(Note(), Pdf(), 1, NoteMailedTo("cliente@exemplo.com.br"));
  form.Run.SetLogEnabled(false);
  ASSERT_EQ(sink.Sessions(), 1);
  // Proves that the login was tried; if the mail had failed earlier, finding no secret in the log
  // would say little.
  EXPECT_NE(sink.Commands(1).find("AUTH PLAIN"), std::string::npos) << sink.Commands(1);
  const std::string log = text::AnsiToUtf8(test::ReadBytes(program_ / "LOG_VELNOR.TXT"));
  EXPECT_NE(log.find("Erro ao Enviar o Email - "), std::string::npos) << log;
  // The dropped address must be in the log, which shows that the log holds the details of this
  // mail and is not merely empty.
  EXPECT_NE(log.find("copia sem arroba"), std::string::npos) << log;
  ASSERT_EQ(dialogs_.get()->timed.size(), 1u);
  // Both places where the failure appears are searched, the log and the notice on the screen.
  for (const std::string& secret : settings.secrets) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    EXPECT_EQ(dialogs_.get()->timed[0].text.find(secret), std::string::npos) << secret;
  }
}

// Parses the body as an infNFe element and returns its root. The static pointer keeps the document
// alive while the caller uses the node; the next call replaces it, so only the latest node may be
// used.
xml::IXMLNode InfNFe(const std::string& body) {
  static std::shared_ptr<xml::TXMLDocument> doc;
  doc = xml::TXMLDocument::LoadFromXML("<infNFe>" + body + "</infNFe>");
  return doc->DocumentElement();
}

TEST(NoteMailBody, PiecesByTheDocument) {
  // The issue date is 2019-05-10 here and must come out as 10-05-2019 in the expected text.
  const std::string emit =
      "<ide><nNF>26</nNF><dhEmi>2019-05-10T10:00:00-03:00</dhEmi><natOp>Venda</natOp></ide>"
      "<emit><CNPJ>06929383000163</CNPJ><xNome>Loja</xNome><enderEmit><xLgr>Rua A</xLgr>"
      "<xMun>Porto</xMun><UF>RS</UF><CEP>93000000</CEP></enderEmit></emit>";
  // The closing K is the key passed in the facts, not something read from the XML.
  const std::string tail =
      "\r\n\r\nNº NF-e: 26 - DATA DE EMISSÃO: 10-05-2019 - NATUREZA DA OPERAÇÃO: Venda\r\n\r\n"
      "Para verificar a autorização da SEFAZ referente à nota acima mencionada, acesse o site "
      "www.nfe.fazenda.gov.br/portal e utilize a Chave de Acesso abaixo.\r\n\r\nCHAVE DE ACESSO: K";
  const std::string head = "EMITENTE: Loja - CNPJ: 06929383000163\r\nENDEREÇO: Rua A - Porto - RS - 93000000";
  struct Case {
    std::string dest;
    std::vector<std::string> lines;
    bool protocol;
    std::string expected;
  };
  // Without a recipient the body names an unidentified consumer. With a street the address gets a
  // line of its own, as in "ENDEREÇO: Av B - SP"; without one the town and state follow the CPF on
  // the same line. Absent parts leave no separator behind. The message lines are joined by line
  // ends and followed by an empty line, which stays even when there are none.
  const Case cases[] = {
      {"", {"A", "B"}, false, "A\r\nB\r\n\r\n" + head + "\r\n\r\nDESTINATÁRIO: Consumidor não Identificado" + tail},
      {"<dest><CPF>12345678909</CPF><xNome>Ana</xNome><enderDest><xMun>Lajeado</xMun><UF>RS</UF></enderDest></dest>",
       {}, true,
       "\r\n\r\n" + head + "\r\n\r\nDESTINATÁRIO: Ana - CPF: 12345678909 - Lajeado - RS" + tail +
           "\r\n\r\nProtocolo de Autorização de Uso: 143  25/09/2018 16:21:05"},
      {"<dest><CNPJ>58716523000119</CNPJ><xNome>Bar</xNome><enderDest><xLgr>Av B</xLgr><UF>SP</UF></enderDest></dest>",
       {}, false, "\r\n\r\n" + head + "\r\n\r\nDESTINATÁRIO: Bar - CNPJ: 58716523000119\r\nENDEREÇO: Av B - SP" + tail},
  };
  for (const Case& c : cases) {
    // Protocol number and time are passed in all three cases, but the text may show them only
    // where the flag is true.
    NoteMailFacts facts{c.lines, "K", c.protocol, "143", "25/09/2018 16:21:05"};
    EXPECT_EQ(NoteMailBody(InfNFe(emit + c.dest), facts), c.expected) << c.dest;
  }
}

TEST(NoteMailBody, CorrectionLetterBody) {
  const std::string body =
      CorrectionLetterMailBody({"06929383000163", "K", "000000026", "001", "1", "10/05/2019", "12345678909"});
  EXPECT_EQ(body.rfind("\r\n\r\nEste é um e-mail automático de uma Carta de Correção Eletrônica - CCe-e.", 0), 0u);
  // The spacing is part of the expected text, with two blanks before the dash.
  EXPECT_NE(body.find("\r\n\r\nDESTINATÁRIO  - CNPJ: 12345678909\r\n\r\n"), std::string::npos);
  EXPECT_TRUE(body.ends_with("\r\n\r\nCHAVE DE ACESSO: K"));
}

// The text is turned into UTF-16 and each code unit written in capital hexadecimal digits without
// separators. A line feed gives 0A, keeping its leading zero, "ç€" gives E7 and 20AC, and a
// character beyond 16 bits gives its two surrogates, D83D and DE00.
TEST(StringToHex, Utf16CodeUnits) {
  EXPECT_EQ(StringToHex(""), "");
  EXPECT_EQ(StringToHex("A\n"), "410A");
  EXPECT_EQ(StringToHex("ç€"), "E720AC");
  EXPECT_EQ(StringToHex("\xF0\x9F\x98\x80"), "D83DDE00");
}

}  // namespace
}  // namespace velnor
