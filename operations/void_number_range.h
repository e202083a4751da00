#pragma once

// Code 6: the voiding of a range of note numbers.

namespace velnor {

class NfeEngine;
class RunContext;
class TxtReader;
struct NoteChoices;
struct SettingsScreenFields;

// Voids the range of record "16" (the engine configured for `choices`'
// emission type), files its document in the archive's "Inu" shelf and writes
// the outcome as one unterminated line.
void VoidNumberRange(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                     const NoteChoices& choices);

}  // namespace velnor
