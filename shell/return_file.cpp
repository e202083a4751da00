#include "shell/return_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/base/process_limits.h"
#include "platform/base/program_folder.h"
#include "platform/files/entered_folder.h"
#include "platform/files/file_lock.h"
#include "platform/files/files.h"
#include "platform/files/private_folder.h"
#include "platform/text/fnv_hash.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "shell/application.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"

namespace velnor {

namespace {

// `value` with each line break (CR LF, CR or LF) replaced by `lineBreak`.
std::string ReplacingLineBreaks(std::string_view value, std::string_view lineBreak) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\r' && value[i] != '\n') {
      text += value[i];
      continue;
    }
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    text += lineBreak;
  }
  return text;
}

}  // namespace

std::string WithCrLfLineEnds(std::string_view text) { return ReplacingLineBreaks(text, "\r\n"); }

std::string AnswerText(std::string_view value) {
  return std::string(text::LeftChars(SingleLine(value), kAnswerTextLimit));
}

std::string ReturnLines(std::initializer_list<std::string_view> values) {
  std::string lines;
  for (std::string_view value : values) lines += SingleLine(value) + "\r\n";
  return lines;
}

std::string ReturnFileOf(RunContext& run) {
  run.DirRecibo = ReadString(OpenSettingsFile(), kKeyRecibo);
  return run.ReturnFilePath();
}

namespace {

// A return file that cannot be written leaves the caller without its answer,
// whichever operation writes it.
template <typename Write>
void WriteReturnFile(RunContext& run, Write write) {
  try {
    write();
  } catch (...) {
    run.Application().RaiseExitStatus(kExitNoAnswer);
    throw;
  }
}

// The run's written answer at `path`; null when the run keeps none there.
template <typename Run>
auto* WrittenAnswerOf(Run& run, const std::string& path) {
  const auto found = run.WrittenAnswers.find(path);
  return found == run.WrittenAnswers.end() ? nullptr : &found->second;
}

// Whether the file at the name is the one the run made.
bool HoldsRunsFile(const WrittenAnswer& written, const std::string& path) {
  return written.file && IdentityAt(path) == written.file;
}

// The run's whole answer, written anew over whatever stands at the name.
void PlaceAnswer(WrittenAnswer& written, const std::string& path, std::string bytes) {
  written.file = PlaceFileContent(path, bytes);
  written.bytes = std::move(bytes);
  written.unsynced = false;
}

}  // namespace

void AppendToReturnFile(RunContext& run, std::string_view text) {
  const std::string path = ReturnFileOf(run);
  const std::string bytes = text::Utf8ToAnsi(WithCrLfLineEnds(text));
  WriteReturnFile(run, [&] {
    WrittenAnswer* written = WrittenAnswerOf(run, path);
    if (written == nullptr) return AppendWholeLines(path, bytes);
    // Only into the file the run made, as it opens it: anything else at the
    // name, at any moment, gets the run's whole answer written over it.
    std::optional<FileIdentity> appended;
    // Synced once as the run ends (KeepAnswerInPlace): nobody reads the answer before.
    if (written->file) appended = AppendWholeLinesToSameFile(path, bytes, *written->file, Sync::kByCaller);
    if (!appended) return PlaceAnswer(*written, path, written->bytes + bytes);
    written->file = appended;
    written->bytes += bytes;
    written->unsynced = true;
  });
}

void RewriteReturnFile(RunContext& run, std::string_view text) {
  const std::string path = ReturnFileOf(run);
  const std::string bytes = text::Utf8ToAnsi(WithCrLfLineEnds(text));
  WriteReturnFile(run, [&] {
    WrittenAnswer* written = WrittenAnswerOf(run, path);
    if (written != nullptr) return PlaceAnswer(*written, path, bytes);
    ReplaceFileContent(path, bytes);
  });
}

std::optional<std::string> AnswerWritten(const RunContext& run) {
  const std::string path = run.ReturnFilePath();
  if (const WrittenAnswer* written = WrittenAnswerOf(run, path))
    return written->file ? std::optional<std::string>(written->bytes) : std::nullopt;
  return ReadOwnFileBytes(path);
}

