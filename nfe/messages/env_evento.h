#pragma once

// The event request envEvento: a batch number and its events, written for the
// event service, and events appended from a stored event or from INI content.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/time/time_zones.h"
#include "fiscal/xml/gerador.h"
#include "nfe/messages/event_model.h"
#include "nfe/model/model_list.h"
#include "nfe/model/signature.h"

namespace velnor {

class EventoException : public EKespException {
 public:
  using EKespException::EKespException;
};

// One event of a request with its signature, the authority's answer and the
// XML it was read from.
class TInfEventoCollectionItem {
 public:
  TInfEvento InfEvento;
  TSignature signature;
  TRetInfEvento RetInfEvento;
  std::string XML;

  void Assign(const TInfEventoCollectionItem& source) { *this = source; }
};
using TInfEventoCollection = TModelList<TInfEventoCollectionItem>;

class TEventoNFe {
 public:
  // Writes envEvento into Gerador.ArquivoFormatoXML and stores each event's
  // identifier. True when the alert list is empty afterwards; alerts already in
  // the list are kept and count.
  bool GerarXML();

  // The request's file name by event type. Raises EventoException for a type
  // without one.
  std::string ObterNomeArquivo(TpcnTpEvento tpEvento) const;

  // Appends the event of a stored event file. Raises EFileError when the file
  // cannot be read.
  bool LerXML(std::string_view CaminhoArquivo);
  // Appends one event read from the text, even when the text is not an event;
  // true when an event or an answer was found.
  bool LerXMLFromString(std::string_view AXML);
  // Replaces the events with those of INI text or of the INI file it names
  // (sections EVENTO001, EVENTO002 ...). With CCe every event is a correction
  // letter. Raises the INI loader's errors.
  bool LerFromIni(std::string_view AIniString, bool CCe = false);

  TGerador Gerador;
  std::int64_t idLote = 0;
  TInfEventoCollection Evento;
  // Written in every version attribute and in verEvento.
  std::string Versao;
  // The time zone the date-times are written in (the component's setting).
  TTimeZoneConf TimeZone;

 private:
  void WriteEvent(TInfEventoCollectionItem& item);
};

}  // namespace velnor
