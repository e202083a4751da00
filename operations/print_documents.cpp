// Code 3: reprints the archived notes named by records "14".

#include "operations/print_documents.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "operations/archive.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "operations/print_settings.h"
#include "platform/base/background_work.h"
#include "platform/base/dialogs.h"
#include "platform/base/program_folder.h"
#include "shell/application.h"
#include "shell/note_choices.h"
#include "shell/printing_session.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/text_routines.h"
#include "shell/txt/input_records.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

constexpr std::string_view kFirstRecordMessage = "O primeiro registro informado deve ser o Registro 14. Verifique.";

// `from` counts from 1. The bound test keeps substr from throwing on a short line, which gives
// fewer characters or none.
std::string Chars(std::string_view line, std::size_t from, std::size_t count) {
  return from - 1 < line.size() ? std::string(line.substr(from - 1, count)) : std::string();
}

}  // namespace

void PrintDocuments(RunContext& run, TxtReader& txt, NoteChoices& choices, PrintingSession& printing) {
  // Named, so that it lives until the function returns, through the early returns as well.
  const BackgroundWorkScope early;
  std::vector<std::string> lines;
  try {
    lines = InputLines(run.ReadInput("Impressao " + run.Arquivo));
  } catch (const std::exception& e) {
    run.GravaLog("Erro na abertura do arquivo para Impressao: " + std::string(e.what()));
    RefuseInput(run, "Retorno: " + std::string(e.what()));
    return;
  }
  // An empty input goes through the same record check as an empty first line, and lines.front() is
  // not called on an empty vector.
  const std::string first = lines.empty() ? std::string() : lines.front();
  if (!CheckFirstRecord(run, txt, first, "14", kFirstRecordMessage, "Retorno: " + std::string(kFirstRecordMessage)))
    return;
  // These choices come from the first record alone and hold for the whole run; later records add
  // only their key and e-mail flag.
  choices.mTpImpressao = ReadField(first, kPrintRecord["PrintMode"]);
  run.mPedEmail = ReadField(first, kPrintRecord["AskEmailFlag"]);
  choices.mModeloDanfeNFCe = ReadField(first, kPrintRecord["DanfceModel"]);
  choices.mIdToken = ReadField(first, kPrintRecord["CscId"]);
  choices.mCSC = ReadField(first, kPrintRecord["Csc"]);
  PreparePrintingInBackground(true);
  try {
    // `next` is the index of the line after the current one. The check above has already set
    // mRegistro to "14" for the first turn, and the loop stops at the first other type: records
    // 14, 14, 99, 14 print two notes.
    for (std::size_t next = 1; txt.mRegistro == "14"; ++next) {
      const std::string& line = lines[next - 1];
      const std::string mChaveProc = ReadField(line, kPrintRecord["AccessKey"]);
      // An invalid key becomes empty, so it is never used to look for a file.
      const std::string key = IsWholeAccessKey(mChaveProc) ? mChaveProc : std::string();
      const std::string modelo = Chars(mChaveProc, 21, 2);
      // A key that is not 44 digits names no file: the note is missing.
      const StoredDocument stored = key.empty() ? StoredDocument{} : ReadFiledNote(key);
      if (stored.Read()) {
        printing.PrintDanfe(stored.path.string(), modelo, choices, *stored.bytes);
        // The e-mail follows the print and uses the same bytes, so a failure in PrintDanfe leaves
        // the note unsent.
        if (TrimBlanks(ReadField(line, kPrintRecord["EmailFlag"])) == "S" && MailEnabled()) {
          // From here on run.Arquivo names this note instead of the input file, also for later
          // records.
          run.Arquivo = key + "-ProcNFE.Xml";
          printing.EmailDocument(stored.path.string(), WorkingPdf(run, key), 3, *stored.bytes);
        }
      } else {
        // The print says so in the return file and goes on with the next record.
        run.Application().RaiseExitStatus(kExitInputRefused);
        ReportMissingNote(run, stored.refusal);
      }
      // The end of the file reads as an empty line.
      txt.mRegistro = next < lines.size() ? Chars(lines[next], 1, 2) : std::string();
    }
  } catch (const std::exception& e) {
    // An exception ends the loop, so the records after the failing one are not printed; a missing
    // note does not.
    ReportPrintFailure(run, e.what());
  }
  // Reached after a full run and after a print failure alike; the refusals above return before it.
  run.Application().Terminate();
}

}  // namespace velnor
