/*
 * Answers INI reads and writes by passing small lambdas to View and Update, which supply the
 * document, so the typed methods are the same for a file and for text in memory. For a file, View
 * takes a parsed document from a process-wide cache that first compares the file's stat data,
 * while Update reads the bytes anew, applies the change, drops the cached entry and replaces the
 * file. The encoding found by Decode goes with the text to Encode, so a rewrite keeps the file's
 * byte form. The cache's map is shared and is touched only under its mutex.
 */
#include "platform/ini/ini_file.h"

#include <sys/stat.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/numbers/number_format.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"

namespace velnor {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How a file's bytes map to text, kept so that a rewrite uses the same form.
struct FileEncoding {
  // With both flags false, as for a new file, the text is written as Windows-1252.
  bool utf8 = false;
  bool bom = false;
};

bool HasNonAscii(std::string_view bytes) {
  // char may be signed, so the cast is needed: byte 0xE9 would otherwise compare as -23 and not
  // reach 0x80.
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// A byte order mark decides for UTF-8 and is taken off, so it does not become part of the first
// line. Without one, the bytes C3 A9 are valid UTF-8 and stay as they are, while a lone E9 is not
// and is converted from Windows-1252. Plain ASCII leaves utf8 false, so a letter added to it later
// is written in Windows-1252.
std::string Decode(std::string_view bytes, FileEncoding& encoding) {
  encoding.bom = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  if (encoding.bom) bytes.remove_prefix(kUtf8Bom.size());
  encoding.utf8 = encoding.bom || (HasNonAscii(bytes) && text::IsValidUtf8(bytes));
  return encoding.utf8 ? std::string(bytes) : text::AnsiToUtf8(bytes);
}

std::string Encode(const std::string& text, const FileEncoding& encoding) {
  // Decode sets bom only together with utf8, so this early return does not lose a mark.
  if (!encoding.utf8) return text::Utf8ToAnsi(text);
  return encoding.bom ? std::string(kUtf8Bom) + text : text;
}

// What identifies one state of a file's content without reading it.
struct FileState {
  // Device and inode tell a replaced file from the old one at the same path and size; the change
  // time also moves when a program sets the modified time back.
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  timespec changed;

  static std::optional<FileState> Of(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileState{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  }
  bool operator==(const FileState& o) const {
    return device == o.device && inode == o.inode && size == o.size && Same(modified, o.modified) &&
           Same(changed, o.changed);
  }
  // Written so recently that another write within the same tick of the file
  // system's clock would leave the times as they are.
  bool Recent() const {
    constexpr std::chrono::seconds kMargin{3};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A file modified 2 s ago counts as recent, one modified 5 s ago does not. A modified time in
    // the future gives a negative age, which is below the margin too, so such a file is not kept.
    return now - (std::chrono::seconds(modified.tv_sec) + std::chrono::nanoseconds(modified.tv_nsec)) < kMargin;
  }

 private:
  static bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
};

struct ReadText {
  FileState state;
  std::shared_ptr<const IniDocument> document;
};

// The file's bytes: with Links::kRefuse read as a file the user names
// (platform/files/named_file.h), so that neither a link nor another user's file in
// a folder others may write is read.
std::optional<std::string> ReadIniBytes(const std::filesystem::path& path, Links links) {
  return links == Links::kRefuse ? ReadNamedFile(path) : ReadFileBytes(path, links);
}

// The files read by this process, kept while they stay as they were: a run
// reads its settings many times, and a file that has not changed is not read
// and taken apart again. A file changed in the last seconds is always read.
class ReadFiles {
 public:
  std::shared_ptr<const IniDocument> Read(const std::filesystem::path& path, Links links) {
    // Taken before the bytes are read: if the file changes in between, the entry carries the older
    // state, the next comparison fails and the file is read again. Taken afterwards, old text
    // could be kept under the new state.
    const std::optional<FileState> state = FileState::Of(path);
    {
      // Held for the lookup only, so a slow read does not hold up other threads. Two threads may
      // then read the same file at once, and the later one sets the entry.
      const std::lock_guard lock(mutex_);
      const auto kept = texts_.find(path.native());
      if (kept != texts_.end() && state && kept->second.state == *state) return kept->second.document;
    }
    FileEncoding encoding;
    const auto bytes = ReadIniBytes(path, links);
    // A file that gives no bytes becomes an empty document, in which no key is found, so callers
    // get their defaults; that result is not kept.
    auto document = std::make_shared<const IniDocument>(bytes ? Decode(*bytes, encoding) : std::string());
    const std::lock_guard lock(mutex_);
    if (bytes && state && !state->Recent())
      texts_.insert_or_assign(path.native(), ReadText{*state, document});
    else
      texts_.erase(path.native());
    return document;
  }

  void Forget(const std::filesystem::path& path) {
    const std::lock_guard lock(mutex_);
    texts_.erase(path.native());
  }

 private:
  std::mutex mutex_;
  // Keyed by the path as given: two spellings of one file have separate entries, each compared
  // with the file's state.
  std::map<std::string, ReadText, std::less<>> texts_;
};

ReadFiles& Read() {
  static ReadFiles files;
  return files;
}

}  // namespace

std::string CustomIniFile::ReadString(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
  std::string value(fallback);
  View([&](const IniDocument& doc) {
    if (auto found = doc.Read(section, key)) value = std::move(*found);
  });
  return value;
}

int CustomIniFile::ReadInteger(std::string_view section, std::string_view key,
                               int fallback) const {
  int value = fallback;
  View([&](const IniDocument& doc) {
    if (const auto found = doc.Read(section, key)) value = StrToIntDef(*found, fallback);
  });
  return value;
}

bool CustomIniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // Since the text must be an integer, "2" is true and "0" is false, while "true" gives the
  // fallback.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void CustomIniFile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  // The result of Write goes back through the lambda, so an unchanged line spares the file a
  // rewrite.
  Update([&](IniDocument& doc) { return doc.Write(section, key, value); });
}

void CustomIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void CustomIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool CustomIniFile::SectionExists(std::string_view section) const {
  bool exists = false;
  View([&](const IniDocument& doc) { exists = doc.SectionExists(section); });
  return exists;
}

bool CustomIniFile::ValueExists(std::string_view section, std::string_view key) const {
  bool exists = false;
  View([&](const IniDocument& doc) { exists = doc.ValueExists(section, key); });
  return exists;
}

std::vector<std::string> CustomIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  View([&](const IniDocument& doc) { keys = doc.Keys(section); });
  return keys;
}

