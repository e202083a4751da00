// The engine configuration over settings files: the component's settings, the
// certificate choice, values left from an earlier run of the same process and
// the certificate picker's failure.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/configura_kesp.h"
#include "platform/base/program_folder.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/log.h"
#include "tests/shell/recording_dialogs.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Runs ConfiguraKESP on settings files written to a temporary program folder and checks what
// reaches the component, the form and the return file. The fixture owns the folder, a certificate
// store and one form. Settings writes the INI file, Configure runs the configuration, and Conf and
// ReturnFile read the outcome. Tests about values left from an earlier run call Configure
// repeatedly on the fixture's form, while the table tests build a fresh form per case so that
// nothing carries over. A failure of the picker reaches the return file as one line that starts
// with this prefix.
constexpr const char* kCertificateError = "Erro no certificado digital: ";

class EngineConfigurationTest : public ::testing::Test {
 protected:
  EngineConfigurationTest() {
    std::filesystem::create_directory(store_);
    // Opens without a password, so the picker lists it.
    std::filesystem::copy_file(test::TestPki().company_open_pfx, store_ / "empresa.pfx");
    form_.ArqRecibo = "recibo.txt";
    // "2" selects taHomologacao. The table below shows that "1" selects taProducao and that "01"
    // is not taken for "1".
    form_.mVersao = "2";
  }

  // "VELNOR.INI" from UTF-8 text, lines joined with CR LF.
  void Settings(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // The section name [Diretórios] has an accented letter, so the text must reach the file in the
    // ANSI code page, where that letter is one byte instead of two.
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }
  // One run of the configuration; true when the certificate picker read the store.
  bool Configure() {
    TDFeSSL& ssl = form_.KespNFe1.SSL();
    // The form outlives a single run, so the list is emptied first; otherwise certificates listed
    // by an earlier run would count as the picker having read the store now.
    ssl.GetListaCertificados().Clear();
    // Has to come before the configuration, because the picker opens the store by this name.
    ssl.SetStoreName(store_.string());
    ConfiguraKESP(form_.Run, form_.Engine, form_.SettingsScreen, form_.mTpEmiss);
    return ssl.GetListaCertificados().Count() > 0;
  }
  TConfiguracoesNFe& Conf() { return form_.KespNFe1.Configuracoes(); }
  std::string ReturnFile() const { return ReadBytes(program_ / "recibo.txt"); }

  // Declaration order matters: folder_ and store_ are initialised from program_, and form_ is
  // built last, once the program folder and the recording dialogs are in place. Destruction runs
  // the other way, so the form goes before the folder it works in.
  test::TempDir program_;
  const ScopedProgramFolder folder_{program_.path().string()};
  const std::filesystem::path store_ = program_ / "certificados";
  test::ScopedRecordingDialogs dialogs_;
  TFrmPrincipal form_{{"SP", "9"}};
};

