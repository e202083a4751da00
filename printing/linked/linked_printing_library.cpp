// Programs that link the printing library in (tests, tools, benchmarks) use it
// as it stands.

#include "shell/printing_library.h"

namespace velnor {

PrintingLibrary& LoadedPrintingLibrary() { return MainFormPrintingLibrary(); }

}  // namespace velnor
