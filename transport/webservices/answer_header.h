#pragma once

// The fields an authority's answer opens with, as an operation keeps them from
// its last call: taken whole from the answer it read.

#include <string>

#include "nfe/messages/message_io.h"
#include "transport/settings/web_services_conf.h"

namespace velnor {

class AnswerHeader {
 public:
  const std::string& versao() const { return FHeader.versao; }
  const std::string& verAplic() const { return FHeader.verAplic; }
  int cStat() const { return FHeader.cStat; }
  int cUF() const { return FHeader.cUF; }

 protected:
  ~AnswerHeader() = default;

  // The answer's header replaces the one kept.
  void TakeAnswerHeader(const TAnswerStatus& answer) { FHeader = answer; }
  // Texts emptied and status 0; environment and state those configured.
  void ClearAnswerHeader(const TWebServicesConf& configured) {
    FHeader = TAnswerStatus();
    FHeader.tpAmb = configured.Ambiente();
    FHeader.cUF = configured.UFCodigo();
  }

  TAnswerStatus FHeader;
};

}  // namespace velnor
