/*
 * Looks up a stored document for the run's environment and reports failure as data: bytes when
 * read, a refusal when it was turned down, neither when nothing was found. ReadStoredDocument
 * fills these in and WhyNotRead words them; an EFileError raised on the way becomes the refusal.
 */
#include "operations/stored_document.h"

#include "fiscal/files/environment_names.h"
#include "operations/operation_input.h"
#include "platform/base/errors.h"
#include "platform/files/entered_folder.h"

namespace velnor {

std::string StoredDocument::WhyNotRead() const {
  if (bytes) return "";
  if (!refusal.empty()) return refusal;
  return "O arquivo \"" + path.string() + "\" não foi encontrado";
}

std::string OtherEnvironmentOnlyMessage(const std::filesystem::path& path, DocumentEnvironment runs) {
  return "O arquivo \"" + path.string() + "\" guarda um documento de " +
         std::string(EnvironmentName(OtherEnvironment(runs))) +
         "; o de " + std::string(EnvironmentName(runs)) + " não foi encontrado";
}

StoredDocument ReadStoredDocument(const std::filesystem::path& root, const std::filesystem::path& relative) {
  // Resolved on the text alone: "x/../Xml" becomes "Xml".
  const std::filesystem::path normal = root.lexically_normal();
  StoredDocument document{normal / relative, std::nullopt, ""};
  try {
    const std::optional<EnteredFolder> folder = EnteredFolder::Find(normal, relative.parent_path());
    // Bytes and refusal both stay empty here, which WhyNotRead words as not found.
    if (!folder) return document;
    // The run's environment's document, at the name or aside.
    const DocumentEnvironment runs = ConfiguredEnvironment();
    const std::string name = NameToRead(*folder, relative.filename().native(), runs);
    if (name.empty()) {
      document.refusal = OtherEnvironmentOnlyMessage(document.path, runs);
      return document;
    }
    // The name found may differ from the one asked for, so the path follows it before any later
    // message quotes it.
    document.path = normal / relative.parent_path() / name;
    document.bytes = folder->ReadFile(name);
    // No document the run stores is empty: one that is holds nothing to read.
    if (document.bytes && document.bytes->empty()) {
      // An empty string still counts as a value, so without the reset Read() would answer true.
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
