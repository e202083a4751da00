#pragma once

// The engine configuration: "VELNOR.INI" applied to the NF-e component before
// every web operation.

#include <string_view>

namespace velnor {

class NfeEngine;
class RunContext;
struct SettingsScreenFields;

// Applies "VELNOR.INI" to the engine's component for a note of emission type
// `tpEmiss`, then the engine's ConfiguraDanfeNovo. The settings screen's
// certificate and XML folder stand in for missing keys. A failed certificate
// picker writes "Erro no certificado digital: " + its message to the return
// file, asks for the end and skips the rest.
void ConfiguraKESP(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                   std::string_view tpEmiss);

}  // namespace velnor