TEST_F(EngineConfigurationTest, NoSettingsFileGivesTheDefaults) {
  // With no UtilizaCertPadrao key the picker does read the store, yet listing certificates chooses
  // none: NumeroSerie is still expected to be empty below.
  EXPECT_TRUE(Configure());
  const TConfiguracoesNFe& c = Conf();
  EXPECT_EQ(c.Geral().SSLLib(), libWinCrypt);
  EXPECT_EQ(c.Geral().SSLCryptLib(), cryWinCrypt);
  EXPECT_EQ(c.Geral().SSLHttpLib(), httpWinHttp);
  EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
  EXPECT_EQ(c.WebServices().SSLType(), LT_all);
  EXPECT_EQ(c.WebServices().Ambiente(), taHomologacao);
  EXPECT_EQ(c.Geral().FormaEmissao(), teNormal);
  // The version is held twice, as the component's enum and as the form's text, and the two have to
  // agree: ve310 and "3.10".
  EXPECT_EQ(c.Geral().VersaoDF(), ve310);
  EXPECT_EQ(form_.mVersaoLayout, "3.10");
  EXPECT_EQ(c.WebServices().TimeOut(), 5000);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  EXPECT_EQ(c.WebServices().AguardarConsultaRet(), 1000u);
  EXPECT_FALSE(form_.mSincronoNFe);
  EXPECT_TRUE(form_.mSincronoNFCe);
  EXPECT_FALSE(form_.mDanfeModelo2);
  EXPECT_TRUE(c.Geral().ValidarDigest());
  EXPECT_EQ(c.Geral().ForcarGerarTagRejeicao938(), fgtNunca);
  EXPECT_EQ(c.Certificados().NumeroSerie(), "");
  // Folders: the XML folder beside the program, created; the schemas beside it.
  const std::string xml = program_.folder() + "xmlsalvo";
  // These three paths carry no trailing slash, while PathSalvar and PathSchemas do; code that
  // appends a file name has to know which kind it has.
  EXPECT_EQ(c.Arquivos().PathNFe(), xml);
  EXPECT_EQ(c.Arquivos().PathInu(), xml);
  EXPECT_EQ(c.Arquivos().PathEvento(), xml);
  EXPECT_EQ(c.Arquivos().PathSalvar(), xml + "/");
  // The fixture creates only the certificate folder, so this one can only come from the
  // configuration.
  EXPECT_TRUE(std::filesystem::is_directory(xml));
  EXPECT_EQ(c.Arquivos().PathSchemas(), program_.folder() + "Schemas/");
  // What the form's definition gives the component.
  EXPECT_EQ(c.Arquivos().IniServicos(), "NFeServicos.ini");
  EXPECT_TRUE(c.Arquivos().AdicionarLiteral());
  EXPECT_TRUE(c.Arquivos().EmissaoPathNFe());
  EXPECT_TRUE(c.WebServices().AjustaAguardaConsultaRet());
  EXPECT_EQ(c.WebServices().QuebradeLinha(), "|");
  EXPECT_EQ(c.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  EXPECT_FALSE(form_.Run.Application().Terminated());
  EXPECT_EQ(ReturnFile(), "");
}

// One settings file applied to a fresh form, and what it must give.
struct SettingsCase {
  const char* name;
  std::vector<std::string> settings;
  // May be null. It runs after the common values are set, so a case can override them, as the
  // first one does with mVersao.
  std::function<void(TFrmPrincipal&)> prepare;
  // Called for each case without a null check, so it must be set. `picked` tells whether the
  // certificate list was filled by the run.
  std::function<void(TFrmPrincipal&, bool picked)> check;
};

TEST_F(EngineConfigurationTest, SettingsTable) {
  const std::string serial = "0A1B2C";
  // The lambdas capture `serial` and `this` by reference or pointer; that holds because the table
  // is used up inside this test body.
  const std::vector<SettingsCase> cases = {
      {"values of every key",
       {"[WebServices]", "TimeOut=9000", "Tentativas=7", "IntervaloTentativas=1500",
        "AguardarConsultaRet=2500", "VersaoLeiaute=4.00", "Modo Sincrono NF-e=1",
        "Modo Sincrono NFC-e=0", "[SSL]", "SSLType=TLSv1_1", "[Configuracoes]",
        "TagsRejeicao938=3", "[Diretórios]", "UtilizaCertPadrao=S",
        "Certificado_Digital=0a 1b 2c", "Xml=" + (std::filesystem::temp_directory_path() / "nao-existe" / "xml").string()},
       [](TFrmPrincipal& f) {
         f.mVersao = "1";
         f.mTpEmiss = "9";
         f.mUF = "RS";
       },
       [&](TFrmPrincipal& f, bool picked) {
         const TConfiguracoesNFe& c = f.KespNFe1.Configuracoes();
         // UtilizaCertPadrao=S takes the certificate from the settings, so the store is not read.
         EXPECT_FALSE(picked);
         EXPECT_EQ(c.WebServices().TimeOut(), 9000);
         EXPECT_EQ(c.WebServices().Tentativas(), 7);
         EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1500u);
         EXPECT_EQ(c.WebServices().AguardarConsultaRet(), 2500u);
         EXPECT_EQ(c.Geral().VersaoDF(), ve400);
         EXPECT_TRUE(f.mSincronoNFe);
         EXPECT_FALSE(f.mSincronoNFCe);
         EXPECT_EQ(c.WebServices().SSLType(), LT_TLSv1_1);
         EXPECT_EQ(c.Geral().ForcarGerarTagRejeicao938(), fgtSempre);
         // The serial number is normalised on its way to the component: "0a 1b 2c" loses its
         // spaces and is put in upper case, giving "0A1B2C".
         EXPECT_EQ(c.Certificados().NumeroSerie(), serial);
         EXPECT_EQ(c.WebServices().Ambiente(), taProducao);
         EXPECT_EQ(c.Geral().FormaEmissao(), teOffLine);
         EXPECT_EQ(c.WebServices().UF(), "RS");
         // One level only: a missing parent is not created.
         EXPECT_FALSE(std::filesystem::exists(c.Arquivos().PathNFe()));
       }},
      {"numbers that are no numbers take the defaults",
       {"[WebServices]", "TimeOut=abc", "Tentativas=", "IntervaloTentativas=1,5",
        "AguardarConsultaRet=-20", "Modo Sincrono NFC-e=sim", "VersaoLeiaute=3.1"},
       [](TFrmPrincipal& f) { f.mVersao = "01"; f.mTpEmiss = "6"; },
       [](TFrmPrincipal& f, bool) {
         const TConfiguracoesNFe& c = f.KespNFe1.Configuracoes();
         EXPECT_EQ(c.WebServices().TimeOut(), 5000);
         EXPECT_EQ(c.WebServices().Tentativas(), 5);
         // "1,5" is not a whole number, so the result is the default 1000, not 1 or 15.
         EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
         // A negative wait would be a wait of days: none.
         EXPECT_EQ(c.WebServices().AguardarConsultaRet(), 0u);
         EXPECT_TRUE(f.mSincronoNFCe);
         // "3.1" is not matched to "3.10": the component gets ve400, while the form keeps the text
         // exactly as written in the settings.
         EXPECT_EQ(c.Geral().VersaoDF(), ve400);
         EXPECT_EQ(f.mVersaoLayout, "3.1");
         EXPECT_EQ(c.WebServices().Ambiente(), taHomologacao);
         EXPECT_EQ(c.Geral().FormaEmissao(), teSVCAN);
       }},
      {"only the exact N shows the picker; no time-out is the default one",
       {"[Diretórios]", "UtilizaCertPadrao=n", "Certificado_Digital=" + serial, "[WebServices]",
        "TimeOut=0"},
       [](TFrmPrincipal& f) { f.mTpEmiss = "7"; },
       [&](TFrmPrincipal& f, bool picked) {
         // A lower-case "n" does not count as "N", so the certificate named in the settings is
         // used and the store stays unread.
         EXPECT_FALSE(picked);
         EXPECT_EQ(f.KespNFe1.Configuracoes().Certificados().NumeroSerie(), serial);
         EXPECT_EQ(f.KespNFe1.Configuracoes().Geral().FormaEmissao(), teSVCRS);
         EXPECT_EQ(f.KespNFe1.Configuracoes().WebServices().TimeOut(), 5000);
       }},
      {"the issuer's last entry wins",
       {"[Certificados]", "CertCNPJ1=11222333000181", "CertNSerie1=AA", "CertSenha1=1",
        "CertCNPJ2=99888777000100", "CertNSerie2=BB", "CertSenha2=2", "CertCNPJ3=11222333000181",
        "CertNSerie3=CC", "CertSenha3=3", "[Diretórios]", "UtilizaCertPadrao=S",
        "Certificado_Digital=DD"},
       [](TFrmPrincipal& f) { f.mCNPJEmit = "11222333000181"; },
       [](TFrmPrincipal& f, bool picked) {
         EXPECT_FALSE(picked);
         // Entries 1 and 3 have the issuer's CNPJ. The later one supplies both serial number and
         // password, CC with 3, and it also beats the default certificate DD.
         EXPECT_EQ(f.KespNFe1.Configuracoes().Certificados().NumeroSerie(), "CC");
         EXPECT_EQ(f.KespNFe1.Configuracoes().Certificados().Senha(), "3");
       }},
      {"no issuer takes the default certificate, not an entry without a CNPJ",
       {"[Certificados]", "CertNSerie0=AA", "CertCNPJ1=11222333000181", "CertNSerie1=BB",
        "[Diretórios]", "UtilizaCertPadrao=S", "Certificado_Digital=DD",
        "Certificado_Senha=segredo"},
       nullptr,
       [](TFrmPrincipal& f, bool) {
         // Entry 0 has a serial number but no CNPJ. With no issuer set it must not pass for a
         // match, or AA would replace the default DD.
         EXPECT_EQ(f.KespNFe1.Configuracoes().Certificados().NumeroSerie(), "DD");
         EXPECT_EQ(f.KespNFe1.Configuracoes().Certificados().Senha(), "segredo");
       }},
      {"OpenSSL reads the PFX file and shows no picker",
       {"[SSL]", "SSLLib=OpenSSL", "[Diretórios]", "Arquivo_PFX=/pasta/empresa.pfx",
        "Senha_Arq_PFX=1234"},
       nullptr,
       [](TFrmPrincipal& f, bool picked) {
         // The settings say nothing of UtilizaCertPadrao, which under WinCrypt would bring up the
         // picker; choosing OpenSSL is enough to skip it.
         EXPECT_FALSE(picked);
         EXPECT_EQ(f.KespNFe1.Configuracoes().Geral().SSLLib(), libOpenSSL);
         EXPECT_EQ(f.KespNFe1.Configuracoes().Geral().SSLHttpLib(), httpOpenSSL);
         EXPECT_EQ(f.KespNFe1.SSL().ArquivoPFX(), "/pasta/empresa.pfx");
         EXPECT_EQ(f.KespNFe1.SSL().Senha(), "1234");
       }},
      {"DANFE model 2 sets the three components",
       {"[Danfe]", "Modelo 2=1", "Logo DANFE=/l/nfe.jpg", "CasasDecQtde=4", "CasasDecVlUnit=3",
        "Modelo_2_NFe_Logo_Em_Cima=1", "Modelo_2_NFCe_QrCode_Lateral=1"},
       nullptr,
       [this](TFrmPrincipal& f, bool) {
         EXPECT_TRUE(f.mDanfeModelo2);
         const DanfeComponentsOptions& d = f.DanfeComponents;
         EXPECT_EQ(d.danfe_NFe_A4_Fortes.Logo, "/l/nfe.jpg");
         EXPECT_TRUE(d.danfe_NFe_A4_Fortes.LogoEmCima);
         EXPECT_EQ(d.danfe_NFe_A4_Fortes.CasasDecimais.qCom, 4);
         EXPECT_EQ(d.danfe_NFCe_A4_Fortes.CasasDecimais.vUnCom, 3);
         // "Logo DANFE" reaches only the NF-e component. The two NFC-e components take a fixed
         // file name beside the program.
         EXPECT_EQ(d.danfe_NFCe_Fortes.Logo, program_.folder() + "Logo_Danfe_NFCe.jpg");
         EXPECT_EQ(d.danfe_NFCe_A4_Fortes.Logo, program_.folder() + "Logo_Danfe_NFCe.jpg");
         EXPECT_TRUE(d.danfe_NFCe_Fortes.ImprimeQRCodeLateral);
         EXPECT_FALSE(d.danfe_NFCe_Fortes.ImprimeLogoLateral);
       }},
      {"DANFE model 2 off sets nothing else",
       {"[Danfe]", "Modelo 2=0", "Logo DANFE=/l/nfe.jpg"},
       nullptr,
       [](TFrmPrincipal& f, bool) {
         EXPECT_FALSE(f.mDanfeModelo2);
         EXPECT_EQ(f.DanfeComponents.danfe_NFe_A4_Fortes.Logo, "");
       }},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Settings(c.settings);
    // A new form for each case keeps settings of one case from showing up as leftovers in the
    // next.
    TFrmPrincipal form({"SP", "9"});
    form.ArqRecibo = "recibo.txt";
    form.mVersao = "2";
    if (c.prepare) c.prepare(form);
    TDFeSSL& ssl = form.KespNFe1.SSL();
    ssl.SetStoreName(store_.string());
    ConfiguraKESP(form.Run, form.Engine, form.SettingsScreen, form.mTpEmiss);
    c.check(form, ssl.GetListaCertificados().Count() > 0);
    EXPECT_FALSE(form.Run.Application().Terminated());
  }
  // One check after the loop covers the cases together, since nothing in the loop removes the
  // return file.
  EXPECT_EQ(ReturnFile(), "");
}

