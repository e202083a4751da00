// The mail component: its rules without a server, then whole sends to the
// SMTP sink of tools/ over STARTTLS and implicit TLS, read back from its .eml.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/program_folder.h"
#include "platform/text/base64.h"
#include "printing/mail/kesp_mail.h"
#include "printing/mail/kesp_mail_thread.h"
#include "tests/support/client_hello_recorder.h"
#include "tests/support/exception_message.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tools/testpki/test_pki.h"

namespace velnor {
namespace {

// One MIME entity: header fields by lower-case name, decoded body, parts.
struct Entity {
  // Mutable so that the tests can use [] on a const Entity. A lookup of an absent field yields an
  // empty text but also inserts it, so a test for absence has to use count, and before any [] on
  // that name.
  mutable std::map<std::string, std::string> header;
  std::string body;
  std::vector<Entity> parts;
};

Entity Parse(const std::string& text) {
  Entity e;
  // The first blank line ends the header. Without one the whole text is read as header and the
  // body stays empty.
  const std::size_t split = text.find("\r\n\r\n");
  std::istringstream lines(text.substr(0, split));
  std::string line, last;
  for (std::string l; std::getline(lines, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // A line that starts with a blank or a tab continues the field before it and is appended with
    // that blank, so a folded subject or boundary reads as one value.
    if (!l.empty() && (l[0] == ' ' || l[0] == '\t')) {
      e.header[last] += l;
      continue;
    }
    const std::size_t colon = l.find(':');
    if (colon == std::string::npos) continue;
    last = l.substr(0, colon);
    for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Skips the colon and the one space after it, so fields must be written as "Name: value". A
    // field that occurs twice keeps its last value.
    e.header[last] = l.substr(colon + 2);
  }
  const std::string body = split == std::string::npos ? "" : text.substr(split + 4);
  // This reference stays valid when the lookup of the transfer encoding below adds an entry, as a
  // map does not move its elements.
  const std::string& type = e.header["content-type"];
  const std::size_t b = type.find("boundary=\"");
  // Without a boundary the entity is a leaf: its body is decoded and it has no parts.
  if (b == std::string::npos) {
    e.body = e.header["content-transfer-encoding"] == "base64" ? DecodeBase64(body) : body;
    return e;
  }
  // The search text boundary=" is ten characters long, so the value starts at b + 10. For
  // boundary="abc" the length comes out as 3 and the delimiter as --abc.
  const std::string boundary = "--" + type.substr(b + 10, type.find('"', b + 10) - b - 10);
  for (std::size_t pos = body.find(boundary); pos != std::string::npos;) {
    const std::size_t start = pos + boundary.size();
    // Two more hyphens mark the closing delimiter, after which no part follows.
    if (body.compare(start, 2, "--") == 0) break;
    // The line break before a delimiter belongs to the delimiter, not to the part, so it is
    // searched for along with it and stays out of the part's body. The 2 added to the start skips
    // the break after the delimiter.
    const std::size_t next = body.find("\r\n" + boundary, start);
    e.parts.push_back(Parse(body.substr(start + 2, next - start - 2)));
    // Steps over that line break, so that pos stands on the delimiter again as at the start of the
    // loop.
    pos = next == std::string::npos ? next : next + 2;
  }
  return e;
}

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(KespMail, RulesWithoutServer) {
  TKespMail mail;
  // Zero attempts would mean no send at all; the setter raises it to 1.
  mail.SetAttempts(0);
  EXPECT_EQ(mail.Attempts(), 1);

  // Without a name the text is split into addresses; with a name it is kept whole as one entry. A
  // comma inside quotes does not split, and "|" separates as well.
  mail.AddAddress("a@x.com; b@x.com", "");
  mail.AddAddress("c@x.com; d@x.com", "Fulano");
  mail.AddCC("\"Silva, J\" <j@x.com>, k@x.com", "");
  mail.AddBCC("e@x.com|f@x.com");
  EXPECT_EQ(mail.To(), (std::vector<std::string>{"a@x.com", "b@x.com", "\"Fulano\" <c@x.com; d@x.com>"}));
  EXPECT_EQ(mail.CC(), (std::vector<std::string>{"\"Silva, J\" <j@x.com>", "k@x.com"}));
  EXPECT_EQ(mail.BCC(), (std::vector<std::string>{"e@x.com", "f@x.com"}));

  struct Case {
    const char* name;
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {"missing file", [&] { mail.AddAttachment("/nao/existe.pdf"); }, "Add Attachment: File not Exists."},
      {"null stream", [&] { mail.AddAttachment(nullptr, "x", adInline); }, "Add Attachment: Access Violation."},
      {"other source", [&] { TKespComponent other; mail.Assign(&other); }, "Source must be TKespMail"},
      {"no server", [&] { mail.Send(false); }, "SMTP Error: Server not informed"},
  };
  // The order counts: sending without a server comes last, and the two checks after the loop read
  // the error it left and the recipients it cleared.
  for (const Case& c : cases) EXPECT_EQ(test::ExceptionMessage(c.action), c.message) << c.name;
  EXPECT_EQ(mail.GetLastSmtpError(), "SMTP Error: Server not informed");
  EXPECT_TRUE(mail.To().empty()) << "a failed send clears the message";

  bool asked = false;
  mail.OnMailException = [&](TKespMail&, const std::exception&, bool& throwIt) {
    asked = true;
    // With the flag set to false the error ends in the handler: the call returns normally, and the
    // file is still not attached.
    throwIt = false;
  };
  EXPECT_EQ(test::ExceptionMessage([&] { mail.AddAttachment("/nao/existe.pdf"); }), "(no exception)");
  EXPECT_TRUE(asked);
  EXPECT_EQ(mail.Attachments().Count(), 0);
}

TEST(KespMail, PlainBodyAloneGoesAsTextPart) {
  TKespMail mail;
  mail.From = "emissor@x.com";
  mail.AddAddress("dest@x.com", "José Ação");
  mail.Subject = "Nota fiscal nº 7 — emitida";
  mail.SetBody("Olá,\nsegue a nota.");
  // Builds the message without any connection, so its text can be read back here.
  mail.BuildMimeMess();
  const Entity message = Parse(mail.MimeText());
  EXPECT_TRUE(Has(message.header["content-type"], "multipart/mixed"));
  ASSERT_EQ(message.parts.size(), 1u);
  EXPECT_TRUE(Has(message.parts[0].header["content-type"], "text/plain; charset=utf-8"));
  EXPECT_EQ(message.parts[0].body, "Olá,\r\nsegue a nota.");
  // A subject with accents has to travel as a base64 encoded word; rfind from position 0 tests
  // that the value starts with it.
  EXPECT_EQ(message.header["subject"].rfind("=?utf-8?B?", 0), 0u) << message.header["subject"];
  // Only the display name is encoded, the address after it stays readable.
  EXPECT_TRUE(Has(message.header["to"], "?= <dest@x.com>")) << message.header["to"];
  EXPECT_EQ(message.header["x-mailer"], "Velnor - KespMail");
}

TEST(KespMail, HtmlWithAlternativeRelatedPartAndContentId) {
  test::TempDir dir;
  test::WriteBytes(dir / "logo.png", "\x89PNG fake");
  TKespMail mail;
  mail.From = "emissor@x.com";
  mail.AddAddress("dest@x.com", "");
  mail.IsHTML = true;
  mail.Priority = MP_high;
  mail.ReadingConfirmation = true;
  mail.Subject = "linha\r\nBcc: intruso@x.com";
  mail.SetBody("<p>Nota</p><img src=\"cid:LOGO.png\">");
  mail.SetAltBody("Nota");
  mail.AddAttachment((dir / "logo.png").string(), "logo.png", adInline);
  // This attachment comes from a stream and is not inline, so unlike the logo it must get no
  // content-id.
  std::istringstream xml("<nfeProc/>");
  mail.AddAttachment(xml, "nota.xml", adAttachment);
  mail.BuildMimeMess();
  const Entity message = Parse(mail.MimeText());
  EXPECT_FALSE(message.header.count("bcc")) << "line breaks of header values are dropped";
  EXPECT_EQ(message.header["x-priority"], "1 (Highest)");
  EXPECT_EQ(message.header["disposition-notification-to"], "emissor@x.com");
  // The expected tree is alternative, holding the plain text and a related part, which in turn
  // holds the HTML, the inline picture and the attachment. The plain text comes first because mail
  // readers prefer the last alternative they can show.
  EXPECT_TRUE(Has(message.header["content-type"], "multipart/alternative"));
  ASSERT_EQ(message.parts.size(), 2u);
  EXPECT_EQ(message.parts[0].body, "Nota");
  const Entity& related = message.parts[1];
  EXPECT_TRUE(Has(related.header["content-type"], "multipart/related"));
  ASSERT_EQ(related.parts.size(), 3u);
  EXPECT_TRUE(Has(related.parts[0].header["content-type"], "text/html"));
  EXPECT_EQ(related.parts[1].header["content-id"], "<logo.png>");
  EXPECT_TRUE(Has(related.parts[1].header["content-type"], "image/png"));
  EXPECT_EQ(related.parts[1].body, "\x89PNG fake");
  EXPECT_EQ(related.parts[2].header.count("content-id"), 0u);
  EXPECT_TRUE(Has(related.parts[2].header["content-disposition"], "attachment; filename=nota.xml"));
  EXPECT_EQ(related.parts[2].body, "<nfeProc/>");
}

// Sends to the sink with the test root in the program's "ICP-Brasil" folder.
class MailToSink : public ::testing::Test {
 protected:
  MailToSink() : folder(dir.folder()) {
    // The mail component looks for its trusted roots below the program folder, which the fixture
    // points at the temporary one. With the test root placed there the sink's certificate can be
    // verified.
    std::filesystem::create_directories(dir / "ICP-Brasil");
    test::WriteBytes(dir / "ICP-Brasil" / "raiz-teste.pem", test::ReadBytes(test::TestPki().ca_cert));
  }
  void Compose(TKespMail& mail, int port) {
    mail.Host = "127.0.0.1";
    mail.Port = std::to_string(port);
    mail.Username = "velnor";
    mail.Password = "segredo";
    mail.SetTLS = true;
    mail.TimeOut = 5000;
    mail.From = "emissor@x.com";
    mail.FromName = "Emissor";
    mail.AddAddress("dest@x.com", "Destinatário");
    mail.AddCC("copia@x.com", "");
    mail.AddBCC("oculto@x.com");
    mail.Subject = "NF-e 7";
    // The second line starts with a dot, which SMTP doubles on the wire; the sink's message must
    // show it single again.
    mail.SetBody("Segue a nota.\n.linha com ponto");
    // The stream dies when this method returns and the send happens later, so AddAttachment has to
    // take the bytes over at once.
    std::istringstream pdf("%PDF-1.4 fake");
    mail.AddAttachment(pdf, "nota.pdf", adAttachment);
  }
  std::string Failure(TKespMail& mail) { return test::ExceptionMessage([&] { mail.Send(false); }); }

  // Declared before the program folder's guard, so the directory exists when the guard is set and
  // outlives it.
  test::TempDir dir;
  ScopedProgramFolder folder;
};

TEST_F(MailToSink, StartTlsSendWithStatusesInOrder) {
  test::SmtpSink sink({"--mode", "starttls", "--user", "velnor", "--password", "segredo"});
  TKespMail mail;
  Compose(mail, sink.Port());
  std::vector<TMailStatus> statuses;
  mail.OnMailProcess = [&](TKespMail&, TMailStatus s) { statuses.push_back(s); };
  mail.Send(false);
  // The handler runs inside Send, so the order of the list is the order of the steps, with the
  // three kinds of recipient in the middle.
  EXPECT_EQ(statuses, (std::vector<TMailStatus>{pmsStartProcess, pmsConfigHeaders, pmsAddingMimeParts, pmsLoginSMTP,
                                                pmsStartSends, pmsSendTo, pmsSendCC, pmsSendBCC, pmsSendData,
                                                pmsLogoutSMTP, pmsDone}));
  EXPECT_TRUE(mail.To().empty()) << "cleared after the send";
  const std::string commands = sink.Commands(1);
  EXPECT_TRUE(Has(commands, "STARTTLS")) << commands;
  // The line break right after the address proves that no parameter follows it.
  EXPECT_TRUE(Has(commands, "MAIL FROM:<emissor@x.com>\n")) << "no SIZE: " << commands;
  for (const char* rcpt : {"RCPT TO:<dest@x.com>\n", "RCPT TO:<copia@x.com>\n", "RCPT TO:<oculto@x.com>\n"})
    EXPECT_TRUE(Has(commands, rcpt)) << commands;
  const Entity message = Parse(sink.Message(1));
  EXPECT_EQ(message.header["from"], "Emissor <emissor@x.com>");
  // The hidden recipient is named to the server above but must not appear in the message that all
  // recipients get.
  EXPECT_EQ(message.header.count("bcc"), 0u);
  ASSERT_EQ(message.parts.size(), 2u);
  EXPECT_EQ(message.parts[0].body, "Segue a nota.\r\n.linha com ponto");
  EXPECT_EQ(message.parts[1].body, "%PDF-1.4 fake");
}

// An entry that could end a command line or carry a second address is left
// out and told to the log handler; the others go, one RCPT each. A bad sender
// stops the mail before MAIL FROM.
TEST_F(MailToSink, EntriesThatAreNotWholeAddressesAreLeftOut) {
  test::SmtpSink sink({"--mode", "starttls", "--user", "velnor", "--password", "segredo"});
  TKespMail mail;
  Compose(mail, sink.Port());
  mail.AddAddress("compras@livraria.example\r\nRCPT TO:<evil@attacker.example>", "");
  // Two entries: the first has a comma within its quoted name and is whole, the second has a stray
  // bracket and is dropped.
  mail.AddCC("\"Silva, Ana\" <ana@x.com>; outra@x.com>", "");
  std::vector<std::string> log;
  mail.OnMailLog = [&](TKespMail&, const std::string& line) { log.push_back(line); };
  mail.Send(false);
  const std::string commands = sink.Commands(1);
  std::vector<std::string> rcpts;
  // Each round moves one character past the last find, so the search goes on to the next command.
  for (std::size_t at = 0; (at = commands.find("RCPT TO:", at)) != std::string::npos; ++at)
    rcpts.push_back(commands.substr(at, commands.find('\n', at) - at));
  // Six entries were given and four go out, in the order To, CC, BCC.
  EXPECT_EQ(rcpts, (std::vector<std::string>{"RCPT TO:<dest@x.com>", "RCPT TO:<copia@x.com>", "RCPT TO:<ana@x.com>",
                                             "RCPT TO:<oculto@x.com>"}))
      << commands;
  // Line breaks are written as [CR][LF], so a refused entry stays on one line of the log.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "Endereço de e-mail inválido: compras@livraria.example[CR][LF]RCPT TO:<evil@attacker.example>",
                     "Endereço de e-mail inválido: outra@x.com>"}));

