#pragma once

// The reception time of a status answer of the SVRS virtual authoriser, whose
// clock runs one hour ahead outside daylight-saving time.

#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace velnor {

// The host of an address ("https://host:port/path" gives "host").
std::string HostDaURL(std::string_view url);

// Whether dhRecbto is more than 50 whole minutes away from `agora`: only then
// may CorrigirRecebimentoSVRS change it.
bool ReceptionTimeOutsideTolerance(TDateTime dhRecbto, TDateTime agora);

// dhRecbto minus one hour when `url` is on `hostSVRS` (not empty, case ignored), dhRecbto is
// more than 50 whole minutes away from `agora` and `uf` is outside
// daylight-saving time at `agora`; dhRecbto otherwise.
TDateTime CorrigirRecebimentoSVRS(std::string_view url, std::string_view hostSVRS, TDateTime dhRecbto,
                                  TDateTime agora, std::string_view uf);

}  // namespace velnor
