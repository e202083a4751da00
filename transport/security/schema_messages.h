#pragma once

// The schema validator's messages in Portuguese where the program words them
// itself: a text too short, too long or of another length than its schema's.

#include <libxml/xmlerror.h>

#include <string>

namespace velnor {

// The message of `error` as the user reads it: the program's own for the
// length facets, the library's for any other.
std::string SchemaErrorMessage(const xmlError& error);

}  // namespace velnor
