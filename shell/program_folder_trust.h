#pragma once

// The program folder is where the program takes its own libraries from: a
// folder other users may write is told once at start (stderr and the log),
// and nothing is loaded from it.

namespace velnor {

// Tells (platform/base/warnings.h) when the executable's folder is not one a
// trusted file may lie in (platform/files/trusted_file.h); nothing else.
void TellUntrustedProgramFolder();

}  // namespace velnor
