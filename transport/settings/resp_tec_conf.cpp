/*
 * Copies the two values through their setters and ties them to the component's INI section, with
 * no limit on the identifier.
 */
#include "transport/settings/resp_tec_conf.h"

namespace velnor {

void TRespTecConf::Assign(const TRespTecConf& source) {
  SetIdCSRT(source.IdCSRT());
  SetCSRT(source.CSRT());
}

std::vector<IniKey> TRespTecConf::IniKeys() {
  using G = TRespTecConf;
  return {
      IntKey("", "IdCSRT", *this, &G::IdCSRT, &G::SetIdCSRT),
      TextKey("", "CSRT", *this, &G::CSRT, &G::SetCSRT),
  };
}

}  // namespace velnor
