#pragma once

// The process's one Qt application object, shared by the dialogs and the
// reports and created by the first of them that needs it. Without a reachable
// display it starts on the "offscreen" platform.

namespace velnor {

// Creates the application when there is none yet.
void EnsureQtApplication();

// Reads the system's font configuration, once per process; any thread may ask,
// and a later caller waits for one under way. The first font lookup needs it.
void LoadFontConfiguration();

// True when windows can be shown (not offscreen, not minimal).
bool QtHasDisplay();

}  // namespace velnor
