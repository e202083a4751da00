#pragma once

// Code 31: the recipient's manifestation events.

namespace velnor {

class NfeEngine;
class RunContext;
struct NoteChoices;
struct SettingsScreenFields;

// Sends one event per record "42" as one batch (the engine configured for
// `choices`' emission type); the answer for the first event is the return
// file. Runs once the settings are loaded into `screen`.
void SendRecipientManifestations(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                                 const NoteChoices& choices);

}  // namespace velnor
