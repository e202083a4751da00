/*
 * Collects the parts of a mail, renders them as one MIME message and sends that over SMTP on the
 * calling thread. Recipients are kept as text entries, either a bare address or "name" <address>,
 * from which both the header fields and the SMTP envelope are derived. SendMail runs RunSteps,
 * which filters the recipients, builds fMessage and then tries whole sessions until one succeeds
 * or the attempts run out. Errors found here go through RaiseError, which lets a handler turn them
 * into a quiet return. A successful send ends in Clear, so the content must be filled in again
 * before the next one.
 */
#include "printing/mail/kesp_mail.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/mail/mail_address.h"
#include "platform/mail/message_fields.h"
#include "platform/mail/mime_writer.h"
#include "platform/mail/smtp_session.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace velnor {

namespace {

constexpr const char* kCRLF = "\r\n";
constexpr const char* kXMailer = "Velnor - KespMail";

// UTF_8 leaves the switch by break, so a value outside the enum is also named utf-8.
const char* CharsetName(TMimeChar charset) {
  switch (charset) {
    case ISO_8859_1:
      return "iso-8859-1";
    case CP1252:
      return "windows-1252";
    case UTF_8:
      break;
  }
  return "utf-8";
}

// UTF-8 text in the charset's bytes; characters it lacks become "?".
std::string InCharset(std::string_view utf8, TMimeChar charset) {
  if (charset == UTF_8) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : text::DecodeUtf8Lenient(utf8)) {
    // ISO-8859-1 bytes equal the first 256 code points: U+00E9 becomes byte 0xE9, while the euro
    // sign U+20AC is above 0xFF, gets -1 and ends as "?".
    const int byte = charset == CP1252 ? text::CharToAnsiByte(c) : (c <= 0xFF ? static_cast<int>(c) : -1);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string Join(const std::vector<std::string>& lines, const std::string& separator) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += separator;
    joined += lines[i];
  }
  return joined;
}

// The pieces of an address text, split at the first of ";", "," and "|" it
// holds outside double quotes; the trimmed text whole when it holds none.
std::vector<std::string> SplitAddresses(std::string_view text) {
  char separator = 0;
  // Candidates are tried by rank, not by position in the text: "a,b;c" is split at ";" into "a,b"
  // and "c", and the comma stays in the first piece.
  for (char candidate : {';', ',', '|'}) {
    bool quoted = false;
    for (char c : text) {
      if (c == '"') quoted = !quoted;
      if (!quoted && c == candidate) separator = candidate;
    }
    if (separator != 0) break;
  }
  std::vector<std::string> pieces;
  if (separator == 0) {
    std::string whole = text::Trim(text);
    if (!whole.empty()) pieces.push_back(whole);
    return pieces;
  }
  std::string piece;
  bool quoted = false;
  auto flush = [&] {
    std::string trimmed = text::Trim(piece);
    if (!trimmed.empty()) pieces.push_back(trimmed);
    piece.clear();
  };
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    // Quotes are copied into the piece, so a quoted display name reaches Mailbox intact and is
    // stripped there.
    if (!quoted && c == separator)
      flush();
    else
      piece += c;
  }
  // The last piece has no separator after it. Blank pieces are dropped, so "a;;b;" gives just "a"
  // and "b".
  flush();
  return pieces;
}

// With a name, the email is taken as one address and is not split. With a blank name it may hold
// several addresses, each becoming an entry of its own.
void AddTo(std::vector<std::string>& list, std::string_view email, std::string_view name) {
  if (!text::Trim(name).empty()) {
    list.push_back("\"" + std::string(name) + "\" <" + std::string(email) + ">");
    return;
  }
  for (std::string& piece : SplitAddresses(email)) list.push_back(std::move(piece));
}

// The address an entry sends to: between "<" and ">", or the trimmed entry.
std::string EnvelopeAddress(const std::string& entry) {
  // The search runs from the end because a quoted display name may itself contain angle brackets.
  const std::size_t open = entry.rfind('<');
  const std::size_t close = entry.rfind('>');
  if (open != std::string::npos && close != std::string::npos && close > open)
    return text::Trim(std::string_view(entry).substr(open + 1, close - open - 1));
  return text::Trim(entry);
}

