#pragma once

// The process as the operations see it: its title and the request to end the run.
// The application object is a face over the run's value: each run has its own
// (RunContext::Application()), so nothing of one run reaches the next.

#include <set>
#include <string>
#include <string_view>

namespace velnor {

inline constexpr std::string_view kApplicationTitle = "Velnor 4 - Transmissor para NF-e e NFC-e";
inline constexpr std::string_view kMainWindowCaption =
    "Velnor - Comunicador para Nota Fiscal Eletrônica 4.0 - NF-e e NFC-e";

// Exit statuses of a run: it reached its end; a note the authority authorised
// could not be filed, the input was refused, the journal or the log could not
// take a line, the run stopped on an unexpected error, or the authority may
// hold what the run could not confirm (to be queried before sending again), or
// a note sent again differs from the one its key's protocol authorised; the
// answer could not be written to the return file.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNoteNotFiled = 1;
inline constexpr int kExitInputRefused = 1;
inline constexpr int kExitRecordNotWritten = 1;
inline constexpr int kExitUnexpectedError = 1;
inline constexpr int kExitSituationUnknown = 1;
inline constexpr int kExitChangedNoteNotSent = 1;
inline constexpr int kExitNoAnswer = 2;

// The end of one run: the request to terminate, the exit status and what was
// told. Held by the run's context; a new run starts with a new one.
class TApplication {
 public:
  // Asks the run to end once the running operation returns.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // The process's exit status: the most serious one asked for during the run.
  void RaiseExitStatus(int status) {
    if (status > exitStatus_) exitStatus_ = status;
  }
  int ExitStatus() const { return exitStatus_; }
  // True the first time in the run a failure of `what` is to be told.
  bool FirstTellingOf(const std::string& what) { return told_.insert(what).second; }

 private:
  bool terminated_ = false;
  int exitStatus_ = 0;
  std::set<std::string> told_;
};

// An information message with an OK button, captioned with the application title.
void ShowInformation(std::string_view text);
// An error message, the same way.
void ShowError(std::string_view text);

}  // namespace velnor
