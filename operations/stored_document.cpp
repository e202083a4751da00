#include "operations/stored_document.h"

#include "platform/base/errors.h"
#include "platform/files/entered_folder.h"

namespace velnor {

std::string StoredDocument::WhyNotRead() const {
  if (bytes) return "";
  if (!refusal.empty()) return refusal;
  return "O arquivo \"" + path.string() + "\" não foi encontrado";
}

StoredDocument ReadStoredDocument(const std::filesystem::path& root, const std::filesystem::path& relative) {
  const std::filesystem::path normal = root.lexically_normal();
  StoredDocument document{normal / relative, std::nullopt, ""};
  try {
    document.bytes = ReadBelowRoot(normal, relative);
    // No document the run stores is empty: one that is holds nothing to read.
    if (document.bytes && document.bytes->empty()) {
      document.bytes.reset();
      document.refusal = "O arquivo \"" + document.path.string() + "\" está vazio";
    }
  } catch (const EFileError& e) {
    document.refusal = e.what();
  }
  return document;
}

StoredDocument ReadWorkingDocument(const std::string& xmlFolder, const std::filesystem::path& relative) {
  return ReadStoredDocument(xmlFolder, relative);
}

EnteredFolder EnterWorkingFolder(const std::string& xmlFolder) {
  return EnteredFolder::Enter(std::filesystem::path(xmlFolder).lexically_normal(), {});
}

}  // namespace velnor
