#pragma once

// What the note's reader reads of a note's text from outside: the parser's
// plain form of it, never the text as it came.

#include <string>
#include <string_view>

#include "platform/xml/outside_xml.h"

namespace velnor {

// The text read as UTF-8 (as Windows-1252 when it is not, or when it declares
// an encoding), its declaration passed over, written back by the parser
// (`ahead`'s writing when it is of the same text), with the NF-e namespace's
// default declarations dropped for the reader to find its tags by name.
// xml::EDOMParseError for a text that does not parse or holds a DTD.
std::string NoteReadingText(std::string_view xml, const xml::WrittenPlainForm* ahead = nullptr);

}  // namespace velnor