// An SSLLib or SSLType the settings screen does not offer (letter case
// counts) stops the configuration before anything is set, the value named; an
// empty one is the default. Other unlisted values keep those of the earlier run.
TEST_F(EngineConfigurationTest, UnlistedValuesAreNamedOrKeepThoseOfTheEarlierRun) {
  // Sets the earlier run's values: OpenSSL, TLSv1_2 and fgtSomenteHomologacao. The form's issuer
  // is not set yet, so entry AA does not apply and the serial number stays empty.
  Settings({"[SSL]", "SSLLib=OpenSSL", "SSLType=TLSv1_2", "[Configuracoes]", "TagsRejeicao938=2",
            "[Certificados]", "CertCNPJ0=11222333000181", "CertNSerie0=AA", "[Diretórios]",
            "UtilizaCertPadrao=S"});
  EXPECT_FALSE(Configure());
  const struct {
    std::vector<std::string> ssl;
    std::string error;
  } refused[] = {
      {{"SSLLib=OpenSLL"}, "SSLLib desconhecido: OpenSLL"},
      {{"SSLLib=openssl", "SSLType=TLSv1_2"}, "SSLLib desconhecido: openssl"},
      {{"SSLLib=WinCrypt", "SSLType=tlsv1_2"}, "SSLType desconhecido: tlsv1_2"},
      {{"SSLType=TLSv1_3"}, "SSLType desconhecido: TLSv1_3"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.error);
    std::vector<std::string> lines{"[SSL]"};
    lines.insert(lines.end(), r.ssl.begin(), r.ssl.end());
    // Had a refused run gone on to the certificate step, the serial number would now be EE; the
    // check for an empty one below rules that out.
    lines.insert(lines.end(), {"[Diretórios]", "UtilizaCertPadrao=S", "Certificado_Digital=EE"});
    Settings(lines);
    // A refused value leaves as an exception, unlike a picker failure, which is written to the
    // return file and terminates the application.
    EXPECT_EQ(test::ExceptionMessage([&] { Configure(); }), r.error);
    // In the third case SSLLib=WinCrypt is itself valid, yet OpenSSL stays: both values must be
    // checked before either is set.
    EXPECT_EQ(Conf().Geral().SSLLib(), libOpenSSL);
    EXPECT_EQ(Conf().Certificados().NumeroSerie(), "");
    EXPECT_EQ(Conf().WebServices().SSLType(), LT_TLSv1_2);
  }

  Settings({"[SSL]", "SSLLib=", "SSLType=", "[Configuracoes]", "TagsRejeicao938=5",
            "[Diretórios]", "UtilizaCertPadrao=S", "Certificado_Digital=EE"});
  Configure();
  EXPECT_EQ(Conf().Geral().SSLLib(), libWinCrypt);
  EXPECT_EQ(Conf().Certificados().NumeroSerie(), "EE");
  EXPECT_EQ(Conf().WebServices().SSLType(), LT_all);
  // 5 is not a listed choice, so the value set by TagsRejeicao938=2 in the first run remains.
  EXPECT_EQ(Conf().Geral().ForcarGerarTagRejeicao938(), fgtSomenteHomologacao);

  // An issuer without an entry keeps the certificate of the earlier run.
  Settings({"[Certificados]", "CertCNPJ0=11222333000181", "CertNSerie0=AA", "[Diretórios]",
            "UtilizaCertPadrao=S"});
  form_.mCNPJEmit = "11222333000181";
  Configure();
  EXPECT_EQ(Conf().Certificados().NumeroSerie(), "AA");
  form_.mCNPJEmit = "99888777000100";
  Configure();
  // This issuer has no entry and the settings name no default certificate, so AA from the previous
  // run is left in place.
  EXPECT_EQ(Conf().Certificados().NumeroSerie(), "AA");
  EXPECT_FALSE(form_.Run.Application().Terminated());
}

