/*
 * Checks that a configuration written to an INI file and read back keeps its values, and pins down
 * the sections, keys and encodings in that file. FillEverySetting moves the settings off their
 * defaults, GravarIni writes them to a MemIniFile, and LerIni reads them back through the
 * accessors, so corrections and forwarding apply on reading as well. Further tests cover passwords
 * with and without a key, missing and out-of-range entries, a configuration without a section
 * name, and the loading of a parameter file.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ini/ini_file.h"
#include "platform/text/base64.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/nfe_test_component.h"

namespace velnor {
namespace {

using test::NFeTestComponent;

// Every setting away from its default.
void FillEverySetting(TConfiguracoesNFe& conf) {
  TGeralConfNFe& g = conf.Geral();
  g.SetSSLLib(libOpenSSL);
  g.SetFormaEmissao(teSVCRS);
  g.SetSalvar(false);
  g.SetExibirErroSchema(false);
  g.SetFormatoAlerta("%TAG%: %MSG%");
  g.SetRetirarAcentos(false);
  g.SetRetirarEspacos(false);
  g.SetIdentarXML(true);
  g.SetValidarDigest(false);
  // Stored in its padded form, so it is read back as 000042.
  g.SetIdCSC("42");
  g.SetCSC("CSC-SEGREDO");
  g.SetModeloDF(moNFCe);
  g.SetVersaoDF(ve310);
  g.SetAtualizarXMLCancelado(true);
  g.SetVersaoQRCode(veqr100);
  g.SetCamposFatObrigatorios(false);
  g.SetForcarGerarTagRejeicao938(fgtSomenteHomologacao);
  g.SetForcarGerarTagRejeicao906(fgtSempre);

  TWebServicesConf& ws = conf.WebServices();
  ws.SetUF("PR");
  ws.TimeZoneConf().SetModoDeteccao(tzManual);
  ws.TimeZoneConf().SetTimeZoneStr("-04:00");
  ws.SetProxyHost("proxy.local");
  ws.SetProxyPort("3128");
  ws.SetProxyUser("ana");
  ws.SetProxyPass("p@ss");
  ws.SetAmbiente(taProducao);
  ws.SetSalvar(true);
  ws.SetTimeOut(15000);
  ws.SetTimeOutPorThread(true);
  ws.SetVisualizar(true);
  ws.SetAjustaAguardaConsultaRet(true);
  ws.SetAguardarConsultaRet(2500);
  ws.SetIntervaloTentativas(3000);
  ws.SetTentativas(8);
  ws.SetSSLType(LT_TLSv1_1);
  ws.SetQuebradeLinha(";");

  TCertificadosConf& c = conf.Certificados();
  c.SetURLPFX("https://example.invalid/a.pfx");
  c.SetArquivoPFX("/certs/a.pfx");
  // The length is given because the third byte is zero and would otherwise end the text after two
  // bytes.
  c.SetDadosPFX(std::string("\x30\x82\x00\xff", 4));
  c.SetSenha("s3nh@");
  c.SetNumeroSerie("0a1b");
  c.SetVerificarValidade(false);

  TArquivosConfNFe& a = conf.Arquivos();
  // Given without a trailing delimiter; the getter adds it, so the round trip is expected to give
  // /data/salvar/.
  a.SetPathSalvar("/data/salvar");
  a.SetPathSchemas("/data/schemas");
  a.SetIniServicos("/data/servicos.ini");
  a.SetSalvar(false);
  a.SetAdicionarLiteral(true);
  a.SetSepararPorCNPJ(true);
  a.SetSepararPorIE(true);
  a.SetSepararPorModelo(true);
  a.SetSepararPorAno(true);
  // This also turns the month folders on, which is why the month has no call of its own here.
  a.SetSepararPorDia(true);
  a.DownloadDFe().SetPathDownload("/data/down");
  a.DownloadDFe().SetSepararPorNome(true);
  a.SetSalvarEvento(true);
  a.SetSalvarApenasNFeProcessadas(true);
  a.SetEmissaoPathNFe(true);
  a.SetNormatizarMunicipios(true);
  a.SetPathNFe("/data/nfe");
  a.SetPathInu("/data/inu");
  a.SetPathEvento("/data/evento");
  a.SetPathArquivoMunicipios("/data/mun.txt");

  conf.RespTec().SetIdCSRT(2);
  conf.RespTec().SetCSRT("CSRT-X");
}

TEST(ConfigurationIni, WrittenThenReadIntoAFreshConfigurationRestoresEveryValue) {
  NFeTestComponent source;
  FillEverySetting(source.ConfNFe());
  MemIniFile ini;
  source.ConfNFe().GravarIni(ini);

  NFeTestComponent target;
  target.ConfNFe().LerIni(ini);
  MemIniFile again;
  target.ConfNFe().GravarIni(again);
  // Comparing the two texts covers each key at once. A key that is written but not read back would
  // show up with its default, which is why the source was moved off the defaults.
  EXPECT_EQ(again.Text(), ini.Text());

  // A setting that GravarIni leaves out would be missing from both texts and go unnoticed above,
  // so a selection is also checked by value.
  const TConfiguracoesNFe& t = target.ConfNFe();
  EXPECT_EQ(t.Geral().SSLLib(), libOpenSSL);
  EXPECT_EQ(t.Geral().FormaEmissao(), teSVCRS);
  EXPECT_EQ(t.Geral().IdCSC(), "000042");
  EXPECT_EQ(t.Geral().ModeloDFCodigo(), 65);
  EXPECT_EQ(t.Geral().ForcarGerarTagRejeicao938(), fgtSomenteHomologacao);
  EXPECT_EQ(t.WebServices().UFCodigo(), 41);
  EXPECT_EQ(t.WebServices().TimeZoneConf().TimeZoneStr(), "-04:00");
  EXPECT_EQ(t.WebServices().ProxyPass(), "p@ss");
  EXPECT_EQ(t.WebServices().IntervaloTentativas(), 3000u);
  EXPECT_EQ(t.Certificados().Senha(), "s3nh@");
  EXPECT_EQ(t.Certificados().DadosPFX(), std::string("\x30\x82\x00\xff", 4));
  EXPECT_EQ(t.Certificados().NumeroSerie(), "0A1B");
  EXPECT_EQ(t.Arquivos().PathSalvar(), "/data/salvar/");
  EXPECT_TRUE(t.Arquivos().SepararPorDia());
  // Unlike PathSalvar, this path comes back without an added delimiter.
  EXPECT_EQ(t.Arquivos().DownloadDFe().PathDownload(), "/data/down");
  EXPECT_EQ(t.Arquivos().PathArquivoMunicipios(), "/data/mun.txt");
  EXPECT_EQ(t.RespTec().CSRT(), "CSRT-X");
  // Read values went through the accessors, so the facade has them too.
  EXPECT_EQ(target.SSL().Senha(), "s3nh@");
  EXPECT_EQ(target.SSL().ProxyHost(), "proxy.local");
  EXPECT_EQ(target.SSL().SSLCryptLib(), cryOpenSSL);
}

TEST(ConfigurationIni, KeysSectionsAndEncodings) {
  NFeTestComponent source;
  FillEverySetting(source.ConfNFe());
  MemIniFile ini;
  source.ConfNFe().GravarIni(ini);

  // Enumerations are stored as their ordinal and booleans as 0 or 1. Reordering an enumeration
  // would therefore change the meaning of files already written.
  EXPECT_EQ(ini.ReadString("DFe", "SSLCryptLib", ""), "1");
  EXPECT_EQ(ini.ReadString("NFe", "SalvarGer", ""), "0");
  EXPECT_EQ(ini.ReadString("NFe", "IdentarXML", ""), "1");
  // The setting for rejection 938 is stored under this key and not under its own name, as the
  // ValueExists check below confirms. The value fgtSomenteHomologacao is written as 2, while
  // fgtSempre in the 906 setting gives 3.
  EXPECT_EQ(ini.ReadString("NFe", "TagNT2018005", ""), "2");
  EXPECT_FALSE(ini.ValueExists("NFe", "ForcarGerarTagRejeicao938"));
  EXPECT_EQ(ini.ReadString("NFe", "ForcarGerarTagRejeicao906", ""), "3");
  EXPECT_EQ(ini.ReadString("NFe", "CSC", ""), "CSC-SEGREDO");
  EXPECT_EQ(ini.ReadString("DFe", "UF", ""), "PR");
  EXPECT_EQ(ini.ReadString("Proxy", "Servidor", ""), "proxy.local");
  EXPECT_EQ(ini.ReadString("DFe", "NumeroSerie", ""), "0A1B");
  // Binary data with a zero byte does not fit in an INI line, so it is written as Base64.
  EXPECT_EQ(ini.ReadString("DFe", "DadosPFX", ""), EncodeBase64(std::string("\x30\x82\x00\xff", 4)));
  // No key: the certificate password is plain Base64; the proxy password is
  // scrambled with the proxy host.
  EXPECT_EQ(ini.ReadString("DFe", "Senha", ""), EncodeBase64("s3nh@"));
  // Just the difference from plain Base64 is checked here; that the password can be recovered is
  // shown by the round trip above.
  EXPECT_NE(ini.ReadString("Proxy", "Senha", ""), EncodeBase64("p@ss"));
  // The download group has no section of its own; its keys carry the prefix "Download." inside the
  // NFe section.
  EXPECT_EQ(ini.ReadString("NFe", "Download.PathDownload", ""), "/data/down");
}

TEST(ConfigurationIni, ProxyPasswordWithNoKeyAndNoHostIsPlainBase64) {
  NFeTestComponent component;
  // The host is left empty on purpose, since it would otherwise serve as the key for this
  // password.
  component.ConfNFe().WebServices().SetProxyPass("segredo");
  MemIniFile ini;
  component.ConfNFe().GravarIni(ini);
  EXPECT_EQ(ini.ReadString("Proxy", "Senha", ""), EncodeBase64("segredo"));
}

TEST(ConfigurationIni, PasswordsUnderAKeyAreScrambledAndReadBack) {
  NFeTestComponent source;
  // The key is not passed to GravarIni or LerIni, so it has to be set on the configuration before
  // either is called.
  source.ConfNFe().SetChaveCryptINI("chave");
  source.ConfNFe().Certificados().SetSenha("abc");
  source.ConfNFe().WebServices().SetProxyPass("xyz");
  MemIniFile ini;
  source.ConfNFe().GravarIni(ini);
  EXPECT_NE(ini.ReadString("DFe", "Senha", ""), EncodeBase64("abc"));
  EXPECT_NE(ini.ReadString("Proxy", "Senha", ""), EncodeBase64("xyz"));

  NFeTestComponent target;
  // The reader needs the same key as the writer, or the passwords could not be recovered.
  target.ConfNFe().SetChaveCryptINI("chave");
  target.ConfNFe().LerIni(ini);
  EXPECT_EQ(target.ConfNFe().Certificados().Senha(), "abc");
  EXPECT_EQ(target.ConfNFe().WebServices().ProxyPass(), "xyz");
}

TEST(ConfigurationIni, MissingKeysKeepCurrentValuesButPasswordsClear) {
  NFeTestComponent component;
  TConfiguracoesNFe& conf = component.ConfNFe();
  // 7 differs from the default 5, so the check below can tell a kept value from a reset one.
  conf.WebServices().SetTentativas(7);
  conf.Certificados().SetSenha("antiga");
  conf.Certificados().SetDadosPFX("dados");
  // An empty file has none of the keys. Ordinary settings fall back to their current value, but
  // the password and the certificate data are replaced by empty text, so old credentials do not
  // stay behind after another file is read.
  conf.LerIni(MemIniFile(""));
  EXPECT_EQ(conf.WebServices().Tentativas(), 7);
  EXPECT_EQ(conf.Certificados().Senha(), "");
  EXPECT_EQ(conf.Certificados().DadosPFX(), "");
}

TEST(ConfigurationIni, OrdinalsOutsideTheEnumerationKeepTheCurrentValue) {
  NFeTestComponent component;
  TConfiguracoesNFe& conf = component.ConfNFe();
  // Tries both ends, 99 above the enumeration and -1 below it; the defaults of the new component
  // must remain.
  conf.LerIni(MemIniFile("[DFe]\r\nSSLCryptLib=99\r\n[NFe]\r\nModeloDF=-1\r\nAmbiente=7\r\n"));
  EXPECT_EQ(conf.Geral().SSLCryptLib(), cryNone);
  EXPECT_EQ(conf.Geral().ModeloDF(), moNFe);
  EXPECT_EQ(conf.WebServices().Ambiente(), taHomologacao);
}

TEST(ConfigurationIni, BaseConfigurationWithoutSectionWritesOnlyTheSharedKeys) {
  TConfiguracoes conf(nullptr);
  MemIniFile ini;
  conf.GravarIni(ini);
  // Without a section name there is nowhere to put the keys of a particular document type, so just
  // the two shared sections appear.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"DFe", "Proxy"}));

  // A section name makes the same class write its own keys too. The file is reused, so MDFe is
  // added to the sections already there.
  auto named = TConfiguracoes::CreateNomearSessao(nullptr, "MDFe");
  named->GravarIni(ini);
  EXPECT_TRUE(ini.ValueExists("MDFe", "SalvarWS"));
}

TEST(ConfigurationParams, FileLinesBecomeTheParams) {
  test::TempDir dir;
  test::WriteBytes(dir / "servicos.ini", "[NFe_SP_P]\r\nStatusServico=https://a\r\n");
  TConfiguracoes conf(nullptr);
  conf.LerParams((dir / "servicos.ini").string());
  // The line ends are removed, and the last one does not add an empty third entry.
  EXPECT_EQ(conf.WebServices().Params(),
            (std::vector<std::string>{"[NFe_SP_P]", "StatusServico=https://a"}));

  const std::string missing = (dir / "nada.ini").string();
  // A missing file is an error and not an empty list, and the message ends with the path as it was
  // passed in.
  EXPECT_EQ(test::ExceptionMessage([&] { conf.LerParams(missing); }),
            "Arquivo de Parâmetro não encontrado: " + missing);
}

}  // namespace
}  // namespace velnor
