#pragma once

// What a note sent again changes of the note the authority authorised under
// its key, leaving out what each send fills in itself.

#include <string>
#include <string_view>

namespace velnor {

// The first field (its path below infNFe, such as "infAdic/infCpl" or
// "det[2]/prod/vProd") in which the note of `sent` differs from that of
// `authorised`, each an NFe or an nfeProc holding one; empty when they differ
// only in what the send fills in: the time of the emission (dhEmi), that of the
// departure (dhSaiEnt) when the note sent departs at its emission's time, and
// the signature. "infNFe" when a note cannot be read.
std::string FirstChangedField(std::string_view authorised, std::string_view sent);

}  // namespace velnor
