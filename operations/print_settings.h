#pragma once

// Settings the printing reads from "VELNOR.INI" at the moment of use.

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/settings_keys.h"

namespace velnor {

class RunContext;
struct NoteChoices;

// A key's text as the file holds it now; a missing key reads as its default.
std::string PrintSetting(const TextSetting& key);
std::string PrintSetting(const NumberSetting& key);
// "UtilizaEmail" of "Email" is "S".
bool MailEnabled();
// "SalvarPDF" of "Diretórios" is "S": each note printed gets its PDF made and archived.
bool ArchivesPdf();
// Whether a note's DANFE print writes a file: a print asked (as the print
// operation always asks) as PDF, the e-mail's PDF or the archive's. A print on
// paper or on the screen writes none.
bool DanfePrintWritesFile(const RunContext& run, const NoteChoices& choices);

// The path of the working file `name` in the run's "Xml" folder, at the run's
// environment's name (fiscal/files/environment_names.h); WorkingPdf's is
// key + ".pdf".
std::string WorkingFileOfRun(const RunContext& run, const std::string& name);
std::string WorkingPdf(const RunContext& run, std::string_view key);

// Copies the working PDF of a key into the archive month's "PDF" folder. One
// not filed is told on stderr and in the log ("PDF da nota <key> não
// arquivado: <reason>") and raises the run's exit status to kExitNoteNotFiled.
void FilePdfInArchive(RunContext& run, const std::string& workingPdf, std::string_view key);

// A note to print that was not found: "Arquivo XML da NFe não encontrado,
// impossível imprimir." in a warning box and, after "Retorno: ", in the return
// file; `why` (a stored document refused) follows it in both and in the log.
void ReportMissingNote(RunContext& run, std::string_view why = {});

// A print operation that failed: "Ocorreu um erro: " + the message, the
// return file's single line "Retorno: " + the message, the log, and exit
// status 1.
void ReportPrintFailure(RunContext& run, std::string_view message);

}  // namespace velnor