  // The first send cleared the message, so it is composed anew; the second send is the sink's
  // session 2.
  Compose(mail, sink.Port());
  mail.From = "emissor@x.com\r\nRCPT TO:<evil@attacker.example>";
  EXPECT_EQ(Failure(mail), "Endereço de e-mail inválido: emissor@x.com[CR][LF]RCPT TO:<evil@attacker.example>");
  EXPECT_EQ(log.back(), "Endereço de e-mail inválido: emissor@x.com[CR][LF]RCPT TO:<evil@attacker.example>");
  EXPECT_EQ(sink.Commands(2).find("MAIL FROM"), std::string::npos) << sink.Commands(2);
}

TEST_F(MailToSink, ImplicitTlsWithDeliveryNotices) {
  test::SmtpSink sink({"--mode", "implicit", "--user", "velnor", "--password", "segredo", "--dsn"});
  TKespMail mail;
  Compose(mail, sink.Port());
  // Compose asks for STARTTLS, which is swapped here for TLS from the first byte.
  mail.SetTLS = false;
  mail.SetSSL = true;
  mail.DeliveryConfirmation = true;
  mail.Send(false);
  // The sink announces delivery notices because of --dsn; the next test leaves the option out and
  // expects the send to stop.
  EXPECT_TRUE(Has(sink.Commands(1), "RCPT TO:<dest@x.com> NOTIFY=SUCCESS,FAILURE")) << sink.Commands(1);
  EXPECT_EQ(Parse(sink.Message(1)).header["return-receipt-to"], "Emissor <emissor@x.com>");
}

