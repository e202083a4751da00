// The engine configuration: "VELNOR.INI" applied to the NF-e component before
// every web operation, and section "Danfe" applied to the DANFE components.

#include <array>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "nfe/dfe/kesp_exceptions.h"
#include "operations/assembly/emission_choice.h"
#include "operations/configura_kesp.h"
#include "operations/engine_settings.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/base/program_folder.h"
#include "platform/files/files.h"
#include "shell/application.h"
#include "shell/nfe_engine.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"
#include "shell/settings_screen_fields.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

constexpr std::string_view kCertificateErrorPrefix = "Erro no certificado digital: ";

// An empty value is the default, as a missing key.
std::string SecuritySetting(const MemIniFile& ini, const TextSetting& key) {
  const std::string value = ReadString(ini, key);
  return value.empty() ? DefaultText(key) : value;
}

// "TagsRejeicao938" by its integer value.
constexpr std::array<TForcarGeracaoTag, 4> kTag938{fgtNunca, fgtSomenteProducao,
                                                   fgtSomenteHomologacao, fgtSempre};

// True when the certificate the security layer holds was loaded from the PFX
// file as it is now: loading a file leaves its bytes as the PFX data and no
// file name, so naming the file again would unload the certificate and
// decrypt it anew for every note of a run.
bool LoadedFromUnchangedFile(const TDFeSSL& ssl, const std::string& file) {
  if (file.empty() || !ssl.CertificadoLido() || !ssl.ArquivoPFX().empty() || ssl.DadosPFX().empty())
    return false;
  try {
    const std::optional<std::string> bytes = ReadOwnFileBytes(file);
    return bytes && *bytes == ssl.DadosPFX();
  } catch (const EFileError&) {
    // Loaded again, a file the run does not take is refused with its reason.
    return false;
  }
}

// A wait read from the settings; a negative number is no wait.
std::uint32_t Milliseconds(const MemIniFile& ini, const NumberSetting& key) {
  const int value = ReadInteger(ini, key);
  return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

}  // namespace

bool UsesPfxFile(const MemIniFile& ini) {
  const SecurityChoice* security = ChoiceOf(kSecurityChoices, SecuritySetting(ini, kKeySSLLib));
  return security != nullptr && security->lib == libOpenSSL;
}

PfxFileChoice ConfiguredPfxFile(const MemIniFile& ini) {
  return {ReadString(ini, kKeyArquivoPFX), ReadString(ini, kKeySenhaArqPFX)};
}

bool PicksStoreCertificate(const MemIniFile& ini) {
  return ReadString(ini, kKeyUtilizaCertPadrao) == "N";
}

std::optional<CertificateChoice> ConfiguredCertificate(const MemIniFile& ini, const std::string& issuerCnpj,
                                                       const SettingsScreenFields& screen) {
  const std::size_t keys = ini.ReadSection(kSectionCertificados).size();
  if (keys == 0 || issuerCnpj.empty())
    return CertificateChoice{
        ReadStringOr(ini, kKeyCertificadoDigital, screen.EdCertificado),
        ReadStringOr(ini, kKeyCertificadoSenha, screen.EdSenhaCert)};
  std::optional<CertificateChoice> chosen;
  for (std::size_t n = 0; n < keys; ++n) {
    if (ReadNumbered(ini, kKeyCertCNPJPrefix, n) != issuerCnpj) continue;
    chosen = CertificateChoice{ReadNumbered(ini, kKeyCertNSeriePrefix, n),
                               ReadNumbered(ini, kKeyCertSenhaPrefix, n)};
  }
  return chosen;
}

std::string ConfiguredLayoutVersion(const MemIniFile& ini) {
  return ReadString(ini, kKeyVersaoLeiaute);
}

std::string EngineSchemaFolder() { return ProgramFolder() + "Schemas/"; }