void DeleteReturnFile(RunContext& run) {
  const std::string path = ReturnFileOf(run);
  std::error_code error;
  if (!RemoveFile(path, error) && error) {
    run.Application().RaiseExitStatus(kExitNoAnswer);
    throw EFileError(FileErrorMessage("excluir", path, error.value()));
  }
  if (WrittenAnswer* written = WrittenAnswerOf(run, path)) *written = {};
}

std::string JournalDateTime(TDateTime moment) { return DateTimeToStr(moment); }

namespace {

std::string JournalFile() { return ProgramFolder() + std::string(kJournalFileName); }

}  // namespace

void AppendToJournal(const RunContext& run, std::string_view text) {
  const std::string journal = JournalFile();
  try {
    AppendWholeLines(journal, text::Utf8ToAnsi(JournalDateTime(Now()) + ": " + SingleLine(text) + "\r\n"), true);
  } catch (const std::exception& e) {
    run.Application().RaiseExitStatus(kExitRecordNotWritten);
    if (run.Application().FirstTellingOf(journal)) std::cerr << e.what() << '\n' << std::flush;
  }
}

bool CheckJournal(RunContext& run) {
  const std::string journal = JournalFile();
  std::string reason;
  try {
    ReplaceUnlessOwnFile(journal);
    std::error_code error;
    const bool exists = std::filesystem::exists(journal, error);
    const std::string writable = exists ? journal : ProgramFolder();
    if (::access(writable.c_str(), exists ? W_OK : W_OK | X_OK) == 0) return true;
    reason = FileErrorMessage("gravar", journal, errno);
  } catch (const EFileError& e) {
    reason = e.what();
  }
  std::cerr << reason << '\n' << std::flush;
  // No earlier answer stands for this run's.
  std::error_code error;
  RemoveFile(ReturnFileOf(run), error);
  run.Application().RaiseExitStatus(kExitNoAnswer);
  return false;
}

std::string ReturnFolderOf(const std::string& returnFile) {
  const std::string folder = std::filesystem::path(returnFile).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

namespace {

// A run that ends before it can answer: the reason on stderr and in the
// journal, and the exit status that tells the caller there is no answer.
void ReportNoAnswer(RunContext& run, const std::string& reason) {
  // A folder refused is told once, as it is refused.
  if (run.Application().FirstTellingOf(reason)) std::cerr << reason << '\n' << std::flush;
  AppendToJournal(run, reason);
  run.Application().RaiseExitStatus(kExitNoAnswer);
}

}  // namespace

bool CheckReturnFolder(RunContext& run) {
  const std::string folder = ReturnFolderOf(ReturnFileOf(run));
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
    ReportNoAnswer(run, "Pasta do arquivo de retorno inacessível: " + folder);
    return false;
  }
  // The folder of "Recibo" is taken as configured; the folders the return
  // file's name adds below it are entered, never followed.
  std::filesystem::path root = std::filesystem::path(run.DirRecibo).parent_path();
  if (root.empty()) root = ".";
  const std::filesystem::path below = std::filesystem::path(folder).lexically_relative(root);
  if (below.empty() || below == "." || *below.begin() == "..") return true;
  try {
    EnteredFolder::Find(root, below);
  } catch (const EFolderNotEntered& e) {
    ReportNoAnswer(run, e.what());
    return false;
  }
  return true;
}

