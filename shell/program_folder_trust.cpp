/*
 * Checks the folder the executable lies in and turns a refusal into a logged warning; the run goes
 * on afterwards.
 */
#include "shell/program_folder_trust.h"

#include <filesystem>
#include <string>

#include "platform/base/program_folder.h"
#include "platform/base/warnings.h"
#include "platform/files/trusted_file.h"

namespace velnor {

void TellUntrustedProgramFolder() {
  const std::string folder = std::filesystem::path(ProgramFile()).parent_path().string();
  try {
    // Passing is silent. Only EFileNotTrusted is caught below; another exception would reach the
    // caller.
    CheckTrustedFolder(folder);
  } catch (const EFileNotTrusted& e) {
    LogWarning("A pasta do programa \"" + folder + "\" não é segura (" + e.what() +
               "): nenhuma biblioteca será carregada dela. Dê a pasta ao usuário que executa o programa e tire a "
               "gravação dos outros usuários (chmod go-w), como diz o README.");
  }
}

}  // namespace velnor
