#pragma once

// Reader of the authority's answer to an event request (retEnvEvento with one
// retEvento per event) and of a stored event (evento, or procEventoNFe holding
// evento and retEvento).

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/messages/event_model.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/model_list.h"
#include "nfe/model/signature.h"

namespace velnor {

class TRetInfEventoCollectionItem {
 public:
  TRetInfEvento RetInfEvento;

  void Assign(const TRetInfEventoCollectionItem& source) { *this = source; }
};
using TRetInfEventoCollection = TModelList<TRetInfEventoCollectionItem>;

class TRetEventoNFe {
 public:
  // Every reading starts from nothing: a field the text lacks is empty or 0
  // whatever an earlier reading gave.
  // Reads Arquivo, set by the caller, read once here, as ReadFrom reads its root.
  // False when a step raised (what was read so far stays): a status (cStat)
  // that cannot be read, a text field holding elements included.
  bool LerXml();
  // Reads `element`, each field at its place in the NF-e namespace: the event
  // (the element when it is an evento, else its first evento child: of an
  // envEvento or a procEventoNFe) with its Signature; the answer (a
  // retEnvEvento and the infEvento of each of its retEvento, or one retEvento,
  // the element or its child, whose infEvento also gives the status). True
  // when an event or an answer was found. `answer`: the element is of an
  // authority's answer (a note query's event), read whole as LerResposta reads.
  bool ReadFrom(const AnswerPlaces& places, AnswerPlaces::Element element, bool answer = false);
  // Reads `answer` as the event service's answer: the root retEnvEvento
  // alone, as ReadFrom reads it. False when the root is not that (nothing is
  // read) or a step raised; EUnreadableAnswer as LerXml, and for an answer
  // not whole: a registration (135, 136, 155) without its fifteen-digit nProt
  // or its dhRegEvento, or beside a batch status other than 128.
  bool LerResposta(const xml::IndexedXml& answer);
  // The same of Arquivo.
  bool LerResposta();

  std::int64_t idLote = 0;
  std::string versao;
  TpcnTipoAmbiente tpAmb{};
  std::string verAplic;
  // The text LerXml() and LerResposta() read, read once there.
  std::string Arquivo;
  std::int32_t cStat = 0;
  std::int32_t cOrgao = 0;
  std::string xMotivo;
  TRetInfEventoCollection retEvento;
  // The event of an evento element.
  TInfEvento InfEvento;
  TSignature signature;
  // Not filled by the reader.
  std::string XML;

 private:
  void ClearReading();
  bool ReadEvent(const AnswerPlaces& places, AnswerPlaces::Element event);
  void ReadEventDetails(const AnswerPlaces& places, AnswerPlaces::Element details);
  void ReadSignature(const AnswerPlaces& places, AnswerPlaces::Element signed_);
  bool ReadAnswer(const AnswerPlaces& places, AnswerPlaces::Element element);
  void ReadStatus(const AnswerPlaces& places, AnswerPlaces::Element element);
  void ReadAnswerEntry(const AnswerPlaces& places, AnswerPlaces::Element info, TRetInfEvento& answer);

  // The reading is of an authority's answer, read whole; a stored document's
  // registration is read as it stands.
  bool whole_ = false;
};

}  // namespace velnor
