#include "platform/base/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string_view>

namespace velnor {

void DisableCoreDumpsUnlessAsked() {
  if (const char* asked = std::getenv("VELNOR_CORE"); asked && std::string_view(asked) == "1") return;
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace velnor
