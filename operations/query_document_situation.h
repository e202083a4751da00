#pragma once

// Code 2: the situation of a sent note asked of the authority by its key.

namespace velnor {

class NfeEngine;
class PrintingSession;
class RunContext;
class TxtReader;
struct NoteChoices;
struct SettingsScreenFields;

// Reads record "13" into the run and the note's `choices`, asks the authority,
// files the answer's document in the archive, writes the four lines of the
// return file, then prints and mails an authorised note as the record says.
void QueryDocumentSituation(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                            NoteChoices& choices, PrintingSession& printing);

}  // namespace velnor
