#pragma once

// Code 1, its back half: the staged notes sent one by one.

namespace velnor {

class NfeEngine;
class PrintingSession;
class RunContext;
class StagingTables;
struct SettingsScreenFields;

// Assembles and sends the staged notes, writes the return file and ends the run.
void SendStagedNotes(RunContext& run, StagingTables& tables, NfeEngine& engine, const SettingsScreenFields& screen,
                     PrintingSession& printing);

}  // namespace velnor
