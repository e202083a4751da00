#pragma once

// The archive of the documents the authority accepted: the archive folder, one
// folder per month ("20" + year and month), and a shelf per kind of document.
// Filing and printing find documents through these functions alone.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/event_types.h"
#include "operations/stored_document.h"
#include "platform/files/entered_folder.h"

namespace velnor {

enum class ArchiveShelf { NFe, Den, Can, CCe, Inu, PDF };

// "NFe", "Den", "Can", "CCe", "Inu", "PDF".
std::string_view ShelfName(ArchiveShelf shelf);

// "Xml_Notas" of "Diretórios" (default "xml_notas" beside the program) with a
// final "/"; when that folder does not exist, "xml_notas/" beside the program,
// created when missing, and a warning (stderr and the log) names both.
std::filesystem::path ArchiveFolder();

// "20" + characters 3-6 of an access key ("202405" for a key of May 2024).
std::string MonthFolderOfKey(std::string_view key);

// The archive folder + month folder + shelf, entered level by level and
// created when missing (platform/files/entered_folder.h): a level that is a link,
// not a folder, or another user's folder in a folder others may write is
// never used, nor one that cannot be made; EFolderNotEntered names it.
EnteredFolder EnterShelf(ArchiveShelf shelf, std::string_view monthFolder);

// EnterShelf's path, for writers that take a path.
std::filesystem::path ShelfFolder(ArchiveShelf shelf, std::string_view monthFolder);

// Writes `bytes` as `fileName` on the shelf of the month, beside its place and
// renamed in within the entered shelf, at the name of the run's environment
// (fiscal/files/environment_names.h: production's at the name, a homologation
// document there first stepping aside; homologation's aside when production's
// is there). Raises as EnterShelf and the write do.
void PlaceOnShelf(ArchiveShelf shelf, std::string_view monthFolder, const std::string& fileName,
                  std::string_view bytes);

// File names, one spelling each, for writer and reader alike.
std::string ProcNFeFileName(std::string_view key);   // key + "-ProcNFE.xml"
std::string ProcDenFileName(std::string_view key);   // key + "-ProcDen.xml"
std::string ProcCanFileName(std::string_view key);   // key + "-ProcCAN.xml"
std::string ProcCCeFileName(std::string_view key, std::string_view sequence);  // key-seq-Proc-CCe.xml

// The shelf and name of a registered event of `type` for the note `key`, from
// the type's row; nullopt for a type the archive does not keep.
struct EventOnShelf {
  ArchiveShelf shelf;
  std::string fileName;
};
std::optional<EventOnShelf> ShelfOfEvent(TpcnTpEvento type, std::string_view key, std::string_view sequence);

// Where a document lies in the archive, for reading: nothing is created (a
// run that finds nothing to read makes no folder).
std::filesystem::path FiledDocument(ArchiveShelf shelf, std::string_view monthFolder, std::string_view fileName);
// FiledDocument of a key's authorised note.
std::filesystem::path FiledNote(std::string_view key);

// A filed document read as ReadStoredDocument reads it, below the archive
// folder. Creates nothing.
StoredDocument ReadFiledDocument(ArchiveShelf shelf, std::string_view monthFolder, std::string_view fileName);
// ReadFiledDocument of a key's authorised note.
StoredDocument ReadFiledNote(std::string_view key);

// The filed authorised note of a key where a run may have filed it: in the
// archive folder and, when that is another, in "xml_notas/" beside the program;
// each read as ReadFiledDocument reads it. Creates nothing.
std::vector<StoredDocument> ReadFiledNoteCopies(std::string_view key);

// The documents of that name on the shelf of every month folder, each read as
// ReadFiledDocument reads it; those refused or missing are left out. Creates
// nothing.
std::vector<StoredDocument> ReadFiledInAnyMonth(ArchiveShelf shelf, std::string_view fileName);

// What a document filed on a shelf does with one filed there before.
enum class EarlierFiled { kReplaced, kKept };

// Files `source`, a document read as ReadStoredDocument reads it, as
// `fileName` on the shelf of the month, as PlaceOnShelf writes; with
// EarlierFiled::kKept the run's environment's document there stays as it is
// when it reads as a stored document (anything else there is replaced, and
// the other environment's stays or steps aside as PlaceOnShelf says). Empty
// when filed (or kept); the reason otherwise: the source not read, the shelf
// not entered (told too, as a warning on stderr and in the log), the file at
// the name unreadable or the write failed.
std::string FileDocument(const StoredDocument& source, ArchiveShelf shelf, std::string_view monthFolder,
                         const std::string& fileName, EarlierFiled earlier = EarlierFiled::kReplaced);

}  // namespace velnor
