#pragma once

// One SMTP session on libcurl: libcurl connects, secures the connection
// (implicit TLS or STARTTLS, TLS 1.2 or later, the server's certificate checked
// against the system's certificates and the "ICP-Brasil" folder beside the
// program), says EHLO and logs in; the mail transaction then runs on the same
// connection, so that each recipient can ask for delivery notices.
//
// Without a security choice the session still takes STARTTLS when the server
// offers it, and it never logs in over a connection left in clear, except to a
// server on this machine.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::mail {

enum class SmtpSecurity { None, StartTls, ImplicitTls };

struct SmtpSettings {
  std::string host;
  std::string port;  // empty: 25, or 465 with implicit TLS
  std::string username;
  std::string password;
  SmtpSecurity security = SmtpSecurity::None;
  // TLS 1.2 or later; with this, TLS 1.3 only.
  bool tls13Only = false;
  // Milliseconds for the connection and for each answer; 0 or less: 60 s.
  int timeout = 0;
  // Whether a server on this machine may take the login in clear.
  bool clearLoginOnLoopback = true;
};

// "localhost" or an address of 127.0.0.0/8 or ::1 (brackets allowed).
bool IsLoopbackHost(std::string_view host);

enum class DataOutcome { Accepted, RefusedBeforeBody, FailedAfterBody };

class SmtpSession {
 public:
  explicit SmtpSession(SmtpSettings settings);
  ~SmtpSession();
  SmtpSession(const SmtpSession&) = delete;
  SmtpSession& operator=(const SmtpSession&) = delete;

  // Connects, secures, greets and authenticates (when a user name is set).
  bool Login();
  // An extension the server announced in its last EHLO answer ("DSN", "SIZE" ...).
  bool Supports(std::string_view extension) const;
  bool MailFrom(std::string_view address);
  // With `notify`, asks for notices of success and failure.
  bool RcptTo(std::string_view address, bool notify);
  // Sends the message (CRLF lines); dots at line starts are doubled.
  DataOutcome Data(std::string_view message);
  bool Quit();

  // The server's last answer, all its lines.
  const std::string& LastReply() const { return fLastReply; }
  // libcurl's code and text of the last failure of the connection; 0 when none.
  int ErrorCode() const { return fErrorCode; }
  const std::string& ErrorText() const { return fErrorText; }

 private:
  struct Curl;
  static int OnDebug(void* handle, int type, char* data, std::size_t size, void* self);
  bool Command(const std::string& line, int expected);
  bool SendAll(std::string_view bytes);
  // The next whole answer; its code, or 0 when none came.
  int ReadReply();
  void Fail(int code, const std::string& text);

  SmtpSettings fSettings;
  std::unique_ptr<Curl> fCurl;
  std::string fPending;
  std::string fLastReply;
  std::vector<std::string> fExtensions;
  bool fReadingEhlo = false;
  bool fReplyComplete = true;
  int fErrorCode = 0;
  std::string fErrorText;
};

}  // namespace velnor::mail