TEST_F(MailToSink, WithoutDsnNothingReachesMailFrom) {
  test::SmtpSink sink({"--mode", "starttls", "--user", "velnor", "--password", "segredo"});
  TKespMail mail;
  Compose(mail, sink.Port());
  mail.DeliveryConfirmation = true;
  EXPECT_EQ(Failure(mail), "SMTP Error: The SMTP Server does not support Delivery Status Notification");
  EXPECT_FALSE(Has(sink.Commands(1), "MAIL FROM")) << sink.Commands(1);
}

TEST_F(MailToSink, RefusedLoginsTriedThreeTimesRepliesOnce) {
  test::SmtpSink sink({"--mode", "starttls", "--user", "velnor", "--password", "segredo", "--refuse-logins"});
  TKespMail mail;
  Compose(mail, sink.Port());
  // Three parts: the component's own message, the server's reply and libcurl's error number with
  // its text. Although the login is tried three times, the reply stands there once.
  EXPECT_EQ(Failure(mail),
            "SMTP Error: Unable to Login.\r\n535 5.7.8 Authentication credentials invalid\r\n67 - Login denied");
  EXPECT_EQ(sink.Sessions(), 3);
  EXPECT_EQ(mail.GetLastSmtpError().rfind("SMTP Error: Unable to Login.", 0), 0u);
}

