#pragma once

// Whole-file reads and writes that report failures as EFileError with a
// Portuguese message.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_identity.h"
#include "platform/files/file_messages.h"

namespace velnor {

class EnteredFolder;

// What a file operation does with a symbolic link at the file's own place. A
// read follows it, or fails with ELOOP ("Too many levels of symbolic links").
// A write never follows it: the link is replaced by the file, or the write
// fails with ELOOP.
enum class Links { kFollow, kRefuse };

// Adds writing by every user to the process's umask, once at the start of a
// run: nothing the program makes is writable by every user, whatever the umask
// it was started with. The writes below leave that bit out in any case.
void KeepWritesFromEveryUser();

// Opens /dev/null at each of the standard streams (0, 1, 2) the process was
// started without, so that no file the run opens takes their number and gets
// what is meant for them. Called first thing at start.
void KeepStandardStreamsOpen();

// The longest file read whole unless its reader bounds it otherwise: 64 MB.
inline constexpr std::size_t kFileReadLimit = std::size_t{64} << 20;

// The file's bytes; nullopt when it does not exist. Only a regular file is
// read: it is opened without waiting (a FIFO or a device opens at once), and
// anything else raises EFileError NotRegularFileMessage(what, path). A file
// longer than `limit` raises EFileError TooLargeFileMessage(what, path, limit),
// no more than the limit and a byte having been read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, Links links = Links::kFollow);
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit,
                                         std::string_view what, Links links = Links::kFollow);

// The bytes of the regular file `name` of an open folder, no more than `limit`
// and a byte; nullopt when it is missing, a link or not a regular file, or
// cannot be read.
std::optional<std::string> ReadRegularFileAt(int folder, const std::string& name,
                                             std::size_t limit = std::string::npos);

// Every write below makes a new file of the program's own beside the file
// (temporary_files.h) and renames it over the name, or appends to a regular
// file opened without following a link: a link, or anything but a regular
// file, found at the name is replaced, never written through, and what it
// points to is left as it is.

// When a write below reaches the disk. kNow: a new file's bytes are synced
// before it takes its name, and its folder after; an append is synced. kByCaller:
// nothing is synced here. The caller syncs the file system (SyncFileSystemOfFolder)
// once for a batch of files, before anything reports them, or never for a file
// the run removes again.
enum class Sync { kNow, kByCaller };

// Syncs the file system that holds the folder (SyncFileSystemOf): every file
// written and every name made, renamed or removed on it so far is on the disk.
// Raises EFileError naming the folder when it cannot.
void SyncFileSystemOfFolder(const EnteredFolder& folder);

// Replaces the file's content in one step (a temporary file renamed over it), so
// that a failed write leaves the old content whole. A regular file of the
// running user's own keeps its permission bits (not set-ID or sticky bits);
// a new file, or one replacing a link or another user's file, gets
// `newFileMode` (less the umask). A read-only file (one without any write permission, or one this user may
// not write) or folder is an error; with Links::kRefuse a link at the name is one
// too.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                        mode_t newFileMode = 0666, Links links = Links::kFollow);

// As ReplaceFileContent, but a regular file of the user's own, with one name,
// that already holds `bytes` is left untouched (the same checks and errors
// first); another user's file is replaced whatever it holds.
void ReplaceChangedFileContent(const std::filesystem::path& path, std::string_view bytes,
                               mode_t newFileMode = 0666);
// The same, for the file `name` of an entered folder: read, written and
// renamed within the open folder.
// True when it wrote, false when the file was left as it stood.
bool ReplaceChangedFileContent(const EnteredFolder& folder, const std::string& name, std::string_view bytes,
                               mode_t newFileMode = 0666, Sync sync = Sync::kNow);

// Writes the bytes to a new temporary file beside `destination` and returns its
// path; a failure raises naming the destination, and leaves nothing.
std::filesystem::path WriteTemporaryBeside(const std::filesystem::path& destination, std::string_view bytes,
                                           mode_t newFileMode = 0666);

// Writes the bytes beside the file and renames them over it, whatever its mode:
// an earlier file there stays whole until its replacement is. A new file gets
// `newFileMode` less the umask. Returns the file written, as it stands at the
// name (when another hand put a file there at once, one that matches nothing
// at the name).
FileIdentity PlaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                              mode_t newFileMode = 0666);
// The same, for the file `name` of an entered folder.
FileIdentity PlaceFileContent(const EnteredFolder& folder, const std::string& name, std::string_view bytes,
                              mode_t newFileMode = 0666, Sync sync = Sync::kNow);

// The appends below write only into a regular file of the running user's own
// with one name, checked on the open file. A link, a hard link, anything but a
// regular file, or a file of another user found at the name is first replaced
// by a new empty file (`newFileMode` less the umask); when it cannot be (a
// folder with the sticky bit, the file another user's), they raise EFileError
// "O arquivo \"<path>\" é de outro usuário e não pôde ser substituído: <reason>"
// (or "é um link simbólico", "tem outro nome (link físico)", "não é um arquivo
// comum") and write nothing.

// Appends in one write, creating the file when missing.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode = 0666);

// Appends lines so that the file holds whole lines only: in one write, under a
// lock that other runs appending this way respect; a write that fails part-way
// is cut back to the file's length before it, then raises. With
// `endCutLine`, a file whose last line an earlier program left without its
// end gets a CR LF first. A new file gets `newFileMode` less the umask.
void AppendWholeLines(const std::filesystem::path& path, std::string_view bytes, bool endCutLine = false,
                      mode_t newFileMode = 0666);

// What the appends above do first, alone: anything at the name but a regular
// file of the user's own with one name is replaced by a new empty file (or
// EFileError with the reason); a missing file stays missing.
void ReplaceUnlessOwnFile(const std::filesystem::path& path, mode_t newFileMode = 0666);

// As AppendWholeLines, but only into `file`, compared with the file opened at
// the name (no link followed, nothing made): the file's identity after the
// write, or nullopt, nothing written, when the name holds another file or none.
std::optional<FileIdentity> AppendWholeLinesToSameFile(const std::filesystem::path& path, std::string_view bytes,
                                                       const FileIdentity& file, Sync sync = Sync::kNow);

// Syncs the bytes of the file at the name when it is still `file` (opened
// without following a link): true when synced, false when the name holds
// another file or none. Raises EFileError when the sync fails.
bool SyncSameFile(const std::filesystem::path& path, const FileIdentity& file);

// The bytes of the file at the name when it is a regular file of the running
// user's own with one name, opened without following a link; nullopt when
// there is none, or anything else stands there.
std::optional<std::string> ReadOwnFileBytes(const std::filesystem::path& path);

}  // namespace velnor
