#include "shell/run_context.h"

#include "platform/program_folder.h"
#include "shell/log.h"
#include "shell/settings_file.h"

namespace velnor {

RunContext::RunContext(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

std::string RunContext::ParamStr(int index) const {
  if (index < 1 || static_cast<std::size_t>(index) > arguments_.size()) return {};
  return arguments_[static_cast<std::size_t>(index) - 1];
}

void RunContext::ReadStartupSettings() {
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  const std::string folder = ProgramFolder();
  mDiretorioXml = ReadString(ini, kKeyXml, folder + "xmlsalvo") + "/";
  mDiretorioXmlNotas = ReadString(ini, kKeyXmlNotas, folder + "xml_notas") + "/";
  mArquivoLogo = ReadString(ini, kKeyLogo, "LOGO.bmp");
  mLayoutDanfe = ReadString(ini, kKeyLayout, folder + "Danfe.rtm");
  mLayoutDanfeNFCe = ReadString(ini, kKeyLayoutNFCe, folder + "DanfeNFCe.rtm");
  mLayoutDanfeNFCeRed = ReadString(ini, kKeyLayoutNFCeRed, folder + "DanfeNFCeRed.rtm");
  mVersao = ReadString(ini, kKeyAmbiente, "2");
  SetLogEnabled(ReadBool(ini, kKeyGravarLog, false));
}

}  // namespace velnor
