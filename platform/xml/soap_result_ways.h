#pragma once

// The two ways SoapResultXml reads an answer, open to the tests that hold one
// against the other.

#include <optional>
#include <string_view>

#include "platform/xml/indexed_xml.h"
#include "platform/xml/soap_envelope.h"

namespace velnor::xml {

// SoapResultXml read through the parser's events, no tree built; nullopt when
// only the tree can tell what to give (a reference, a prefix bound to no
// namespace, a declaration of "xml", an attribute value with references).
std::optional<IndexedXml> SoapResultWithoutTree(std::string_view answer, const SoapResultWanted& wanted,
                                                std::string_view unprefixed);

// SoapResultXml read from the answer's tree.
IndexedXml SoapResultFromTree(std::string_view answer, const SoapResultWanted& wanted, std::string_view unprefixed);

}  // namespace velnor::xml
