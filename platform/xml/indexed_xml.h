#pragma once

// An XML text read once: its plain form and its elements' places, one value
// handed to every reader of that text, never read again from its text.

#include <exception>
#include <string>
#include <utility>

#include "platform/xml/element_places.h"

namespace velnor::xml {

class IndexedXml {
 public:
  // Nothing read: an empty text of no element.
  IndexedXml() = default;
  explicit IndexedXml(ElementPlaces places) : places_(std::move(places)) {}
  // A text whose reading alone failed with `refusal`: its places are none, and
  // asking for them raises it.
  IndexedXml(std::string text, std::exception_ptr refusal) : IndexedXml(Unindexed(std::move(text))) {
    refusal_ = std::move(refusal);
  }
  // A text kept as it stands, no element indexed: for an answer nobody reads
  // by place.
  static IndexedXml Unindexed(std::string text) {
    ElementPlaces none;
    none.Written(std::move(text));
    return IndexedXml(std::move(none));
  }

  // The plain form read (as PlainXml writes the text).
  const std::string& Text() const { return places_.Plain(); }
  bool Empty() const { return Text().empty(); }
  // The elements' places; raises the refusal of a text that is no document alone.
  const ElementPlaces& Places() const {
    if (refusal_) std::rethrow_exception(refusal_);
    return places_;
  }

 private:
  ElementPlaces places_;
  std::exception_ptr refusal_;
};

}  // namespace velnor::xml
