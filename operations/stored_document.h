#pragma once

// One way to open a document the run stored, in the archive or the working
// folder: read as the run writes it, through folders entered one level at a
// time from the configured root and a file opened without following a link,
// never by plain path. A document refused on the way is not found, and why is
// kept for the message.

#include <filesystem>
#include <optional>
#include <string>

#include "fiscal/files/document_environment.h"
#include "platform/files/entered_folder.h"

namespace velnor {

struct StoredDocument {
  std::filesystem::path path;        // where it is looked for, for messages
  std::optional<std::string> bytes;  // its bytes, when read
  std::string refusal;               // why it was not read, when it was refused

  bool Read() const { return bytes.has_value(); }
  // Empty when read; the refusal, else that it is missing.
  std::string WhyNotRead() const;
};

// The document `relative` (folders and a name) below `root`: `root` as named,
// lexically normal, and each folder below it entered (platform/files/entered_folder.h).
// The run's environment's document of that name (fiscal/files/environment_names.h):
// with only the other environment's there, it is refused as not found for
// this environment (OtherEnvironmentOnlyMessage), and `path` names the file
// read (a homologation document aside). An empty file is refused, so that no
// reader takes it for no bytes at all. Creates nothing.
StoredDocument ReadStoredDocument(const std::filesystem::path& root, const std::filesystem::path& relative);

// "O arquivo "<path>" guarda um documento de produção; o de homologação não
// foi encontrado" (or the other way round, `runs` the run's environment).
std::string OtherEnvironmentOnlyMessage(const std::filesystem::path& path, DocumentEnvironment runs);

// ReadStoredDocument of the working folder "Xml" (`xmlFolder`).
StoredDocument ReadWorkingDocument(const std::string& xmlFolder, const std::filesystem::path& relative);

// The working folder "Xml" (`xmlFolder`), lexically normal, opened to write
// in (made when missing); raises EFolderNotEntered when it cannot be.
EnteredFolder EnterWorkingFolder(const std::string& xmlFolder);

}  // namespace velnor