// Each note of a send configures the engine again: a PFX file already loaded
// and unchanged stays loaded; another file, or the same file rewritten, loads again.
TEST_F(EngineConfigurationTest, AnUnchangedPfxFileStaysLoadedAcrossConfigurations) {
  const auto& pki = test::TestPki();
  const std::filesystem::path pfx = program_ / "empresa.pfx";
  // Works on a copy, because the file is overwritten with another certificate further down.
  std::filesystem::copy_file(pki.company_pfx, pfx);
  Settings({"[SSL]", "SSLLib=OpenSSL", "[Diretórios]", "Arquivo_PFX=" + pfx.string(),
            "Senha_Arq_PFX=" + pki.password});
  TDFeSSL& ssl = form_.KespNFe1.SSL();
  Configure();
  // Asking for the serial number is what loads the file; the configuration alone does not. It
  // therefore has to come before the check that the certificate is loaded.
  const std::string serial = ssl.CertNumeroSerie();
  ASSERT_TRUE(ssl.CertificadoLido());
  Configure();
  // Checked before the serial number is asked for again, since asking would load the file and hide
  // a needless unload.
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertNumeroSerie(), serial);

  // The same file holding another certificate.
  std::filesystem::copy_file(pki.person_pfx, pfx, std::filesystem::copy_options::overwrite_existing);
  Configure();
  // Same path, new content: the configuration has to drop the loaded certificate. The order of
  // these three checks matters, because the middle one loads the file again.
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_NE(ssl.CertNumeroSerie(), serial);
  EXPECT_TRUE(ssl.CertificadoLido());

  // Another file.
  Settings({"[SSL]", "SSLLib=OpenSSL", "[Diretórios]", "Arquivo_PFX=" + pki.company_pfx.string(),
            "Senha_Arq_PFX=" + pki.password});
  Configure();
  // This file holds the same certificate as the first one, so the serial number cannot show the
  // change; only the unloaded state does.
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertNumeroSerie(), serial);
}

