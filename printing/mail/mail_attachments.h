#pragma once

// The attachments of a mail: each keeps its own copy of the content.

#include <memory>
#include <string>
#include <vector>

#include "transport/component/mail_link.h"

namespace velnor {

class TMailAttachment {
 public:
  std::string FileName;
  std::string Description;
  // The content, owned.
  std::string Stream;
  TMailAttachmentDisposition Disposition = adInline;

  void Clear();
  void Assign(const TMailAttachment& source) { *this = source; }
};

class TMailAttachments {
 public:
  // Creates, appends and returns an entry.
  TMailAttachment& New();
  TMailAttachment& Add(const TMailAttachment& attachment);
  int Count() const { return static_cast<int>(fItems.size()); }
  TMailAttachment& Items(int index) { return *fItems.at(static_cast<std::size_t>(index)); }
  const TMailAttachment& Items(int index) const { return *fItems.at(static_cast<std::size_t>(index)); }
  void Clear() { fItems.clear(); }

 private:
  std::vector<std::unique_ptr<TMailAttachment>> fItems;
};

}  // namespace velnor
