/*
 * Keeps a run's arguments, loads its start-up settings into the fields, and holds the log switch
 * together with the mark that a log failure was told.
 */
#include "shell/run_context.h"

#include "shell/settings_file.h"

namespace velnor {

RunContext::RunContext(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

std::string RunContext::ParamStr(int index) const {
  // Index 0 must be refused before the subtraction, where it would wrap around; index 1 gives
  // arguments_[0].
  if (index < 1 || static_cast<std::size_t>(index) > arguments_.size()) return {};
  return arguments_[static_cast<std::size_t>(index) - 1];
}

void RunContext::ReadStartupSettings() {
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  mDiretorioXml = ReadString(ini, kKeyXml) + "/";
  mDiretorioXmlNotas = ReadString(ini, kKeyXmlNotas) + "/";
  mArquivoLogo = ReadString(ini, kKeyLogo);
  mLayoutDanfe = ReadString(ini, kKeyLayout);
  mLayoutDanfeNFCe = ReadString(ini, kKeyLayoutNFCe);
  mLayoutDanfeNFCeRed = ReadString(ini, kKeyLayoutNFCeRed);
  mVersao = ReadString(ini, kKeyAmbiente);
  SetLogEnabled(ReadBool(ini, kKeyGravarLog));
}

void RunContext::SetLogEnabled(bool enabled) {
  // Only a change from off to on clears the mark; repeating true keeps it.
  if (enabled && !logEnabled_) logFailureTold_ = false;
  logEnabled_ = enabled;
}

bool RunContext::FirstLogFailure() const {
  if (logFailureTold_) return false;
  // Asking sets the mark, so ask only when about to tell the failure.
  logFailureTold_ = true;
  return true;
}

}  // namespace velnor
