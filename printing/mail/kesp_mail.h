#pragma once

// The mail component: sender, recipients, subject, plain and HTML bodies and
// attachments, built into a MIME message and sent by SMTP, directly or on a
// worker thread, with progress and errors reported through its events.

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fiscal/base/kesp_component.h"
#include "fiscal/base/kesp_exception.h"
#include "printing/mail/mail_attachments.h"
#include "transport/component/mail_link.h"

namespace velnor {

class EKespMailError : public EKespException {
 public:
  using EKespException::EKespException;
};

enum TMailStatus : std::uint8_t {
  pmsStartProcess, pmsConfigHeaders, pmsAddingMimeParts, pmsLoginSMTP, pmsStartSends, pmsSendTo, pmsSendCC,
  pmsSendBCC, pmsSendReplyTo, pmsSendData, pmsLogoutSMTP, pmsDone, pmsError,
};
enum TMessPriority : std::uint8_t { MP_unknown, MP_low, MP_normal, MP_high };
// The charsets a message can be written in.
enum TMimeChar : std::uint8_t { ISO_8859_1, CP1252, UTF_8 };
// TLS versions the socket may offer; the floor is TLS 1.2 whatever the choice.
enum TSSLType : std::uint8_t { LT_all, LT_TLSv1_2, LT_TLSv1_3 };

class TKespMail;
using TKespOnMailProcess = std::function<void(TKespMail& mail, TMailStatus status)>;
// Clearing `throwIt` ends the operation silently.
using TKespOnMailException = std::function<void(TKespMail& mail, const std::exception& error, bool& throwIt)>;
using TKespMailNotify = std::function<void(TKespMail& mail)>;
// A line for the caller's log.
using TKespOnMailLog = std::function<void(TKespMail& mail, const std::string& line)>;

class TKespMail : public TKespComponent, public MailSender {
 public:
  TKespMail();
  ~TKespMail() override;

  std::string Host;
  std::string Port = "25";
  std::string Username;
  std::string Password;
  bool SetSSL = false;
  TSSLType SSLType = LT_all;
  bool SetTLS = false;
  TMessPriority Priority = MP_normal;
  bool ReadingConfirmation = false;
  bool DeliveryConfirmation = false;
  bool IsHTML = false;
  bool UseThread = false;
  int TimeOut = 0;
  std::string From;
  std::string FromName;
  std::string Subject;
  TMimeChar DefaultCharset = UTF_8;
  TMimeChar IDECharset = CP1252;
  std::string Organization;
  std::string XMailer;
  int Tag = 0;
  TKespMailNotify OnBeforeMailProcess;
  TKespMailNotify OnAfterMailProcess;
  TKespOnMailProcess OnMailProcess;
  TKespOnMailException OnMailException;
  // Told each address left out (mail::IsValidAddress): a recipient before the
  // message is built, a sender before MAIL FROM, which then fails the send.
  TKespOnMailLog OnMailLog;

  // A write of 0 stores 1.
  std::uint8_t Attempts() const { return fAttempts; }
  void SetAttempts(std::uint8_t value) { fAttempts = value < 1 ? 1 : value; }

  TMailAttachments& Attachments() { return fAttachments; }
  std::vector<std::string>& Body() { return fBody; }
  std::vector<std::string>& AltBody() { return fAltBody; }
  std::vector<std::string>& ReplyTo() { return fReplyTo; }
  std::vector<std::string>& BCC() { return fBCC; }
  const std::vector<std::string>& To() const { return fTo; }
  const std::vector<std::string>& CC() const { return fCC; }
  std::vector<std::string>& CustomHeaders() { return fCustomHeaders; }
  const std::string& GetLastSmtpError() const { return fLastSmtpError; }

  void AddAddress(std::string_view email, std::string_view name) override;
  void AddCC(std::string_view email, std::string_view name) override;
  void AddReplyTo(std::string_view email, std::string_view name) override;
  void AddBCC(std::string_view email) override;

  void AddAttachment(std::string_view fileName, std::string_view description,
                     TMailAttachmentDisposition disposition) override;
  void AddAttachment(std::string_view fileName) { AddAttachment(fileName, "", adInline); }
  // A null stream is refused.
  void AddAttachment(std::istream* stream, std::string_view description, TMailAttachmentDisposition disposition);
  void AddAttachment(std::istream& stream, std::string_view description,
                     TMailAttachmentDisposition disposition) override {
    AddAttachment(&stream, description, disposition);
  }
  void ClearAttachments() override { fAttachments.Clear(); }
  void Clear() override;

  void SetSubject(std::string_view subject) override { Subject = subject; }
  void SetBody(std::string_view body) override;
  void SetAltBody(std::string_view body) override;

  void BuildMimeMess();
  void SaveToFile(const std::string& fileName);
  bool SaveToStream(std::ostream& stream) const;
  // The last built message.
  const std::string& MimeText() const { return fMessage; }

  void Send(bool useThread);
  void Send() override { Send(UseThread); }

  // Must be a TKespMail: "Source must be TKespMail".
  void Assign(const TKespComponent* source);

  void MailProcess(TMailStatus status);

 private:
  friend class TKespMailThread;
  void SendMail();
  void RunSteps();
  // Sets the error, reports it and raises it unless the handler discards it.
  void RaiseError(const std::string& message, bool fromSend);
  void AddErrorLine(std::string& lines, const std::string& text) const;
  std::string HeaderFrom() const;
  // Drops the recipients whose address could not go into the session (a
  // control character, or not one whole address), telling OnMailLog.
  void LeaveOutInvalidRecipients();

  std::uint8_t fAttempts = 3;
  TMailAttachments fAttachments;
  std::vector<std::string> fBody, fAltBody, fReplyTo, fBCC, fTo, fCC, fCustomHeaders;
  std::string fLastSmtpError;
  std::string fMessage;
  TMailStatus fLastStatus = pmsStartProcess;
  bool fStatusReported = false;
};

}  // namespace velnor
