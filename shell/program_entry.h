#pragma once

#include <string>
#include <vector>

namespace velnor {

// One run: creates the main form, which reads the command line (`arguments`, the
// arguments after the program's name) and performs the operation. An error no
// operation caught is reported and gives the exit status 1; otherwise 0.
int RunProgram(std::vector<std::string> arguments);

}  // namespace velnor