// An entry as a header mailbox, its display name encoded when needed.
std::string Mailbox(const std::string& entry, TMimeChar charset) {
  const std::size_t open = entry.rfind('<');
  // An entry without "<" has no display name, so there is nothing to encode.
  if (open == std::string::npos) return text::Trim(entry);
  std::string name = text::Trim(std::string_view(entry).substr(0, open));
  // The size check keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  const std::string address = "<" + EnvelopeAddress(entry) + ">";
  if (name.empty()) return address;
  const std::string encoded = mail::EncodeWords(InCharset(name, charset), CharsetName(charset));
  // A result starting with "=?" is an encoded word, which must stand outside quotes or mail
  // readers would show it literally. Otherwise the name goes out as plain text, quoted where its
  // characters require it.
  return (encoded.rfind("=?", 0) == 0 ? encoded : mail::QuoteIfNeeded(name)) + " " + address;
}

std::string Mailboxes(const std::vector<std::string>& entries, TMimeChar charset) {
  std::vector<std::string> boxes;
  for (const std::string& entry : entries) boxes.push_back(Mailbox(entry, charset));
  return Join(boxes, ", ");
}

// CRLF, a lone CR and a lone LF each end a line. Empty lines inside the text are kept, but a final
// line end adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The CR of a CRLF pair is skipped and its LF ends the line; otherwise each pair would add an
    // empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string FileNameOnly(std::string_view path) {
  // Both slash kinds count on every platform, so a Windows path is cut correctly elsewhere too. A
  // path ending in a slash gives an empty name.
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

TKespMail::TKespMail() : XMailer(kXMailer) {}

TKespMail::~TKespMail() = default;

void TKespMail::AddAddress(std::string_view email, std::string_view name) { AddTo(fTo, email, name); }
void TKespMail::AddCC(std::string_view email, std::string_view name) { AddTo(fCC, email, name); }
void TKespMail::AddReplyTo(std::string_view email, std::string_view name) { AddTo(fReplyTo, email, name); }
// The empty name makes AddTo split the text. BuildMimeMess writes no field from this list;
// RunSteps uses it for envelope recipients only.
void TKespMail::AddBCC(std::string_view email) { AddTo(fBCC, email, ""); }

// Bodies are held as lines and joined again with CRLF when the message is built, whatever line
// ends the caller used.
void TKespMail::SetBody(std::string_view body) { fBody = Lines(body); }
void TKespMail::SetAltBody(std::string_view body) { fAltBody = Lines(body); }

// The file is read now, so later changes to it do not reach the mail. The entry is created only
// after a successful read; when the error handler discards a failure, the call returns with the
// list unchanged.
void TKespMail::AddAttachment(std::string_view fileName, std::string_view description,
                              TMailAttachmentDisposition disposition) {
  const std::string name(fileName);
  std::optional<std::string> bytes;
  try {
    bytes = ReadNamedFile(name);
  } catch (const EFileError& e) {
    RaiseError(e.what(), false);
    return;
  }
  if (!bytes) {
    RaiseError("Add Attachment: File not Exists.", false);
    return;
  }
  TMailAttachment& attachment = fAttachments.New();
  attachment.FileName = name;
  // The description is also what BuildMimeMess looks for in the HTML to link an embedded image.
  attachment.Description = description.empty() ? FileNameOnly(name) : std::string(description);
  attachment.Disposition = disposition;
  attachment.Stream = std::move(*bytes);
}

