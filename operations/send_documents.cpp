// The send operation's first half: the staging tables, the log, the input file,
// the return file and the reading of every note. The second half, which
// assembles and sends the staged notes, is SendStagedNotes.

#include "operations/send_documents.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "operations/early_preparation.h"
#include "operations/send_staged_notes.h"
#include "platform/base/background_work.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/base/warnings.h"
#include "shell/application.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

constexpr std::string_view kOpenErrorPrefix = "Erro na abertura do arquivo de envio da nota: ";
constexpr std::string_view kErrorPrefix = "Ocorreu um erro: ";

}  // namespace

std::vector<std::string> SendFileFaults(const TxtReader& txt, const std::string& file) {
  std::vector<std::string> faults;
  if (const int blankLine = txt.BlankLineBeforeUnreadRecords())
    faults.push_back("Linha em branco na linha " + std::to_string(blankLine) +
                     ": as linhas seguintes do arquivo não foram lidas");
  if (!txt.Tables.TbNotas.Active() || txt.Tables.TbNotas.IsEmpty()) faults.push_back(NoNoteInSendFile(file));
  return faults;
}

void SendDocuments(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                   PrintingSession& printing) {
  StagingTables& tables = txt.Tables;
  const BackgroundWorkScope early;
  PrepareSendInBackground(screen);
  tables.PrepareSendTables();
  run.mNumNotas = 0;

  const auto prepareReturnFile = [&run] {
    run.DirRecibo = ReadString(OpenSettingsFile(), kKeyRecibo);
    if (run.ArqRecibo.empty()) return;
    std::error_code ignored;
    RemoveFile(run.ReturnFilePath(), ignored);
  };

  // A refusal's one line, whole or not at all; a return file that refuses it
  // leaves the caller without an answer.
  const auto answer = [&run](const std::string& line) {
    try {
      AppendToReturnFile(run, line + "\r\n");
    } catch (const std::exception& e) {
      std::cerr << e.what() << '\n' << std::flush;
    }
  };

  try {
    // One reading of the input serves the log and the notes.
    txt.OpenSendText(run.ReadInput("Envio de Nota " + run.Arquivo));
  } catch (const std::exception& e) {
    // The caller finds the reason in a fresh return file, not an old run's result.
    const std::string line = std::string(kOpenErrorPrefix) + e.what();
    run.Application().RaiseExitStatus(kExitInputRefused);
    prepareReturnFile();
    answer(line);
    run.GravaLog(line);
    run.Application().Terminate();
    return;
  }
  prepareReturnFile();
  // Every authorised note goes through the print, which loads the library.
  PreparePrintingInBackground(false);

  try {
    txt.ReadSendFileNotes();
  } catch (const std::exception& e) {
    const std::string line = std::string(kErrorPrefix) + e.what();
    run.Application().RaiseExitStatus(kExitInputRefused);
    ShowError(line);
    answer(line);
    run.GravaLog(run.ReturnFilePath(), run.ReturnFilePath());
    run.Application().Terminate();
    return;
  }
  // What the reading left out is told before the notes go; the notes read are
  // sent and answered all the same, and the run ends with 1.
  for (const std::string& fault : SendFileFaults(txt, run.Arquivo)) {
    run.Application().RaiseExitStatus(kExitInputRefused);
    LogWarning(fault);
  }
  if (StagedPagesWillBeLaidOut(tables.TbNotas)) PreparePrintingInBackground(true);
  SendStagedNotes(run, tables, engine, screen, printing);
}

}  // namespace velnor