TEST_F(MailToSink, WeakTlsAndUntrustedCertificatesAreRefused) {
  {
    test::SmtpSink sink({"--mode", "implicit", "--tls11-only"});
    TKespMail mail;
    Compose(mail, sink.Port());
    mail.SetSSL = true;
    // A single attempt, so that the one failed handshake is all the sink sees.
    mail.SetAttempts(1);
    const std::string error = Failure(mail);
    EXPECT_EQ(error.rfind("SMTP Error: Unable to Login.\r\n35 - SSL connect error: ", 0), 0u) << error;
    // The handshake fails before any SMTP command can be sent.
    EXPECT_FALSE(Has(sink.Commands(1), "EHLO"));
  }
  // A second set of test certificates, whose root is not in the program's folder: the server
  // speaks proper TLS but cannot be verified.
  test::TempDir other;
  testpki::TestPkiOptions options;
  options.folder = other.path();
  testpki::WriteTestPki(options);
  test::SmtpSink sink({"--mode", "starttls"}, (other / testpki::files::kServerCert).string(),
                      (other / testpki::files::kServerKey).string());
  TKespMail mail;
  Compose(mail, sink.Port());
  mail.SetAttempts(1);
  const std::string error = Failure(mail);
  EXPECT_TRUE(Has(error, "SSL certificate problem: unable to get local issuer certificate")) << error;
  EXPECT_FALSE(Has(sink.Commands(1), "AUTH")) << "no password to an unverified server";
}

