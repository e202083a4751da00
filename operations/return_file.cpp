/*
 * Writes, replaces and deletes the run's return file, appends dated lines to the journal in the
 * program folder, and shows error boxes. The writers and the deletion find their path through
 * ReturnFileOf, which reads the folder from the settings into the form first. Texts are held in
 * UTF-8 and converted to ANSI as they are written. EndOperation takes the form's path as it
 * stands.
 */
#include "operations/return_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/settings_file.h"

namespace velnor {

std::string ReturnFileOf(TFrmPrincipal& form) {
  form.DirRecibo = OpenSettingsFile().ReadString(kSectionDiretorios, "Recibo", "");
  return form.ReturnFilePath();
}

void AppendToReturnFile(TFrmPrincipal& form, std::string_view text) {
  AppendToFile(ReturnFileOf(form), text::Utf8ToAnsi(text));
}

void RewriteReturnFile(TFrmPrincipal& form, std::string_view text) {
  ReplaceFileContent(ReturnFileOf(form), text::Utf8ToAnsi(text));
}

void DeleteReturnFile(TFrmPrincipal& form) {
  const std::string path = ReturnFileOf(form);
  std::error_code error;
  // A file that was not there gives false with no error code, which counts as deleted; only a real
  // failure throws.
  if (!std::filesystem::remove(path, error) && error)
    throw EFileError(FileErrorMessage("excluir", path, error.value()));
}

std::string JournalDateTime(TDateTime moment) { return DateTimeToStr(moment); }

void AppendToJournal(std::string_view text) {
  AppendToFile(ProgramFolder() + std::string(kJournalFileName),
               text::Utf8ToAnsi(JournalDateTime(Now()) + ": " + std::string(text) + "\r\n"));
}

bool ShowsErrorBoxes() {
  // A missing setting reads as "T", so boxes appear unless another value is set.
  return OpenSettingsFile().ReadString(kSectionMensagens, "MostraErros", "T") == "T";
}

void ShowErrorBoxIfEnabled(std::string_view text) {
  if (ShowsErrorBoxes()) ShowError(text);
}

void ShowUnexpectedError(std::string_view text) {
  ShowError(std::string(kUnexpectedErrorPrefix) + std::string(text));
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
