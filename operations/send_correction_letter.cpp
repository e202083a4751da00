// Code 7: the correction letter of an authorised note, its document filed in
// the archive's "CCe" shelf and the outcome in five lines.

#include <exception>
#include <filesystem>
#include <optional>
#include <new>
#include <string>

#include "nfe/dfe/answer_lost.h"
#include "fiscal/codes/event_files.h"
#include "nfe/messages/env_evento.h"
#include "nfe/model/answer_codes.h"
#include "operations/archive.h"
#include "operations/configura_kesp.h"
#include "operations/early_preparation.h"
#include "operations/operation_input.h"
#include "operations/registered_event.h"
#include "operations/send_correction_letter.h"
#include "platform/base/background_work.h"
#include "platform/base/errors.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"
#include "platform/time/datetime.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/printing_session.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/input_records.h"
#include "shell/txt/txt_reader.h"
#include "transport/component/kesp_dfe.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

constexpr std::string_view kFirstRecordMessage =
    "O primeiro registro informado deve ser o Registro 40. Verifique.";
constexpr std::string_view kTitle = "Retorno - Carta de Correção Eletrônica - CCe";

// The record's date with the time of day of this moment.
TDateTime EventMoment(const std::string& date) {
  // Only the day comes from the record: a letter dated 10 March and handled at 14:25 gets 10 March
  // 14:25. A date that cannot be read throws, which the caller turns into refused input.
  TDateTime day = 0;
  if (!TryStrToDate(date, day)) throw EConvertError("'" + date + "' não é uma data válida");
  return DateOf(day) + TimeOf(Now());
}

}  // namespace

