#pragma once

// Code 7: the correction letter of an authorised note.

namespace velnor {

class NfeEngine;
class PrintingSession;
class RunContext;
class TxtReader;
struct NoteChoices;
struct SettingsScreenFields;

// Sends the letter of record "40" and the text line after it, files its
// document in the archive's "CCe" shelf, writes the outcome in five lines and
// prints a registered letter in the record's print mode (kept in `choices`).
void SendCorrectionLetter(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                          NoteChoices& choices, PrintingSession& printing);

}  // namespace velnor
