/*
 * Files and finds documents in a tree of archive folder, month, shelf and file name. The root is
 * the configured folder when it exists, else the default one beside the program. Paths for reading
 * come from ArchiveFolderPath, which creates nothing; writing goes through ArchiveFolder and
 * EnterShelf, which may create the fallback folder and warn about it. The month comes from the
 * access key, and the file name may depend on the configured environment.
 */
#include "operations/archive.h"

#include <array>
#include <exception>
#include <optional>
#include <system_error>

#include "fiscal/codes/event_files.h"
#include "fiscal/files/environment_names.h"
#include "operations/operation_input.h"
#include "platform/base/file_faults.h"
#include "platform/base/warnings.h"
#include "platform/files/files.h"
#include "platform/files/folder_listing.h"
#include "shell/settings_file.h"

namespace velnor {
namespace {

// The order must match the ArchiveShelf enumerators: ShelfName indexes this array by enumerator
// and ShelfOfEvent casts an index back.
constexpr std::array<std::string_view, 6> kShelfNames{"NFe", "Den", "Can", "CCe", "Inu", "PDF"};

// The error is dropped, so ArchiveFolder returns its path even when the folder could not be made.
void CreateFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  MakeFolder(folder, ignored);
}

}  // namespace

// There is no range check: the enumerator's value must be below 6.
std::string_view ShelfName(ArchiveShelf shelf) {
  return kShelfNames[static_cast<std::size_t>(shelf)];
}

namespace {

// The archive folder; `fallback` true when it is the one beside the program.
std::filesystem::path ArchiveFolderPath(bool& fallback) {
  std::string configured = ReadString(OpenSettingsFile(), kKeyXmlNotas);
  std::error_code error;
  // With the error code, a path that can't be examined counts as not being a folder and leads to
  // the fallback instead of an exception.
  fallback = configured.empty() || !std::filesystem::is_directory(configured, error);
  // The added slash and the normalising give one spelling, with a single slash at the end, so that
  // paths can be compared.
  if (!fallback) return std::filesystem::path(configured + "/").lexically_normal();
  return DefaultText(kKeyXmlNotas) + "/";
}

}  // namespace

std::filesystem::path ArchiveFolder() {
  bool fallback = false;
  std::filesystem::path folder = ArchiveFolderPath(fallback);
  if (!fallback) return folder;
  CreateFolder(folder);
  // A backup of the configured folder misses what goes here: said once a run
  // (the run tells each warning once).
  const std::string configured = ReadString(OpenSettingsFile(), kKeyXmlNotas);
  // No warning when nothing is configured, or when the configured folder is the fallback itself
  // and was merely not there yet.
  if (!configured.empty() && std::filesystem::path(configured + "/").lexically_normal() != folder)
    LogWarning("Pasta Xml_Notas não encontrada: " + configured + "; documentos arquivados em " + folder.string());
  return folder;
}

// Only composes the path: the file need not exist, and no folder is made.
std::filesystem::path FiledDocument(ArchiveShelf shelf, std::string_view monthFolder, std::string_view fileName) {
  bool fallback = false;
  return ArchiveFolderPath(fallback) / std::string(monthFolder) / std::string(ShelfName(shelf)) /
         std::string(fileName);
}

// Takes the four digits of year and month after the state code: a key starting "352405" gives
// "202405". The min keeps substr from throwing on a key shorter than two characters, which gives
// just "20".
std::string MonthFolderOfKey(std::string_view key) {
  return "20" + std::string(key.substr(std::min<std::size_t>(2, key.size()), 4));
}

EnteredFolder EnterShelf(ArchiveShelf shelf, std::string_view monthFolder) {
  // The archive folder is the user's choice as named; what the run makes below it is entered.
  return EnteredFolder::Enter(ArchiveFolder(), std::filesystem::path(std::string(monthFolder)) / ShelfName(shelf));
}

// Enters the shelf as for writing, so unlike FiledDocument it can create the fallback folder.
std::filesystem::path ShelfFolder(ArchiveShelf shelf, std::string_view monthFolder) {
  return EnterShelf(shelf, monthFolder).Path();
}

void PlaceOnShelf(ArchiveShelf shelf, std::string_view monthFolder, const std::string& fileName,
                  std::string_view bytes) {
  const EnteredFolder folder = EnterShelf(shelf, monthFolder);
  // kByCaller leaves the syncing to this function, so the call after it has to stay.
  PlaceFileContent(folder, NameToFile(folder, fileName, ConfiguredEnvironment()), bytes, 0666,
                   Sync::kByCaller);
  SyncFileSystemOfFolder(folder);
}

