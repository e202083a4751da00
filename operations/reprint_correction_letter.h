#pragma once

// Code 8: the reprint of a filed correction letter.

namespace velnor {

class PrintingSession;
class RunContext;
class TxtReader;
struct NoteChoices;

// Prints the filed letter that record "42" names by key and sequence, in the
// record's print mode and e-mail choice (kept in `choices`).
void ReprintCorrectionLetter(RunContext& run, TxtReader& txt, NoteChoices& choices, PrintingSession& printing);

}  // namespace velnor
