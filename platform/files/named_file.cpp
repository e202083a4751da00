/*
 * Splits a path into its folder and last name, then has EnteredFolder open, read or enter that
 * name within the folder.
 */
#include "platform/files/named_file.h"

#include <sys/stat.h>

#include "platform/files/entered_folder.h"
#include "platform/text/text_lines.h"

namespace velnor {

std::optional<std::string> ReadNamedFile(const std::filesystem::path& path, std::size_t limit, std::string_view what) {
  const std::optional<EnteredFolder> folder = EnteredFolder::Find(path.parent_path(), {});
  if (!folder) return std::nullopt;
  return folder->ReadFile(path.filename().native(), limit, what);
}

std::optional<FileIdentity> NamedFileIdentity(const std::filesystem::path& path) {
  const std::optional<EnteredFolder> folder = EnteredFolder::Find(path.parent_path(), {});
  if (!folder) return std::nullopt;
  const std::optional<FileDescriptor> fd = folder->OpenFile(path.filename().native());
  struct stat info {};
  if (!fd || ::fstat(fd->get(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

EnteredFolder EnterNamedFolder(const std::filesystem::path& path, mode_t mode) {
  // Normalizing works on the text alone: "a/x/../b" becomes "a/b" even if "x" is a link.
  std::filesystem::path named = path.lexically_normal();
  // A trailing slash leaves the last name empty: "a/b/" is cut to "a/b", so that "b" is entered
  // below "a".
  if (!named.has_filename()) named = named.parent_path();
  return EnteredFolder::Enter(named.parent_path(), named.filename(), true, mode);
}

std::string ReadTextFile(const std::string& fileName) {
  return DecodeTextBytes(ReadNamedFile(fileName).value_or(std::string()));
}

}  // namespace velnor