std::string ProcNFeFileName(std::string_view key) { return std::string(key) + "-ProcNFE.xml"; }
std::string ProcDenFileName(std::string_view key) { return std::string(key) + "-ProcDen.xml"; }
std::string ProcCanFileName(std::string_view key) { return ArchiveOfEvent(teCancelamento, key, "").name; }
std::string ProcCCeFileName(std::string_view key, std::string_view sequence) {
  return ArchiveOfEvent(teCCe, key, sequence).name;
}

// Gives nullopt when the event has no shelf or one not in kShelfNames; otherwise the position
// found becomes the enumerator.
std::optional<EventOnShelf> ShelfOfEvent(TpcnTpEvento type, std::string_view key, std::string_view sequence) {
  ArchivedEvent archived = ArchiveOfEvent(type, key, sequence);
  for (std::size_t shelf = 0; shelf < kShelfNames.size(); ++shelf)
    if (!archived.shelf.empty() && kShelfNames[shelf] == archived.shelf)
      return EventOnShelf{static_cast<ArchiveShelf>(shelf), std::move(archived.name)};
  return std::nullopt;
}

std::filesystem::path FiledNote(std::string_view key) {
  return FiledDocument(ArchiveShelf::NFe, MonthFolderOfKey(key), ProcNFeFileName(key));
}

StoredDocument ReadFiledDocument(ArchiveShelf shelf, std::string_view monthFolder, std::string_view fileName) {
  // Needed only for the call; a reader does not care which root is in use.
  bool fallback = false;
  return ReadStoredDocument(ArchiveFolderPath(fallback), std::filesystem::path(std::string(monthFolder)) /
                                                            std::string(ShelfName(shelf)) / std::string(fileName));
}

StoredDocument ReadFiledNote(std::string_view key) {
  return ReadFiledDocument(ArchiveShelf::NFe, MonthFolderOfKey(key), ProcNFeFileName(key));
}

// The first entry is the copy in the archive in use and is there even if it could not be read, so
// callers must test Read().
std::vector<StoredDocument> ReadFiledNoteCopies(std::string_view key) {
  std::vector<StoredDocument> copies{ReadFiledNote(key)};
  const std::filesystem::path besideProgram = std::filesystem::path(DefaultText(kKeyXmlNotas) + "/");
  const std::filesystem::path below =
      std::filesystem::path(MonthFolderOfKey(key)) / std::string(ShelfName(ArchiveShelf::NFe)) / ProcNFeFileName(key);
  // When the archive in use is already the one beside the program, both paths are equal and the
  // same file would be listed twice.
  if ((besideProgram / below).lexically_normal() != copies.front().path)
    copies.push_back(ReadStoredDocument(besideProgram, below));
  return copies;
}

// Tries every name in the archive folder as a month and keeps only what could be read; a folder
// that can't be listed gives an empty result.
std::vector<StoredDocument> ReadFiledInAnyMonth(ArchiveShelf shelf, std::string_view fileName) {
  std::vector<StoredDocument> found;
  bool fallback = false;
  const std::filesystem::path archive = ArchiveFolderPath(fallback);
  // Only the names are listed here; each is entered as any stored document is.
  for (const std::string& month : ListFolder(archive).value_or(std::vector<std::string>{})) {
    StoredDocument filed =
        ReadStoredDocument(archive, std::filesystem::path(month) / std::string(ShelfName(shelf)) / std::string(fileName));
    if (filed.Read()) found.push_back(std::move(filed));
  }
  return found;
}

// Returns an empty text on success, otherwise the reason as text; exceptions derived from
// std::exception do not leave it.
std::string FileDocument(const StoredDocument& source, ArchiveShelf shelf, std::string_view monthFolder,
                         const std::string& fileName, EarlierFiled earlier) {
  try {
    const EnteredFolder folder = EnterShelf(shelf, monthFolder);
    const DocumentEnvironment runs = ConfiguredEnvironment();
    // Only a document of the run's environment read as the run's own is kept;
    // anything else there is replaced, or stands aside.
    if (earlier == EarlierFiled::kKept) {
      // A kept document ends the call before the source is looked at, so even an unreadable source
      // then counts as success.
      try {
        if (const std::string own = NameToRead(folder, fileName, runs); !own.empty() && folder.ReadFile(own))
          return "";
      } catch (const EFileNotRead&) {
        // Not the run's: replaced below.
      }
    }
    // Checked before placing, so an unreadable source never replaces a filed document.
    if (!source.Read()) return source.WhyNotRead();
    PlaceFileContent(folder, NameToFile(folder, fileName, runs), *source.bytes);
    return "";
  } catch (const EFolderNotEntered& e) {
    // This handler must precede the general one to be reached; only a shelf that can't be entered
    // is logged here, other failures are just returned.
    LogWarning(std::string(e.what()) + "; documento não arquivado: " + source.path.string());
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace velnor
