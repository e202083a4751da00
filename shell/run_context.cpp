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
  const std::string_view d = kSectionDiretorios;
  mDiretorioXml = ini.ReadString(d, "Xml", folder + "xmlsalvo") + "/";
  mDiretorioXmlNotas = ini.ReadString(d, "Xml_Notas", folder + "xml_notas") + "/";
  mArquivoLogo = ini.ReadString(d, "Logo", "LOGO.bmp");
  mLayoutDanfe = ini.ReadString(d, "Layout", folder + "Danfe.rtm");
  mLayoutDanfeNFCe = ini.ReadString(d, "LayoutNFCe", folder + "DanfeNFCe.rtm");
  mLayoutDanfeNFCeRed = ini.ReadString(d, "LayoutNFCeRed", folder + "DanfeNFCeRed.rtm");
  mVersao = ini.ReadString(kSectionWebServices, "Ambiente", "2");
  SetLogEnabled(ini.ReadBool(kSectionConfiguracoes, "Gravar Log", false));
}

}  // namespace velnor
