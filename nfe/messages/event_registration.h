#pragma once

// The fields of the authority's registration of one event (retEvento's
// infEvento), which event answers and stored events both carry.

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/event_types.h"
#include "platform/time/datetime.h"

namespace velnor {

struct EventRegistration {
  std::string Id;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::int32_t cOrgao = 0;
  std::int32_t cStat = 0;
  std::string xMotivo;
  TpcnTpEvento tpEvento = teNaoMapeado;
  std::string xEvento;
  std::int32_t nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  std::int32_t cOrgaoAutor = 0;
  TDateTime dhRegEvento = 0;
  std::string nProt;
};

}  // namespace velnor
