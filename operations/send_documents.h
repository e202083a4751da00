#pragma once

// Code 1: the send of the notes of the input file.

namespace velnor {

class NfeEngine;
class PrintingSession;
class RunContext;
class TxtReader;
struct SettingsScreenFields;

// Stages the input file `run.Arquivo` into the reader's tables, then sends the
// notes (SendStagedNotes); writes its results and asks the application to terminate.
void SendDocuments(RunContext& run, TxtReader& txt, NfeEngine& engine, const SettingsScreenFields& screen,
                   PrintingSession& printing);

}  // namespace velnor
