#pragma once

// What an answer names of the request it answers (the key, the receipt, the
// range, the issuer, the state, the environment, the event, the batch) must be
// the request's: an answer that names another is none of the request's and
// cannot be read. Each check raises EUnreadableAnswer naming the field.

#include <cstdint>
#include <string_view>

#include "fiscal/codes/document_codes.h"

namespace velnor {

// The refusal that says the environment asked is not the authority's (252):
// it names the receiving environment, not the one asked.
inline constexpr int kEnvironmentDiffers = 252;

// `answered` is `asked`; `field` names the answer's field.
void RequireAsked(std::string_view field, std::string_view asked, std::string_view answered);
void RequireAsked(std::string_view field, std::int64_t asked, std::int64_t answered);
// The answer's state code, when it gives one, is the one asked.
void RequireAskedState(std::int64_t asked, std::int64_t answered);
// The answer's environment, of an answer of status `cStat`, is the one asked;
// that refusal's the other.
void RequireAskedEnvironment(std::string_view field, int cStat, TpcnTipoAmbiente asked, TpcnTipoAmbiente answered);

}  // namespace velnor
