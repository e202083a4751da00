// Code 31: the recipient's manifestation events, one per record "42", sent as
// one batch; the answer for the first event is the return file.

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "nfe/dfe/answer_lost.h"
#include "nfe/messages/env_evento.h"
#include "nfe/model/answer_codes.h"
#include "operations/configura_kesp.h"
#include "operations/operation_input.h"
#include "operations/recipient_manifestations.h"
#include "operations/registered_event.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/input_records.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

constexpr std::array<TpcnTpEvento, 4> kKinds{teManifDestCiencia, teManifDestConfirmacao,
                                             teManifDestDesconhecimento,
                                             teManifDestOperNaoRealizada};

// Kinds "0" to "3"; another digit leaves the type unmapped, anything else raises.
TpcnTpEvento KindOf(const std::string& kind) {
  const int value = IntegerOf(kind);
  return value >= 0 && value < static_cast<int>(kKinds.size()) ? kKinds[static_cast<std::size_t>(value)]
                                                               : teNaoMapeado;
}

}  // namespace

void SendRecipientManifestations(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                                 const NoteChoices& choices) {
  TKespNFe& KespNFe1 = engine.KespNFe1;
  const std::optional<std::vector<std::string>> lines = ReadInputLinesOrRefuse(run, "Manifesto Destinatario ");
  if (!lines) return;
  std::string answer;
  // The protocols of the events registered, told when the answer cannot be written.
  std::vector<std::string> registered;
  try {
    ConfiguraKESP(run, engine, screen, choices.mTpEmiss);
    TEventoNFe& eventos = KespNFe1.EventoNFe();
    eventos.Evento.Clear();
    for (const std::string& line : *lines) {
      const std::string type = LineField(line, 1, 2);
      if (type == "99") break;
      if (type != kManifestationRecord.type) continue;
      TInfEvento& evento = eventos.Evento.New()->InfEvento;
      evento.CNPJ = ReadField(line, kManifestationRecord["Cnpj"]);
      evento.chNFe = ReadField(line, kManifestationRecord["AccessKey"]);
      evento.SetcOrgao(IntegerOf(ReadField(line, kManifestationRecord["Organ"])));
      evento.tpEvento = KindOf(ReadField(line, kManifestationRecord["Kind"]));
      evento.detEvento.xJust = ReadField(line, kManifestationRecord["Justification"]);
      evento.dhEvento = Now();
    }
    const std::int64_t batch = BatchNumberFromClock("yymmddhhnn");
    // The answer reports the batch's first event; the journal keeps none.
    const TRetInfEvento reply = RegistrationOfSentManifestations(run, engine, [&] { KespNFe1.EnviarEvento(batch); });
    const TInfEventoCollectionItem& first = *eventos.Evento.GetItem(0);
    answer = first.InfEvento.chNFe + "\r\n" + first.InfEvento.DescEvento() + "\r\n" + std::to_string(reply.cStat) +
             "\r\n" + AnswerText(reply.xMotivo);
    // The component kept each registered event's document before the answer;
    // one it could not keep is answered and told with its protocol.
    for (const TInfEventoCollectionItem* item : eventos.Evento) {
      if (!kRegisteredEvent.Holds(item->RetInfEvento.cStat)) continue;
      registered.push_back(RegisteredEventText(item->RetInfEvento));
      if (const std::string notSaved = RegisteredEventNotSaved(run, item->RetInfEvento); !notSaved.empty()) {
        TellRegistered(run, notSaved);
        answer += "\r\n" + SingleLine(notSaved);
      }
    }
  } catch (const std::exception& e) {
    answer = std::string("Erro: ") + e.what();
  }
  try {
    AnswerAndEnd(run, answer);
  } catch (const std::exception& e) {
    for (const std::string& protocol : registered)
      TellRegistered(run, protocol + "; resposta não gravada: " + text::Trim(SingleLine(e.what())));
    throw;
  }
}

}  // namespace velnor