namespace {

// Whether files can be made in the folder: in it, or, while it is missing, in
// the nearest folder above it, where it will be made.
bool TakesFiles(std::filesystem::path folder) {
  std::error_code error;
  while (!folder.empty() && !std::filesystem::exists(folder, error) && folder.has_parent_path() &&
         folder.parent_path() != folder)
    folder = folder.parent_path();
  if (folder.empty()) folder = ".";
  return std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

bool CheckDocumentFolders(RunContext& run) {
  const IniFile settings = OpenSettingsFile();
  const std::string configuredArchive = ReadString(settings, kKeyXmlNotas);
  std::error_code error;
  // The archive beside the program stands for a configured one that is missing.
  const std::string archive = !configuredArchive.empty() && std::filesystem::is_directory(configuredArchive, error)
                                  ? configuredArchive
                                  : DefaultText(kKeyXmlNotas);
  for (const std::string& folder : {ReadString(settings, kKeyXml), archive}) {
    if (TakesFiles(folder)) continue;
    ReportNoAnswer(run, std::string(kDocumentFolderRefused) + folder);
    return false;
  }
  return true;
}

namespace {

// What a run takes beyond its start: a send's libraries, connections, a
// schema parse, its prints and the early work's thread stacks. Below it a
// cancellation could not even connect, and a send could fail inside the XML
// library.
constexpr std::size_t kRunAddressSpace = std::size_t{192} << 20;

}  // namespace

bool CheckAddressSpace(RunContext& run) {
  if (AddressSpaceFree(kRunAddressSpace)) return true;
  ReportNoAnswer(run, std::string(kOutOfMemoryMessage));
  return false;
}

bool RemoveEarlierAnswer(RunContext& run) {
  try {
    DeleteReturnFile(run);
    run.WrittenAnswers[ReturnFileOf(run)] = {};
    return true;
  } catch (const std::exception& e) {
    ReportNoAnswer(run, e.what());
    return false;
  }
}

void KeepAnswerInPlace(RunContext& run) {
  if (run.Application().ExitStatus() >= kExitNoAnswer) return;
  const std::string path = run.ReturnFilePath();
  WrittenAnswer* written = WrittenAnswerOf(run, path);
  if (written == nullptr) return;
  // The lines appended since the answer's last sync go to the disk as the run ends.
  try {
    if (written->file && written->unsynced && SyncSameFile(path, *written->file)) written->unsynced = false;
  } catch (const std::exception& e) {
    ReportNoAnswer(run, e.what());
    return;
  }
  try {
    if (written->file ? HoldsRunsFile(*written, path) : !IdentityAt(path)) return;
    // Another hand put a file at the name since the run's last write.
    if (written->file) {
      PlaceAnswer(*written, path, written->bytes);
    } else {
      std::error_code error;
      if (!RemoveFile(path, error) && error)
        throw EFileError(FileErrorMessage("excluir", path, error.value()));
    }
  } catch (const std::exception& e) {
    const std::string reason = std::string(kReturnFileTaken) + e.what();
    try {
      run.GravaLog(reason);
    } catch (const std::exception&) {
      // stderr and the journal still tell it.
    }
    ReportNoAnswer(run, reason);
  }
}

std::string ReturnLockNameOf(const std::string& returnFile) {
  std::error_code error;
  std::string path = std::filesystem::weakly_canonical(std::filesystem::absolute(returnFile, error), error).string();
  if (path.empty()) path = returnFile;
  // FNV-1a: the same name for the same return file in every run.
  const std::uint64_t hash = text::Fnv1a(path);
  char name[40];
  std::snprintf(name, sizeof name, "velnor-retorno-%016llx.lock", static_cast<unsigned long long>(hash));
  return name;
}

bool LockReturnFile(RunContext& run, std::optional<FileLock>& lock) {
  try {
    const PrivateFolder folder = PrivateFolder::Open();
    lock.emplace(folder, ReturnLockNameOf(ReturnFileOf(run)));
    return true;
  } catch (const std::exception& e) {
    ReportNoAnswer(run, std::string(kReturnLockFailure) + e.what());
    return false;
  }
}

bool ShowsErrorBoxes() {
  return ReadString(OpenSettingsFile(), kKeyMostraErros) == "T";
}

void ShowErrorBoxIfEnabled(std::string_view text) {
  if (ShowsErrorBoxes()) ShowError(text);
}

void ShowUnexpectedError(std::string_view text) {
  ShowError(std::string(kUnexpectedErrorPrefix) + std::string(text));
}

void ReportAfterAnswer(RunContext& run, std::string_view error) {
  try {
    run.GravaLog(std::string(error));
  } catch (const std::exception&) {
    // The box below still tells the user.
  }
  ShowUnexpectedError(error);
}

void RefuseInput(RunContext& run, std::string_view answer) {
  run.Application().RaiseExitStatus(kExitInputRefused);
  RewriteReturnFile(run, answer);
  EndOperation(run);
}

void AnswerAndEnd(RunContext& run, const std::string& answer) {
  DeleteReturnFile(run);
  AppendToReturnFile(run, answer + "\r\n");
  EndOperation(run);
}

void EndOperation(RunContext& run) {
  run.GravaLog(run.ReturnFilePath(), run.ReturnFilePath());
  run.Application().Terminate();
}

}  // namespace velnor
