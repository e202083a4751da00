#include "fiscal/files/environment_names.h"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/files/file_messages.h"
#include "platform/files/files.h"

namespace velnor {
namespace {

// Whether the file at the name was put there by a hand the run trusts: any
// file of a folder only its owner may write, else a file of the run's own
// user, root or the folder's owner. Another user's file in a folder others may
// write is not read for its environment: the writers refuse it as theirs.
bool Vouched(const EnteredFolder& folder, const std::string& name) {
  struct stat place {};
  struct stat file {};
  if (::fstat(folder.Descriptor(), &place) != 0 ||
      ::fstatat(folder.Descriptor(), name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  return (place.st_mode & (S_IWGRP | S_IWOTH)) == 0 || file.st_uid == ::geteuid() || file.st_uid == 0 ||
         file.st_uid == place.st_uid;
}

// Whether the file at the name holds the other environment's document than
// `runs`' (a PDF telling none: production's). With `strict`, a file that
// cannot be read raises; else it holds none.
bool OthersAt(const EnteredFolder& folder, const std::string& name, DocumentEnvironment runs, bool strict) {
  if (!folder.HoldsFile(name) || !Vouched(folder, name)) return false;
  errno = 0;
  const std::optional<std::string> bytes = ReadRegularFileAt(folder.Descriptor(), name, kFileReadLimit);
  if (!bytes) {
    if (strict && folder.HoldsFile(name)) throw EFileError(FileErrorMessage("ler", folder / name, errno ? errno : EIO));
    return false;
  }
  if (IsPdf(*bytes) && !MayTellEnvironment(*bytes)) return runs == DocumentEnvironment::kHomologation;
  // Only a text that may tell the other environment is parsed.
  return MayTellEnvironmentOtherThan(*bytes, runs) && EnvironmentOf(*bytes) == OtherEnvironment(runs);
}

}  // namespace

std::string HomologationName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + "-homologacao";
  return name.substr(0, dot) + "-homologacao" + name.substr(dot);
}

std::string NameToFile(const EnteredFolder& folder, const std::string& name, DocumentEnvironment runs) {
  const bool others = OthersAt(folder, name, runs, true);
  if (runs == DocumentEnvironment::kHomologation) return others ? HomologationName(name) : name;
  if (others) {
    const std::string aside = HomologationName(name);
    const int fd = folder.Descriptor();
    if (RenameAt(fd, name.c_str(), fd, aside.c_str()) != 0 || SyncFolderOf(fd, aside.c_str()) != 0)
      throw EFileError(FileErrorMessage("gravar", folder / aside, errno));
  }
  return name;
}

std::string PathToFile(const std::filesystem::path& path, DocumentEnvironment runs) {
  const std::filesystem::path normal = path.lexically_normal();
  const std::filesystem::path parent = normal.has_parent_path() ? normal.parent_path() : ".";
  std::optional<EnteredFolder> folder;
  try {
    folder = EnteredFolder::Find(parent, {});
  } catch (const EFolderNotEntered&) {
    // The writer meets the same folder and tells it in its own words.
  }
  if (!folder) return path.string();
  return (normal.parent_path() / NameToFile(*folder, normal.filename().string(), runs)).string();
}

std::string NameToRead(const EnteredFolder& folder, const std::string& name, DocumentEnvironment runs) {
  const bool others = OthersAt(folder, name, runs, false);
  if (runs == DocumentEnvironment::kProduction) return others ? "" : name;
  const std::string aside = HomologationName(name);
  if (others) return folder.HoldsAnything(aside) ? aside : "";
  return !folder.HoldsAnything(name) && folder.HoldsAnything(aside) ? aside : name;
}

int RemoveOwnEnvironmentsFile(const EnteredFolder& folder, const std::string& name, DocumentEnvironment runs) {
  const std::string own = NameToRead(folder, name, runs);
  if (own.empty()) {
    errno = EEXIST;
    return -1;
  }
  return UnlinkAt(folder.Descriptor(), own.c_str(), 0);
}

}  // namespace velnor