TEST_F(EngineConfigurationTest, PickerFailureIsReportedAndStopsTheConfiguration) {
  struct Case {
    const char* name;
    std::string sslLib;
    std::string mostraErros;
    std::string store;  // empty: the test's store
    std::string reason;
  };
  // Both library choices end in the same WinCrypt message, so Capicom goes through the same store
  // reading. They differ in MostraErros, which decides whether a box is shown.
  const std::vector<Case> cases = {
      {"store that cannot be read", "WinCrypt", "T", "/nao/existe",
       "TDFeWinCrypt. Erro ao abrir StoreName: /nao/existe Location: 2"},
      {"store that cannot be read, Capicom choice", "Capicom", "F", "/nao/existe",
       "TDFeWinCrypt. Erro ao abrir StoreName: /nao/existe Location: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so the answer and the message count belong to this run
    // alone.
    std::filesystem::remove(program_ / "recibo.txt");
    dialogs_.get()->messages.clear();
    Settings({"[SSL]", "SSLLib=" + c.sslLib, "[Mensagens]", "MostraErros=" + c.mostraErros,
              "[WebServices]", "TimeOut=9000", "[Diretórios]", "Recibo=" + program_.folder()});
    TFrmPrincipal form({"SP", "9"});
    form.ArqRecibo = "recibo.txt";
    // A folder name that would exist afterwards if the XML folder step ran with this fallback; its
    // absence is checked at the end.
    form.SettingsScreen.EdDirXML = program_.folder() + "nao-configurado";
    if (!c.store.empty()) form.KespNFe1.SSL().SetStoreName(c.store);
    ConfiguraKESP(form.Run, form.Engine, form.SettingsScreen, form.mTpEmiss);

    const std::string answer = text::AnsiToUtf8(ReturnFile());
    ASSERT_TRUE(answer.starts_with(kCertificateError)) << answer;
    ASSERT_TRUE(answer.ends_with("\r\n"));
    // The first line break is also the last two bytes, so the answer is exactly one line.
    EXPECT_EQ(answer.find("\r\n"), answer.size() - 2) << answer;
    if (!c.reason.empty()) {
      EXPECT_EQ(answer, kCertificateError + c.reason + "\r\n");
    }
    EXPECT_TRUE(form.Run.Application().Terminated());
    // The return folder from the settings is already applied when the certificate step fails; the
    // answer has to be written there.
    EXPECT_EQ(form.DirRecibo, program_.folder());
    // Box only with "T"; steps after the certificate are not applied.
    EXPECT_EQ(dialogs_.get()->messages.size(), c.mostraErros == "T" ? 1u : 0u);
    if (!dialogs_.get()->messages.empty()) {
      EXPECT_EQ(dialogs_.get()->messages[0].text + "\r\n", answer);
    }
    // The settings ask for 9000, but the web service step comes after the certificate, so the
    // default is still in place.
    EXPECT_EQ(form.KespNFe1.Configuracoes().WebServices().TimeOut(), 5000);
    EXPECT_FALSE(std::filesystem::exists(program_ / "nao-configurado"));
  }
}

TEST_F(EngineConfigurationTest, ConfiguraFillsTheScreenFieldsThatServeAsFallbacks) {
  Settings({"[Diretórios]", "Certificado_Digital=ab cd", "Certificado_Senha=x",
            "[Configuracoes]", "Gravar Log=0"});
  // Switched on first, so that "Gravar Log=0" has something to turn off.
  form_.Run.SetLogEnabled(true);
  form_.Screen.Configura();
  EXPECT_FALSE(form_.Run.LogEnabled());
  // The screen field keeps the text as written, space and lower case included; the normalised form
  // is only seen in the component's NumeroSerie.
  EXPECT_EQ(form_.SettingsScreen.EdCertificado, "ab cd");
  EXPECT_EQ(form_.SettingsScreen.EdSenhaCert, "x");
  EXPECT_EQ(form_.SettingsScreen.EdDirXML, program_.folder() + "xmlsalvo");
  // The line is in the log although logging ends up off, so it is written before the setting takes
  // effect.
  EXPECT_NE(ReadBytes(program_ / "LOG_VELNOR.TXT").find(": Configuracao \r\n"), std::string::npos);
}

}  // namespace
}  // namespace velnor
