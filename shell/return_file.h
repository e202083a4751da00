#pragma once

// How the operations answer their caller: the return file, the journal
// "retorno.txt" beside the program, the error boxes and the end of a run.
// Texts are UTF-8 here and Windows-1252 on disk; the writers add no line end of
// their own, so an answer that ends without CR LF is written as given.

#include <exception>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_exception.h"
#include "platform/files/file_lock.h"
#include "platform/text/single_line.h"
#include "platform/time/datetime.h"

namespace velnor {

class RunContext;

inline constexpr std::string_view kJournalFileName = "retorno.txt";
inline constexpr std::string_view kUnexpectedErrorPrefix = "Ocorreu um erro: ";

// Longest text of an authority's answer copied into a line.
inline constexpr std::size_t kAnswerTextLimit = 1000;

// One value as a line holds it: line breaks and other control characters
// become blanks (text::SingleLine). Every value from outside (the authority, a
// postal service, a filed document) reaches a return file's line through it.
using text::SingleLine;
// `text` with every line break (CR LF, a bare CR or a bare LF) written CR LF.
std::string WithCrLfLineEnds(std::string_view text);
// A text copied from an authority's answer: one line of at most kAnswerTextLimit characters.
std::string AnswerText(std::string_view value);
// The values as lines, each made single and ended by CR LF.
std::string ReturnLines(std::initializer_list<std::string_view> values);

// Re-reads "Recibo" of "Diretórios" into the run's DirRecibo and returns the
// return file: DirRecibo followed by ArqRecibo, with no separator added.
std::string ReturnFileOf(RunContext& run);

// The return file refused an answer's lines (the writer's reason is the
// message): the operation stops there, for nothing may follow a lost answer.
class AnswerNotWritten : public EKespException {
 public:
  using EKespException::EKespException;
};

// Appends `text` to the return file, creating it when missing, whole or not at
// all (a write that fails part-way is cut back); its line breaks are written CR LF. Either writer that fails sets
// the run's exit status to kExitNoAnswer, then raises. In a run that removed
// the earlier answer (RemoveEarlierAnswer), a file at the name that the run did
// not make is never written to: the run's whole answer replaces it.
void AppendToReturnFile(RunContext& run, std::string_view text);
// Replaces the return file's content with `text` in one step, line breaks CR LF.
void RewriteReturnFile(RunContext& run, std::string_view text);
// What the run wrote to its return file, for the log: in a run that removed
// the earlier answer, the bytes it wrote (nullopt when none), whatever another
// hand put at the name since; otherwise the file at the name when it is a
// regular file of the user's own with one name, read without following a link.
std::optional<std::string> AnswerWritten(const RunContext& run);
// Deletes the return file when it exists; a file that cannot be deleted sets
// the exit status to kExitNoAnswer and raises.
void DeleteReturnFile(RunContext& run);

// "dd/mm/yyyy hh:nn:ss"; the time is left out at exactly midnight.
std::string JournalDateTime(TDateTime moment);
// Appends the date and time, ": " and the text, then CR LF, to the journal, as
// a whole line or not at all. A journal that refuses it raises nothing: the
// failure is told once in the run on stderr, the operation goes on and the run
// ends with exit status kExitRecordNotWritten.
void AppendToJournal(const RunContext& run, std::string_view text);
// Whether the journal takes lines (it, or the program's folder when it is
// missing, may be written). A file at its name that is not the user's own
// regular file with one name is replaced first by a new empty one
// (ReplaceUnlessOwnFile). When it does not take lines, nothing is to be done:
// stderr names the journal and the reason, an earlier return file is deleted
// and the run's exit status is kExitNoAnswer.
bool CheckJournal(RunContext& run);

// Whether "MostraErros" of "Mensagens" (default "T") is exactly "T".
bool ShowsErrorBoxes();
// The modal error box of a failed call, only when ShowsErrorBoxes().
void ShowErrorBoxIfEnabled(std::string_view text);
// "Ocorreu um erro: " + the text, whatever "MostraErros" says.
void ShowUnexpectedError(std::string_view text);
// (The message form left on screen 4000 ms is TfrmMensagem::ShowFor.)

// A failure after the operation's answer was written (print, e-mail, clean-up,
// filing): to the log and the box only, never to the return file.
void ReportAfterAnswer(RunContext& run, std::string_view error);
// Runs such a step; its failure is reported by ReportAfterAnswer.
template <typename Step>
void RunAfterAnswer(RunContext& run, Step step) {
  try {
    step();
  } catch (const std::exception& e) {
    ReportAfterAnswer(run, e.what());
  }
}

// The folder the return file lies in ("." for a bare name).
std::string ReturnFolderOf(const std::string& returnFile);
// Whether the return file's folder exists and takes new files, and each folder
// the return file's name adds below the folder of "Recibo" is a real folder
// (EnteredFolder: not a link, nor another user's in a folder others may
// write); when not, the reason goes to stderr and the journal and the run's
// exit status is kExitNoAnswer.
bool CheckReturnFolder(RunContext& run);
inline constexpr std::string_view kDocumentFolderRefused = "Pasta de gravação dos documentos inacessível: ";
// Whether the working XML folder and the archive take new files (in them, or
// in the folder above one still to be made); when one does not,
// kDocumentFolderRefused and the folder go to stderr and the journal, the
// run's exit status is kExitNoAnswer and the result is false.
bool CheckDocumentFolders(RunContext& run);
// Whether the run may take the address space an operation needs beyond what
// it holds at start-up under the process's memory limit; when not, kOutOfMemoryMessage goes to stderr and the journal, the
// run's exit status is kExitNoAnswer and the result is false.
bool CheckAddressSpace(RunContext& run);
// Deletes the return file of an earlier run, before the operation reads its
// input, so that no earlier answer can be read as this run's. A file that
// cannot be deleted ends the run before anything is done: the reason goes to
// stderr and the journal, the exit status is kExitNoAnswer, and false.
bool RemoveEarlierAnswer(RunContext& run);
inline constexpr std::string_view kReturnFileTaken =
    "O arquivo de retorno foi trocado por outro durante a execução e não pôde ser refeito: ";
// At the end of a run that removed the earlier answer: when the file at the
// return file's name is not what the run left there (another hand put a file
// there meanwhile), the run's answer is written again, or the file removed when
// the run answered nothing. When that cannot be done, kReturnFileTaken and the
// reason go to stderr, the log and the journal, and the exit status is
// kExitNoAnswer: an exit status of 0 or 1 means the answer is in place.
void KeepAnswerInPlace(RunContext& run);
// The name of a return file's lock file: one per return file's absolute path.
std::string ReturnLockNameOf(const std::string& returnFile);
inline constexpr std::string_view kReturnLockFailure = "Não foi possível obter a trava do arquivo de retorno: ";
// Takes the return file's lock for the rest of the run, waiting for another
// run that holds it; the lock file lies in the user's private folder. When the
// lock cannot be made or held, the reason goes to stderr and the journal, the
// run's exit status is kExitNoAnswer and the result is false.
bool LockReturnFile(RunContext& run, std::optional<FileLock>& lock);

// An input the operation refuses (missing, unreadable or too long, a wrong first
// record, a record it cannot read): `answer`, the refusal in the operation's
// error shape, becomes the return file, the exit status kExitInputRefused, then
// EndOperation.
void RefuseInput(RunContext& run, std::string_view answer);

// The answer of a small query: any earlier return file deleted, then `answer`
// and one line end; then EndOperation.
void AnswerAndEnd(RunContext& run, const std::string& answer);

// The end of an operation: logs the return file's name and lines, then asks the
// application to end.
void EndOperation(RunContext& run);

}  // namespace velnor
