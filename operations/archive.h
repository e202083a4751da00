#pragma once

// The archive of the documents the authority accepted: the archive folder, one
// folder per month ("20" + year and month), and a shelf per kind of document.
// Filing and printing find documents through these functions alone.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// The archive folder + month folder + shelf, each level created when missing.
// A folder that cannot be created is not reported: the path is returned as is.
std::filesystem::path ShelfFolder(ArchiveShelf shelf, std::string_view monthFolder);

// File names, one spelling each, for writer and reader alike.
std::string ProcNFeFileName(std::string_view key);   // key + "-ProcNFE.xml"
std::string ProcDenFileName(std::string_view key);   // key + "-ProcDen.xml"
std::string ProcCanFileName(std::string_view key);   // key + "-ProcCAN.xml"
std::string ProcCCeFileName(std::string_view key, std::string_view sequence);  // key-seq-Proc-CCe.xml

// The filed authorised note of a key: its "NFe" shelf + ProcNFeFileName. For
// filing: the folders are created.
std::filesystem::path ArchivedNote(std::string_view key);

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

}  // namespace velnor