// The name serves as both file name and description, so its extension is what the content type is
// later looked up from.
void TKespMail::AddAttachment(std::istream* stream, std::string_view description,
                              TMailAttachmentDisposition disposition) {
  if (stream == nullptr) {
    RaiseError("Add Attachment: Access Violation.", false);
    return;
  }
  std::string name(description);
  if (text::Trim(name).empty()) name = "file_" + FormatDateTime("hhnnsszzz", Now());
  // The error state is reset first because seekg does nothing on a failed stream. The content is
  // then taken from the start, wherever the caller had left the position.
  stream->clear();
  stream->seekg(0);
  std::ostringstream content;
  content << stream->rdbuf();
  TMailAttachment& attachment = fAttachments.New();
  attachment.FileName = name;
  attachment.Description = name;
  attachment.Disposition = disposition;
  attachment.Stream = content.str();
}

// Connection settings, sender, options and handlers stay for the next mail. fLastSmtpError stays
// too, so it can be read after a failed send, while MimeText is empty from here on.
void TKespMail::Clear() {
  fAttachments.Clear();
  fTo.clear();
  fCC.clear();
  fCustomHeaders.clear();
  fReplyTo.clear();
  fBCC.clear();
  Subject.clear();
  fBody.clear();
  fAltBody.clear();
  fMessage.clear();
}

void TKespMail::MailProcess(TMailStatus status) {
  if (OnMailProcess) OnMailProcess(*this, status);
}

// Gives the same entry form as AddTo, so Mailbox can parse and encode the sender like a recipient.
std::string TKespMail::HeaderFrom() const {
  if (text::Trim(FromName).empty()) return From;
  return "\"" + FromName + "\" <" + From + ">";
}

void TKespMail::BuildMimeMess() {
  // The handler runs before any field is read, so its changes to subject, bodies or attachments
  // still get into this message.
  if (OnBeforeMailProcess) OnBeforeMailProcess(*this);
  MailProcess(pmsStartProcess);
  MailProcess(pmsConfigHeaders);
  const std::string charset = CharsetName(DefaultCharset);
  const std::string from = HeaderFrom();
  mail::HeaderFields header;
  if (DeliveryConfirmation) header.emplace_back("Return-Receipt-To", Mailbox(from, DefaultCharset));
  if (ReadingConfirmation) header.emplace_back("Disposition-Notification-To", Mailbox(from, DefaultCharset));
  for (const std::string& line : fCustomHeaders) {
    // Only the first colon separates, so "X-Ref: a:b" gives the value "a:b". A line without a
    // colon is left out.
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) header.emplace_back(text::Trim(line.substr(0, colon)), text::Trim(line.substr(colon + 1)));
  }
  header.emplace_back("From", Mailbox(from, DefaultCharset));
  if (!fTo.empty()) header.emplace_back("To", Mailboxes(fTo, DefaultCharset));
  if (!fCC.empty()) header.emplace_back("Cc", Mailboxes(fCC, DefaultCharset));
  if (!fReplyTo.empty()) header.emplace_back("Reply-To", Mailboxes(fReplyTo, DefaultCharset));
  header.emplace_back("Subject", mail::EncodeWords(InCharset(Subject, DefaultCharset), charset));
  header.emplace_back("Date", mail::DateField());
  header.emplace_back("Message-ID", mail::NewMessageId(From));
  if (!Organization.empty())
    header.emplace_back("Organization", mail::EncodeWords(InCharset(Organization, DefaultCharset), charset));
  // MP_normal and MP_unknown write no priority fields.
  if (Priority == MP_high) {
    header.emplace_back("X-Priority", "1 (Highest)");
    header.emplace_back("X-MSMail-Priority", "High");
    header.emplace_back("Importance", "High");
  } else if (Priority == MP_low) {
    header.emplace_back("X-Priority", "5 (Lowest)");
    header.emplace_back("X-MSMail-Priority", "Low");
    header.emplace_back("Importance", "Low");
  }
  header.emplace_back("X-Mailer", XMailer);
  MailProcess(pmsAddingMimeParts);

  const std::string body = Join(fBody, kCRLF);
  // With both bodies and IsHTML set, the message is a multipart/alternative holding the plain text
  // and then a multipart/related with the HTML and attachments. Any other combination is a flat
  // multipart/mixed. The plain text must come first, since readers prefer the last alternative
  // they can show.
  const bool alternative = IsHTML && !fBody.empty() && !fAltBody.empty();
  mail::MimePart top;
  top.contentType = alternative ? "multipart/alternative" : "multipart/mixed";
  top.charset = charset;
  auto textPart = [&](const char* type, const char* description, const std::string& text) {
    mail::MimePart part;
    part.contentType = type;
    part.charset = charset;
    part.description = description;
    part.disposition = "inline";
    part.body = InCharset(text, DefaultCharset);
    return part;
  };
  if (!fAltBody.empty())
    top.parts.push_back(textPart("text/plain", "Message text", Join(fAltBody, kCRLF)));
  else if (!IsHTML && !fBody.empty())
    top.parts.push_back(textPart("text/plain", "Message text", body));
  mail::MimePart* parent = &top;
  if (alternative) {
    mail::MimePart related;
    related.contentType = "multipart/related";
    related.charset = charset;
    top.parts.push_back(std::move(related));
    // This points into the vector top.parts, so nothing may be added to top.parts from here on;
    // growth could move the element. Later parts go through parent.
    parent = &top.parts.back();
  }
  if (IsHTML && !fBody.empty()) parent->parts.push_back(textPart("text/html", "HTML text", body));
  const std::string lowerBody = text::LowerCase(body);
  for (int i = 0; i < fAttachments.Count(); ++i) {
    const TMailAttachment& attachment = fAttachments.Items(i);
    mail::MimePart part;
    part.fileName = FileNameOnly(attachment.FileName);
    part.description = attachment.Description;
    part.disposition = attachment.Disposition == adInline ? "inline" : "attachment";
    part.contentType = mail::ContentTypeOf(part.fileName);
    part.body = attachment.Stream;
    // A content ID is set only when the HTML refers to the attachment: the description "logo.png"
    // is matched by "cid:logo.png", in any letter case.
    if (IsHTML && !attachment.Description.empty() &&
        lowerBody.find(":" + text::LowerCase(attachment.Description)) != std::string::npos)
      part.contentId = attachment.Description;
    parent->parts.push_back(std::move(part));
  }
  fMessage = mail::WriteMessage(header, top);
}

