/*
 * Holds an SMTP conversation over a connection that libcurl opens. Login lets libcurl connect, set
 * up TLS and authenticate, while OnDebug listens to that exchange to collect the server's
 * extensions and last reply. From then on the session uses the connection as a raw stream: Command
 * sends one line through SendAll and waits for one answer in ReadReply, and MailFrom, RcptTo, Data
 * and Quit are built on it. Login therefore comes first, then sender, recipients and data, as SMTP
 * requires. Quit drops the connection, and another Login is needed after it.
 */
#include "platform/mail/smtp_session.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>

#include <chrono>

#include "platform/base/program_folder.h"
#include "platform/text/string_basics.h"
#include "platform/tls/certificate_folder.h"
#include "platform/tls/tls_policy.h"

namespace velnor::mail {
namespace {

constexpr int kDefaultTimeout = 60000;

// libcurl calls this during curl_easy_perform, after setting its own options on the context and
// before the handshake. A result other than CURLE_OK ends the attempt, so no handshake takes place
// when the policy could not be applied.
CURLcode OnSslContext(CURL*, void* context, void*) {
  auto* ssl = static_cast<SSL_CTX*>(context);
  if (!ApplyTlsPolicy(ssl)) return CURLE_SSL_CIPHER;
  AddFolderCertificates(SSL_CTX_get_cert_store(ssl), ProgramFolder() + "ICP-Brasil");
  return CURLE_OK;
}

std::string Trimmed(std::string_view text) { return text::Trim(text); }

constexpr const char* kNoSecureConnection =
    "O servidor de e-mail não oferece conexão segura (STARTTLS); a senha não é enviada por conexão sem "
    "criptografia";

}  // namespace

// Decides from the text alone, without a name lookup: a host name other than "localhost" is not
// loopback, whatever it resolves to. "[::1]" loses its brackets and "localhost." its final dot
// before the comparison.
bool IsLoopbackHost(std::string_view host) {
  std::string name = Trimmed(host);
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (!name.empty() && name.back() == '.') name.pop_back();
  if (text::SameTextAscii(name, "localhost")) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, name.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

struct SmtpSession::Curl {
  CURL* handle = curl_easy_init();
  ~Curl() {
    if (handle) curl_easy_cleanup(handle);
  }
};

SmtpSession::SmtpSession(SmtpSettings settings) : fSettings(std::move(settings)) {
  // The deadlines in SendAll and ReadReply need a positive time, and libcurl reads a
  // CURLOPT_TIMEOUT_MS of 0 as no limit at all.
  if (fSettings.timeout <= 0) fSettings.timeout = kDefaultTimeout;
}

SmtpSession::~SmtpSession() = default;

void SmtpSession::Fail(int code, const std::string& text) {
  fErrorCode = code;
  fErrorText = text;
}

int SmtpSession::OnDebug(void*, int type, char* data, std::size_t size, void* self) {
  auto* session = static_cast<SmtpSession*>(self);
  const std::string_view text(data, size);
  if (type == CURLINFO_HEADER_OUT) {
    // Each EHLO starts a new list. After STARTTLS the client greets again, so what remains is what
    // the server offers over the encrypted connection.
    session->fReadingEhlo = text::SameTextAscii(text.substr(0, std::min<std::size_t>(4, text.size())), "EHLO");
    if (session->fReadingEhlo) session->fExtensions.clear();
    // Marks the earlier reply as finished, so the next incoming line starts fLastReply anew.
    session->fReplyComplete = true;
  } else if (type == CURLINFO_HEADER_IN) {
    const std::string line = Trimmed(text);
    if (session->fReplyComplete) session->fLastReply.clear();
    if (!session->fLastReply.empty()) session->fLastReply += "\r\n";
    session->fLastReply += line;
    // A hyphen in fourth place announces more lines: "250-SIZE 1000" goes on, "250 HELP" ends the
    // reply. A line shorter than four characters ends it too.
    session->fReplyComplete = line.size() < 4 || line[3] != '-';
    if (session->fReadingEhlo && line.size() > 4 && line.rfind("250", 0) == 0)
      session->fExtensions.push_back(line.substr(4));
    if (session->fReplyComplete) session->fReadingEhlo = false;
  }
  return 0;
}

bool SmtpSession::Login() {
  CURL* curl = (fCurl = std::make_unique<Curl>())->handle;
  if (!curl) {
    Fail(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    return false;
  }
  const bool implicit = fSettings.security == SmtpSecurity::ImplicitTls;
  std::string port = Trimmed(fSettings.port);
  if (port.empty()) port = implicit ? "465" : "25";
  std::string host = Trimmed(fSettings.host);
  // A bare IPv6 address needs brackets in a URL, or its colons would be mixed up with the one
  // before the port: "::1" becomes "[::1]".
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  // In an SMTP URL the path is the name that libcurl gives in its EHLO.
  const std::string url = std::string(implicit ? "smtps://" : "smtp://") + host + ":" + port + "/velnor";
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // libcurl stops once connected and logged in and leaves the connection open for curl_easy_send
  // and curl_easy_recv.
  curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  // libcurl calls the debug function only in verbose mode; without it OnDebug would collect
  // neither extensions nor replies.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &SmtpSession::OnDebug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(fSettings.timeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(fSettings.timeout));
  // This option takes whole seconds, so the value is rounded up: 1500 ms gives 2, and 1 ms gives 1
  // instead of 0.
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((fSettings.timeout + 999) / 1000));
  // These values set the lowest version accepted, so the second one also allows TLS 1.3.
  curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                   static_cast<long>(fSettings.tls13Only ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
  // A login goes only over TLS, or in clear to this machine when allowed.
  const bool logsIn = !fSettings.username.empty();
  const bool clearLoginRefused =
      fSettings.security == SmtpSecurity::None && logsIn &&
      !(fSettings.clearLoginOnLoopback && IsLoopbackHost(fSettings.host));
  // CURLUSESSL_ALL makes libcurl give up before authentication when STARTTLS is not to be had, so
  // the password is not sent. CURLUSESSL_TRY goes on in clear in that case, which is left for
  // sessions without a login and for the allowed loopback login. Implicit TLS needs neither, as
  // smtps encrypts from the first byte.
  if (fSettings.security == SmtpSecurity::StartTls || clearLoginRefused)
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  else if (fSettings.security == SmtpSecurity::None)
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  if (logsIn) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, fSettings.username.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, fSettings.password.c_str());
  }
  const CURLcode result = curl_easy_perform(curl);
  // errorText ends with this method while the handle lives on, so libcurl must let go of the
  // buffer on success and failure alike.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (result == CURLE_USE_SSL_FAILED && clearLoginRefused) {
    Fail(result, kNoSecureConnection);
    return false;
  }
  if (result != CURLE_OK) {
    std::string description = curl_easy_strerror(result);
    if (errorText[0] != '\0' && description != errorText) description += ": " + Trimmed(errorText);
    Fail(result, description);
    return false;
  }
  return true;
}

