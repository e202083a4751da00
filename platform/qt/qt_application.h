#pragma once

// The process's one Qt application object, shared by the dialogs and the
// reports and created by the first of them that needs it. Without a reachable
// display it starts on the "offscreen" platform.

namespace velnor {

// Creates the application when there is none yet.
void EnsureQtApplication();

// True when windows can be shown (not offscreen, not minimal).
bool QtHasDisplay();

}  // namespace velnor
