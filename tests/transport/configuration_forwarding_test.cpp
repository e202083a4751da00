/*
 * Checks the link between a component's configuration and its TLS facade. The facade takes the
 * configuration's values when it is created; after that, a setter that changes a value passes it
 * on in its corrected form, and one that repeats the stored value passes nothing. The tests hold
 * references to both sides of the same component, change one side and read the other.
 */
#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/transport/nfe_test_component.h"

namespace velnor {
namespace {

using test::NFeTestComponent;

TEST(ConfigurationForwarding, SettingsReachTheFacade) {
  NFeTestComponent component;
  TConfiguracoesNFe& conf = component.ConfNFe();
  TDFeSSL& ssl = component.SSL();

  // One combined setting reaches the facade as three separate libraries.
  conf.Geral().SetSSLLib(libOpenSSL);
  EXPECT_EQ(ssl.SSLCryptLib(), cryOpenSSL);
  EXPECT_EQ(ssl.SSLHttpLib(), httpOpenSSL);
  EXPECT_EQ(ssl.SSLXmlSignLib(), xsLibXml2);

  TWebServicesConf& ws = conf.WebServices();
  ws.SetSSLType(LT_TLSv1_3);
  ws.SetTimeOut(12000);
  ws.SetTimeOutPorThread(true);
  ws.SetProxyHost("proxy.local");
  ws.SetProxyPort("3128");
  ws.SetProxyUser("ana");
  ws.SetProxyPass("pw");
  EXPECT_EQ(ssl.SSLType(), LT_TLSv1_3);
  EXPECT_EQ(ssl.TimeOut(), 12000);
  EXPECT_TRUE(ssl.TimeOutPorThread());
  EXPECT_EQ(ssl.ProxyHost(), "proxy.local");
  EXPECT_EQ(ssl.ProxyPort(), "3128");
  EXPECT_EQ(ssl.ProxyUser(), "ana");
  EXPECT_EQ(ssl.ProxyPass(), "pw");

  TCertificadosConf& cert = conf.Certificados();
  cert.SetArquivoPFX("/certs/empresa.pfx");
  EXPECT_EQ(ssl.ArquivoPFX(), "/certs/empresa.pfx");
  cert.SetURLPFX("https://example.invalid/c.pfx");
  EXPECT_EQ(ssl.URLPFX(), "https://example.invalid/c.pfx");
  cert.SetSenha("1234");
  EXPECT_EQ(ssl.Senha(), "1234");
  // The facade gets the corrected number, without the blank and in upper case, and not the text
  // that was passed in.
  cert.SetNumeroSerie("ab cd");
  EXPECT_EQ(ssl.NumeroSerie(), "ABCD");
  cert.SetDadosPFX(std::string("\x30\x82\x01", 3));
  EXPECT_EQ(ssl.DadosPFX(), std::string("\x30\x82\x01", 3));
}

TEST(ConfigurationForwarding, UnchangedValuesAreNotForwardedAgain) {
  NFeTestComponent component;
  TConfiguracoesNFe& conf = component.ConfNFe();
  TDFeSSL& ssl = component.SSL();

  conf.WebServices().SetProxyHost("a");
  conf.WebServices().SetTimeOut(7000);
  // Changes the facade behind the configuration's back. Were the repeated calls below forwarded,
  // they would overwrite these values and the change would be lost.
  ssl.SetProxyHost("changed elsewhere");
  ssl.SetTimeOut(1);
  conf.WebServices().SetProxyHost("a");
  conf.WebServices().SetTimeOut(7000);
  EXPECT_EQ(ssl.ProxyHost(), "changed elsewhere");
  EXPECT_EQ(ssl.TimeOut(), 1);
}

TEST(ConfigurationForwarding, SamePasswordTwiceKeepsTheFirstKeyAndIsNotForwarded) {
  NFeTestComponent component;
  TCertificadosConf& cert = component.ConfNFe().Certificados();
  TDFeSSL& ssl = component.SSL();
  {
    // The inner block ends this clock before the next one is set up.
    ScopedClock clock(EncodeDateTime({2024, 1, 2, 10, 11, 12, 345}));
    cert.SetSenha("senha");
  }
  // Serves as a marker: it survives as long as the configuration forwards nothing.
  ssl.SetSenha("other");
  {
    // Another time would give another key; the same password changes nothing.
    ScopedClock clock(EncodeDateTime({2024, 1, 2, 22, 33, 44, 555}));
    cert.SetSenha("senha");
  }
  EXPECT_EQ(ssl.Senha(), "other");
  EXPECT_EQ(cert.Senha(), "senha");

  // A password that differs is forwarded again, so the check for repeats does not block later
  // changes.
  cert.SetSenha("nova");
  EXPECT_EQ(ssl.Senha(), "nova");
}

TEST(ConfigurationForwarding, FacadeTakesTheConfigurationValuesAtCreation) {
  NFeTestComponent component;
  // No setter has been called, so values that agree below must have been handed over when the
  // facade was created.
  TDFeSSL& ssl = component.SSL();
  const TConfiguracoesNFe& conf = component.ConfNFe();
  EXPECT_EQ(ssl.TimeOut(), conf.WebServices().TimeOut());
  EXPECT_EQ(ssl.SSLCryptLib(), conf.Geral().SSLCryptLib());
  EXPECT_EQ(ssl.SSLHttpLib(), conf.Geral().SSLHttpLib());
  EXPECT_EQ(ssl.SSLXmlSignLib(), conf.Geral().SSLXmlSignLib());
  EXPECT_EQ(ssl.Senha(), "");
}

TEST(ConfigurationForwarding, SigningHookIsTheFacadesOwn) {
  NFeTestComponent component;
  component.SetOnAntesDeAssinar([](std::string& xml, std::string&, std::string&, std::string&, std::string&,
                                   std::string&) { xml += "!"; });
  // The hook was given to the component but is read from the facade, so both must refer to the
  // same one. It is checked for being set and is not run here.
  ASSERT_TRUE(component.SSL().AntesDeAssinar());
  EXPECT_TRUE(component.OnAntesDeAssinar());
}

}  // namespace
}  // namespace velnor
