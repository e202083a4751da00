/*
 * Reads the print-related settings and turns the outcome of a print into paths, archive copies and
 * messages. Settings go through PrintSetting, which opens the settings file on each call, so no
 * value is cached here. WorkingPdf names a note's PDF through WorkingFileOfRun, and
 * FilePdfInArchive copies such a file to the archive. The two Report functions tell the user and
 * rewrite the return file.
 */
#include "operations/print_settings.h"

#include <system_error>

#include "fiscal/files/environment_names.h"
#include "fiscal/files/file_utils.h"
#include "operations/archive.h"
#include "operations/registered_event.h"
#include "platform/base/dialogs.h"
#include "platform/text/single_line.h"
#include "platform/text/text_utils.h"
#include "shell/application.h"
#include "shell/note_choices.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"

namespace velnor {

std::string PrintSetting(const TextSetting& key) { return ReadString(OpenSettingsFile(), key); }

std::string PrintSetting(const NumberSetting& key) { return ReadString(OpenSettingsFile(), key); }

bool MailEnabled() { return PrintSetting(kKeyUtilizaEmail) == "S"; }

bool ArchivesPdf() { return PrintSetting(kKeySalvarPDF) == "S"; }

bool DanfePrintWritesFile(const RunContext& run, const NoteChoices& choices) {
  // Transmission type 3 counts as a print request even with mImprimir false: type 3 with mode "4"
  // gives true, while with mode "1" only the two settings decide.
  const bool printed = choices.mImprimir || run.TipoTransmissao == 3;
  return (printed && choices.mTpImpressao == "4") || MailEnabled() || ArchivesPdf();
}

std::string WorkingPdf(const RunContext& run, std::string_view key) {
  return WorkingFileOfRun(run, std::string(key) + ".pdf");
}

std::string WorkingFileOfRun(const RunContext& run, const std::string& name) {
  try {
    // The folder is joined to the name without a separator, so mDiretorioXml must already end in
    // one.
    return run.mDiretorioXml + NameToFile(EnterWorkingFolder(run.mDiretorioXml), name, run.Environment());
  } catch (const std::exception&) {
    // The print tells why the folder cannot take it.
    return run.mDiretorioXml + name;
  }
}

void FilePdfInArchive(RunContext& run, const std::string& workingPdf, std::string_view key) {
  const std::filesystem::path pdf(workingPdf);
  // The read result is passed on unchecked; an empty string back means the PDF was filed.
  const std::string why = FileDocument(ReadStoredDocument(pdf.parent_path(), pdf.filename()), ArchiveShelf::PDF,
                                       MonthFolderOfKey(key), std::string(key) + ".pdf");
  if (why.empty()) return;
  run.Application().RaiseExitStatus(kExitNoteNotFiled);
  TellRegistered(run, "PDF da nota " + std::string(key) + " não arquivado: " + text::Trim(SingleLine(why)));
}

void ReportMissingNote(RunContext& run, std::string_view why) {
  std::string text = "Arquivo XML da NFe não encontrado, impossível imprimir.";
  if (!why.empty()) {
    text += " " + std::string(why);
    // Logged only when a reason was given; a plain missing note reaches just the box and the
    // return file.
    run.GravaLog(text);
  }
  Dialogs().ShowMessage({"", text, MessageKind::Warning});
  RewriteReturnFile(run, "Retorno: " + text);
}

void ReportPrintFailure(RunContext& run, std::string_view message) {
  // The run failed, as a failed start-up does: the caller sees it in the status too.
  run.Application().RaiseExitStatus(1);
  ShowUnexpectedError(message);
  RewriteReturnFile(run, "Retorno: " + std::string(message));
  run.GravaLog(run.ReturnFilePath(), run.ReturnFilePath());
}

}  // namespace velnor
