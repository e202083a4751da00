// smtp_sink: an SMTP server on 127.0.0.1 for the tests. It speaks plain SMTP,
// STARTTLS or implicit TLS with the given certificate, may ask for a login
// (offered before STARTTLS too with --auth-in-clear), announce DSN, refuse every
// login or offer only TLS 1.1; --port fixes its port. Each session's
// commands go to session-N.log and its message to session-N.eml in the record
// folder. It prints "port N" once listening and ends when its input closes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/base/errors.h"
#include "platform/text/base64.h"
#include "tools/server_credentials.h"

namespace {

// The mode is "starttls", "implicit" or "plain". An empty user means that no login is announced.
struct Options {
  std::string cert, key, record = ".", mode = "starttls", user, password;
  bool dsn = false, refuseLogins = false, tls11 = false, authInClear = false;
  int port = 0;
};

// Serves one client, from the greeting to QUIT or a lost connection. It owns the socket and the
// SSL object but only refers to the options, which must outlive it. ReadLine and Write use TLS as
// soon as fSsl is set, so the command loop is the same in clear and encrypted. Both record files
// are opened at construction, so a session without a message still leaves an empty session-N.eml.
class Session {
 public:
  Session(int socket, SSL_CTX* context, const Options& options, int number)
      : fSocket(socket), fContext(context), fOptions(options),
        fLog(options.record + "/session-" + std::to_string(number) + ".log"),
        fEml(options.record + "/session-" + std::to_string(number) + ".eml") {}
  ~Session() {
    // The TLS closing message needs the socket still open, and SSL_free does not close a
    // descriptor set with SSL_set_fd.
    if (fSsl) {
      SSL_shutdown(fSsl);
      SSL_free(fSsl);
    }
    close(fSocket);
  }

  void Run() {
    // Here the client opens with a handshake, so nothing may be sent in clear before it.
    if (fOptions.mode == "implicit" && !StartTls()) return;
    Write("220 127.0.0.1 smtp_sink pronto");
    std::string line;
    while (ReadLine(line)) {
      // Flushed at each command, so a test can read the log while the session is still open.
      fLog << line << "\n" << std::flush;
      // Without a space find returns npos and the whole line is the verb; "mail FROM:x" gives
      // "MAIL".
      const std::string verb = Upper(line.substr(0, line.find(' ')));
      if (verb == "EHLO" || verb == "HELO") {
        // A hyphen after the code says that more lines follow; the last line has a space instead,
        // so "250 8BITMIME" must stay at the end.
        std::string reply = "250-127.0.0.1 saudações\r\n";
        // Offered only until TLS is up, after which the client is expected to send EHLO again.
        if (fOptions.mode == "starttls" && !fSsl) reply += "250-STARTTLS\r\n";
        if (!fOptions.user.empty() && (fSsl || fOptions.mode == "plain" || fOptions.authInClear)) reply += "250-AUTH PLAIN\r\n";
        if (fOptions.dsn) reply += "250-DSN\r\n";
        Write(reply + "250 8BITMIME");
      } else if (verb == "STARTTLS") {
        // The reply has to leave in clear, so it is written before StartTls sets fSsl.
        Write("220 2.0.0 Pronto para TLS");
        if (!StartTls()) return;
      } else if (verb == "AUTH") {
        // "AUTH PLAIN " is 11 characters long, and what follows is the login itself. A bare "AUTH
        // PLAIN" has 10, so the login is asked for with an empty challenge and read from the next
        // line.
        std::string response = line.size() > 11 ? line.substr(11) : "";
        if (response.empty()) {
          Write("334 ");
          if (!ReadLine(response)) return;
          fLog << response << "\n";
        }
        std::string plain;
        try {
          plain = velnor::DecodeBase64(response);
        } catch (const velnor::EConvertError&) {
          // Not Base64: refused below as any other wrong login.
        }
        // A PLAIN login is an identity, empty here, then NUL, user, NUL, password: user "a" with
        // password "b" makes 4 bytes. The first NUL is built by count because the literal "\0"
        // would convert to an empty string. With at least two NULs in it, this never equals the
        // empty text left by a failed decoding.
        const std::string expected = std::string(1, '\0') + fOptions.user + '\0' + fOptions.password;
        if (!fOptions.refuseLogins && plain == expected)
          Write("235 2.7.0 Autenticado");
        else
          Write("535 5.7.8 Authentication credentials invalid");
      } else if (verb == "MAIL" || verb == "RCPT" || verb == "RSET" || verb == "NOOP") {
        // Accepted in any order and with any address; the log holds what was sent.
        Write("250 2.1.0 Ok");
      } else if (verb == "DATA") {
        Write("354 Termine com <CRLF>.<CRLF>");
        // A line with a single dot ends the message. The client doubles a dot at the start of a
        // line, so one is taken off again: "..x" is recorded as ".x".
        std::string message;
        while (ReadLine(line) && line != ".") message += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        fEml << message;
        // Closed before the reply, so the message is on disk by the time the client reads the 250.
        fEml.close();
        Write("250 2.0.0 Ok: na fila");
      } else if (verb == "QUIT") {
        Write("221 2.0.0 Até logo");
        return;
      } else {
        Write("502 5.5.2 Comando desconhecido");
      }
    }
  }

