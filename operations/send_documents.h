#pragma once

// Code 1: the send of the notes of the input file.

#include <string>
#include <vector>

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

// What the reading of the send file `file` into `txt` left out, as the send
// tells it before the notes go (exit status 1): an empty line before records
// it did not read, no note at all.
std::vector<std::string> SendFileFaults(const TxtReader& txt, const std::string& file);

}  // namespace velnor
