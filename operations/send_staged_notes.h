#pragma once

// Code 1, its back half: the staged notes sent one by one.

#include <string>

namespace velnor {

class NfeEngine;
class PrintingSession;
class RunContext;
class StagingTables;
struct SettingsScreenFields;

// What a send tells of a send file `file` that holds no note: on stderr, in
// the log and in the journal.
std::string NoNoteInSendFile(const std::string& file);

// Assembles and sends the staged notes, writes the return file and ends the run.
void SendStagedNotes(RunContext& run, StagingTables& tables, NfeEngine& engine, const SettingsScreenFields& screen,
                     PrintingSession& printing);

}  // namespace velnor
