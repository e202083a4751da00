#pragma once

// The national NF-e portal's address, printed on the DANFE and in the e-mail body.

namespace velnor {

inline constexpr const char* kPortalNacionalNFe = "www.nfe.fazenda.gov.br/portal";

}  // namespace velnor
