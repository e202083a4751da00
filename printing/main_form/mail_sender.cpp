/*
 * Turns a FormMail into a MIME message and passes it to the SMTP server set in the print settings.
 * SendFormMail reads the settings, splits and checks the addresses, then calls Send, which reads
 * the attachments and writes the whole message before it logs in. Failures inside Send travel as
 * exceptions to SendFormMail, which logs and shows them. The port is checked outside that try
 * block, so its error reaches the caller.
 */
#include "printing/main_form/mail_sender.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <utility>

#include "fiscal/base/kesp_exception.h"
#include "operations/print_settings.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/message_fields.h"
#include "platform/mail/mime_writer.h"
#include "platform/mail/smtp_session.h"
#include "shell/prompt_dialogs.h"

namespace velnor {
namespace {

constexpr int kMailTimeoutMs = 30000;
constexpr int kImplicitTlsPort = 465;

// Blanks around an address are trimmed and empty entries dropped: "a; ,b " gives "a" and "b".
std::vector<std::string> SplitAddresses(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  auto flush = [&] {
    const auto first = current.find_first_not_of(" \t");
    // `first` was found, so find_last_not_of finds a character too and the length is at least 1.
    if (first != std::string::npos) out.push_back(current.substr(first, current.find_last_not_of(" \t") - first + 1));
    current.clear();
  };
  for (const char c : text) {
    if (c == ',' || c == ';') {
      flush();
    } else {
      current += c;
    }
  }
  // The last address has no separator after it and would be lost without this call.
  flush();
  return out;
}

std::string ReadAttachment(const std::string& fileName, const std::vector<StoredDocument>& stored) {
  for (const StoredDocument& document : stored) {
    // Paths are compared as text, so the attachment must be spelled exactly as the stored
    // document's path.
    if (document.path.string() != fileName) continue;
    // Read() has to succeed before `bytes` is dereferenced below.
    if (!document.Read()) throw EKespException("Arquivo " + fileName + " não encontrado: " + document.WhyNotRead());
    return *document.bytes;
  }
  // The PDF the run made in the working folder, read there as a stored document is.
  const std::filesystem::path path(fileName);
  std::optional<std::string> bytes = ReadBelowRoot(path.parent_path(), path.filename());
  if (!bytes) throw EKespException("Arquivo " + fileName + " não encontrado.");
  return std::move(*bytes);
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  // A line break inside an address would end the header field early, so it is removed before
  // joining.
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + mail::WithoutLineBreaks(item);
  return out;
}

void Send(const mail::SmtpSettings& settings, const std::string& from, const std::vector<std::string>& to,
          const std::vector<std::string>& cc, const FormMail& m) {
  mail::MimePart top;
  top.contentType = "multipart/mixed";
  mail::MimePart text;
  text.contentType = "text/plain";
  text.charset = "utf-8";
  text.body = m.body;
  // The body goes in first, ahead of the attachments.
  top.parts.push_back(std::move(text));
  for (const std::string& file : m.attachments) {
    mail::MimePart part;
    part.contentType = mail::ContentTypeOf(file);
    part.disposition = "attachment";
    // Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    part.fileName = file.substr(file.find_last_of('/') + 1);
    // An unreadable attachment raises here, before any session exists, so the server never sees a
    // partial mail.
    part.body = ReadAttachment(file, m.stored);
    top.parts.push_back(std::move(part));
  }
  mail::HeaderFields header{{"From", mail::WithoutLineBreaks(from)}};
  if (!to.empty()) header.emplace_back("To", Join(to));
  if (!cc.empty()) header.emplace_back("Cc", Join(cc));
  // Line breaks go before the encoding, while they are still plain characters in the subject.
  header.emplace_back("Subject", mail::EncodeWords(mail::WithoutLineBreaks(m.subject), "utf-8"));
  header.emplace_back("Date", mail::DateField());
  header.emplace_back("Message-ID", mail::NewMessageId(from));
  const std::string message = mail::WriteMessage(header, top);

  mail::SmtpSession session(settings);
  // Prefers the session's own error text and falls back to the server's last reply when there is
  // none.
  auto fail = [&session]() -> std::runtime_error {
    return std::runtime_error(session.ErrorText().empty() ? session.LastReply() : session.ErrorText());
  };
  if (!session.Login() || !session.MailFrom(from)) throw fail();
  // One refused recipient, here or among the copies, stops the mail for everyone, because Data has
  // not been sent yet.
  for (const std::string& address : to)
    if (!session.RcptTo(address, false)) throw fail();
  for (const std::string& address : cc)
    if (!session.RcptTo(address, false)) throw fail();
  if (session.Data(message) != mail::DataOutcome::Accepted) throw fail();
  // The message is already accepted, so the result of Quit is not looked at.
  session.Quit();
}

}  // namespace

void SendFormMail(const FormMail& m) {
  mail::SmtpSettings settings;
  settings.username = PrintSetting(kKeyEmail);
  settings.password = PrintSetting(kKeySenha);
  settings.host = PrintSetting(kKeyHost);
  const std::string port = PrintSetting(kKeyPorta);
  int number = 0;
  // The whole text must be a number: "587" passes, while "", "587 " and "58x" raise. This comes
  // before the recipient test, so a bad port raises even when there is nobody to mail.
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (ec != std::errc() || end != port.data() + port.size())
    throw std::invalid_argument("'" + port + "' não é um valor inteiro válido");
  // Written back from the number, so "0587" becomes "587".
  settings.port = std::to_string(number);
  // "S": implicit TLS on port 465, STARTTLS on any other; otherwise STARTTLS
  // when the server offers it.
  if (PrintSetting(kKeyConexaoSegura) == "S")
    settings.security = number == kImplicitTlsPort ? mail::SmtpSecurity::ImplicitTls : mail::SmtpSecurity::StartTls;
  else
    settings.security = mail::SmtpSecurity::None;
  settings.timeout = kMailTimeoutMs;
  const std::vector<std::string> typed = SplitAddresses(m.recipients);
  // The configured copy address alone does not cause a mail; at least one recipient must have been
  // typed.
  if (typed.empty()) return;
  const std::vector<std::string> to = mail::ValidAddresses(typed, m.log);
  std::vector<std::string> cc;
  // The copy setting is checked as one address and is not split at separators.
  if (const std::string copy = PrintSetting(kKeyCC); !copy.empty()) cc = mail::ValidAddresses({copy}, m.log);
  // If all typed addresses were left out but the copy is valid, the mail still goes to the copy.
  if (to.empty() && cc.empty()) return;
  try {
    // The user name doubles as the sender. It is checked inside the try, so a bad one is reported
    // like a sending failure.
    if (mail::ValidAddresses({settings.username}, m.log).empty())
      throw EKespException(mail::InvalidAddressLine(settings.username));
    Send(settings, settings.username, to, cc, m);
  } catch (const std::exception& e) {
    // The caller may throw the screen's text away; the log keeps it.
    const std::string notice = std::string("Erro ao Enviar o Email - ") + e.what();
    // `log` is optional, and calling an empty std::function would throw out of this handler.
    if (m.log) m.log(notice + " (chave de acesso " + m.key + ")");
    TfrmMensagem::ShowFor(notice);
  }
}

}  // namespace velnor
