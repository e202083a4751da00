/*
 * Turns dumping off through both the dumpable flag and a zero core size limit; a refused call is
 * ignored.
 */
#include "platform/base/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <string_view>

#include "platform/base/test_seams.h"

namespace velnor {

void DisableCoreDumpsUnlessAsked() {
  if (const char* asked = TestSeamValue(EnvironmentSeam::kCore); asked && std::string_view(asked) == "1") return;
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace velnor
