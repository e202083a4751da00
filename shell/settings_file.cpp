#include "shell/settings_file.h"

#include "platform/program_folder.h"

namespace velnor {

std::string SettingsFilePath() { return ProgramFolder() + std::string(kSettingsFileName); }

IniFile OpenSettingsFile() { return IniFile(SettingsFilePath()); }

}  // namespace velnor
