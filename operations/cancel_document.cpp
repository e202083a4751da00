// Code 5: the cancellation event of an authorised note, its document filed in
// the archive's "Can" shelf and the outcome in one unterminated line.

#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "nfe/dfe/answer_lost.h"
#include "fiscal/codes/event_files.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/messages/env_evento.h"
#include "nfe/model/answer_codes.h"
#include "operations/archive.h"
#include "operations/cancel_document.h"
#include "operations/configura_kesp.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "operations/registered_event.h"
#include "platform/base/background_work.h"
#include "platform/time/clock.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/prompt_dialogs.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/input_records.h"
#include "shell/txt/txt_reader.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kFirstRecordMessage =
    "O primeiro registro informado deve ser o Cancelamento de Notas. Verifique.";
// Used for the message box, the journal and the first line of the answer, whether or not the
// document could be filed.
constexpr std::string_view kCancelled = "135 - Cancelamento de NFe Homologado";

}  // namespace

// Works in stages: read and check the record, send the event, file its document, answer.
// `registered` and `answered` record how far it got, and the handler at the end chooses from them
// what may still be written to the return file.
void CancelDocument(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                    const NoteChoices& choices) {
  // Lives until the function returns by any path, so it encloses the certificate preparation
  // started below.
  const BackgroundWorkScope early;
  TKespNFe& KespNFe1 = engine.KespNFe1;
  std::string line;
  try {
    // A file that cannot be read is settled by this block's own handler with RefuseInput; the main
    // handler below deals with failures after the record was accepted.
    line = FirstInputLine(run.ReadInput("Cancelamento " + run.Arquivo));
  } catch (const std::exception& e) {
    run.GravaLog(std::string("Erro na abertura do arquivo para Cancelamento: ") + e.what());
    run.GravaLog(std::string("Erro Cancelamento: ") + e.what());
    ShowUnexpectedError(e.what());
    RefuseInput(run, e.what());
    return;
  }
  if (!CheckFirstRecord(run, txt, line, "15", kFirstRecordMessage, kFirstRecordMessage)) return;

  // Set once the answer is written. A later failure, such as one while deleting working files, is
  // then logged without replacing that answer.
  bool answered = false;
  // The cancellation registered and not yet answered: its protocol, told whatever fails.
  std::string registered;
  try {
    const std::string key = ReadField(line, kCancelRecord["AccessKey"]);
    const std::string protocol = ReadField(line, kCancelRecord["Protocol"]);
    // The state and the issuer's CNPJ go into `run` before ConfiguraKESP, which passes the state
    // to the web services and may pick the certificate by the CNPJ.
    run.mUF = ReadField(line, kCancelRecord["Uf"]);
    const std::string justification = ReadField(line, kCancelRecord["Justification"]);
    run.mCNPJEmit = ReadField(line, kCancelRecord["IssuerCnpj"]);
    // Started ahead of the configuration to gain time, and just for a whole key, since any other
    // is refused below before anything is sent.
    if (IsWholeAccessKey(key)) PrepareCertificateInBackground(screen);
    AppendToJournal(run, "Transmissão Iniciada...");

    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
    RequireWholeAccessKey(key);
    // The model comes from the key itself, so the same path serves models 55 and 65; the key must
    // have been checked first.
    KespNFe1.Configuracoes().Geral().SetModeloDF(ModelOfKey(key));
    // Month, day, hour and minute as one number: 15 March at 14:07 gives 3151407, the leading zero
    // lost. The working files deleted below carry this same number in their names.
    const std::int64_t batch = BatchNumberFromClock("mmddhhnn");
    TEventoNFe& eventos = KespNFe1.EventoNFe();
    // The engine is the caller's and may hold events from earlier work; without this they would go
    // out in the same batch.
    eventos.Evento.Clear();
    eventos.idLote = batch;
    TInfEvento& evento = eventos.Evento.New()->InfEvento;
    evento.chNFe = key;
    evento.CNPJ = run.mCNPJEmit;
    evento.dhEvento = Now();
    evento.tpEvento = teCancelamento;
    evento.detEvento.nProt = protocol;
    evento.detEvento.xJust = justification;
    // The one cancellation of a note has the sequence number 1.
    const EventFile eventFile = FileOfEvent(teCancelamento, key, "1");
    const std::string xmlFolder = WorkingXmlFolder();
    // A relative path, shelf and name: joined to the working folder it locates the event's
    // document, and the filing below receives the two parts separately.
    const std::filesystem::path source = eventFile.shelf / eventFile.name;
    const TRetInfEvento answer =
        RegistrationOfSentEvent(run, engine, [&] { KespNFe1.EnviarEvento(batch); }, std::filesystem::path(xmlFolder) / source);
    // A refusal is an ordinary outcome, not an exception: "code - reason" goes to the return file
    // and the journal, nothing is filed, and the operation ends normally.
    if (!kCancellationAccepted.Holds(answer.cStat)) {
      const std::string outcome = std::to_string(answer.cStat) + " - " + AnswerText(answer.xMotivo);
      ShowErrorBoxIfEnabled("Erro na chamada do WS (cancelamento)...\r\r" + outcome);
      RewriteReturnFile(run, outcome);
      AppendToJournal(run, outcome);
      AppendToJournal(run, "Transmissão Finalizada");
      EndOperation(run);
      return;
    }

    // Registered: filed first, then answered; one not filed is answered with
    // its protocol, exit status 1.
    registered = RegisteredEventText(answer);
    // Until here this was the input file's name, now it is the event document's. `registered` is
    // already set, so a failure from this line on is reported as a cancellation that took effect.
    run.Arquivo = eventFile.name;
    // A second cancellation keeps the document filed first.
    const EventOnShelf filed = *ShelfOfEvent(teCancelamento, key, "1");
    const std::string notFiled = FileRegisteredEvent(run, answer, xmlFolder, source, filed.shelf, filed.fileName);
    // Told before the answer is written, so the protocol is known even if that writing fails.
    if (!notFiled.empty()) TellRegistered(run, notFiled);
    AnswerRegistered(run, notFiled.empty() ? std::string(kCancelled) : std::string(kCancelled) + "\r\n" + notFiled,
                     registered);
    answered = true;
    const std::string batchText = std::to_string(batch);
    // Done after the answer, so the working copies are still there if filing or answering fails.
    DeleteWorkingFiles(xmlFolder, {EventFileName(key + EventIdDigits(teCancelamento, "", "1")),
                                   batchText + "-eve.xml", batchText + "-ped-evento.xml"});
    if (ShowsErrorBoxes()) TfrmMensagem::ShowFor(kCancelled);
    AppendToJournal(run, kCancelled);
    AppendToJournal(run, "Transmissão Finalizada");
    EndOperation(run);
  } catch (const std::exception& e) {
    // No earlier outcome may stand once the record was read; a cancellation
    // registered is answered so whatever fails after, with its protocol when
    // it may not be filed.
    if (!answered && !registered.empty() && dynamic_cast<const AnswerNotWritten*>(&e) == nullptr) {
      // Reached when something threw between registration and answer, the filing for example. The
      // exit status is raised first, so it holds even if the answer below cannot be written.
      run.Application().RaiseExitStatus(kExitNoteNotFiled);
      const std::string notFiled = registered + ", mas não arquivado: " + e.what();
      TellRegistered(run, notFiled);
      try {
        AnswerRegistered(run, std::string(kCancelled) + "\r\n" + notFiled, registered);
      } catch (const std::exception&) {
        // Told above.
      }
    } else if (!answered && registered.empty()) {
      // An exception leaving this handler would skip the journal, the log and Terminate below, so
      // a failed write goes to the error stream instead.
      try {
        RewriteReturnFile(run, e.what());
      } catch (const std::exception& written) {
        std::cerr << written.what() << '\n' << std::flush;
      }
    }
    // Common to all failures caught here. One after the answer, or an AnswerNotWritten once
    // registered, matches neither branch above and comes straight here, with the return file left
    // untouched.
    AppendToJournal(run, e.what());
    AppendToJournal(run, "Transmissão Finalizada");
    run.GravaLog(std::string("Erro Cancelamento: ") + e.what());
    ShowUnexpectedError(e.what());
    run.Application().Terminate();
  }
}

}  // namespace velnor
