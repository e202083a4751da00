#pragma once

// General settings: the security back-ends, the emission type and the XML
// writer's switches.

#include <string>

#include "fiscal/codes/document_codes.h"
#include "transport/security/ssl_enums.h"
#include "transport/settings/settings_group.h"

namespace velnor {

class TConfiguracoes;

inline constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

class TGeralConf : public SettingsGroup {
 public:
  explicit TGeralConf(TConfiguracoes& configuracoes);
  ~TGeralConf() override = default;

  // Sets the three libraries by the combination's table (libCustom keeps them).
  TSSLLib SSLLib() const { return FSSLLib; }
  void SetSSLLib(TSSLLib value);
  // Each library goes to the facade first; SSLLib then follows the combination
  // (libCustom for one outside the table).
  TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TpcnTipoEmissao FormaEmissao() const { return FFormaEmissao; }
  void SetFormaEmissao(TpcnTipoEmissao value) { FFormaEmissao = value; }
  // 1 to 9.
  int FormaEmissaoCodigo() const;

  bool Salvar() const { return FSalvar; }
  void SetSalvar(bool value) { FSalvar = value; }
  bool ExibirErroSchema() const { return FExibirErroSchema; }
  void SetExibirErroSchema(bool value) { FExibirErroSchema = value; }
  // The default pattern while the stored one is empty or has no placeholder.
  std::string FormatoAlerta() const;
  void SetFormatoAlerta(const std::string& value) { FFormatoAlerta = value; }
  bool RetirarAcentos() const { return FRetirarAcentos; }
  void SetRetirarAcentos(bool value) { FRetirarAcentos = value; }
  bool RetirarEspacos() const { return FRetirarEspacos; }
  void SetRetirarEspacos(bool value) { FRetirarEspacos = value; }
  bool IdentarXML() const { return FIdentarXML; }
  void SetIdentarXML(bool value) { FIdentarXML = value; }
  bool ValidarDigest() const { return FValidarDigest; }
  void SetValidarDigest(bool value) { FValidarDigest = value; }

  virtual void Assign(const TGeralConf& source);

 protected:
  std::vector<IniKey> IniKeys() override;

 private:
  void CalcularSSLLib();

  bool FIdentarXML = false;
  TSSLLib FSSLLib = libNone;
  TSSLCryptLib FSSLCryptLib = cryNone;
  TSSLHttpLib FSSLHttpLib = httpNone;
  TpcnTipoEmissao FFormaEmissao = teNormal;
  bool FSalvar = true;
  bool FExibirErroSchema = true;
  std::string FFormatoAlerta = kFormatoAlertaPadrao;
  bool FRetirarAcentos = true;
  bool FRetirarEspacos = true;
  TSSLXmlSignLib FSSLXmlSignLib = xsNone;
  bool FValidarDigest = true;
  bool FCalcSSLLib = true;
};

}  // namespace velnor