void ConfiguraKESP(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                   std::string_view tpEmiss) {
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  TKespNFe& KespNFe1 = engine.KespNFe1;
  TConfiguracoesNFe& c = KespNFe1.Configuracoes();

  // A value the settings screen does not offer is named before anything is tried.
  const std::string sslLib = SecuritySetting(ini, kKeySSLLib);
  const SecurityChoice* security = ChoiceOf(kSecurityChoices, sslLib);
  if (!security) throw EKespDFeException("SSLLib desconhecido: " + sslLib);
  const std::string sslType = SecuritySetting(ini, kKeySSLType);
  const TlsChoice* tls = ChoiceOf(kTlsChoices, sslType);
  if (!tls) throw EKespDFeException("SSLType desconhecido: " + sslType);

  c.Geral().SetSSLLib(security->lib);
  c.Geral().SetSSLCryptLib(security->crypt);
  c.Geral().SetSSLHttpLib(security->http);
  c.Geral().SetSSLXmlSignLib(security->xmlSign);
  if (security->lib == libOpenSSL) {
    const PfxFileChoice pfx = ConfiguredPfxFile(ini);
    if (!LoadedFromUnchangedFile(KespNFe1.SSL(), pfx.file)) KespNFe1.SSL().SetArquivoPFX(pfx.file);
    KespNFe1.SSL().SetSenha(pfx.password);
  }

  KespNFe1.SSL().SetModulosPKCS11(ReadString(ini, kKeyModulosPKCS11));
  c.WebServices().SetSSLType(tls->type);

  if (security->lib != libOpenSSL) {
    if (PicksStoreCertificate(ini)) {
      try {
        c.Certificados().SetNumeroSerie(engine.SelecionaCertificado());
      } catch (const std::exception& e) {
        const std::string line = std::string(kCertificateErrorPrefix) + e.what();
        ShowErrorBoxIfEnabled(line);
        AppendToReturnFile(run, line + "\r\n");
        run.Application().Terminate();
        return;
      }
    } else if (const auto chosen = ConfiguredCertificate(ini, run.mCNPJEmit, screen)) {
      c.Certificados().SetNumeroSerie(chosen->serial);
      c.Certificados().SetSenha(chosen->password);
    }
  }

  c.WebServices().SetAmbiente(TpAmbOf(run.Environment()));
  c.Geral().SetFormaEmissao(ChosenEmissionType(tpEmiss));
  c.Arquivos().SetPathSchemas(EngineSchemaFolder());
  c.WebServices().SetUF(run.mUF);

  // A missing folder is the settings screen's when that is filled.
  const std::string xmlFolder =
      ReadStringOr(ini, kKeyXml, !screen.EdDirXML.empty() ? screen.EdDirXML : DefaultText(kKeyXml));
  c.Arquivos().SetPathSalvar(xmlFolder);
  c.Arquivos().SetSalvar(true);
  c.Arquivos().SetPathNFe(xmlFolder);
  c.Arquivos().SetPathInu(xmlFolder);
  c.Arquivos().SetPathEvento(xmlFolder);

  // No time-out at all would let a silent server hold the run for ever.
  const int timeOut = ReadInteger(ini, kKeyTimeOut);
  c.WebServices().SetTimeOut(timeOut > 0 ? timeOut : kKeyTimeOut.Fallback());
  c.WebServices().SetTentativas(ReadInteger(ini, kKeyTentativas));
  c.WebServices().SetIntervaloTentativas(Milliseconds(ini, kKeyIntervaloTentativas));
  c.WebServices().SetAguardarConsultaRet(Milliseconds(ini, kKeyAguardarConsultaRet));

  engine.mVersaoLayout = ConfiguredLayoutVersion(ini);
  c.Geral().SetVersaoDF(engine.mVersaoLayout == "3.10" ? ve310 : ve400);

  if (!c.Arquivos().PathNFe().empty()) {
    std::error_code ignored;
    MakeFolder(c.Arquivos().PathNFe(), ignored);
  }
  c.Geral().SetValidarDigest(true);

  const int tag938 = ReadInteger(ini, kKeyTagsRejeicao938);
  if (tag938 >= 0 && tag938 < static_cast<int>(kTag938.size()))
    c.Geral().SetForcarGerarTagRejeicao938(kTag938[static_cast<std::size_t>(tag938)]);

  engine.mSincronoNFe = ReadBool(ini, kKeyModoSincronoNFe);
  engine.mSincronoNFCe = ReadBool(ini, kKeyModoSincronoNFCe);

  engine.ConfiguraDanfeNovo();
}

}  // namespace velnor
