#pragma once

// Resolving a URL reference against a base URL, as a redirection needs it.

#include <string>
#include <string_view>

namespace velnor {

// The target of `reference` (a redirect's Location, say) seen from `base`, as RFC
// 3986 section 5.2 resolves it: "//host/p" takes the base's scheme, "/p" its
// authority, "p" and "../p" its directory, "?q" its path. A base without a scheme
// counts as "http://".
std::string ResolveUrlReference(std::string_view base, std::string_view reference);

}  // namespace velnor