TEST_F(MailToSink, TheHelloOffersTls12OrLaterWithEcdheAeadSuitesOnly) {
  test::ClientHelloRecorder recorder;
  // 0x0304 is TLS 1.3 and 0x0303 is TLS 1.2. Choosing 1.2 sets the lowest version, so 1.3 is still
  // offered; choosing 1.3 offers nothing older.
  for (const auto& [type, versions] : {std::pair{LT_all, std::vector<std::uint16_t>{0x0304, 0x0303}},
                                       std::pair{LT_TLSv1_2, std::vector<std::uint16_t>{0x0304, 0x0303}},
                                       std::pair{LT_TLSv1_3, std::vector<std::uint16_t>{0x0304}}}) {
    SCOPED_TRACE(static_cast<int>(type));
    TKespMail mail;
    Compose(mail, recorder.Port());
    mail.SetTLS = false;
    mail.SetSSL = true;
    mail.SSLType = type;
    mail.SetAttempts(1);
    // The recorder keeps the hellos of the earlier rounds, so only a grown list proves that the
    // last one came from this send.
    const std::size_t before = recorder.Hellos().size();
    // The recorder is no mail server, so the send is let fail and its message is ignored; the
    // hello is what counts.
    Failure(mail);
    const std::vector<test::ClientHello> hellos = recorder.Hellos();
    ASSERT_GT(hellos.size(), before);
    EXPECT_EQ(test::TlsPolicyFaults(hellos.back()), std::vector<std::string>{});
    EXPECT_EQ(hellos.back().supportedVersions, versions);
  }
}