std::vector<std::string> CustomIniFile::ReadSections() const {
  std::vector<std::string> sections;
  View([&](const IniDocument& doc) { sections = doc.Sections(); });
  return sections;
}

void CustomIniFile::EraseSection(std::string_view section) {
  Update([&](IniDocument& doc) { return doc.EraseSection(section); });
}

void CustomIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Update([&](IniDocument& doc) { return doc.DeleteKey(section, key); });
}

// The temporary shared_ptr lives until `use` returns, so the document stays valid even if another
// thread drops the entry meanwhile. `use` must not keep the reference.
void IniFile::View(const std::function<void(const IniDocument&)>& use) const { use(*Read().Read(path_, links_)); }

// Copies the document, so changes to the snapshot do not reach the shared one.
MemIniFile IniFile::Snapshot() const { return MemIniFile(*Read().Read(path_, links_)); }

void IniFile::Update(const std::function<bool(IniDocument&)>& change) {
  FileEncoding encoding;
  // Read from the file itself, because the cached document is const and does not carry the
  // encoding.
  const auto bytes = ReadIniBytes(path_, links_);
  IniDocument doc(bytes ? Decode(*bytes, encoding) : std::string());
  if (!change(doc)) return;
  // Dropped before the write, so that the entry is gone even when the replacement raises an error.
  Read().Forget(path_);
  ReplaceFileContent(path_, Encode(doc.Text(), encoding), 0600, links_);
}

void MemIniFile::View(const std::function<void(const IniDocument&)>& use) const { use(document_); }

// The change is made in place, so there is nothing left to store and the result is not needed.
void MemIniFile::Update(const std::function<bool(IniDocument&)>& change) { change(document_); }

}  // namespace velnor
