/*
 * Creates attachment entries on the heap, so references returned by New and Add stay valid while
 * the list grows, until it is cleared.
 */
#include "printing/mail/mail_attachments.h"

namespace velnor {

void TMailAttachment::Clear() {
  FileName.clear();
  Description.clear();
  Stream.clear();
  Disposition = adInline;
}

TMailAttachment& TMailAttachments::New() { return *fItems.emplace_back(std::make_unique<TMailAttachment>()); }

TMailAttachment& TMailAttachments::Add(const TMailAttachment& attachment) {
  TMailAttachment& added = New();
  added.Assign(attachment);
  return added;
}

}  // namespace velnor
