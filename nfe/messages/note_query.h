#pragma once

// The note query (consSitNFe) and the reader of its answer (retConsSitNFe):
// the query's status, the note's protocol, the cancellation of the old layouts
// and the events registered for the note. A synchronous batch answer
// (retEnviNFe, or retConsReciNFe) is read by the same reader, hence nRec and
// status 104.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/gerador.h"
#include "nfe/messages/message_io.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/model/model_list.h"
#include "nfe/model/proc_nfe.h"
#include "platform/time/datetime.h"

namespace velnor {

class TConsSitNFe {
 public:
  // The request, always in the NF-e namespace; true when no alert was raised.
  bool GerarXML();
  // The digits of chNFe and "-ped-sit.xml".
  std::string ObterNomeArquivo() const;

  TGerador Gerador;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string chNFe;
  std::string Versao;
};

// infCanc: the cancellation result of the old layouts.
// Its versao is never read.
class TRetCancNFe : public TAnswerStatus {
 public:
  std::string chNFE;
  TDateTime dhRecbto = 0;
  std::string nProt;
};

// One event registered for the note.
class TRetEventoNFeCollectionItem {
 public:
  TRetEventoNFe RetEventoNFe;
};

class TRetEventoNFeCollection : public TKespObjectList<TRetEventoNFeCollectionItem> {
 public:
  TRetEventoNFeCollection() : TKespObjectList<TRetEventoNFeCollectionItem>(true) {}
  TRetEventoNFeCollectionItem* New() {
    auto* item = new TRetEventoNFeCollectionItem();
    TKespObjectList::Add(item);
    return item;
  }
  TRetEventoNFeCollectionItem* Add() { return New(); }
  using TKespObjectList::Add;
};

class TRetConsSitNFe : public TAnswerStatus {
 public:
  // Reads `answer`, each field at its place in a root of the NF-e
  // namespace named by `roots` (the first found); cStat is the note's
  // situation. The protocol (the root's protNFe) is read whole for the
  // statuses of a processed note (100, 101, 104, 110, 150, 151, 155, 301, 302,
  // 303) and kept as it was for any other, or when the answer has none;
  // retCancNFe's infCanc only for a cancellation (101, 151, 155); the root's
  // procEventoNFe elements always. False when the root is none of them or a
  // field fails (what was read before stays); EUnreadableAnswer for a text
  // field holding elements, and for a protocol that cannot be read whole or
  // beside another that says otherwise.
  bool LerXml(const xml::IndexedXml& answer, std::initializer_list<std::string_view> roots = {"retConsSitNFe"});
  // The same of Arquivo.
  bool LerXml(std::initializer_list<std::string_view> roots = {"retConsSitNFe"});

  // The text LerXml() reads, read once there: a stored text's.
  std::string Arquivo;
  TDateTime dhRecbto = 0;
  std::string chNfe;
  TProcNFe protNFe;
  TRetCancNFe retCancNFe;
  std::string nRec;
  // The protNFe element as it stands in the answer.
  std::string XMLprotNFe;
  // One entry per procEventoNFe, made anew by every reading; null before the
  // first.
  std::unique_ptr<TRetEventoNFeCollection> procEventoNFe;
  // Whether the root holds a protNFe, read or not.
  bool protNFePresente = false;

 private:
  void ReadProtocol(const AnswerPlaces& places, AnswerPlaces::Element answer);
  void ReadCancellation(const AnswerPlaces& places, AnswerPlaces::Element answer);
  void ReadEvents(const AnswerPlaces& places, AnswerPlaces::Element answer);
};

// EUnreadableAnswer, naming why, when the note query's answer `answer` (read
// by LerXml) does not answer the query of `key` asked in `environment` of the
// state `cUF`, or does not agree with itself. Of the query: its environment,
// state and key, its protocol's key and environment, each event's and each
// registration's key and environment, the old cancellation's key. With
// itself: an authorisation (100, 150) stands with the protocol of the same
// status and no registered cancellation; a denial (110, 301, 302, 303) with
// the protocol of the same status, one on record (205) with a denying one; a
// cancellation (101, 151, 155) with a registered cancellation event, or the
// old layouts' homologated cancellation (151 and 155 with one registered out
// of time), and the authorising protocol; any other status (the note not
// held, a refusal) with no protocol and no event of the note. An event of the
// note once.
void RequireAnswerOfNoteQuery(const TRetConsSitNFe& answer, std::string_view key, TpcnTipoAmbiente environment,
                              int cUF);

}  // namespace velnor
