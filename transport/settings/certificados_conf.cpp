/*
 * Keeps the certificate settings and hands the certificate source, serial number and password on
 * to the owner's TDFeSSL. The password is stored XOR-scrambled under FK, and Senha undoes that on
 * each call. FK is not saved, so the INI form scrambles the plain password again under
 * ChaveCryptINI. Loading and Assign go through the setters and so reach the facade too.
 */
#include "transport/settings/certificados_conf.h"

#include <algorithm>

#include "platform/text/base64.h"
#include "platform/text/string_basics.h"
#include "platform/text/xor_scramble.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "transport/security/dfe_ssl.h"

namespace velnor {

TCertificadosConf::TCertificadosConf(TConfiguracoes& configuracoes) : SettingsGroup(configuracoes) {}

void TCertificadosConf::SetURLPFX(const std::string& value) {
  StoreAndForward(FURLPFX, value, &TDFeSSL::SetURLPFX);
}
void TCertificadosConf::SetArquivoPFX(const std::string& value) {
  StoreAndForward(FArquivoPFX, value, &TDFeSSL::SetArquivoPFX);
}
void TCertificadosConf::SetDadosPFX(const std::string& value) {
  StoreAndForward(FDadosPFX, value, &TDFeSSL::SetDadosPFX);
}

void TCertificadosConf::SetNumeroSerie(const std::string& value) {
  std::string normalised = value;
  // Takes out inner spaces as well, which Trim would leave: "12 ab 3f" is stored as "12AB3F".
  std::erase(normalised, ' ');
  StoreAndForward(FNumeroSerie, text::Trim(text::AsciiUpperCase(normalised)), &TDFeSSL::SetNumeroSerie);
}

std::string TCertificadosConf::Senha() const { return XorScrambleWithKey(FSenha, FK); }

void TCertificadosConf::SetSenha(const std::string& value) {
  // An empty FK means no password was set yet, so the first call goes on to store. Later, an equal
  // password returns here with the key kept and no call to the facade.
  if (!FK.empty() && XorScrambleWithKey(value, FK) == FSenha) return;
  // Hour, minute, second and milliseconds: 14:05:09.123 gives the key "140509123". FSenha must be
  // renewed with FK, as it can be read back only under the key that scrambled it.
  FK = FormatDateTime("hhnnsszzz", Now());
  FSenha = XorScrambleWithKey(value, FK);
  if (TDFeSSL* ssl = OwnersFacade()) ssl->SetSenha(value);
}

void TCertificadosConf::Assign(const TCertificadosConf& source) {
  SetDadosPFX(source.DadosPFX());
  // Goes through the plain text because the two objects can hold different keys; SetSenha
  // scrambles it under this object's own.
  SetSenha(source.Senha());
  SetNumeroSerie(source.NumeroSerie());
  SetArquivoPFX(source.ArquivoPFX());
  SetURLPFX(source.URLPFX());
  SetVerificarValidade(source.VerificarValidade());
}

std::vector<IniKey> TCertificadosConf::IniKeys() {
  using G = TCertificadosConf;
  G& g = *this;
  // The password, scrambled first when the configuration has a key; no default.
  IniKey senha{"DFe", "Senha",
               [&g](CustomIniFile& ini, const std::string& s, std::string_view k) {
                 ini.WriteString(s, k, EncodeBase64(XorScrambleWithKey(g.Senha(), g.ChaveCryptINI())));
               },
               [&g](const CustomIniFile& ini, const std::string& s, std::string_view k) {
                 // Undoes the writer's steps in reverse order, so ChaveCryptINI must be the same
                 // as when the file was written.
                 g.SetSenha(XorScrambleWithKey(DecodeBase64(ini.ReadString(s, k, "")),
                                               g.ChaveCryptINI()));
               }};
  IniKey dadosPFX{"DFe", "DadosPFX",
                  [&g](CustomIniFile& ini, const std::string& s, std::string_view k) {
                    // PFX data is binary, which a line of INI text cannot carry, hence Base64.
                    ini.WriteString(s, k, EncodeBase64(g.DadosPFX()));
                  },
                  [&g](const CustomIniFile& ini, const std::string& s, std::string_view k) {
                    g.SetDadosPFX(DecodeBase64(ini.ReadString(s, k, "")));
                  }};
  return {
      TextKey("DFe", "URLPFX", g, &G::URLPFX, &G::SetURLPFX),
      TextKey("DFe", "ArquivoPFX", g, &G::ArquivoPFX, &G::SetArquivoPFX),
      dadosPFX,
      senha,
      TextKey("DFe", "NumeroSerie", g, &G::NumeroSerie, &G::SetNumeroSerie),
      BoolKey("DFe", "VerificarValidade", g, &G::VerificarValidade, &G::SetVerificarValidade),
  };
}

}  // namespace velnor
