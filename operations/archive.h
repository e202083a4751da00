#pragma once

// The archive of the documents the authority accepted: the archive folder, one
// folder per month ("20" + year and month), and a shelf per kind of document.
// Filing and printing find documents through these functions alone.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/entered_folder.h"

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
// created when missing (platform/entered_folder.h): a level that is a link,
// not a folder, or another user's folder in a folder others may write is
// never used, nor one that cannot be made; EFolderNotEntered names it.
EnteredFolder EnterShelf(ArchiveShelf shelf, std::string_view monthFolder);

// EnterShelf's path, for writers that take a path.
std::filesystem::path ShelfFolder(ArchiveShelf shelf, std::string_view monthFolder);

// Writes `bytes` as `fileName` on the shelf of the month, beside its place and
// renamed in within the entered shelf. Raises as EnterShelf and the write do.
void PlaceOnShelf(ArchiveShelf shelf, std::string_view monthFolder, const std::string& fileName,
                  std::string_view bytes);

// File names, one spelling each, for writer and reader alike.
std::string ProcNFeFileName(std::string_view key);   // key + "-ProcNFE.xml"
std::string ProcDenFileName(std::string_view key);   // key + "-ProcDen.xml"
std::string ProcCanFileName(std::string_view key);   // key + "-ProcCAN.xml"
std::string ProcCCeFileName(std::string_view key, std::string_view sequence);  // key-seq-Proc-CCe.xml

// Where a document lies in the archive, for reading: nothing is created (a
// run that finds nothing to read makes no folder).
std::filesystem::path FiledDocument(ArchiveShelf shelf, std::string_view monthFolder, std::string_view fileName);
// FiledDocument of a key's authorised note.
std::filesystem::path FiledNote(std::string_view key);

// The filed authorised note of a key where a run may have filed it: in the
// archive folder and, when that is another, in "xml_notas/" beside the program.
// Creates nothing.
std::vector<std::filesystem::path> FiledNoteCopies(std::string_view key);

// The file of that name on the shelf of any month folder; empty when none holds
// it. Creates nothing.
std::filesystem::path FiledInAnyMonth(ArchiveShelf shelf, std::string_view fileName);

// Copies `source` to a temporary file beside `destination` (see
// platform/temporary_files.h); the copy's path, or empty when it failed
// (nothing is left).
std::filesystem::path CopyBeside(const std::filesystem::path& source, const std::filesystem::path& destination);

// Copies `source` beside `destination` and renames the copy over it, so that an
// earlier document there stays whole until its replacement is. False when the
// copy or the rename failed (nothing is reported; the copy is removed).
bool FileDocument(const std::filesystem::path& source, const std::filesystem::path& destination);

// What a document filed on a shelf does with one filed there before.
enum class EarlierFiled { kReplaced, kKept };

// Files a copy of `source` as `fileName` on the shelf of the month, as
// PlaceOnShelf writes; with EarlierFiled::kKept a file there stays as it is.
// False when it was not filed: only a shelf that cannot be entered is told (a
// warning on stderr and in the log), other failures are not reported.
bool FileDocument(const std::filesystem::path& source, ArchiveShelf shelf, std::string_view monthFolder,
                  const std::string& fileName, EarlierFiled earlier = EarlierFiled::kReplaced);

}  // namespace velnor
