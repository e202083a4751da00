#pragma once

// Keeping the process's memory out of core dumps and away from other processes.

namespace velnor {

// Unless VELNOR_CORE=1 is set, the process leaves no core dump and other
// processes of the user cannot read its memory: a crashed run would otherwise
// leave the certificate's password on disk. Called first thing at start.
void DisableCoreDumpsUnlessAsked();

}  // namespace velnor