TEST_F(MailToSink, ThreadedSendsRunOneAtATimeOnACopy) {
  test::SmtpSink sink({"--mode", "starttls", "--user", "velnor", "--password", "segredo"});
  // Lock and list stand outside the loop because the handlers still use them after the mail object
  // of their round is gone.
  std::mutex lock;
  std::vector<TMailStatus> done;
  for (int i = 0; i < 3; ++i) {
    TKespMail mail;
    Compose(mail, sink.Port());
    mail.OnAfterMailProcess = [&](TKespMail&) {
      std::lock_guard<std::mutex> guard(lock);
      done.push_back(pmsDone);
    };
    // Returns while the send may still be running, and the mail object is destroyed at the end of
    // the round, so the thread has to work on its own copy.
    mail.Send(true);
    EXPECT_EQ(mail.To().size(), 1u) << "the caller keeps its message";
  }
  // Must come before the list is read, which then needs no lock, and before the captured variables
  // go out of scope.
  TKespMailThread::WaitForAll();
  EXPECT_EQ(done.size(), 3u);
  EXPECT_EQ(sink.Sessions(), 3);
}

TEST_F(MailToSink, ThreadedErrorsReachTheHandlerThroughTheDispatcherAndEndSilently) {
  std::mutex lock;
  int dispatched = 0;
  SetMailDispatcher([&](const std::function<void()>& task) {
    {
      // The lock is released before the task runs, since the task may call the exception handler
      // below, which takes the same mutex and would wait for itself.
      std::lock_guard<std::mutex> guard(lock);
      ++dispatched;
    }
    task();
  });
  std::string error;
  // Starts as true so that the false expected at the end can only have come from the handler.
  bool flag = true;
  TKespMail mail;
  mail.Host = "127.0.0.1";
  // Nothing is expected to listen on port 1, so the connection is refused and libcurl reports its
  // error 7.
  mail.Port = "1";
  mail.SetAttempts(1);
  mail.AddAddress("dest@x.com", "");
  mail.OnMailException = [&](TKespMail&, const std::exception& e, bool& throwIt) {
    std::lock_guard<std::mutex> guard(lock);
    error = e.what();
    flag = throwIt;
  };
  // Does nothing itself, but gives the status reports a handler to be dispatched to, so more than
  // the one error passes through the dispatcher.
  mail.OnMailProcess = [](TKespMail&, TMailStatus) {};
  mail.Send(true);
  TKespMailThread::WaitForAll();
  // The dispatcher refers to local variables of this test, so it is removed once the thread has
  // ended and before they are destroyed.
  SetMailDispatcher({});
  EXPECT_EQ(error.rfind("SMTP Error: Unable to Login.\r\n7 - ", 0), 0u) << error;
  EXPECT_FALSE(flag);
  EXPECT_GT(dispatched, 1);
}

}  // namespace
}  // namespace velnor
