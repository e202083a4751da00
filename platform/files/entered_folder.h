#pragma once

// Folders below a root the user named, entered name by name and never
// followed: each level is opened relative to the one above it without
// following a link, and must be a folder; a folder of another user in a folder
// that others may write is not used either, for its owner could put anything
// in it at any time. The root itself is taken as named (links in its own path
// are the user's choice). Files written through the open folder
// (files.h) land in the folder that was checked, whatever is put at its names
// afterwards.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/errors.h"
#include "platform/files/file_descriptor.h"

namespace velnor {

// Raised when a folder is not entered: its message names the folder and why
// ("A pasta \"/x/notas/202405\" é um link simbólico e não foi usada"). A
// folder or file refused for where it stands or who owns it is also told as it
// is refused (platform/base/warnings.h: stderr and the log), whatever its reader
// then does without it.
class EFolderNotEntered : public EFileError {
 public:
  using EFileError::EFileError;
};

// Raised when a file of an entered folder is not read: its message names the
// file and why ("O arquivo \"/x/xml/a.xml\" é um link simbólico e não foi
// lido").
class EFileNotRead : public EFileError {
 public:
  using EFileError::EFileError;
};

class EnteredFolder {
 public:
  // Opens `root` (with `make`, made first when missing, with its missing
  // parents), then enters each name of the relative path `below` in turn,
  // making a missing level with `newFolderMode` (less the umask) when `make`.
  // Raises EFolderNotEntered naming the first level that is a link, not a
  // folder, another user's folder in a folder others may write, or that
  // cannot be made or opened. An empty `below` enters the root alone.
  static EnteredFolder Enter(const std::filesystem::path& root, const std::filesystem::path& below,
                             bool make = true, mode_t newFolderMode = 0777);
  // As Enter without making anything; nullopt when a level is missing.
  static std::optional<EnteredFolder> Find(const std::filesystem::path& root, const std::filesystem::path& below);

  // The folder's name as entered (root / below), for messages.
  std::filesystem::path Path() const { return path_; }
  // The open folder, for the *At system calls.
  int Descriptor() const { return fd_.get(); }
  // The path of `name` in the folder, for messages.
  std::filesystem::path operator/(const std::string& name) const;

  // Whether a regular file stands at `name` in the folder (a link there is
  // not followed and does not count).
  bool HoldsFile(const std::string& name) const;
  // Whether anything stands at `name` in the folder, a link included.
  bool HoldsAnything(const std::string& name) const;

  // The bytes of the file `name` of the folder, read as the run writes it:
  // opened without following a link, and only a regular file; one of another
  // user in a folder others may write is not read either. nullopt when
  // nothing stands at the name; EFileNotRead naming the file and why
  // otherwise (a file longer than `limit` too). With `what`, a file that is not
  // a regular file, or longer than `limit`, raises EFileError worded as
  // file_messages.h words it (NotRegularFileMessage, TooLargeFileMessage).
  std::optional<std::string> ReadFile(const std::string& name, std::size_t limit = std::size_t{64} << 20,
                                      std::string_view what = {}) const;
  // The file `name` opened for reading as ReadFile opens it, with the same
  // refusals; nothing read.
  std::optional<FileDescriptor> OpenFile(const std::string& name, std::string_view what = {}) const;

 private:
  friend class FolderRoots;
  EnteredFolder(std::string path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}

  // Kept as text: most folders entered are never named in a message.
  std::string path_;
  FileDescriptor fd_;
};

// Folders the user named, each normalised once, to enter many folders below
// them.
class FolderRoots {
 public:
  // Empty names are no root.
  explicit FolderRoots(std::vector<std::string> roots);

  // The roots as named.
  const std::vector<std::string>& Named() const { return named_; }

  // Enters `folder` from the longest root that holds it (compared name by
  // name, after lexical normalisation); with none, the folder is its own root.
  // As EnteredFolder::Enter otherwise.
  EnteredFolder Enter(const std::string& folder, mode_t newFolderMode = 0777) const;

 private:
  struct Root {
    std::string normal;  // lexically normal, without a trailing "/"
    std::size_t length;  // its number of names, the root directory counted
    bool plain;          // no "." or ".." in it: compared as text
  };

  std::vector<std::string> named_;
  std::vector<Root> roots_;
};

// The bytes of the file `relative` (folders and a name) below `root`, its
// folders entered as Find enters them and the file read as
// EnteredFolder::ReadFile reads it. nullopt when a folder or the file is
// missing; EFolderNotEntered or EFileNotRead when one is refused.
std::optional<std::string> ReadBelowRoot(const std::filesystem::path& root, const std::filesystem::path& relative);

// FolderRoots(roots).Enter(folder, newFolderMode).
EnteredFolder EnterBelowRoots(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& roots,
                              mode_t newFolderMode = 0777);

}  // namespace velnor