// The message is rebuilt on each call; an empty file name only builds it. The mail is not cleared.
void TKespMail::SaveToFile(const std::string& fileName) {
  BuildMimeMess();
  if (!fileName.empty()) ReplaceFileContent(fileName, fMessage);
}

// Writes the message as last built, so BuildMimeMess or SaveToFile must have run before; after
// Clear it writes nothing.
bool TKespMail::SaveToStream(std::ostream& stream) const {
  stream.write(fMessage.data(), static_cast<std::streamsize>(fMessage.size()));
  return static_cast<bool>(stream);
}

// Text already contained in the collected lines is skipped, so three attempts refused with the
// same reply leave one line.
void TKespMail::AddErrorLine(std::string& lines, const std::string& text) const {
  const std::string line = text::Trim(text);
  if (line.empty() || lines.find(line) != std::string::npos) return;
  if (!lines.empty()) lines += kCRLF;
  lines += line;
}

// When the handler clears throwIt this returns normally, so callers must leave their own work
// right after the call. Outside a send, the mail and the last SMTP error stay untouched.
void TKespMail::RaiseError(const std::string& message, bool fromSend) {
  if (fromSend) {
    fLastSmtpError = message;
    MailProcess(pmsError);
  }
  const EKespMailError error(message);
  bool throwIt = true;
  try {
    // The handler runs before Clear and can still read the mail that failed. An exception of its
    // own replaces the error, and a failed send is cleared then as well.
    if (OnMailException) OnMailException(*this, error, throwIt);
  } catch (...) {
    if (fromSend) Clear();
    throw;
  }
  if (fromSend) Clear();
  if (throwIt) throw error;
}

void TKespMail::SendMail() {
  try {
    RunSteps();
  } catch (const EKespMailError&) {
    throw;
  } catch (...) {
    Clear();
    throw;
  }
}

