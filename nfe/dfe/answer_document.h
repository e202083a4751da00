#pragma once

// The one reading of an authority's SOAP answer: the document of its result
// with its elements' places, the value every reader of that answer takes.

#include <initializer_list>
#include <string_view>

#include "platform/xml/indexed_xml.h"

namespace velnor {

// The document of the SOAP answer's result: the only element of its Body, one
// of `names` in the namespace `service` (xml::SoapResultXml), taken through the
// XML parser and written back with its texts escaped, never decoded into
// markup, the elements of the NF-e namespace without prefix, with the places
// of its elements recorded in the same reading; empty for an empty answer or
// result.
// EUnreadableAnswer when the answer does not parse, holds a DTD or is no
// single result in its envelope.
xml::IndexedXml AnswerDocument(std::string_view answer, std::string_view service,
                               std::initializer_list<std::string_view> names);

}  // namespace velnor
