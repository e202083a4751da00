#include "shell/return_file.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/text/fnv_hash.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/settings_file.h"

namespace velnor {

std::string SingleLine(std::string_view value) {
  std::string line;
  line.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    line += value[i] == '\r' || value[i] == '\n' ? ' ' : value[i];
  }
  return line;
}

std::string AnswerText(std::string_view value) {
  return std::string(text::LeftChars(SingleLine(value), kAnswerTextLimit));
}

std::string ReturnLines(std::initializer_list<std::string_view> values) {
  std::string lines;
  for (std::string_view value : values) lines += SingleLine(value) + "\r\n";
  return lines;
}

std::string ReturnFileOf(TFrmPrincipal& form) {
  form.DirRecibo = OpenSettingsFile().ReadString(kSectionDiretorios, "Recibo", "");
  return form.ReturnFilePath();
}

namespace {

// A return file that cannot be written leaves the caller without its answer,
// whichever operation writes it.
template <typename Write>
void WriteReturnFile(Write write) {
  try {
    write();
  } catch (...) {
    Application().RaiseExitStatus(kExitNoAnswer);
    throw;
  }
}

}  // namespace

void AppendToReturnFile(TFrmPrincipal& form, std::string_view text) {
  WriteReturnFile([&] { AppendToFile(ReturnFileOf(form), text::Utf8ToAnsi(text)); });
}

void RewriteReturnFile(TFrmPrincipal& form, std::string_view text) {
  WriteReturnFile([&] { ReplaceFileContent(ReturnFileOf(form), text::Utf8ToAnsi(text)); });
}

void DeleteReturnFile(TFrmPrincipal& form) {
  const std::string path = ReturnFileOf(form);
  std::error_code error;
  if (!std::filesystem::remove(path, error) && error)
    throw EFileError(FileErrorMessage("excluir", path, error.value()));
}

std::string JournalDateTime(TDateTime moment) { return DateTimeToStr(moment); }

void AppendToJournal(std::string_view text) {
  AppendToFile(ProgramFolder() + std::string(kJournalFileName),
               text::Utf8ToAnsi(JournalDateTime(Now()) + ": " + SingleLine(text) + "\r\n"));
}

std::string ReturnFolderOf(const std::string& returnFile) {
  const std::string folder = std::filesystem::path(returnFile).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

bool CheckReturnFolder(TFrmPrincipal& form) {
  const std::string folder = ReturnFolderOf(ReturnFileOf(form));
  std::error_code error;
  if (std::filesystem::is_directory(folder, error) && ::access(folder.c_str(), W_OK | X_OK) == 0)
    return true;
  const std::string reason = "Pasta do arquivo de retorno inacessível: " + folder;
  std::cerr << reason << '\n' << std::flush;
  try {
    AppendToJournal(reason);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n' << std::flush;
  }
  Application().RaiseExitStatus(kExitNoAnswer);
  return false;
}

std::string ReturnLockFileOf(const std::string& returnFile) {
  std::error_code error;
  std::string path = std::filesystem::weakly_canonical(std::filesystem::absolute(returnFile, error), error).string();
  if (path.empty()) path = returnFile;
  // FNV-1a: the same name for the same return file in every run.
  const std::uint64_t hash = text::Fnv1a(path);
  char name[40];
  std::snprintf(name, sizeof name, "velnor-retorno-%016llx.lock", static_cast<unsigned long long>(hash));
  return (std::filesystem::temp_directory_path(error) / name).string();
}

bool ShowsErrorBoxes() {
  return OpenSettingsFile().ReadString(kSectionMensagens, "MostraErros", "T") == "T";
}

void ShowErrorBoxIfEnabled(std::string_view text) {
  if (ShowsErrorBoxes()) ShowError(text);
}

void ShowUnexpectedError(std::string_view text) {
  ShowError(std::string(kUnexpectedErrorPrefix) + std::string(text));
}

void ReportAfterAnswer(TFrmPrincipal& form, std::string_view error) {
  try {
    form.GravaLog(std::string(error));
  } catch (const std::exception&) {
    // The box below still tells the user.
  }
  ShowUnexpectedError(error);
}

void AnswerAndEnd(TFrmPrincipal& form, const std::string& answer) {
  DeleteReturnFile(form);
  AppendToReturnFile(form, answer + "\r\n");
  EndOperation(form);
}

void EndOperation(TFrmPrincipal& form) {
  form.GravaLog(form.ReturnFilePath(), form.ReturnFilePath());
  Application().Terminate();
}

}  // namespace velnor
