#pragma once

// Code 5: the cancellation of an authorised note.

namespace velnor {

class NfeEngine;
class RunContext;
class TxtReader;
struct NoteChoices;
struct SettingsScreenFields;

// Sends the cancellation event of record "15" (the engine configured for
// `choices`' emission type), files its document in the archive's "Can" shelf
// and writes the outcome as one unterminated line.
void CancelDocument(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                    const NoteChoices& choices);

}  // namespace velnor