void SendCorrectionLetter(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                          NoteChoices& choices, PrintingSession& printing) {
  // Declared before the other locals, so it is destroyed after them on each way out of the
  // function.
  const BackgroundWorkScope early;
  TKespNFe& KespNFe1 = engine.KespNFe1;
  std::vector<std::string> lines;
  try {
    lines = InputLines(run.ReadInput("Carta de Correção Eletrônica " + run.Arquivo));
  } catch (const std::exception& e) {
    run.GravaLog(std::string("Erro na abertura do arquivo para Carta de Correção Eletrônica: ") +
             e.what());
    RefuseInput(run, e.what());
    return;
  }
  lines.resize(std::max<std::size_t>(lines.size(), 3));
  if (!CheckFirstRecord(run, txt, lines[0], "40", kFirstRecordMessage, kFirstRecordMessage, true)) return;
  const std::string& record = lines[0];
  run.mUF = ReadField(record, kCorrectionRecord["Uf"]);
  const std::string key = ReadField(record, kCorrectionRecord["AccessKey"]);
  const std::string sequenceText = ReadField(record, kCorrectionRecord["Sequence"]);
  const std::string date = ReadField(record, kCorrectionRecord["Date"]);
  run.mCNPJEmit = ReadField(record, kCorrectionRecord["IssuerCnpj"]);
  choices.mTpImpressao = ReadField(record, kCorrectionRecord["PrintMode"]);
  const std::string correction = ReadField(lines[1], kCorrectionTextRecord["Text"]);
  txt.mRegistro = LineField(lines[2], 1, 2);

  int sequence = 0;
  TDateTime moment = 0;
  // Both values are converted before any preparation or send, so a bad date ends the run as
  // refused input with nothing sent.
  try {
    sequence = IntegerOf(sequenceText);
    moment = EventMoment(date);
  } catch (const std::exception& e) {
    ShowUnexpectedError(e.what());
    RefuseInput(run, e.what());
    return;
  }

  // Early work starts only for a whole key, since another one is stopped by RequireWholeAccessKey
  // further down. The print mode must be a single character from "1" to "4"; the length test
  // matters because the text "12" also sorts between "1" and "4".
  if (IsWholeAccessKey(key)) {
    PrepareCertificateInBackground(screen);
    // A letter the authority registers is printed.
    PreparePrintingInBackground(choices.mTpImpressao.size() == 1 && choices.mTpImpressao >= "1" &&
                                choices.mTpImpressao <= "4");
  }
  std::int64_t batch = 0;
  // The sequence goes in as a number turned back into text, so a record's "01" names the file with
  // "1".
  const EventFile eventFile = FileOfEvent(teCCe, key, std::to_string(sequence));
  const std::string xmlFolder = WorkingXmlFolder();
  // Kept relative to the working folder, because filing and the later reading take folder and
  // source apart; only the send needs the joined path.
  const std::filesystem::path source = eventFile.shelf / eventFile.name;
  TRetInfEvento answer;
  try {
    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
    // Comes before the model and the state code are cut out of the key. It stands inside the try,
    // so its error is answered like a failed send.
    RequireWholeAccessKey(key);
    KespNFe1.Configuracoes().Geral().SetModeloDF(ModelOfKey(key));
    // Month, day, hour and minute form the number: 10 March at 14:25 gives 3101425, the leading
    // zero lost in the integer. The same value names a working file deleted at the end.
    batch = BatchNumberFromClock("mmddhhnn");
    TEventoNFe& letters = KespNFe1.CartaCorrecao().CCe();
    // The event list belongs to the engine and may hold earlier events. Emptying it makes this
    // letter the one at index 0, the index RegistrationOfSentEvent takes by default.
    letters.Evento.Clear();
    letters.idLote = batch;
    TInfEvento& letter = letters.Evento.New()->InfEvento;
    letter.chNFe = key;
    // The first two digits of the key are the issuer's state code: a key starting with 35 gives
    // 35.
    letter.SetcOrgao(IntegerOf(key.substr(0, 2)));
    letter.CNPJ = run.mCNPJEmit;
    letter.dhEvento = moment;
    letter.tpEvento = teCCe;
    letter.nSeqEvento = sequence;
    letter.versaoEvento = "1.00";
    letter.detEvento.descEvento = "Carta de Correção";
    letter.detEvento.xCorrecao = correction;
    letter.detEvento.SetxCondUso("");
    // The send is handed over as a function so that its failure can be settled by a query inside
    // the call. What comes back may therefore be the registration of an earlier send, and the code
    // below treats it alike.
    answer = RegistrationOfSentEvent(run, engine, [&] { KespNFe1.EnviarCartaCorrecao(batch); }, std::filesystem::path(xmlFolder) / source);
  } catch (const std::bad_alloc&) {
    // Memory short is the run's, not the letter's answer: the run ends telling it (exit 2).
    throw;
  } catch (const std::exception& e) {
    ShowErrorBoxIfEnabled(std::string("Erro na chamada do WS (carta correção)..\r\r") + e.what());
    // No registration is at hand here, so the return file holds the bare error text instead of the
    // five lines.
    RewriteReturnFile(run, e.what());
    EndOperation(run);
    return;
  }

  // Built before the status is tested, since a refusal and a registration are both answered with
  // these lines.
  const std::string lines5 = ReturnLines({kTitle, AnswerText(answer.chNFe), std::to_string(answer.cStat),
                                          AnswerText(answer.nProt), AnswerText(answer.xMotivo)});
  if (answer.cStat != kEventRegisteredAndLinked) {
    ShowErrorBoxIfEnabled("Erro na chamada do WS (carta correção)...\r\r" +
                          std::to_string(answer.cStat) + " - " + answer.xMotivo);
    RewriteReturnFile(run, lines5);
    EndOperation(run);
    return;
  }

  // Registered: filed first, then answered; one not filed is answered with
  // its protocol, exit status 1.
  const std::string registered = RegisteredEventText(answer);
  // From here the run carries the event's file name in place of the input file's.
  run.Arquivo = eventFile.name;
  std::string notFiled;
  try {
    // A letter filed before under the same name stays.
    const EventOnShelf filed = *ShelfOfEvent(teCCe, key, std::to_string(sequence));
    // An empty result means filed; the text doubles as the flag that decides the extra answer line
    // and the print.
    notFiled = FileRegisteredEvent(run, answer, xmlFolder, source, filed.shelf, filed.fileName);
  } catch (const std::exception& e) {
    // The authority already holds the letter, so a filing error must not end the run as a failed
    // send. It becomes a text, and the answer still goes out with the protocol.
    run.Application().RaiseExitStatus(kExitNoteNotFiled);
    notFiled = registered + ", mas não arquivado: " + e.what();
  }
  if (!notFiled.empty()) TellRegistered(run, notFiled);
  try {
    // A letter not filed gets a sixth line with the reason after the usual five.
    AnswerRegistered(run, notFiled.empty() ? lines5 : lines5 + ReturnLines({notFiled}), registered);
  } catch (const AnswerNotWritten& e) {
    // Without a written answer the run ends here, before the print and the removal of working
    // files.
    ShowUnexpectedError(e.what());
    EndOperation(run);
    return;
  }
  // A letter not filed is not printed either: the answer says why. The
  // letter printed is the registration held in memory.
  if (notFiled.empty())
    printing.PrintCorrectionLetter(answer.XML.empty() ? ReadWorkingDocument(xmlFolder, source).bytes.value_or("")
                                                      : XmlFileBytes(answer.XML),
                                   choices);
  // Must follow the print, which reads the event's document from the working folder when the
  // answer carries no XML. With the batch number 3101425 the second name is "3101425-eve.xml".
  DeleteWorkingFiles(xmlFolder, {eventFile.name, std::to_string(batch) + "-eve.xml", "0-ped-eve.xml"});
  EndOperation(run);
}

}  // namespace velnor