bool SmtpSession::Supports(std::string_view extension) const {
  for (const std::string& line : fExtensions) {
    // Compares only the first word of the line: "SIZE 35882577" answers for "SIZE".
    const std::string_view keyword = std::string_view(line).substr(0, line.find(' '));
    if (text::SameTextAscii(keyword, extension)) return true;
  }
  return false;
}

bool SmtpSession::SendAll(std::string_view bytes) {
  if (!fCurl || !fCurl->handle) return false;
  // One deadline covers all the bytes, however many partial sends they take; it does not start
  // again with each piece.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(fSettings.timeout);
  while (!bytes.empty()) {
    std::size_t sent = 0;
    const CURLcode result = curl_easy_send(fCurl->handle, bytes.data(), bytes.size(), &sent);
    // The socket does not block. When it takes no more, poll waits for room for the time left, and
    // the same bytes are offered again.
    if (result == CURLE_AGAIN) {
      curl_socket_t socket = CURL_SOCKET_BAD;
      curl_easy_getinfo(fCurl->handle, CURLINFO_ACTIVESOCKET, &socket);
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd waiting{static_cast<int>(socket), POLLOUT, 0};
      if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
        Fail(CURLE_OPERATION_TIMEDOUT, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
        return false;
      }
      continue;
    }
    if (result != CURLE_OK) {
      Fail(result, curl_easy_strerror(result));
      return false;
    }
    bytes.remove_prefix(sent);
  }
  return true;
}

