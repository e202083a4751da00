#pragma once

// Reader of the authority's answer to an event request (retEnvEvento with one
// retEvento per event) and of a stored event (evento, or procEventoNFe holding
// evento and retEvento).

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "fiscal/xml/leitor.h"
#include "nfe/messages/event_model.h"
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
  // Reads Leitor.Arquivo, set by the caller. True when an evento element was
  // found or an answer was read to its end; false when neither is there or a
  // step raised (what was read so far stays).
  bool LerXml();

  std::int64_t idLote = 0;
  std::string versao;
  TpcnTipoAmbiente tpAmb{};
  std::string verAplic;
  TLeitor Leitor;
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
  bool ReadEvent();
  void ReadEventDetails();
  void ReadSignature();
  bool ReadAnswer();
  void ReadAnswerEntry(TRetInfEvento& answer);
};

}  // namespace velnor
