#pragma once

// The whole of one run, from the command line to the exit status.

#include <string>
#include <vector>

#include "shell/frm_principal.h"

namespace velnor {

// One run: creates the main form, which reads the command line (`arguments`, the
// arguments after the program's name) and performs the operation of its code in
// `operations`. An error no operation caught is reported and gives the exit
// status 1; otherwise 0.
int RunProgram(std::vector<std::string> arguments,
               const TFrmPrincipal::OperationTable& operations);

}  // namespace velnor
