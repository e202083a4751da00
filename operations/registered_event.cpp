// Recovery of an event registered by an earlier send, or by this one when its
// answer was lost, from the note query's answer.

#include "operations/registered_event.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "nfe/dfe/answer_lost.h"
#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/env_evento.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/model/answer_codes.h"
#include "operations/operation_input.h"
#include "operations/protocol_check.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "transport/component/kesp_dfe.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nfe_consulta.h"
#include "transport/webservices/nfe_env_evento.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

std::string Sequence(int sequence) { return std::to_string(sequence); }

std::string EventName(const std::string& key, TpcnTpEvento type, int sequence) {
  return "Evento " + TpcnTpEventoToStr(type) + " nº " + Sequence(sequence) + " da nota " + key;
}

// The first event of an envEvento or procEventoNFe text, with its registration.
TRetEventoNFe ReadEvent(const std::string& xml) {
  TRetEventoNFe read;
  read.Arquivo = xml;
  read.LerXml();
  return read;
}

// Whether the procEventoNFe is of the event wanted.
bool SameEvent(const TInfEvento& event, const std::string& key, TpcnTpEvento type, int sequence) {
  return KeepDigitsOnly(event.chNFe) == key && event.tpEvento == type && event.nSeqEvento == sequence;
}

// Empty when the event read holds as the one sent, registered, else why not.
std::string RegistrationFault(const TRetEventoNFe& read, const std::string& key, TpcnTpEvento type, int sequence,
                              const TInfEvento& sent) {
  if (read.retEvento.Count() == 0) return "o evento consultado não traz o seu registro";
  const TRetInfEvento& answer = read.retEvento.GetItem(0)->RetInfEvento;
  // A registration names the event it registers.
  if (answer.chNFe != key || answer.tpEvento != type || answer.nSeqEvento != sequence)
    return "o registro do evento consultado é de outro evento";
  if (!kRegisteredEvent.Holds(answer.cStat))
    return "o evento consultado tem a situação " + std::to_string(answer.cStat) + " - " + AnswerText(answer.xMotivo);
  if (!IsProtocolNumber(answer.nProt)) return "número de protocolo inválido '" + AnswerText(answer.nProt) + "'";
  // A letter of the same sequence with another text is not the one sent.
  if (read.InfEvento.detEvento.xCorrecao != sent.detEvento.xCorrecao)
    return "o evento registrado tem outro texto de correção: '" + AnswerText(read.InfEvento.detEvento.xCorrecao) +
           "'";
  return "";
}

// "<RegisteredEventText>, mas não arquivado: <why>", the run's exit status raised.
std::string NotFiledText(const RunContext& run, const TRetInfEvento& registration, const std::string& why) {
  run.Application().RaiseExitStatus(kExitNoteNotFiled);
  return RegisteredEventText(registration) + ", mas não arquivado: " + text::Trim(SingleLine(why));
}

}  // namespace

std::string RegisteredEventText(const TRetInfEvento& registration) {
  return EventName(KeepDigitsOnly(registration.chNFe), registration.tpEvento, registration.nSeqEvento) +
         " registrado pela SEFAZ, protocolo " + AnswerText(registration.nProt);
}

void TellRegistered(const RunContext& run, const std::string& text) {
  std::cerr << text << '\n' << std::flush;
  try {
    run.GravaLog(text);
  } catch (const std::exception&) {
    // stderr has it.
  }
}

void AnswerRegistered(RunContext& run, std::string_view answer, const std::string& registered) {
  try {
    RewriteReturnFile(run, answer);
  } catch (const std::exception& e) {
    TellRegistered(run, registered + "; resposta não gravada: " + text::Trim(SingleLine(e.what())));
    throw AnswerNotWritten(e.what());
  }
}

void FileQueriedEvents(const RunContext& run, const std::string& key, const std::vector<std::string>& events) {
  for (const std::string& element : events) {
    try {
      const TRetEventoNFe read = ReadEvent(element);
      const TInfEvento& event = read.InfEvento;
      const std::optional<EventOnShelf> filed = ShelfOfEvent(event.tpEvento, key, std::to_string(event.nSeqEvento));
      if (KeepDigitsOnly(event.chNFe) != key || !filed) continue;
      // Only a registration of the event itself, as a sent one is read.
      if (read.retEvento.Count() == 0) continue;
      const TRetInfEvento& registration = read.retEvento.GetItem(0)->RetInfEvento;
      if (KeepDigitsOnly(registration.chNFe) != key || registration.tpEvento != event.tpEvento ||
          registration.nSeqEvento != event.nSeqEvento || !kRegisteredEvent.Holds(registration.cStat) ||
          !IsProtocolNumber(registration.nProt))
        continue;
      const auto& [shelf, fileName] = *filed;
      if (ReadFiledDocument(shelf, MonthFolderOfKey(key), fileName).Read()) continue;
      const StoredDocument held{FiledDocument(shelf, MonthFolderOfKey(key), fileName), XmlFileBytes(element), ""};
      const std::string why = FileDocument(held, shelf, MonthFolderOfKey(key), fileName, EarlierFiled::kKept);
      if (why.empty()) {
        run.GravaLog(RegisteredEventText(registration) + ": arquivado pela consulta da nota");
        continue;
      }
      TellRegistered(run, NotFiledText(run, registration, why));
    } catch (const std::exception& e) {
      run.Application().RaiseExitStatus(kExitNoteNotFiled);
      TellRegistered(run, "Evento da nota " + key + " da consulta não arquivado: " + text::Trim(SingleLine(e.what())));
    }
  }
}

