#pragma once

// The text of a schema file as validation needs it: without its xs:annotation
// elements (documentation and application information, which validation never
// reads) and without the blanks between its elements. The national schemas
// are three-fifths documentation and indentation, which the parser would
// otherwise read into a tree at every run.

#include <string>

namespace velnor::xmlsign {

// `text` without its "xs:annotation" (or "xsd:annotation") elements and without
// the text between two tags that is only blanks. Comments, CDATA sections and
// processing instructions are kept as they are and never searched. A text
// that is not ASCII-compatible (UTF-16) or whose markup does not close comes
// back whole.
std::string SchemaWithoutDocumentation(std::string text);

}  // namespace velnor::xmlsign
