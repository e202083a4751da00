#pragma once

// The small queries that answer with one line. Each runs once the settings are
// loaded into `screen`; the engine is configured for `choices`' emission type
// first.

namespace velnor {

class NfeEngine;
class RunContext;
struct NoteChoices;
struct SettingsScreenFields;

// Code 9: the authority's service status for the state of the argument's first
// two characters, of NFC-e when its characters 3-7 read "NFC-E" (any case).
void QueryServiceStatus(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                        const NoteChoices& choices);
// Code 11: the program's version.
void QueryProgramVersion(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                         const NoteChoices& choices);
// Code 12: the expiry of the certificate the engine configuration chose.
void QueryCertificateExpiry(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                            const NoteChoices& choices);

}  // namespace velnor
