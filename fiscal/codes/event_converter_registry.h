#pragma once

// Reading an event-type code depends on the kind of fiscal document: the same
// six-digit code names different events for different kinds. Each kind
// registers its converter once, at start-up, under its name ("NFe"); names
// compare upper-cased (ASCII letters) and the first registration under a name
// stays. The registry is written only during start-up and read afterwards.

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/event_types.h"

namespace velnor {

// Sets ok to whether the code is known and returns its event type.
using TStrToTpEvento = TpcnTpEvento (*)(bool& ok, std::string_view s);

struct TStrToTpEventoDFe {
  TStrToTpEvento StrToTpEventoMethod;
  std::string NomeDFe;  // upper-cased
};

class EventConverterRegistry {
 public:
  // Does nothing when the name is taken already or the converter is null.
  void Register(TStrToTpEvento converter, std::string_view name);
  // teNaoMapeado, with ok left as the caller set it, when no converter is
  // registered under the name.
  TpcnTpEvento Convert(bool& ok, std::string_view code, std::string_view name) const;
  const std::vector<TStrToTpEventoDFe>& Entries() const { return entries_; }

 private:
  std::vector<TStrToTpEventoDFe> entries_;
};

// The process-wide registry.
EventConverterRegistry& EventConverters();

void RegisterStrToTpEventoDFe(TStrToTpEvento converter, std::string_view name);
TpcnTpEvento StrToTpcnTpEventoDFe(bool& ok, std::string_view code, std::string_view name);

}  // namespace velnor
