#pragma once

// Where the running program lives. Settings, log and layouts sit beside it.

#include <string>

namespace velnor {

// The running executable's path (/proc/self/exe), symbolic links resolved.
std::string ProgramFile();

// The executable's folder with a final "/", unless replaced.
std::string ProgramFolder();
// Replaces the folder (a final "/" is added); an empty text restores it.
void SetProgramFolder(std::string folder);

// Replaces the program folder for a scope (tests).
class ScopedProgramFolder {
 public:
  explicit ScopedProgramFolder(std::string folder) { SetProgramFolder(std::move(folder)); }
  ~ScopedProgramFolder() { SetProgramFolder({}); }
  ScopedProgramFolder(const ScopedProgramFolder&) = delete;
  ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;
};

}  // namespace velnor
