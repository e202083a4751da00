#pragma once

// A test mode of the file layer: a power cut at the file operation numbered n
// (VELNOR_FILE_CRASH=<n>, the operations counted as file_faults.h counts
// them). Until then the layer's primitives tell this model each change they
// make; at operation n, before it is made, the run undoes what a power cut may
// undo and ends as killed (SIGKILL):
//   - the data written to a file since its last sync;
//   - each name made, renamed or removed in a folder since that folder's last
//     sync (a folder made with it, and all below).
// A sync of a file system syncs everything on it. Every unsynced effect is
// lost, the most a power cut may lose. What was undone is told on stderr:
// "Queda de energia simulada antes da operação de arquivo <n>: <d> arquivo(s)
// com dados desfeitos, <m> nome(s) desfeitos".

namespace velnor::power_cut {

namespace detail {
extern bool on;
}  // namespace detail

// Whether the mode is on; each call below is made only when it is.
inline bool On() { return detail::on; }

// Before bytes are written to the open file.
void BeforeWrite(int fd);
// After a file or folder was made at `name` of the open folder `folder` (or
// the path `name`, with AT_FDCWD).
void Made(int folder, const char* name);
// Before `from` is renamed to `to`, or the file `name` removed: what stands at
// the name replaced is kept, to be put back.
void BeforeRename(int fromFolder, const char* from, int toFolder, const char* to);
void BeforeRemove(int folder, const char* name);
// After the open file's data, or the open folder's names, were synced.
void Synced(int fd);
// After the file system that holds the open file was synced whole.
void SyncedFileSystem(int fd);

// The operation chosen, 0 for none.
unsigned long ChosenOperation();
// Ends the run as a power cut would, when `number` is the operation chosen.
void CutAt(unsigned long number);

}  // namespace velnor::power_cut
