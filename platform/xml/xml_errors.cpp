/*
 * Composes the exception messages from the caller's values before they are thrown.
 */
#include "platform/xml/xml_errors.h"

namespace velnor::xml {

// The base class is initialised before the members, so the message is built from `reason` and
// `sourceText` before they are moved from.
EDOMParseError::EDOMParseError(std::string reason, int line, std::string sourceText)
    : EPlatformError(reason + "\r\nLine: " + std::to_string(line) + "\r\n" + sourceText),
      reason_(std::move(reason)),
      line_(line),
      sourceText_(std::move(sourceText)) {}

void RaiseListIndexOutOfBounds(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void RaiseNotSingleTextNode(const std::string& elementName) {
  throw EXMLDocError("Element \"" + elementName + "\" does not contain a single text node");
}

}  // namespace velnor::xml
