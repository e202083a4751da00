/*
 * Holds the web-service settings and obtains the address table's text. Connection values go
 * through StoreAndForward, which updates the field and then the facade if there is one. The INI
 * table reads and writes through the same accessors, with special handling for the proxy password,
 * whose scrambling key may be the proxy host. The address lines in Params come from a named file,
 * or from the configured file with the built-in table as fallback.
 */
#include "transport/settings/web_services_conf.h"

#include <algorithm>
#include <filesystem>

#include "fiscal/codes/uf_table.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/errors.h"
#include "platform/base/warnings.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/numbers/number_format.h"
#include "platform/text/base64.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/text/xor_scramble.h"
#include "transport/security/dfe_ssl.h"
#include "transport/settings/built_in_services.h"
#include "transport/settings/ini_keys.h"

namespace velnor {

TWebServicesConf::TWebServicesConf(TConfiguracoes& configuracoes) : SettingsGroup(configuracoes) {}

// The acronym and its numeric code change together or not at all: a negative lookup result leaves
// both at their former values.
void TWebServicesConf::SetUF(const std::string& value) {
  const int code = UFAcronymToCode(value);
  if (code < 0) return;
  FUF = value;
  FUFCodigo = code;
}

int TWebServicesConf::AmbienteCodigo() const {
  return StrToIntDef(TpcnTipoAmbienteToStr(FAmbiente), 0);
}

// This and the setters down to SetSSLType do nothing for an equal value. Without a facade, only
// the field changes.
void TWebServicesConf::SetProxyHost(const std::string& value) {
  StoreAndForward(FProxyHost, value, &TDFeSSL::SetProxyHost);
}
void TWebServicesConf::SetProxyPort(const std::string& value) {
  StoreAndForward(FProxyPort, value, &TDFeSSL::SetProxyPort);
}
void TWebServicesConf::SetProxyUser(const std::string& value) {
  StoreAndForward(FProxyUser, value, &TDFeSSL::SetProxyUser);
}
void TWebServicesConf::SetProxyPass(const std::string& value) {
  StoreAndForward(FProxyPass, value, &TDFeSSL::SetProxyPass);
}
void TWebServicesConf::SetTimeOut(int value) { StoreAndForward(FTimeOut, value, &TDFeSSL::SetTimeOut); }
void TWebServicesConf::SetTimeOutPorThread(bool value) {
  StoreAndForward(FTimeOutPorThread, value, &TDFeSSL::SetTimeOutPorThread);
}
void TWebServicesConf::SetSSLType(TSSLType value) { StoreAndForward(FSSLType, value, &TDFeSSL::SetSSLType); }

// Zero and negative counts become 5, so 0 and -3 both give 5 while 1 stays 1.
void TWebServicesConf::SetTentativas(int value) { FTentativas = value <= 0 ? 5 : value; }

void TWebServicesConf::SetIntervaloTentativas(std::uint32_t value) {
  // Raises short intervals to the minimum: 200 becomes 1000, and 3000 stays.
  FIntervaloTentativas = std::max<std::uint32_t>(value, 1000);
}

void TWebServicesConf::Assign(const TWebServicesConf& source) {
  SetResourceName(source.ResourceName());
  SetVisualizar(source.Visualizar());
  SetUF(source.UF());
  SetAmbiente(source.Ambiente());
  SetProxyHost(source.ProxyHost());
  SetProxyPort(source.ProxyPort());
  SetProxyUser(source.ProxyUser());
  SetProxyPass(source.ProxyPass());
  SetAguardarConsultaRet(source.AguardarConsultaRet());
  SetTentativas(source.Tentativas());
  SetIntervaloTentativas(source.IntervaloTentativas());
  SetAjustaAguardaConsultaRet(source.AjustaAguardaConsultaRet());
  SetSalvar(source.Salvar());
  SetQuebradeLinha(source.QuebradeLinha());
  SetSSLType(source.SSLType());
  SetTimeOut(source.TimeOut());
  SetTimeOutPorThread(source.TimeOutPorThread());
  SetParams(source.Params());
  // The time-zone settings are an object of their own, so they are copied by their own Assign.
  FTimeZoneConf.Assign(source.TimeZoneConf());
}

// The proxy password's key in the INI: the configuration's key when it holds
// more than blanks, else the proxy host.
std::string TWebServicesConf::ChaveSenhaProxy() const {
  // Blanks only serve to test the key; a usable key is returned untrimmed, exactly as configured.
  const std::string& key = ChaveCryptINI();
  return text::Trim(key).empty() ? FProxyHost : key;
}

std::vector<IniKey> TWebServicesConf::IniKeys() {
  TWebServicesConf& g = *this;
  using G = TWebServicesConf;
  TTimeZoneConf& tz = g.TimeZoneConf();
  // Built by hand because the stored text differs from the value: writing scrambles the password
  // with XOR and then encodes it as Base64, and reading undoes the two steps in reverse order. XOR
  // with a key anyone can find in the same INI hides the text from a glance but is no encryption.
  IniKey senha{"Proxy", "Senha",
               [&g](CustomIniFile& ini, const std::string& s, std::string_view k) {
                 ini.WriteString(s, k, EncodeBase64(XorScrambleWithKey(g.ProxyPass(), g.ChaveSenhaProxy())));
               },
               [&g](const CustomIniFile& ini, const std::string& s, std::string_view k) {
                 // The default here is empty text, not the current password as in the other text
                 // keys.
                 g.SetProxyPass(XorScrambleWithKey(DecodeBase64(ini.ReadString(s, k, "")), g.ChaveSenhaProxy()));
               }};
  // The order matters: "Servidor" must come before the password, because without a configuration
  // key the password is unscrambled with the proxy host. If the INI names host "proxy1",
  // SetProxyHost has stored it by the time the password is read; the other way round, the previous
  // host would be used. The entries hold references to this group and its time-zone object, so the
  // table must not outlive them.
  return {
      TextKey("DFe", "UF", g, &G::UF, &G::SetUF),
      IntKey("DFe", "TimeZone.Modo", tz, &TTimeZoneConf::ModoDeteccao, &TTimeZoneConf::SetModoDeteccao,
             tzManual + 1),
      TextKey("DFe", "TimeZone.Str", tz, &TTimeZoneConf::TimeZoneStr, &TTimeZoneConf::SetTimeZoneStr),
      TextKey("Proxy", "Servidor", g, &G::ProxyHost, &G::SetProxyHost),
      TextKey("Proxy", "Porta", g, &G::ProxyPort, &G::SetProxyPort),
      TextKey("Proxy", "Usuario", g, &G::ProxyUser, &G::SetProxyUser),
      senha,
      IntKey("", "Ambiente", g, &G::Ambiente, &G::SetAmbiente, taHomologacao + 1),
      BoolKey("", "SalvarWS", g, &G::Salvar, &G::SetSalvar),
      IntKey("", "Timeout", g, &G::TimeOut, &G::SetTimeOut),
      BoolKey("", "TimeoutPorThread", g, &G::TimeOutPorThread, &G::SetTimeOutPorThread),
      BoolKey("", "Visualizar", g, &G::Visualizar, &G::SetVisualizar),
      BoolKey("", "AjustaAguardaConsultaRet", g, &G::AjustaAguardaConsultaRet, &G::SetAjustaAguardaConsultaRet),
      IntKey("", "AguardarConsultaRet", g, &G::AguardarConsultaRet, &G::SetAguardarConsultaRet),
      IntKey("", "IntervaloTentativas", g, &G::IntervaloTentativas, &G::SetIntervaloTentativas),
      IntKey("", "Tentativas", g, &G::Tentativas, &G::SetTentativas),
      IntKey("", "SSLType", g, &G::SSLType, &G::SetSSLType, LT_SSHv2 + 1),
      TextKey("", "QuebradeLinha", g, &G::QuebradeLinha, &G::SetQuebradeLinha),
  };
}

void TWebServicesConf::LerParams(const std::string& NomeArqParams) {
  std::error_code error;
  // The error_code overload keeps the test from throwing, so a path that cannot be examined is
  // reported as not found, as is a folder.
  if (!std::filesystem::is_regular_file(NomeArqParams, error))
    throw EKespDFeException("Arquivo de Parâmetro não encontrado: " + NomeArqParams);
  SetParams(SplitLines(ReadTextFile(NomeArqParams)));
}

// Replaces Params as a whole. The fallback depends on the byte count alone: a file holding just a
// line break still counts as a table and keeps the built-in one out.
void TWebServicesConf::LerParams() {
  std::string bytes = ReadServicesFile();
  if (bytes.empty()) bytes = ReadServicesResource();
  // Both sources pass through the same decoding before they are split into lines.
  SetParams(SplitLines(DecodeTextBytes(bytes)));
}

std::string TWebServicesConf::ReadServicesFile() const {
  const std::string name = text::Trim(ServicesIniFile());
  // No configured name gives an empty result, which sends LerParams to the built-in table.
  if (name.empty()) return {};
  // An address table is a few hundred lines.
  constexpr std::size_t kServicesFileLimit = std::size_t{4} << 20;
  try {
    // A file that yields no value also becomes empty text and leads to the built-in table. The
    // limit is 4 × 2^20 = 4,194,304 bytes.
    return ReadNamedFile(name, kServicesFileLimit, "Arquivo de Parâmetro").value_or(std::string());
  } catch (const EFileNotRead&) {
    // A link, or another user's file in a folder others may write (told as
    // refused): never the addresses this run talks to.
    LogWarning("Usada a tabela de endereços interna do programa, não a de \"" + name + "\"");
    // Empty again, so the run goes on with the built-in table after the warning.
    return {};
  } catch (const EFileError& e) {
    // Other file errors stop the load instead of falling back, and reach the caller as the
    // component's own exception type with the same message.
    throw EKespDFeException(e.what());
  }
}

std::string TWebServicesConf::ReadServicesResource() const {
  return std::string(BuiltInServicesText(FResourceName));
}

}  // namespace velnor
