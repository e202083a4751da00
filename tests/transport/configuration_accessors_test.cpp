/*
 * Pins down the values a new configuration starts with and what the setters and getters do to a
 * value: trimming, padding, lower limits, fallbacks and settings that move each other. Most tests
 * use a TConfiguracoes with a null owner, so that no component or facade takes part. An
 * NFeTestComponent is used where the NFe groups, the program folder or the facade matter. The
 * Assign test copies one filled configuration into another and then looks at the target's own
 * facade.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/program_folder.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/nfe_test_component.h"
#include "transport/settings/configuracoes_nfe.h"

namespace velnor {
namespace {

using test::NFeTestComponent;

TEST(ConfigurationDefaults, NFeConfigurationStartsWithTheDocumentedValues) {
  NFeTestComponent component;
  TConfiguracoesNFe& conf = component.ConfNFe();
  EXPECT_EQ(conf.SessaoIni(), "NFe");
  EXPECT_EQ(conf.WebServices().ResourceName(), "KespNFeServicos");

  const TGeralConfNFe& geral = conf.Geral();
  EXPECT_EQ(geral.SSLLib(), libNone);
  EXPECT_EQ(geral.FormaEmissao(), teNormal);
  EXPECT_EQ(geral.FormaEmissaoCodigo(), 1);
  EXPECT_TRUE(geral.Salvar());
  EXPECT_TRUE(geral.RetirarAcentos());
  EXPECT_FALSE(geral.IdentarXML());
  EXPECT_EQ(geral.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  EXPECT_EQ(geral.ModeloDF(), moNFe);
  EXPECT_EQ(geral.ModeloDFCodigo(), 55);
  EXPECT_EQ(geral.VersaoDF(), ve400);
  EXPECT_EQ(geral.VersaoQRCode(), veqr200);
  EXPECT_TRUE(geral.CamposFatObrigatorios());

  const TWebServicesConf& ws = conf.WebServices();
  EXPECT_EQ(ws.UF(), "SP");
  EXPECT_EQ(ws.UFCodigo(), 35);
  // A new configuration points at the test environment, code 2; production, code 1, has to be
  // chosen.
  EXPECT_EQ(ws.Ambiente(), taHomologacao);
  EXPECT_EQ(ws.AmbienteCodigo(), 2);
  EXPECT_EQ(ws.Tentativas(), 5);
  EXPECT_EQ(ws.IntervaloTentativas(), 1000u);
  EXPECT_EQ(ws.TimeOut(), 5000);
  EXPECT_EQ(ws.SSLType(), LT_TLSv1_2);
  EXPECT_EQ(ws.QuebradeLinha(), "|");
  // Salvar exists in several groups with its own default: off here, on in Geral and in Arquivos.
  EXPECT_FALSE(ws.Salvar());

  EXPECT_TRUE(conf.Certificados().VerificarValidade());
  EXPECT_TRUE(conf.Arquivos().Salvar());
  EXPECT_EQ(conf.Arquivos().OrdenacaoPath().Count(), 0);
}

TEST(ConfigurationDefaults, FoldersDefaultBesideTheProgramWithTrailingDelimiter) {
  // Set before the component is built and kept until the end of the test, so construction and the
  // later getters see the same program folder.
  ScopedProgramFolder program("/opt/velnor");
  NFeTestComponent component;
  TArquivosConfNFe& arquivos = component.ConfNFe().Arquivos();
  EXPECT_EQ(arquivos.PathSalvar(), "/opt/velnor/Docs/");
  EXPECT_EQ(arquivos.PathSchemas(), "/opt/velnor/Schemas/");
  EXPECT_EQ(arquivos.IniServicos(), "/opt/velnor/KespNFeServicos.ini");

  // The blanks around the path are dropped and the missing delimiter is added, so callers can
  // append a file name directly.
  arquivos.SetPathSalvar("  /data/xml  ");
  EXPECT_EQ(arquivos.PathSalvar(), "/data/xml/");
  // A name without a folder comes back as it is. The program folder serves an empty value and is
  // not put in front of a relative one.
  arquivos.SetIniServicos("NFeServicos.ini");
  EXPECT_EQ(arquivos.IniServicos(), "NFeServicos.ini");
}

TEST(ConfigurationDefaults, WithoutOwnerAnEmptyFolderStaysEmpty) {
  // Without an owner there is no program folder to fall back on, and an empty path does not even
  // get a delimiter, which would turn it into the root folder. SSL() is null as well, so the
  // setters used on such a configuration in the tests below must work without a facade.
  TConfiguracoes conf(nullptr);
  EXPECT_EQ(conf.Arquivos().PathSalvar(), "");
  EXPECT_EQ(conf.Arquivos().IniServicos(), "");
  EXPECT_EQ(conf.SSL(), nullptr);
}

TEST(ConfigurationAccessors, UFIsLookedUpCaseSensitively) {
  struct Case {
    const char* value;
    const char* uf;
    int code;
  };
  // A value without a match, such as XX, EX or the empty text, ends as SP with 35, so the text and
  // the code still belong together.
  const Case cases[] = {
      {"RS", "RS", 43}, {"sp", "SP", 35}, {"XX", "SP", 35}, {"", "SP", 35}, {"TO", "TO", 17}, {"EX", "SP", 35},
  };
  for (const Case& c : cases) {
    TConfiguracoes conf(nullptr);
    conf.WebServices().SetUF(c.value);
    EXPECT_EQ(conf.WebServices().UF(), c.uf) << c.value;
    EXPECT_EQ(conf.WebServices().UFCodigo(), c.code) << c.value;
  }
}

TEST(ConfigurationAccessors, AttemptsAndIntervalAreCorrected) {
  struct Case {
    int tentativas;
    int expectedTentativas;
    std::uint32_t intervalo;
    std::uint32_t expectedIntervalo;
  };
  // Attempts of 0 or -3 become the default 5, while 1 is kept. Intervals of 0 and 500 are raised
  // to 1000, and 1001 stays, so 1000 is a lower limit and not a step.
  const Case cases[] = {{0, 5, 500, 1000}, {-3, 5, 0, 1000}, {1, 1, 1000, 1000}, {12, 12, 1001, 1001}};
  for (const Case& c : cases) {
    TConfiguracoes conf(nullptr);
    conf.WebServices().SetTentativas(c.tentativas);
    conf.WebServices().SetIntervaloTentativas(c.intervalo);
    EXPECT_EQ(conf.WebServices().Tentativas(), c.expectedTentativas) << c.tentativas;
    EXPECT_EQ(conf.WebServices().IntervaloTentativas(), c.expectedIntervalo) << c.intervalo;
  }
}

TEST(ConfigurationAccessors, AlertPatternFallsBackWhenItHasNoPlaceholder) {
  struct Case {
    const char* stored;
    const char* read;
  };
  // One known placeholder is enough to keep the pattern, with or without other text around it. A
  // text with none would produce the same message for every alert, so the default is read instead.
  const Case cases[] = {
      {"", kFormatoAlertaPadrao},
      {"alerta sem campos", kFormatoAlertaPadrao},
      {"%MSG%", "%MSG%"},
      {"[%DESCRICAO%]", "[%DESCRICAO%]"},
      {"%TAG% only", "%TAG% only"},
  };
  for (const Case& c : cases) {
    TConfiguracoes conf(nullptr);
    conf.Geral().SetFormatoAlerta(c.stored);
    EXPECT_EQ(conf.Geral().FormatoAlerta(), c.read) << c.stored;
  }
}

TEST(ConfigurationAccessors, SSLLibSetsTheThreeLibrariesAndFollowsThemBack) {
  // One combined value and the three libraries it stands for. The loop reads a row in both
  // directions: from the combined value to the libraries, and from the libraries back to the
  // combined value.
  struct Row {
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xmlSign;
  };
  // libCapicom and libCapicomSoap differ in the HTTP library alone, so the way back has to compare
  // all three libraries before it names a combination.
  const Row rows[] = {
      {libNone, cryNone, httpNone, xsNone},
      {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
      {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
      {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
      {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
  };
  for (const Row& row : rows) {
    TConfiguracoes forward(nullptr);
    forward.Geral().SetSSLLib(row.lib);
    EXPECT_EQ(forward.Geral().SSLCryptLib(), row.crypt) << row.lib;
    EXPECT_EQ(forward.Geral().SSLHttpLib(), row.http) << row.lib;
    EXPECT_EQ(forward.Geral().SSLXmlSignLib(), row.xmlSign) << row.lib;
    EXPECT_EQ(forward.Geral().SSLLib(), row.lib);

    TConfiguracoes backward(nullptr);
    // The combined value starts as libCustom, so the value read at the end has to be worked out
    // from the three libraries.
    backward.Geral().SetSSLLib(libCustom);
    backward.Geral().SetSSLCryptLib(row.crypt);
    backward.Geral().SetSSLHttpLib(row.http);
    backward.Geral().SetSSLXmlSignLib(row.xmlSign);
    EXPECT_EQ(backward.Geral().SSLLib(), row.lib) << row.lib;
  }

  TConfiguracoes conf(nullptr);
  conf.Geral().SetSSLLib(libWinCrypt);
  // WinCrypt together with WinINet is in no row, so changing this one library turns the combined
  // value into libCustom.
  conf.Geral().SetSSLHttpLib(httpWinINet);
  EXPECT_EQ(conf.Geral().SSLLib(), libCustom);
  // libCustom keeps the libraries as they are.
  conf.Geral().SetSSLLib(libCustom);
  EXPECT_EQ(conf.Geral().SSLCryptLib(), cryWinCrypt);
  EXPECT_EQ(conf.Geral().SSLHttpLib(), httpWinINet);
  EXPECT_EQ(conf.Geral().SSLLib(), libCustom);
}

TEST(ConfigurationAccessors, SerialNumberLosesBlanksAndTakesUpperCase) {
  TConfiguracoes conf(nullptr);
  // Blanks inside the number go too, not just those at the ends, so a number pasted in groups of
  // two still matches.
  conf.Certificados().SetNumeroSerie(" 1a 2b 3c ff ");
  EXPECT_EQ(conf.Certificados().NumeroSerie(), "1A2B3CFF");
}

TEST(ConfigurationAccessors, PasswordIsKeptScrambledAndReadsBackPlain) {
  TConfiguracoes conf(nullptr);
  // The scrambling key depends on the time, so a fixed clock makes the run repeatable.
  ScopedClock clock(EncodeDateTime({2024, 5, 6, 12, 34, 56, 789}));
  conf.Certificados().SetSenha("segredo123");
  EXPECT_EQ(conf.Certificados().Senha(), "segredo123");
  // An empty password must replace the stored one and not be taken as no change.
  conf.Certificados().SetSenha("");
  EXPECT_EQ(conf.Certificados().Senha(), "");
}

TEST(ConfigurationAccessors, DayAndMonthFoldersAreCoupled) {
  TConfiguracoes conf(nullptr);
  TArquivosConf& arquivos = conf.Arquivos();
  // A day folder needs its month folder: turning the day on turns the month on, and turning the
  // month off turns the day off. Turning the month on again does not bring the day back.
  arquivos.SetSepararPorDia(true);
  EXPECT_TRUE(arquivos.SepararPorMes());
  arquivos.SetSepararPorMes(false);
  EXPECT_FALSE(arquivos.SepararPorDia());
  arquivos.SetSepararPorMes(true);
  EXPECT_FALSE(arquivos.SepararPorDia());
}

TEST(ConfigurationAccessors, NFeGeneralGroupRules) {
  struct IdCase {
    const char* value;
    const char* read;
  };
  // The identifier has six digits. "12" is padded on the left to 000012, "1234567" is cut to its
  // first six digits, and a text that is not a number becomes 000000.
  const IdCase ids[] = {{"12", "000012"}, {"1234567", "123456"}, {"abc", "000000"}, {"000001", "000001"},
                        {"1", "000001"}};
  for (const IdCase& c : ids) {
    NFeTestComponent component;
    component.ConfNFe().Geral().SetIdCSC(c.value);
    EXPECT_EQ(component.ConfNFe().Geral().IdCSC(), c.read) << c.value;
  }

  NFeTestComponent component;
  TGeralConfNFe& geral = component.ConfNFe().Geral();
  geral.SetCSC("  ABC  ");
  EXPECT_EQ(geral.CSC(), "ABC");
  geral.SetModeloDF(moNFCe);
  EXPECT_EQ(geral.ModeloDFCodigo(), 65);
  // Set back again to show that the code follows a change in both directions, 65 and then 55.
  geral.SetModeloDF(moNFe);
  EXPECT_EQ(geral.ModeloDFCodigo(), 55);
  geral.SetFormaEmissao(teOffLine);
  EXPECT_EQ(geral.FormaEmissaoCodigo(), 9);
  component.ConfNFe().WebServices().SetAmbiente(taProducao);
  EXPECT_EQ(component.ConfNFe().WebServices().AmbienteCodigo(), 1);
}

TEST(ConfigurationAssign, CopiesEveryGroupThroughTheAccessors) {
  NFeTestComponent source;
  TConfiguracoesNFe& from = source.ConfNFe();
  // The values differ from the defaults, so finding them in the target shows that they were
  // copied.
  from.Geral().SetSSLLib(libOpenSSL);
  from.Geral().SetModeloDF(moNFCe);
  from.Geral().SetIdCSC("7");
  from.WebServices().SetUF("MG");
  from.WebServices().SetTentativas(9);
  from.WebServices().SetProxyHost("proxy.local");
  from.Certificados().SetSenha("abc");
  from.Certificados().SetArquivoPFX("/tmp/cert.pfx");
  from.Arquivos().SetPathSalvar("/x/");
  from.Arquivos().SetSepararPorAno(true);
  from.Arquivos().SetSepararPorDia(true);
  from.Arquivos().SetPathNFe("/x/nfe");
  from.Arquivos().OrdenacaoPath().Add().SetItem(opData);
  from.Arquivos().OrdenacaoPath().Add().SetItem(opCNPJ);
  from.RespTec().SetIdCSRT(3);

  NFeTestComponent target;
  TConfiguracoesNFe& to = target.ConfNFe();
  to.Assign(from);
  EXPECT_EQ(to.Geral().SSLLib(), libOpenSSL);
  EXPECT_EQ(to.Geral().ModeloDFCodigo(), 65);
  EXPECT_EQ(to.Geral().IdCSC(), "000007");
  EXPECT_EQ(to.WebServices().UFCodigo(), 31);
  EXPECT_EQ(to.WebServices().Tentativas(), 9);
  EXPECT_EQ(to.Certificados().Senha(), "abc");
  EXPECT_EQ(to.Arquivos().PathSalvar(), "/x/");
  EXPECT_TRUE(to.Arquivos().SepararPorAno());
  EXPECT_TRUE(to.Arquivos().SepararPorDia());
  EXPECT_EQ(to.Arquivos().PathNFe(), "/x/nfe");
  // The order of the entries is part of the setting, so both count and order must survive the
  // copy. The assertion stops before Items(1) could ask for a missing entry.
  ASSERT_EQ(to.Arquivos().OrdenacaoPath().Count(), 2);
  EXPECT_EQ(to.Arquivos().OrdenacaoPath().Items(0).Item(), opData);
  EXPECT_EQ(to.Arquivos().OrdenacaoPath().Items(1).Item(), opCNPJ);
  EXPECT_EQ(to.RespTec().IdCSRT(), 3);
  // The values reached the target's own facade.
  EXPECT_EQ(target.SSL().SSLCryptLib(), cryOpenSSL);
  EXPECT_EQ(target.SSL().ProxyHost(), "proxy.local");
  EXPECT_EQ(target.SSL().Senha(), "abc");
}

TEST(ConfigurationPaths, OrderItemsShowTheirNames) {
  // One item serves all rows, so the name has to follow the current tag. opIE has no name and
  // gives an empty text.
  TOrdenacaoPathItem item;
  const std::pair<TTagOrdenacaoPath, const char*> names[] = {
      {opNenhum, "(nenhum)"}, {opCNPJ, "CNPJ"}, {opModelo, "Modelo"},
      {opData, "Data"},       {opLiteral, "Literal"}, {opIE, ""},
  };
  for (const auto& [tag, name] : names) {
    item.SetItem(tag);
    EXPECT_EQ(item.GetDisplayName(), name);
  }
}

}  // namespace
}  // namespace velnor