std::optional<TRetInfEvento> RecoverRegisteredEvent(const RunContext& run, NfeEngine& engine, const std::string& key, TpcnTpEvento type,
                                                    int sequence, const std::filesystem::path& eventFile,
                                                    EventRecoveryCause cause, bool journal) {
  const bool lost = cause == EventRecoveryCause::kAnswerLost;
  std::string why, document;
  std::optional<TRetInfEvento> registration;
  try {
    const TInfEvento sent = ReadEvent(engine.KespNFe1.WebServices().EnvEvento().DadosMsg()).InfEvento;
    TNFeConsulta& consulta = engine.KespNFe1.WebServices().Consulta();
    engine.KespNFe1.NotasFiscais().Clear();
    consulta.SetNFeChave(key);
    engine.KespNFe1.Configuracoes().Geral().SetValidarDigest(false);
    consulta.Executar();
    for (const std::string& element : consulta.ProcEventos()) {
      const TRetEventoNFe read = ReadEvent(element);
      if (!SameEvent(read.InfEvento, key, type, sequence)) continue;
      why = RegistrationFault(read, key, type, sequence, sent);
      if (why.empty()) {
        document = element;
        registration = read.retEvento.GetItem(0)->RetInfEvento;
      }
      break;
    }
    if (!registration && why.empty())
      why = "a consulta da nota não traz o evento (" + std::to_string(consulta.cStat()) + " - " +
            AnswerText(consulta.XMotivo()) + ")";
  } catch (const EUnreadableAnswer& e) {
    why = e.Reason();
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!registration) {
    run.Application().RaiseExitStatus(kExitSituationUnknown);
    why = text::Trim(SingleLine(why));
    run.GravaLog(EventName(key, type, sequence) +
                  (lost ? " sem resposta da SEFAZ e não encontrado pela consulta da nota (" + why +
                              "): a SEFAZ pode ter registrado o evento."
                        : " não recuperado pela consulta da nota: " + why));
    return std::nullopt;
  }

  // Saved as the component saves an event of a query's answer.
  // Registered whatever its folder: a failure to save it is told by the caller.
  registration->XML = document;
  if (!eventFile.empty()) {
    try {
      engine.KespNFe1.Gravar(eventFile.filename().string(), document, eventFile.parent_path().string());
    } catch (const std::exception& e) {
      registration->FalhaAoGravar = e.what();
    }
  }
  const std::string recovered =
      EventName(key, type, sequence) +
      (lost ? " registrado na SEFAZ, com a resposta perdida"
            : " já registrado na SEFAZ (" + std::to_string(kDuplicateEvent) + ")") +
      ": recuperado pela consulta da nota, protocolo " + registration->nProt;
  run.GravaLog(recovered);
  if (journal) AppendToJournal(run, recovered);
  DeleteWorkingFiles(WorkingXmlFolder(), {key + "-ped-sit.xml", key + "-sit.xml"});
  return registration;
}

std::string FileRegisteredEvent(const RunContext& run, const TRetInfEvento& registration,
                                const std::string& xmlFolder, const std::filesystem::path& source,
                                ArchiveShelf shelf, const std::string& fileName) {
  const std::string key = KeepDigitsOnly(registration.chNFe);
  const StoredDocument document = ReadWorkingDocument(xmlFolder, source);
  // An answer the component keeps no document of is filed only when one is there.
  if (!kRegisteredEvent.Holds(registration.cStat)) {
    if (document.Read()) FileDocument(document, shelf, MonthFolderOfKey(key), fileName, EarlierFiled::kKept);
    return "";
  }
  // Filed from the registration held in memory: the working copy is a
  // convenience, and one not saved is only told.
  if (!registration.FalhaAoGravar.empty()) TellUnsavedCopy(registration.FalhaAoGravar);
  const StoredDocument held = registration.XML.empty()
                                  ? document
                                  : StoredDocument{document.path, XmlFileBytes(registration.XML), ""};
  const std::string why = FileDocument(held, shelf, MonthFolderOfKey(key), fileName, EarlierFiled::kKept);
  if (why.empty()) return "";
  return NotFiledText(run, registration, why);
}

