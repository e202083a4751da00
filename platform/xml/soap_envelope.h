#pragma once

// Where a SOAP answer holds its result: the Envelope (SOAP 1.1 or 1.2) as the
// root, an optional Header, whose content is never read, and the Body, whose
// only element is the service's result, in the service's namespace, or the
// wrapper "<name>Response" holding only the result "<name>Result". Fed with
// an answer's elements and texts in document order, from the parser's events
// or from its tree alike.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace velnor::xml {

inline constexpr std::string_view kSoap11Namespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr std::string_view kSoap12Namespace = "http://www.w3.org/2003/05/soap-envelope";

// The result a service answers: an element of one of `names` (letter case
// aside) in the namespace `service`; with no names, the Body itself.
struct SoapResultWanted {
  std::string_view service;
  std::initializer_list<std::string_view> names;
};

class SoapEnvelopeShape {
 public:
  explicit SoapEnvelopeShape(const SoapResultWanted& wanted);

  // An element starts at `depth` (the root's is 1) outside the result: whether
  // it is the result.
  bool Start(std::size_t depth, std::string_view localName, std::string_view uri);
  // Text whose innermost element is at `depth`, outside the result.
  void Text(std::size_t depth, std::string_view text);

  // Why the answer read is no single result in its envelope; empty when it is
  // one. Only after the whole answer.
  std::string Fault() const;

 private:
  enum class Stage { kNoRoot, kEnvelope, kHeader, kBody, kAfterBody };
  void Refuse(std::string reason);
  bool IsResult(std::string_view localName, std::string_view uri) const;
  bool IsWrapper(std::string_view localName, std::string_view uri) const;

  SoapResultWanted wanted_;
  Stage stage_ = Stage::kNoRoot;
  std::string_view soap_;         // the envelope's namespace
  std::size_t bodyElements_ = 0;  // element children of the Body
  bool wrapped_ = false;          // the Body's element is the wrapper
  std::size_t wrappedElements_ = 0;
  bool resultSeen_ = false;
  std::string fault_;  // the first
};

}  // namespace velnor::xml
