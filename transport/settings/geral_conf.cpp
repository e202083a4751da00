/*
 * Keeps the general settings, above all the choice of security libraries, which exists in two
 * forms: one combined value and three separate ones. Setting the combined value drives the three
 * setters from a table, and setting a single library looks the combination up in the same table,
 * so both forms stay in step. FCalcSSLLib switches the lookup off while a whole combination is
 * applied. The INI table uses the same setters, so loading follows this path too.
 */
#include "transport/settings/geral_conf.h"

#include <array>

#include "platform/numbers/number_format.h"
#include "transport/security/dfe_ssl.h"
#include "transport/settings/ini_keys.h"

namespace velnor {
namespace {

struct SSLLibRow {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};
// The combinations a single library choice stands for; libCustom is any other.
constexpr auto kSSLLibRows = std::to_array<SSLLibRow>({
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
});

constexpr std::string_view kPlaceholders[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};

}  // namespace

TGeralConf::TGeralConf(TConfiguracoes& configuracoes) : SettingsGroup(configuracoes) {}

void TGeralConf::SetSSLLib(TSSLLib value) {
  // Without this, the setters below would look up half-applied combinations after each step.
  FCalcSSLLib = false;
  try {
    for (const SSLLibRow& row : kSSLLibRows) {
      // libCustom has no row, so the loop then changes nothing and only FSSLLib is set.
      // libWinCrypt, for example, sets cryWinCrypt, httpWinHttp and xsLibXml2.
      if (row.lib != value) continue;
      SetSSLCryptLib(row.crypt);
      SetSSLHttpLib(row.http);
      SetSSLXmlSignLib(row.xmlSign);
    }
  } catch (...) {
    // Lookup must be on again before the exception leaves, or later single changes would no longer
    // update FSSLLib.
    FCalcSSLLib = true;
    throw;
  }
  FCalcSSLLib = true;
  FSSLLib = value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib value) {
  // The facade comes first: if it throws, the field keeps its former value.
  if (TDFeSSL* ssl = OwnersFacade()) ssl->SetSSLCryptLib(value);
  FSSLCryptLib = value;
  CalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib value) {
  if (TDFeSSL* ssl = OwnersFacade()) ssl->SetSSLHttpLib(value);
  FSSLHttpLib = value;
  CalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (TDFeSSL* ssl = OwnersFacade()) ssl->SetSSLXmlSignLib(value);
  FSSLXmlSignLib = value;
  CalcularSSLLib();
}

// All three values must match a row. Starting from libOpenSSL, changing only the HTTP library to
// httpWinHttp matches none, so the result is libCustom.
void TGeralConf::CalcularSSLLib() {
  if (!FCalcSSLLib) return;
  FSSLLib = libCustom;
  for (const SSLLibRow& row : kSSLLibRows) {
    if (row.crypt == FSSLCryptLib && row.http == FSSLHttpLib && row.xmlSign == FSSLXmlSignLib) {
      FSSLLib = row.lib;
      return;
    }
  }
}

int TGeralConf::FormaEmissaoCodigo() const {
  return StrToIntDef(TpcnTipoEmissaoToStr(FFormaEmissao), 0);
}

// One placeholder is enough: "Erro: %MSG%" is returned as stored, while "Erro" gives the default.
// The stored text itself is not changed.
std::string TGeralConf::FormatoAlerta() const {
  for (std::string_view placeholder : kPlaceholders)
    if (FFormatoAlerta.find(placeholder) != std::string::npos) return FFormatoAlerta;
  return kFormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& source) {
  // For a libCustom source this call leaves the three libraries alone; the next three calls copy
  // them and derive the combined value again.
  SetSSLLib(source.SSLLib());
  SetSSLCryptLib(source.SSLCryptLib());
  SetSSLHttpLib(source.SSLHttpLib());
  SetSSLXmlSignLib(source.SSLXmlSignLib());
  SetFormaEmissao(source.FormaEmissao());
  SetSalvar(source.Salvar());
  SetExibirErroSchema(source.ExibirErroSchema());
  // Copies the stored pattern, not the getter's result, which may be the default standing in for
  // it.
  SetFormatoAlerta(source.FFormatoAlerta);
  SetRetirarAcentos(source.RetirarAcentos());
  SetRetirarEspacos(source.RetirarEspacos());
  SetValidarDigest(source.ValidarDigest());
}

// SSLLib has no key because reading the three libraries through their setters derives it. Each
// enumeration's limit is its highest accepted ordinal plus one.
std::vector<IniKey> TGeralConf::IniKeys() {
  TGeralConf& g = *this;
  using G = TGeralConf;
  return {
      IntKey("DFe", "SSLCryptLib", g, &G::SSLCryptLib, &G::SetSSLCryptLib, cryWinCrypt + 1),
      IntKey("DFe", "SSLHttpLib", g, &G::SSLHttpLib, &G::SetSSLHttpLib, httpIndy + 1),
      IntKey("DFe", "SSLXmlSignLib", g, &G::SSLXmlSignLib, &G::SetSSLXmlSignLib, xsLibXml2 + 1),
      IntKey("", "FormaEmissao", g, &G::FormaEmissao, &G::SetFormaEmissao, teOffLine + 1),
      BoolKey("", "SalvarGer", g, &G::Salvar, &G::SetSalvar),
      BoolKey("", "ExibirErroSchema", g, &G::ExibirErroSchema, &G::SetExibirErroSchema),
      TextKey("", "FormatoAlerta", g, &G::FormatoAlerta, &G::SetFormatoAlerta),
      BoolKey("", "RetirarAcentos", g, &G::RetirarAcentos, &G::SetRetirarAcentos),
      BoolKey("", "RetirarEspacos", g, &G::RetirarEspacos, &G::SetRetirarEspacos),
      BoolKey("", "IdentarXML", g, &G::IdentarXML, &G::SetIdentarXML),
      BoolKey("", "ValidarDigest", g, &G::ValidarDigest, &G::SetValidarDigest),
  };
}

}  // namespace velnor