std::string RegisteredEventNotSaved(const RunContext& run, const TRetInfEvento& registration) {
  if (!kRegisteredEvent.Holds(registration.cStat) || registration.FalhaAoGravar.empty()) return "";
  return NotFiledText(run, registration, registration.FalhaAoGravar);
}

const TRetInfEvento& OwnRegistration(TKespNFe& nfe, int index) {
  std::string fault;
  const TRetInfEvento* registration = nfe.WebServices().EnvEvento().RegistroDoEvento(index, fault);
  if (registration == nullptr) throw EUnreadableAnswer(fault + std::string(kUnreadableAnswerAdvice));
  return *registration;
}

namespace {

// Where an event the query gives is written, and whether the journal says so.
// No file: where the component writes the events it sends.
struct EventKeeping {
  std::filesystem::path file;
  bool journal = true;
};

// The send's error when its answer was lost, else none.
std::exception_ptr LostAnswerOf(const std::function<void()>& send) {
  try {
    send();
  } catch (const EAnswerLost&) {
    return std::current_exception();
  }
  return nullptr;
}

std::optional<TRetInfEvento> RecoverSentEvent(const RunContext& run, NfeEngine& engine, int index,
                                              const EventKeeping& kept, EventRecoveryCause cause) {
  TInfEventoCollectionItem& item = *engine.KespNFe1.EventoNFe().Evento.GetItem(index);
  const TInfEvento& sent = item.InfEvento;
  std::filesystem::path file = kept.file;
  std::string folderFault;
  if (file.empty()) {
    try {
      file = engine.KespNFe1.WebServices().EnvEvento().ArquivoDoEvento(index);
    } catch (const std::exception& e) {
      folderFault = e.what();
    }
  }
  std::optional<TRetInfEvento> registration = RecoverRegisteredEvent(
      run, engine, KeepDigitsOnly(sent.chNFe), sent.tpEvento, sent.nSeqEvento, file, cause, kept.journal);
  if (registration) {
    if (!folderFault.empty()) registration->FalhaAoGravar = folderFault;
    // The batch's entry holds the registration, as after an answer read.
    item.RetInfEvento = *registration;
  }
  return registration;
}

// The registration of the event at `index` of the batch sent: its own in the
// answer. An answer lost (`lost`, the send's error) or unreadable is settled by
// the note's query, else its error is raised; a duplicate (573) is taken from
// the query too, else the duplicate answer stands.
TRetInfEvento SettledRegistration(const RunContext& run, NfeEngine& engine, int index, const EventKeeping& kept,
                                  const std::exception_ptr& lost) {
  TRetInfEvento answer;
  try {
    if (lost) std::rethrow_exception(lost);
    answer = OwnRegistration(engine.KespNFe1, index);
  } catch (const EAnswerLost&) {
    // The authority may have registered it: the note's query tells; without
    // it the error stands.
    if (std::optional<TRetInfEvento> registered =
            RecoverSentEvent(run, engine, index, kept, EventRecoveryCause::kAnswerLost))
      return *registered;
    throw;
  }
  // A duplicate: an earlier run's event may be registered, and its
  // registration is then the answer.
  if (answer.cStat == kDuplicateEvent)
    if (std::optional<TRetInfEvento> registered =
            RecoverSentEvent(run, engine, index, kept, EventRecoveryCause::kDuplicate))
      return *registered;
  return answer;
}

}  // namespace

TRetInfEvento RegistrationOfSentEvent(const RunContext& run, NfeEngine& engine, const std::function<void()>& send,
                                      const std::filesystem::path& eventFile, int index) {
  return SettledRegistration(run, engine, index, {eventFile, true}, LostAnswerOf(send));
}

TRetInfEvento RegistrationOfSentManifestations(const RunContext& run, NfeEngine& engine,
                                               const std::function<void()>& send) {
  const std::exception_ptr lost = LostAnswerOf(send);
  const EventKeeping kept{{}, false};
  std::exception_ptr firstError;
  TRetInfEvento first;
  try {
    first = SettledRegistration(run, engine, 0, kept, lost);
  } catch (const std::exception&) {
    firstError = std::current_exception();
  }
  for (int index = 1; index < engine.KespNFe1.EventoNFe().Evento.Count(); ++index) {
    try {
      SettledRegistration(run, engine, index, kept, lost);
    } catch (const EAnswerLost&) {
      // The recovery said why in the log and the exit status.
    } catch (const std::exception& e) {
      run.Application().RaiseExitStatus(kExitSituationUnknown);
      run.GravaLog(e.what());
    }
  }
  if (firstError) std::rethrow_exception(firstError);
  return first;
}

}  // namespace velnor
