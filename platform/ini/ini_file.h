#pragma once

// INI access with the platform's rules (see IniDocument). IniFile works on a file:
// every read sees the file as it is now (a file left unchanged since the last
// read is not read again) and every write reaches the file at once.
// MemIniFile works on INI text held in memory.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/ini/ini_document.h"

namespace velnor {

class CustomIniFile {
 public:
  virtual ~CustomIniFile() = default;

  // A missing key gives the default; a key with an empty value gives "".
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // A missing key or a value that is not a decimal integer gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // An integer: non-zero is true; anything else gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The key names of a section, in the order of the file.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

 protected:
  // Calls `use` with the current text.
  virtual void View(const std::function<void(const IniDocument&)>& use) const = 0;
  // Calls `change` on the current text and keeps the result when it returns true.
  virtual void Update(const std::function<bool(IniDocument&)>& change) = 0;
};

// A file in Windows-1252 with CR LF line ends. A file that is valid UTF-8 with
// letters beyond ASCII (an INI edited on Linux) is read as UTF-8 and written back
// the same way. A new file gets mode 0600, since settings may hold passwords.
// Failures to write raise EFileError; a missing file reads as empty.
class MemIniFile;

class IniFile : public CustomIniFile {
 public:
  // With Links::kRefuse a link at the file's place is neither read nor written,
  // and the file is read as a file the user names (platform/files/named_file.h):
  // another user's file in a folder others may write is refused.
  explicit IniFile(std::filesystem::path path, Links links = Links::kFollow)
      : path_(std::move(path)), links_(links) {}
  const std::filesystem::path& FileName() const { return path_; }
  // The file's text as it is now, read once (for many reads of one moment).
  MemIniFile Snapshot() const;

 protected:
  void View(const std::function<void(const IniDocument&)>& use) const override;
  void Update(const std::function<bool(IniDocument&)>& change) override;

 private:
  std::filesystem::path path_;
  Links links_;
};

class MemIniFile : public CustomIniFile {
 public:
  MemIniFile() = default;
  explicit MemIniFile(std::string_view text) : document_(text) {}
  explicit MemIniFile(IniDocument document) : document_(std::move(document)) {}
  // The text with CR LF line ends.
  std::string Text() const { return document_.Text(); }

 protected:
  void View(const std::function<void(const IniDocument&)>& use) const override;
  void Update(const std::function<bool(IniDocument&)>& change) override;

 private:
  IniDocument document_;
};

}  // namespace velnor
