// The SMTP session's TLS choices: STARTTLS taken when offered, and no login in
// clear except to a server on this machine.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/program_folder.h"
#include "platform/mail/smtp_session.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

namespace velnor::mail {
namespace {

TEST(SmtpSecurity, LoopbackHosts) {
  const std::pair<const char*, bool> cases[] = {
      {"localhost", true},  {"LocalHost.", true},     {"127.0.0.1", true},  {"127.8.9.10", true},
      {" ::1 ", true},      {"[::1]", true},          {"::ffff:127.0.0.1", true},
      {"128.0.0.1", false}, {"10.0.0.1", false},      {"::2", false},       {"smtp.exemplo.com.br", false},
      {"localhost.exemplo.com.br", false},            {"", false},
  };
  for (const auto& [host, loopback] : cases) EXPECT_EQ(IsLoopbackHost(host), loopback) << host;
}

// Sessions against the sink with the test root in the program's "ICP-Brasil".
class SmtpSecurityToSink : public ::testing::Test {
 protected:
  // Runs anew for each test, so the root is in its folder before a session is opened.
  SmtpSecurityToSink() : folder_(dir_.folder()) {
    std::filesystem::create_directories(dir_ / "ICP-Brasil");
    test::WriteBytes(dir_ / "ICP-Brasil" / "raiz-teste.pem", test::ReadBytes(test::TestPki().ca_cert));
  }
  static SmtpSettings Settings(int port, bool clearLoginOnLoopback) {
    SmtpSettings settings;
    settings.host = "127.0.0.1";
    settings.port = std::to_string(port);
    settings.username = "velnor";
    settings.password = "segredo";
    settings.timeout = 5000;
    settings.clearLoginOnLoopback = clearLoginOnLoopback;
    return settings;
  }

  // Declared before folder_, whose initializer uses it. Members are destroyed in reverse order, so
  // folder_ also goes first, while the directory object still exists.
  test::TempDir dir_;
  ScopedProgramFolder folder_;
};

TEST_F(SmtpSecurityToSink, NoPasswordInClearToAServerElsewhere) {
  // The user and password are the ones in Settings(), so the failed login can't be put down to
  // wrong credentials.
  test::SmtpSink sink({"--mode", "plain", "--user", "velnor", "--password", "segredo"});
  SmtpSession session(Settings(sink.Port(), false));
  EXPECT_FALSE(session.Login());
  EXPECT_EQ(session.ErrorText(),
            "O servidor de e-mail não oferece conexão segura (STARTTLS); a senha não é enviada por conexão sem "
            "criptografia");
  // The error text alone would not show that the password stayed here; the commands the sink
  // received do.
  EXPECT_EQ(sink.Commands(1).find("AUTH"), std::string::npos) << sink.Commands(1);
}

TEST_F(SmtpSecurityToSink, StartTlsWhenOfferedEvenWithLoginOfferedInClear) {
  struct Case {
    std::vector<std::string> sink;
    bool clearLoginOnLoopback;
  };
  // The sink offers a login before TLS as well. With the flag true that login would be permitted
  // on loopback, yet STARTTLS must still be preferred, so both values expect the same order.
  const Case cases[] = {
      {{"--mode", "starttls", "--user", "velnor", "--password", "segredo", "--auth-in-clear"}, false},
      {{"--mode", "starttls", "--user", "velnor", "--password", "segredo", "--auth-in-clear"}, true},
  };
  for (const Case& c : cases) {
    test::SmtpSink sink(c.sink);
    SmtpSession session(Settings(sink.Port(), c.clearLoginOnLoopback));
    ASSERT_TRUE(session.Login()) << session.ErrorText();
    EXPECT_TRUE(session.Quit());
    const std::string commands = sink.Commands(1);
    const auto tls = commands.find("STARTTLS");
    ASSERT_NE(tls, std::string::npos) << commands;
    // Positions in the recorded commands give their order: the upgrade has to come before the
    // credentials.
    EXPECT_LT(tls, commands.find("AUTH")) << commands;
  }
}

TEST_F(SmtpSecurityToSink, WithoutLoginStartTlsIsStillTaken) {
  test::SmtpSink sink({"--mode", "starttls"});
  SmtpSettings settings = Settings(sink.Port(), false);
  // With no user name there is no password to protect, but the message itself should still travel
  // encrypted. Login() is called all the same, as it opens the session that MailFrom() then uses.
  settings.username.clear();
  settings.password.clear();
  SmtpSession session(settings);
  ASSERT_TRUE(session.Login()) << session.ErrorText();
  EXPECT_TRUE(session.MailFrom("a@b.com"));
  EXPECT_TRUE(session.Quit());
  EXPECT_NE(sink.Commands(1).find("STARTTLS"), std::string::npos) << sink.Commands(1);
}

TEST_F(SmtpSecurityToSink, LoopbackServerWithoutTlsMayTakeTheLogin) {
  // The same sink as in NoPasswordInClearToAServerElsewhere; only the flag passed to Settings()
  // differs, and it turns the refusal into a login.
  test::SmtpSink sink({"--mode", "plain", "--user", "velnor", "--password", "segredo"});
  SmtpSession session(Settings(sink.Port(), true));
  ASSERT_TRUE(session.Login()) << session.ErrorText();
  EXPECT_TRUE(session.Quit());
  // Shows that the login was really sent in clear, not skipped by a session that merely connected.
  EXPECT_NE(sink.Commands(1).find("AUTH PLAIN"), std::string::npos) << sink.Commands(1);
}

}  // namespace
}  // namespace velnor::mail
