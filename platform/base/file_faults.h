#pragma once

// A seam for tests: every file operation of a run passes through here, so that
// a test can count them and make any one of them fail. It is switched on only
// by the environment the process starts with:
//
//   VELNOR_FILE_TRACE=<file>    each operation appended to <file> as it is
//                               made: "<number> <kind> <path>", numbered from 1
//   VELNOR_FILE_FAULT=<n>:<error>
//                               operation number n fails with <error>: ENOSPC,
//                               EIO or EACCES (as the system call would: -1
//                               and errno)
//   VELNOR_FILE_CRASH=<n>       a power cut before operation n (power_cut.h)
//
// With any set, work meant for the background runs where it is started, so
// that a run's operations come in the same order every time. Without them each
// check is the load of a flag set once at start.
//
// The kinds counted: opening or reading a file, creating or writing one,
// renaming a file or folder, making a folder, removing a file, syncing a file
// or a folder to the disk, syncing a whole file system (a batch's writes).

#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace velnor {

enum class FileOperation { kOpen, kRead, kCreate, kWrite, kRename, kMakeFolder, kRemove, kSync, kSyncFileSystem };

namespace file_faults_detail {
extern bool on;
bool Count(FileOperation operation, const char* path, const char* name);
}  // namespace file_faults_detail

// Whether the seam is on.
inline bool FileFaultsOn() { return file_faults_detail::on; }

// Counts the operation (on `name` of the folder `path`, or on the path alone)
// and tells whether it is the one to fail, errno then set to the error chosen.
inline bool FileFault(FileOperation operation, const char* path, const char* name = nullptr) {
  return file_faults_detail::on && file_faults_detail::Count(operation, path, name);
}

// The system's calls, each through the seam: what the call returns, or -1 with
// errno set when the seam fails it. `folder` is an open folder or AT_FDCWD.
// OpenAt counts a creation when it may create (O_CREAT), else an opening.
int OpenAt(int folder, const char* name, int flags, mode_t mode = 0);
// MakeFolderAt syncs the folder made into the folder that holds it.
int MakeFolderAt(int folder, const char* name, mode_t mode);
int RenameAt(int fromFolder, const char* from, int toFolder, const char* to);
int UnlinkAt(int folder, const char* name, int flags = 0);
// Syncs the open file `fd` (named `path` in the trace) to the disk.
int SyncFile(int fd, const char* path);
// Syncs the folder that holds `name` of the open folder `folder` (or the path
// `name`, with AT_FDCWD), so that the names made, renamed or removed in it
// stay after a power cut.
int SyncFolderOf(int folder, const char* name);
// Syncs the whole file system that holds the open file or folder `fd` (named
// `path` in the trace, as "sincronizar-sistema"): every file written and every
// name made, renamed or removed on it so far is on the disk after it. The one
// sync of a batch of writes that left theirs to their caller (files.h).
int SyncFileSystemOf(int fd, const char* path);

// Removes a file, never a folder: a folder at the name is left as it is, the
// error EISDIR. False with no error when nothing stands at the name.
bool RemoveFile(const std::filesystem::path& path, std::error_code& error);
// std::filesystem's, through the seam; the error as they give it. Each folder
// made is synced into the folder that holds it.
bool MakeFolder(const std::filesystem::path& path, std::error_code& error);
bool MakeFolders(const std::filesystem::path& path, std::error_code& error);

}  // namespace velnor
