/*
 * Lists folder entries by wildcard, copies files and composes file names. A listing splits its
 * mask into folder and pattern, folds each name and the pattern to upper case, matches them
 * character by character, and sorts the survivors as plain text. Date order reuses that text sort
 * by putting a fixed-width time stamp in front of each entry and cutting it off afterwards. The
 * functions share no state, and a missing file or folder comes back as false or an empty list.
 */
#include "fiscal/files/file_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/program_folder.h"
#include "platform/compression/compression.h"
#include "platform/files/files.h"
#include "platform/files/folder_listing.h"
#include "platform/files/named_file.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"  // local time of a file date

namespace velnor {
namespace fs = std::filesystem;

namespace {

// Both strings must already be folded, since characters are compared exactly. With name "abcbc"
// and mask "a*bc" the first try uses up the mask at "abc"; the star then swallows one more
// character at a time until "bc" lines up with the end of the name.
bool MatchChars(std::u32string_view name, std::u32string_view mask) {
  // Greedy matching with one backtrack point for the last "*".
  std::size_t n = 0, m = 0, starMask = std::u32string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == U'*') {
      // The star first stands for nothing; its place and the name position are kept so that a
      // later mismatch can return here.
      starMask = m++;
      starName = n;
    } else if (starMask != std::u32string_view::npos) {
      // The star takes one more character and the rest of the mask starts over. Only the last star
      // needs this, because whatever matched before it can stay as it is.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  return m == mask.size();
}

// Decoding to code points before folding lets "?" stand for one character even when UTF-8 stores
// it in several bytes.
std::u32string FoldedChars(std::string_view s) {
  std::u32string chars = text::DecodeUtf8Lenient(s);
  for (char32_t& c : chars) c = text::UpperChar(c);
  return chars;
}

// "yyyymmddhhnnss" of the last write, local time.
std::string LastWriteStamp(const fs::path& path) {
  TDateTime age = 0;
  // Fourteen zeros keep the width of a real stamp, so an entry whose date cannot be read sorts
  // before the dated ones.
  if (!FileAge(path.string(), age)) return std::string(14, '0');
  return FormatDateTime("yyyymmddhhnnss", age);
}

// Names that differ only in letter case fall back to the exact text, so their order does not
// depend on how the folder listed them.
bool NameLess(const std::string& a, const std::string& b) {
  const std::string ua = text::UpperCase(a);
  const std::string ub = text::UpperCase(b);
  return ua != ub ? ua < ub : a < b;
}

}  // namespace

std::string GetApplicationFolder() { return ProgramFolder(); }

std::string AppendPathDelimiter(std::string_view path) {
  std::string trimmed = text::Trim(path);
  if (!trimmed.empty() && trimmed.back() != '/') trimmed += '/';
  return trimmed;
}

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  // Taken literally, "*.*" would demand a dot and miss names such as "README".
  if (mask == "*.*") mask = "*";
  return MatchChars(FoldedChars(name), FoldedChars(mask));
}

void ListFilesMatching(std::string_view mask, std::vector<std::string>& list, bool includeFolder,
                       int sortBy, int order) {
  list.clear();
  const std::size_t slash = mask.rfind('/');
  const std::string folder = slash == std::string_view::npos ? "" : std::string(mask.substr(0, slash + 1));
  const std::string_view pattern = slash == std::string_view::npos ? mask : mask.substr(slash + 1);
  if (pattern.empty()) return;

  // A folder that cannot be listed counts as one without entries.
  for (const std::string& name : ListFolder(folder).value_or(std::vector<std::string>{})) {
    if (!MatchesFileMask(name, pattern)) continue;
    std::string entry = includeFolder ? folder + name : name;
    // The stamp runs from year down to second, so text order is also time order, and entries of
    // the same second fall back to their names.
    if (sortBy == kListByDate) entry = LastWriteStamp(fs::path(folder.empty() ? "." : folder) / name) + "|" + entry;
    list.push_back(std::move(entry));
  }
  if (sortBy == kListUnsorted) return;

  std::sort(list.begin(), list.end(), NameLess);
  // The whole order is turned round, so in a descending date listing names within one second run
  // backwards too.
  if (order == kListDescending) std::reverse(list.begin(), list.end());
  if (sortBy == kListByDate) {
    // The stamp holds no "|", so the first one is the separator and a "|" inside the file name
    // survives.
    for (std::string& entry : list) entry.erase(0, entry.find('|') + 1);
  }
}

bool HasFilesMatching(std::string_view mask) {
  std::vector<std::string> list;
  ListFilesMatching(mask, list, false);
  return !list.empty();
}

bool FileAge(std::string_view fileName, TDateTime& age) {
  // stat follows links, so the date is that of the file a link points to.
  struct stat info {};
  if (::stat(std::string(fileName).c_str(), &info) != 0) return false;
  age = UnixSecondsToLocalDateTime(info.st_mtime);
  return true;
}

bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) {
  const fs::path from{std::string(source)};
  const fs::path to{std::string(target)};
  struct stat info {};
  // The source's details are read first because its permission bits are passed on to the copy
  // below.
  if (::stat(from.c_str(), &info) != 0) return false;
  // Anything at the target's name, a link included, is there already.
  struct stat existing {};
  if (failIfExists && ::lstat(to.c_str(), &existing) == 0) return false;
  try {
    const std::optional<std::string> bytes = ReadNamedFile(from);
    if (!bytes) return false;
    // Written beside and renamed over: never through a link found at the
    // target; a read-only target stays as it is and the copy fails.
    ReplaceFileContent(to, *bytes, info.st_mode & 0777);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// For the name "x/nota" and the default extension "pdf" the parts are "x/", "nota" and ".pdf", and
// `folder` is not used.
std::string ComposeFileName(std::string_view folder, std::string_view defaultName,
                            std::string_view name, std::string_view defaultExtension) {
  std::string fileName = text::Trim(name);
  if (fileName.empty()) fileName = text::Trim(defaultName);

  const std::size_t slash = fileName.rfind('/');
  const std::string ownFolder = slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
  std::string base = fileName.substr(ownFolder.size());
  const std::size_t dot = base.rfind('.');
  std::string extension;
  // Only the last dot of the base counts, so dots in folder names are ignored. "nota." has the
  // extension "." and therefore gets no default.
  if (dot != std::string::npos) {
    extension = base.substr(dot);
    base.erase(dot);
  }
  if (extension.empty() && !defaultExtension.empty()) {
    extension = defaultExtension.starts_with('.') ? std::string(defaultExtension)
                                                  : "." + std::string(defaultExtension);
  }
  return (ownFolder.empty() ? AppendPathDelimiter(folder) : ownFolder) + base + extension;
}

std::string FormatErrorCodeHex(std::uint32_t code) {
  // errno is read before anything else here can change it; an errno of 2 gives "00000002".
  if (code == 0) code = static_cast<std::uint32_t>(errno);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
  return hex;
}

std::string DecompressBytes(std::string_view data) { return DecompressData(data); }
std::string DecompressStreamBytes(std::istream& stream) { return DecompressStreamData(stream); }

}  // namespace velnor
