#pragma once

// The two ways SoapResultXml reads an answer, open to the tests that hold one
// against the other.

#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/soap_envelope.h"

namespace velnor::xml {

// SoapResultXml read through the parser's events, no tree built; nullopt when
// only the tree can tell what to give (a reference, a prefix bound to no
// namespace, a declaration of "xml", an attribute value with references).
std::optional<std::string> SoapResultWithoutTree(std::string_view answer, const SoapResultWanted& wanted,
                                                 std::string_view unprefixed);

// SoapResultXml read from the answer's tree.
std::string SoapResultFromTree(std::string_view answer, const SoapResultWanted& wanted, std::string_view unprefixed);

}  // namespace velnor::xml
