// A3 certificates: a software token plays the card, with the test company's
// key and certificate on it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/exception_message.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_token.h"
#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/dfe_ssl_crypt_class.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor::test {
namespace {

constexpr const char* kWrongPin = "O cartão não pode ser acessado porque o PIN errado foi apresentado.";
constexpr const char* kBlockedPin =
    "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido";

// The store back-end with an empty certificate folder and the token's module.
class TokenCertificateTest : public WebServicesTest {
 protected:
  TokenCertificateTest() { UseToken(nfe().Configuracoes(), ssl(), TestToken().module); }

  static void UseToken(TConfiguracoesNFe& configuracoes, TDFeSSL& facade, const std::string& module,
                       const std::string& pin = TestToken().pin) {
    configuracoes.Geral().SetSSLCryptLib(cryWinCrypt);
    configuracoes.Certificados().SetArquivoPFX("");
    configuracoes.Certificados().SetNumeroSerie(TestToken().serial);
    configuracoes.Certificados().SetSenha(pin);
    facade.SetModulosPKCS11(" ; " + module + ";");
  }

  TDFeSSL& ssl() { return nfe().SSL(); }

  ScopedEnv fStore{"XDG_DATA_HOME", (fDir / "dados").string()};
};

TEST_F(TokenCertificateTest, TheStoreListsTheTokenCertificateWhichLoadsAsA3) {
  ssl().LerCertificadosStore();
  ASSERT_EQ(ssl().ListaCertificados().Count(), 1);
  EXPECT_EQ(ssl().ListaCertificados().GetItem(0)->NumeroSerie(), TestToken().serial);
  EXPECT_EQ(ssl().ListaCertificados().GetItem(0)->CNPJ(), TestPki().cnpj);
  // The list, like the folder's, asks no key of its entries.
  EXPECT_EQ(ssl().ListaCertificados().GetItem(0)->Tipo(), tpcDesconhecido);

  ssl().CarregarCertificado();
  EXPECT_EQ(ssl().CertTipo(), tpcA3);
  EXPECT_EQ(ssl().CertCNPJ(), TestPki().cnpj);
  EXPECT_EQ(ssl().Senha(), TestToken().pin);

  // No module named: the store is the folder alone, as before tokens.
  ssl().DescarregarCertificado();
  ssl().SetModulosPKCS11("");
  ssl().LerCertificadosStore();
  EXPECT_EQ(ssl().ListaCertificados().Count(), 0);
  EXPECT_EQ(ExceptionMessage([&] { ssl().CarregarCertificado(); }),
            "Certificado Série: \"" + TestToken().serial + "\", não encontrado!");
}

TEST_F(TokenCertificateTest, ANoteSignedOnTheTokenVerifiesAndIsAuthorisedOverTheTokensTlsKey) {
  StartAuthority();
  NotaFiscal& nota = AddNote(1);
  ASSERT_TRUE(nfe().Enviar(1, false, true)) << nota.Msg();

  EXPECT_EQ(nfe().WebServices().Enviar().cStat(), 100);
  EXPECT_TRUE(nota.Confirmada());
  const std::vector<std::string> bodies = RequestsOf("autorizacao");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(VerifyNoteSignature(Element(bodies[0], "NFe")), "");
  EXPECT_EQ(ssl().CertTipo(), tpcA3);
}

// The Capicom choice loads the token's certificate by serial number too and
// signs on the token with its own signer.
TEST_F(TokenCertificateTest, TheCapicomChoiceSignsOnTheTokenToo) {
  nfe().Configuracoes().Geral().SetSSLLib(libCapicom);
  StartAuthority();
  NotaFiscal& nota = AddNote(1);
  ASSERT_TRUE(nfe().Enviar(1, false, true)) << nota.Msg();
  EXPECT_EQ(nfe().WebServices().Enviar().cStat(), 100);
  const std::vector<std::string> bodies = RequestsOf("autorizacao");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(VerifyNoteSignature(Element(bodies[0], "NFe")), "");
  EXPECT_EQ(ssl().SSLCryptClass().ClassName(), "TDFeCapicom");
  EXPECT_EQ(ssl().CertTipo(), tpcA3);
  EXPECT_EQ(ssl().DadosCertificado().ThumbPrint(), "");
}

TEST_F(TokenCertificateTest, AWrongPinRaisesItsTextEmptiesThePasswordAndIsNotSentAgain) {
  ssl().SetSenha("9999");
  EXPECT_EQ(ExceptionMessage([&] { ssl().CarregarCertificado(); }), kWrongPin);
  EXPECT_EQ(ssl().Senha(), "");
  EXPECT_FALSE(ssl().CertificadoLido());

  // The card is not asked again: loading goes on without a PIN, and the key
  // stays out of reach.
  ssl().CarregarCertificado();
  EXPECT_EQ(ssl().CertTipo(), tpcA3);
  EXPECT_EQ(ExceptionMessage([&] { ssl().CalcHash("texto", dgstSHA256, outBase64, true); }),
            "O recipiente da chave não pôde ser aberto , erro: $00000000");
}

// The module's login answers, through the double.
struct PinCase {
  const char* result;  // hexadecimal PKCS #11 result
  const char* message;  // none: the load goes on
};

class TokenPinResults : public TokenCertificateTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(TokenPinResults, MapToTheCardTexts) {
  ScopedEnv answer("VELNOR_TEST_LOGIN_RESULT", GetParam().result);
  ssl().SetModulosPKCS11(TestToken().loginDouble);
  const int before = LoginDoubleCounts().logins;
  if (GetParam().message) {
    EXPECT_EQ(ExceptionMessage([&] { ssl().CarregarCertificado(); }), GetParam().message);
    EXPECT_EQ(ssl().Senha(), "");
  } else {
    ssl().CarregarCertificado();
    EXPECT_EQ(ssl().Senha(), TestToken().pin);
  }
  EXPECT_EQ(LoginDoubleCounts().logins - before, 1);
}

INSTANTIATE_TEST_SUITE_P(Results, TokenPinResults,
                         ::testing::Values(PinCase{"A0", kWrongPin}, PinCase{"A4", kBlockedPin},
                                           PinCase{"100", nullptr},  // already logged in
                                           PinCase{"30", nullptr}));  // device error: ignored here

TEST_F(TokenCertificateTest, ThePinIsSentOncePerSerialAndClearedOnUnloading) {
  const LoginCounts before = LoginDoubleCounts();
  const auto logins = [&] { return LoginDoubleCounts().logins - before.logins; };
  const auto logouts = [&] { return LoginDoubleCounts().logouts - before.logouts; };
  ssl().SetModulosPKCS11(TestToken().loginDouble);
  ssl().CarregarCertificado();
  EXPECT_EQ(logins(), 1);
  {
    // Another facade of the same run finds the PIN set, and clears it when it
    // unloads.
    TKespNFe second;
    UseToken(second.Configuracoes(), second.SSL(), TestToken().loginDouble);
    EXPECT_NE(second.SSL().CalcHash("texto", dgstSHA256, outBase64, true), "");
    EXPECT_EQ(logins(), 1);
    EXPECT_EQ(logouts(), 0);
  }
  EXPECT_EQ(logouts(), 1);

  ssl().DescarregarCertificado();
  ssl().CarregarCertificado();
  EXPECT_EQ(logins(), 2);
}

}  // namespace
}  // namespace velnor::test