 private:
  static std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  // fSsl is set before the handshake, so the destructor frees it after a failed one too.
  bool StartTls() {
    fSsl = SSL_new(fContext);
    SSL_set_fd(fSsl, fSocket);
    if (SSL_accept(fSsl) == 1) return true;
    fLog << "TLS recusado\n";
    return false;
  }

  // Bytes past the line end wait in fBuffer for the next call, so commands sent together are
  // answered one by one: "NOOP\r\nQU" returns "NOOP" and keeps "QU". False at the end of the
  // stream, on an error or when the receive limit runs out.
  bool ReadLine(std::string& line) {
    for (;;) {
      const std::size_t end = fBuffer.find("\r\n");
      if (end != std::string::npos) {
        line = fBuffer.substr(0, end);
        fBuffer.erase(0, end + 2);
        return true;
      }
      char chunk[4096];
      const int got = fSsl ? SSL_read(fSsl, chunk, sizeof chunk) : static_cast<int>(read(fSocket, chunk, sizeof chunk));
      if (got <= 0) return false;
      fBuffer.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Adds the last line end itself, so a reply of several lines carries only the ones in between.
  void Write(const std::string& reply) {
    const std::string data = reply + "\r\n";
    if (fSsl)
      SSL_write(fSsl, data.data(), static_cast<int>(data.size()));
    else
      (void)!write(fSocket, data.data(), data.size());
  }

  int fSocket;
  SSL_CTX* fContext;
  const Options& fOptions;
  SSL* fSsl = nullptr;
  std::string fBuffer;
  std::ofstream fLog, fEml;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i past the value, so the loop does not take it for an option. An option at the very
    // end gets an empty value.
    auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
    if (arg == "--cert") options.cert = next();
    else if (arg == "--key") options.key = next();
    else if (arg == "--record") options.record = next();
    else if (arg == "--mode") options.mode = next();
    else if (arg == "--user") options.user = next();
    else if (arg == "--password") options.password = next();
    else if (arg == "--dsn") options.dsn = true;
    else if (arg == "--refuse-logins") options.refuseLogins = true;
    else if (arg == "--tls11-only") options.tls11 = true;
    else if (arg == "--auth-in-clear") options.authInClear = true;
    else if (arg == "--port") options.port = std::atoi(next().c_str());
  }
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  // Without a certificate the context stays bare, which is enough for plain mode.
  if (!options.cert.empty()) {
    try {
      velnor::tools::UseServerCredentials(context, options.cert, options.key);
    } catch (const std::exception& e) {
      std::cerr << "certificado inválido: " << e.what() << "\n";
      return 1;
    }
  }
  if (options.tls11) {
    // At higher security levels current OpenSSL refuses protocols this old, so the level drops
    // before the range is set. The range runs from TLS 1.0 to 1.1, and a client that insists on
    // 1.2 fails the handshake.
    SSL_CTX_set_security_level(context, 0);
    SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
    SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context, TLS1_1_VERSION);
  }
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(options.port));
  socklen_t length = sizeof address;
  // With port 0 the system picks one at bind, and getsockname reads it back for the line printed
  // below.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::cerr << "porta indisponível\n";
    return 1;
  }
  // std::endl flushes, without which a test reading through a pipe could wait for the port
  // forever.
  std::cout << "port " << ntohs(address.sin_port) << std::endl;
  int sessions = 0;
  for (;;) {
    // Standard input is watched next to the listener, so the program ends when whoever started it
    // closes that input.
    pollfd waiting[2] = {{listener, POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(waiting, 2, -1) < 0) break;
    if (waiting[1].revents != 0) {
      char c;
      // Input itself is read and dropped a byte at a time; only its end or an error leaves the
      // loop.
      if (read(0, &c, 1) <= 0) break;
    }
    if (waiting[0].revents & POLLIN) {
      const int client = accept(listener, nullptr, nullptr);
      if (client < 0) continue;
      timeval limit{10, 0};
      // Sessions run one after another on this thread, so a silent client would otherwise hold up
      // the next ones and the exit.
      setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      // The temporary is destroyed at the end of the statement, which closes the socket before the
      // next wait. Numbers start at 1, and a failed accept uses none.
      Session(client, context, options, ++sessions).Run();
    }
  }
  close(listener);
  SSL_CTX_free(context);
  return 0;
}
