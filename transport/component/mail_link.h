#pragma once

// What the fiscal-document component asks of an attached mail component. The
// mail component implements it; the component only links to it.

#include <cstdint>
#include <istream>
#include <string_view>

#include "fiscal/base/free_notification.h"

namespace velnor {

enum TMailAttachmentDisposition : std::uint8_t { adAttachment, adInline };

class MailSender : public TKespLinkable {
 public:
  // Empties attachments, header, body and alternative body, reply-to and
  // blind-copy lists and the subject.
  virtual void Clear() = 0;
  virtual void SetSubject(std::string_view subject) = 0;
  virtual void SetBody(std::string_view body) = 0;
  virtual void SetAltBody(std::string_view body) = 0;
  // An empty display name gives the bare address.
  virtual void AddAddress(std::string_view email, std::string_view name) = 0;
  virtual void AddCC(std::string_view email, std::string_view name) = 0;
  virtual void AddBCC(std::string_view email) = 0;
  virtual void AddReplyTo(std::string_view email, std::string_view name) = 0;
  virtual void ClearAttachments() = 0;
  // A copy of the whole stream under the description.
  virtual void AddAttachment(std::istream& stream, std::string_view description,
                             TMailAttachmentDisposition disposition) = 0;
  // The file's content; an empty description takes the file name.
  virtual void AddAttachment(std::string_view fileName, std::string_view description,
                             TMailAttachmentDisposition disposition) = 0;
  virtual void Send() = 0;
};

}  // namespace velnor
