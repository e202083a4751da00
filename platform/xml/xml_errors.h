#pragma once

// The exceptions of the XML binding layer and the texts of its messages.

#include <stdexcept>
#include <string>

#include "platform/base/errors.h"

namespace velnor::xml {

// A node operation the document does not allow: a text read from an element
// that holds more than one text node, a lookup that finds nothing.
class EXMLDocError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// A handle converted to a binding the object does not implement.
class EIntfCastError : public EPlatformError {
 public:
  EIntfCastError() : EPlatformError("Interface not supported") {}
};

// A null value read where text was expected.
class EVariantTypeCastError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// A file that could not be read or is not well-formed XML.
class EDOMParseError : public EPlatformError {
 public:
  EDOMParseError(std::string reason, int line, std::string sourceText);

  const std::string& Reason() const { return reason_; }
  int Line() const { return line_; }
  const std::string& SourceText() const { return sourceText_; }

 private:
  std::string reason_;
  int line_;
  std::string sourceText_;
};

// "List index out of bounds (index)" as the binding's lists report it.
[[noreturn]] void RaiseListIndexOutOfBounds(int index);

// "Element "name" does not contain a single text node".
[[noreturn]] void RaiseNotSingleTextNode(const std::string& elementName);

}  // namespace velnor::xml
