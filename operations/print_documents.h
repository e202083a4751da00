#pragma once

// Code 3: the reprint of archived notes.

namespace velnor {

class PrintingSession;
class RunContext;
class TxtReader;
struct NoteChoices;

// Prints (and mails where a record asks) each archived note that a record "14"
// of the input file `run.Arquivo` names, as the first record's print mode and
// NFC-e choices, kept in `choices`, say; asks the application to terminate.
void PrintDocuments(RunContext& run, TxtReader& txt, NoteChoices& choices, PrintingSession& printing);

}  // namespace velnor
