// The entry point of the printing library that the program loads on first use.

#include "shell/printing_library.h"

extern "C" __attribute__((visibility("default"))) velnor::PrintingLibrary* velnor_printing_library() {
  return &velnor::MainFormPrintingLibrary();
}