void TKespMail::LeaveOutInvalidRecipients() {
  const auto goes = [this](const std::string& entry) {
    const bool control =
        std::any_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
    if (!control && mail::IsValidAddress(EnvelopeAddress(entry))) return true;
    if (OnMailLog) OnMailLog(*this, mail::InvalidAddressLine(entry));
    return false;
  };
  for (std::vector<std::string>* list : {&fTo, &fCC, &fBCC})
    list->erase(std::remove_if(list->begin(), list->end(), [&](const std::string& e) { return !goes(e); }),
                list->end());
}

void TKespMail::RunSteps() {
  // Filtering comes before the build so that the To and Cc fields name the same recipients as the
  // envelope.
  LeaveOutInvalidRecipients();
  BuildMimeMess();
  TMailStatus reached = pmsAddingMimeParts;
  auto reach = [&](TMailStatus status) {
    // Relies on the enum values following the order of a send. Progress is reported forward only:
    // if the first attempt got as far as pmsSendCC, a second one reports nothing until it passes
    // that point.
    if (status <= reached) return;
    reached = status;
    MailProcess(status);
  };
  reach(pmsLoginSMTP);
  if (text::Trim(Host).empty()) return RaiseError("SMTP Error: Server not informed", true);

  mail::SmtpSettings settings;
  settings.host = Host;
  settings.port = Port;
  settings.username = Username;
  settings.password = Password;
  // SetSSL wins when both flags are set.
  settings.security = SetSSL   ? mail::SmtpSecurity::ImplicitTls
                      : SetTLS ? mail::SmtpSecurity::StartTls
                               : mail::SmtpSecurity::None;
  settings.tls13Only = SSLType == LT_TLSv1_3;
  settings.timeout = TimeOut > 0 ? TimeOut : 0;

  // The values index kStepErrors, so both must keep the same order.
  enum Step { kLogin, kMailFrom, kMailTo, kCC, kBCC, kData };
  static const char* const kStepErrors[] = {
      "SMTP Error: Unable to Login.",          "SMTP Error: Unable to send MailFrom.",
      "SMTP Error: Unable to send MailTo.",    "SMTP Error: Unable to send CC list.",
      "SMTP Error: Unable to send BCC list.",  "SMTP Error: Unable to send Mail data."};
  // Collects the replies of all attempts, while failed holds just the step at which the latest one
  // stopped.
  std::string errors;
  Step failed = kLogin;
  auto stepError = [&](Step step) { return std::string(kStepErrors[step]) + kCRLF + errors; };
  // Each try is a whole session; once the body has gone, none is repeated.
  for (int attempt = 0; attempt < fAttempts; ++attempt) {
    mail::SmtpSession session(settings);
    auto failedTry = [&](Step step) {
      failed = step;
      AddErrorLine(errors, session.LastReply());
      // The session's own error code explains a failure that brought no server reply; for a login
      // it is added beside the reply.
      if (step == kLogin || session.LastReply().empty())
        if (session.ErrorCode() != 0)
          AddErrorLine(errors, std::to_string(session.ErrorCode()) + " - " + session.ErrorText());
    };
    if (!session.Login()) {
      failedTry(kLogin);
      continue;
    }
    // Extensions are known only after the server has answered, hence the check after login. This
    // failure and an invalid sender end the send without another attempt.
    if (DeliveryConfirmation && !session.Supports("DSN"))
      return RaiseError("SMTP Error: The SMTP Server does not support Delivery Status Notification", true);
    reach(pmsStartSends);
    if (!mail::IsValidAddress(From)) {
      if (OnMailLog) OnMailLog(*this, mail::InvalidAddressLine(From));
      return RaiseError(mail::InvalidAddressLine(From), true);
    }
    if (!session.MailFrom(From)) {
      failedTry(kMailFrom);
      continue;
    }
    bool refused = false;
    const std::pair<Step, const std::vector<std::string>*> lists[] = {{kMailTo, &fTo}, {kCC, &fCC}, {kBCC, &fBCC}};
    for (const auto& [step, list] : lists) {
      // pmsSendTo is reported even for an empty list, the CC and BCC states only when there are
      // entries.
      if (step != kMailTo && list->empty()) continue;
      reach(step == kMailTo ? pmsSendTo : step == kCC ? pmsSendCC : pmsSendBCC);
      for (const std::string& entry : *list) {
        // One refused recipient gives up the whole attempt. No message data has been sent at this
        // point, so the next attempt can start over with everyone without delivering twice.
        if (session.RcptTo(EnvelopeAddress(entry), DeliveryConfirmation)) continue;
        failedTry(step);
        refused = true;
        break;
      }
      if (refused) break;
    }
    if (refused) continue;
    reach(pmsSendData);
    const mail::DataOutcome outcome = session.Data(fMessage);
    if (outcome == mail::DataOutcome::RefusedBeforeBody) {
      failedTry(kData);
      continue;
    }
    // The server may have taken the message although the outcome was a failure, so another attempt
    // could deliver it a second time.
    if (outcome == mail::DataOutcome::FailedAfterBody) {
      failedTry(kData);
      return RaiseError(stepError(kData), true);
    }
    reach(pmsLogoutSMTP);
    if (!session.Quit()) {
      AddErrorLine(errors, session.LastReply());
      return RaiseError(std::string("SMTP Error: Unable to Logout.") + kCRLF + errors, true);
    }
    reach(pmsDone);
    // The handler runs before Clear and still sees the sent mail. The catch is needed for an
    // EKespMailError thrown by the handler, which SendMail would pass on uncleared.
    try {
      if (OnAfterMailProcess) OnAfterMailProcess(*this);
    } catch (...) {
      Clear();
      throw;
    }
    Clear();
    return;
  }
  // Reached only when every attempt failed in a repeatable way. The first line names the last
  // failed step, and the collected replies follow.
  RaiseError(stepError(failed), true);
}