int SmtpSession::ReadReply() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(fSettings.timeout);
  std::string reply;
  for (;;) {
    // Looks at what is already buffered before receiving. Bytes after the end of this reply stay
    // in fPending for the next call.
    for (std::size_t end; (end = fPending.find('\n')) != std::string::npos;) {
      const std::string line = Trimmed(std::string_view(fPending).substr(0, end));
      fPending.erase(0, end + 1);
      if (!reply.empty()) reply += "\r\n";
      reply += line;
      if (line.size() < 4 || line[3] != '-') {
        fLastReply = reply;
        int code = 0;
        // "250 OK" builds 2, 25, 250. A line that starts with no digit gives 0, the same value as
        // a failed read, which matches none of the codes expected here.
        for (std::size_t i = 0; i < 3 && i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
          code = code * 10 + (line[i] - '0');
        return code;
      }
    }
    if (!fCurl || !fCurl->handle) return 0;
    char chunk[4096];
    std::size_t got = 0;
    // Receiving comes before poll because TLS may already hold decrypted bytes, for which the
    // socket would no longer show as readable.
    const CURLcode result = curl_easy_recv(fCurl->handle, chunk, sizeof chunk, &got);
    // Success with no bytes is how libcurl reports that the other side closed the connection.
    if (result == CURLE_OK && got == 0) {
      fLastReply.clear();
      Fail(CURLE_RECV_ERROR, "Conexão encerrada pelo servidor");
      return 0;
    }
    if (result == CURLE_OK) {
      fPending.append(chunk, got);
      continue;
    }
    if (result != CURLE_AGAIN) {
      fLastReply.clear();
      Fail(result, curl_easy_strerror(result));
      return 0;
    }
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(fCurl->handle, CURLINFO_ACTIVESOCKET, &socket);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd waiting{static_cast<int>(socket), POLLIN, 0};
    if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
      fLastReply.clear();
      Fail(CURLE_OPERATION_TIMEDOUT, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
      return 0;
    }
  }
}

bool SmtpSession::Command(const std::string& line, int expected) {
  // Cleared first, so that a failed send does not leave the previous command's reply in place.
  fLastReply.clear();
  if (!SendAll(line + "\r\n")) return false;
  return ReadReply() == expected;
}

bool SmtpSession::MailFrom(std::string_view address) {
  return Command("MAIL FROM:<" + Trimmed(address) + ">", 250);
}

bool SmtpSession::RcptTo(std::string_view address, bool notify) {
  // NOTIFY belongs to the DSN extension. It is not checked here; Supports can tell after Login
  // whether the server offers it.
  return Command("RCPT TO:<" + Trimmed(address) + ">" + (notify ? " NOTIFY=SUCCESS,FAILURE" : ""), 250);
}

DataOutcome SmtpSession::Data(std::string_view message) {
  // Up to this point no byte of the message has left. Later failures are reported apart, because
  // the server may have taken the message although its answer was lost, and sending again could
  // deliver it twice.
  if (!Command("DATA", 354)) return DataOutcome::RefusedBeforeBody;
  std::string body;
  body.reserve(message.size() + message.size() / 64 + 8);
  bool lineStart = true;
  for (char c : message) {
    // A line with a lone dot ends the message in SMTP, so a dot at the start of a line is doubled
    // and the receiver removes one: ".x" travels as "..x".
    if (lineStart && c == '.') body += '.';
    body += c;
    lineStart = c == '\n';
  }
  // The closing dot must stand on its own line: "Hi" is sent as "Hi", CRLF, ".", CRLF.
  if (!body.empty() && body.back() != '\n') body += "\r\n";
  body += ".\r\n";
  if (!SendAll(body)) return DataOutcome::FailedAfterBody;
  return ReadReply() == 250 ? DataOutcome::Accepted : DataOutcome::FailedAfterBody;
}

bool SmtpSession::Quit() {
  const bool done = Command("QUIT", 221);
  // The server has closed; libcurl's own closing words go nowhere.
  fCurl.reset();
  return done;
}

}  // namespace velnor::mail
