/*
 * Keeps one event-code reader per kind of document, found by a linear scan on the upper-cased
 * name. The free functions forward to one shared registry, so a kind has to be registered before
 * its codes are converted.
 */
#include "fiscal/codes/event_converter_registry.h"

#include <algorithm>

#include "platform/text/string_basics.h"

namespace velnor {

void EventConverterRegistry::Register(TStrToTpEvento converter, std::string_view name) {
  if (converter == nullptr) return;
  std::string key = text::AsciiUpperCase(name);
  // Both sides are upper-cased, so "nfe" after "NFe" counts as taken and is dropped silently.
  const bool taken = std::any_of(entries_.begin(), entries_.end(),
                                 [&](const TStrToTpEventoDFe& e) { return e.NomeDFe == key; });
  if (!taken) entries_.push_back({converter, std::move(key)});
}

TpcnTpEvento EventConverterRegistry::Convert(bool& ok, std::string_view code,
                                             std::string_view name) const {
  const std::string key = text::AsciiUpperCase(name);
  for (const TStrToTpEventoDFe& e : entries_) {
    if (e.NomeDFe == key) return e.StrToTpEventoMethod(ok, code);
  }
  return teNaoMapeado;
}

EventConverterRegistry& EventConverters() {
  // Built on the first call, so registrations from other files' static initialisers find it ready.
  static EventConverterRegistry registry;
  return registry;
}

void RegisterStrToTpEventoDFe(TStrToTpEvento converter, std::string_view name) {
  EventConverters().Register(converter, name);
}

TpcnTpEvento StrToTpcnTpEventoDFe(bool& ok, std::string_view code, std::string_view name) {
  return EventConverters().Convert(ok, code, name);
}

}  // namespace velnor