// Send uses this to make the copy for a threaded send, so a new setting must be added here to take
// effect there. The built message and the last SMTP error are not copied.
void TKespMail::Assign(const TKespComponent* source) {
  const auto* other = dynamic_cast<const TKespMail*>(source);
  // The cast also gives null for a null source, so that ends in the same error.
  if (other == nullptr) return RaiseError("Source must be TKespMail", false);
  // Without this check, clearing the attachments below would empty the source as well.
  if (other == this) return;
  Host = other->Host;
  Port = other->Port;
  Username = other->Username;
  Password = other->Password;
  SetSSL = other->SetSSL;
  SSLType = other->SSLType;
  SetTLS = other->SetTLS;
  Priority = other->Priority;
  ReadingConfirmation = other->ReadingConfirmation;
  DeliveryConfirmation = other->DeliveryConfirmation;
  IsHTML = other->IsHTML;
  UseThread = other->UseThread;
  TimeOut = other->TimeOut;
  fAttempts = other->fAttempts;
  From = other->From;
  FromName = other->FromName;
  Subject = other->Subject;
  DefaultCharset = other->DefaultCharset;
  IDECharset = other->IDECharset;
  OnBeforeMailProcess = other->OnBeforeMailProcess;
  OnAfterMailProcess = other->OnAfterMailProcess;
  OnMailProcess = other->OnMailProcess;
  OnMailException = other->OnMailException;
  OnMailLog = other->OnMailLog;
  Tag = other->Tag;
  fAttachments.Clear();
  // Entries are copied one by one because the list owns them through unique_ptr, which cannot be
  // copied.
  for (int i = 0; i < other->fAttachments.Count(); ++i) fAttachments.Add(other->fAttachments.Items(i));
  fBody = other->fBody;
  fAltBody = other->fAltBody;
  fReplyTo = other->fReplyTo;
  fBCC = other->fBCC;
  fTo = other->fTo;
  fCC = other->fCC;
  Organization = other->Organization;
  fCustomHeaders = other->fCustomHeaders;
  XMailer = other->XMailer;
}

}  // namespace velnor
