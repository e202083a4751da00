#pragma once

// Codes 21 and 22: addresses from the postal-code service, as blocks of ten
// labelled lines. Each runs once the settings are loaded into `screen`; the
// engine is configured for `choices`' emission type before the lookup.

namespace velnor {

class NfeEngine;
class RunContext;
struct NoteChoices;
struct SettingsScreenFields;

// Code 21: the addresses of the postal code of the "01CEP" line.
void QueryPostalCode(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                     const NoteChoices& choices);
// Code 22: the addresses of the city, street type, street, state and district
// of the "01LOGRADOURO" to "05LOGRADOURO" lines.
void QueryStreet(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen, const NoteChoices& choices);

}  // namespace velnor
