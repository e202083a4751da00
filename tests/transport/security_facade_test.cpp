/*
 * Tests the TDFeSSL facade through its public calls: defaults, choice of back-ends, certificate
 * sources, hashing, signing and sending. The fixture builds a new facade for each test and puts a
 * recording double in place of the OpenSSL HTTP back-end, so that Enviar runs the facade's code
 * and receives a scripted body and status. The double's script is static, since the facade creates
 * the object itself, and SetUp must reset it before a test starts. Refusals are compared by their
 * exception text, which also tells which back-end or step refused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "nfe/dfe/kesp_exceptions.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "transport/security/back_end_factories.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/dfe_ssl_xml_sign_class.h"

namespace velnor {
namespace {

using test::ExceptionMessage;
using test::TestPki;

// Records what the facade hands the HTTP back-end and answers with a fixed body.
class RecordingHttp : public TDFeSSLHttpClass {
 public:
  using TDFeSSLHttpClass::TDFeSSLHttpClass;
  static inline std::string lastMimeType;
  static inline std::string body = "<resposta/>";
  static inline int code = 200;
  // Sleep before the answer; above zero, the back-end looks like a slow server to the sending
  // thread.
  static inline std::chrono::milliseconds delay{0};

  // The copy reads the same static script, so it answers for the other facade just as this object
  // would.
  std::unique_ptr<TDFeSSLHttpClass> NewOfSameClass(TDFeSSL& ssl) const override {
    return std::make_unique<RecordingHttp>(ssl);
  }
  // The base call comes first, so whatever it leaves in the response fields is overwritten by the
  // script. The MIME type is noted before the sleep, and so is on record even when the caller has
  // stopped waiting.
  void Execute() override {
    TDFeSSLHttpClass::Execute();
    lastMimeType = FMimeType;
    std::this_thread::sleep_for(delay);
    FDataResp = body;
    FpHTTPResultCode = code;
  }
};

class SecurityFacade : public ::testing::Test {
 protected:
  // The static script outlives a test: a status of 500 left behind by one would make the next
  // test's send fail. The override must also stand before a test selects httpOpenSSL.
  void SetUp() override {
    RecordingHttp::lastMimeType.clear();
    RecordingHttp::body = "<resposta/>";
    RecordingHttp::code = 200;
    RecordingHttp::delay = std::chrono::milliseconds(0);
    OverrideHttpClass(httpOpenSSL, [](TDFeSSL& ssl) { return std::make_unique<RecordingHttp>(ssl); });
  }
  // The override lives outside the fixture object, so it is withdrawn here or it would outlast the
  // test.
  void TearDown() override { OverrideHttpClass(httpOpenSSL, nullptr); }

  // The facade with the A1 company certificate from its PFX file.
  void UseCompanyPfx(TSSLCryptLib lib = cryOpenSSL) {
    // Says where the certificate is and how to open it. A test then calls CarregarCertificado, or
    // relies on a call that needs the certificate to bring it in.
    ssl.SetSSLCryptLib(lib);
    ssl.SetArquivoPFX(TestPki().company_pfx.string());
    ssl.SetSenha(TestPki().password);
  }

  TDFeSSL ssl;
};

TEST_F(SecurityFacade, StartsWithTheDefaultsAndTheRefusingBackEnds) {
  EXPECT_EQ(ssl.SSLCryptLib(), cryNone);
  EXPECT_EQ(ssl.SSLType(), LT_TLSv1_2);
  EXPECT_EQ(ssl.SSLDgst(), dgstSHA1);
  EXPECT_EQ(ssl.StoreName(), "My");
  EXPECT_EQ(ssl.StoreLocation(), slCurrentUser);
  EXPECT_EQ(ssl.TimeOut(), 5000);
  EXPECT_TRUE(ssl.UseCertificateHTTP());
  EXPECT_FALSE(ssl.CertificadoLido());
  // With no library chosen, the calls land in base classes that refuse; the class name in the text
  // shows which one answered.
  EXPECT_EQ(ExceptionMessage([&] { ssl.CalcHash("abc", dgstSHA1); }),
            "\"CalcHash\" não suportado em: TDFeSSLCryptClass");
  EXPECT_EQ(ExceptionMessage([&] { ssl.LerCertificadosStore(); }),
            "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass");
  EXPECT_EQ(ExceptionMessage([&] { ssl.Assinar("<a/>", "a", "b"); }),
            "TDFeSSLXmlSignClass.Assinar, não implementado");
  // Starts filled, so the last check proves that the call clears the output text even though it
  // refuses.
  std::string msg = "antes";
  EXPECT_EQ(ExceptionMessage([&] { ssl.VerificarAssinatura("<a/>", msg); }),
            "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass");
  EXPECT_EQ(msg, "");
}

TEST_F(SecurityFacade, RefusesXmlSecAndKeepsItsSigner) {
  // A signer other than the base one is chosen first; had the refused choice replaced or dropped
  // it, the class name checked at the end would differ.
  ssl.SetSSLXmlSignLib(xsMsXml);
  const std::string message = ExceptionMessage([&] { ssl.SetSSLXmlSignLib(xsXmlSec); });
  // Searching backwards from position 0 can match at the start alone, so a result of 0 means the
  // text begins with this phrase.
  EXPECT_EQ(message.rfind("Suporte a \"xsXmlSec\" foi desativado por compilação", 0), 0u);
  EXPECT_NE(message.find("DFE_SEM_OPENSSL"), std::string::npos);
  EXPECT_NE(message.find("DFE_SEM_XMLSEC"), std::string::npos);
  EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignMsXml");
}

// The steps build on each other: a URL and a file may stand together, a serial number clears both,
// raw bytes clear the serial number, and a file clears the bytes.
TEST_F(SecurityFacade, CertificateSourcesExcludeEachOther) {
  ssl.SetURLPFX("http://127.0.0.1/cert.pfx");
  ssl.SetArquivoPFX("/tmp/cert.pfx");
  EXPECT_EQ(ssl.URLPFX(), "http://127.0.0.1/cert.pfx");  // the file caches the download
  // Spaces are dropped and letters raised, so " 0a 1b  2c " is kept as "0A1B2C".
  ssl.SetNumeroSerie(" 0a 1b  2c ");
  EXPECT_EQ(ssl.NumeroSerie(), "0A1B2C");
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.URLPFX(), "");
  ssl.SetDadosPFX("bytes");
  EXPECT_EQ(ssl.NumeroSerie(), "");
  ssl.SetArquivoPFX("/tmp/cert.pfx");
  EXPECT_EQ(ssl.DadosPFX(), "");
}

// Setting the same password again must keep the loaded certificate, while a different one drops
// it, so that the next use has to open the PFX with the new password.
TEST_F(SecurityFacade, PasswordIsHeldScrambledAndOnlyAChangeUnloads) {
  UseCompanyPfx();
  ssl.CarregarCertificado();
  EXPECT_EQ(ssl.Senha(), TestPki().password);
  ssl.SetSenha(TestPki().password);
  EXPECT_TRUE(ssl.CertificadoLido());
  ssl.SetSenha("outra");
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.Senha(), "outra");
}

TEST_F(SecurityFacade, LoadingFailuresHaveTheirOwnTexts) {
  ssl.SetSSLCryptLib(cryWinCrypt);
  // Reading the CNPJ needs a certificate, so this call starts the load, which finds no source set.
  EXPECT_EQ(ExceptionMessage([&] { ssl.CertCNPJ(); }),
            "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
  ssl.SetArquivoPFX("/nao/existe.pfx");
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }),
            "Arquivo: /nao/existe.pfx não encontrado");
  ssl.SetSSLCryptLib(cryCapicom);
  // The store name is a folder here, so the search runs over the test PKI's files, where the
  // serial number 0A does not occur.
  ssl.SetStoreName(TestPki().folder.string());
  ssl.SetNumeroSerie("0A");
  EXPECT_EQ(ExceptionMessage([&] { ssl.CarregarCertificado(); }), "Certificado Série: \"0A\", não encontrado!");
  EXPECT_FALSE(ssl.CertificadoLido());
}

TEST_F(SecurityFacade, HashOutputModes) {
  ssl.SetSSLCryptLib(cryWinCrypt);
  EXPECT_EQ(ssl.CalcHash("abc", dgstSHA1, outHexa), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(ssl.CalcHash("abc", dgstSHA256, outBase64),
            "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  // MD5 gives 16 bytes; a length of 32 would mean that hexadecimal text had come back.
  EXPECT_EQ(ssl.CalcHash("abc", dgstMD5, outBinary).size(), 16u);
  // A list is hashed as lines that each end in CR LF, the last one included: {"a", "b"} is the six
  // bytes a, CR, LF, b, CR, LF.
  EXPECT_EQ(ssl.CalcHash(std::vector<std::string>{"a", "b"}, dgstSHA1),
            ssl.CalcHash("a\r\nb\r\n", dgstSHA1));
  EXPECT_EQ(ExceptionMessage([&] { ssl.CalcHash(static_cast<std::istream*>(nullptr), dgstSHA1); }),
            "Stream inválido");
  // SHA-1 does define a digest for zero bytes, so refusing empty input is a rule of the facade and
  // not of the algorithm.
  EXPECT_EQ(ExceptionMessage([&] { ssl.CalcHash("", dgstSHA1); }), "Stream vazio");
  EXPECT_EQ(ExceptionMessage([&] { ssl.ValidarHash("abc", dgstSHA1, ""); }), "Hash vazio");
  EXPECT_TRUE(ssl.ValidarHash("abc", dgstSHA1, ssl.CalcHash("abc", dgstSHA1, outBinary)));
  EXPECT_FALSE(ssl.ValidarHash("abd", dgstSHA1, ssl.CalcHash("abc", dgstSHA1, outBinary)));
}

// Writes two lower-case digits per byte, high half first: 0xb6 gives 11 and then 6, so "b6". The
// case matters, as the expected vectors are compared as text.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The byte must be unsigned: where char is signed, 0xb6 would be negative and the shift would
  // give an index below the table.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// No cryptographic library is chosen here: unlike CalcHash, CalcHMAC works on a facade left at its
// defaults.
TEST_F(SecurityFacade, HmacMeetsTheRfcVectorsForSha1AndSha256) {
  struct Case {
    std::string key, data;
    TSSLDgst digest;
    const char* expected;
  };
  const Case cases[] = {
      // RFC 2202 cases 1, 2 and 6 (a key longer than the block).
      {std::string(20, '\x0b'), "Hi There", dgstSHA1, "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", dgstSHA1,
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       dgstSHA1, "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      // RFC 4231 cases 1, 2 and 6.
      {std::string(20, '\x0b'), "Hi There", dgstSHA256,
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", dgstSHA256,
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       dgstSHA256, "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  // CalcHMAC takes the data before the key, the reverse of the order in Case.
  for (const Case& c : cases) EXPECT_EQ(Hex(ssl.CalcHMAC(c.data, c.key, c.digest)), c.expected);
}

// The first eight digits decide: 11222333000262 shares the root 11222333 with the certificate and
// passes, while 11444777000161 does not. Punctuation makes no difference.
TEST_F(SecurityFacade, ValidarCnpjCertificadoComparesTheCompanyRootOnly) {
  UseCompanyPfx();  // CNPJ 11222333000181
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11.222.333/0001-81"));
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11222333000262"));  // another branch
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("12345678909"));     // a CPF
  // The root matches, but the last check digit should be 1, so the number itself is refused.
  EXPECT_EQ(ExceptionMessage([&] { ssl.ValidarCNPJCertificado("11222333000182"); })
                .rfind("Erro CNPJ Documento: ", 0),
            0u);
  EXPECT_EQ(ExceptionMessage([&] { ssl.ValidarCNPJCertificado("11444777000161"); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  // A certificate of a person passes every document.
  ssl.SetArquivoPFX(TestPki().person_pfx.string());
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11444777000161"));
}

TEST_F(SecurityFacade, ValidarNamesTheMissingSchema) {
  std::string msg;
  EXPECT_EQ(ExceptionMessage([&] { ssl.Validar("<a/>", "", msg); }),
            "Arquivo de Schema não especificado");
  EXPECT_EQ(ExceptionMessage([&] { ssl.Validar("<a/>", "/nao/ha.xsd", msg); }),
            "Arquivo \r\n/nao/ha.xsd\r\nNão encontrado");
}

// The base signer throws, so getting a result back proves that the changed text was returned
// without reaching it. The count of 2 shows that the callback ran once for each Assinar.
TEST_F(SecurityFacade, AntesDeAssinarThatChangesTheTextReplacesTheSigning) {
  int calls = 0;
  ssl.SetAntesDeAssinar([&](std::string& xml, std::string&, std::string&, std::string&,
                            std::string&, std::string&) {
    ++calls;
    if (xml.find("mudar") != std::string::npos) xml = "<assinado/>";
  });
  EXPECT_EQ(ssl.Assinar("<mudar/>", "mudar", ""), "<assinado/>");
  // Unchanged, the text goes to the (refusing) signer.
  EXPECT_EQ(ExceptionMessage([&] { ssl.Assinar("<manter/>", "manter", ""); }),
            "TDFeSSLXmlSignClass.Assinar, não implementado");
  EXPECT_EQ(calls, 2);
}

// Signs by returning a result with a declaration of its own.
class DeclaringSigner : public TDFeSSLXmlSignClass {
 public:
  using TDFeSSLXmlSignClass::TDFeSSLXmlSignClass;
  static inline std::string result;
  std::string Assinar(const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, const std::string&,
                      const std::string&) override {
    return result;
  }
};

TEST_F(SecurityFacade, AssinarPutsTheUtf8DeclarationBack) {
  // The facade creates its signer inside SetSSLXmlSignLib, so the override is needed for that one
  // call and can be withdrawn right after it.
  OverrideXmlSignClass(xsLibXml2, [](TDFeSSL& s) { return std::make_unique<DeclaringSigner>(s); });
  ssl.SetSSLXmlSignLib(xsLibXml2);
  OverrideXmlSignClass(xsLibXml2, nullptr);
  const std::string input = "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe/>";
  DeclaringSigner::result = "<NFe><Signature/></NFe>";
  EXPECT_EQ(ssl.Assinar(input, "NFe", "infNFe"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe><Signature/></NFe>");
  // This result brings its own declaration, in upper case. The output must still hold a single
  // one, in the input's lower-case form, neither doubled nor missing.
  DeclaringSigner::result = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><Signature/></NFe>";
  EXPECT_EQ(ssl.Assinar(input, "NFe", "infNFe"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe><Signature/></NFe>");
  // Without a UTF-8 declaration the signer's result stands.
  EXPECT_EQ(ssl.Assinar("<NFe/>", "NFe", "infNFe"), DeclaringSigner::result);
}

TEST_F(SecurityFacade, EnviarUsesTheSoapMimeTypeAndReleasesItsLockOnFailure) {
  ssl.SetSSLHttpLib(httpOpenSSL);
  // No certificate is set in this test, so sending must not ask for one.
  ssl.SetUseCertificateHTTP(false);
  std::string xml = "<envio/>";
  EXPECT_EQ(ssl.Enviar(xml, "https://127.0.0.1/ws", "acao"), "<resposta/>");
  EXPECT_EQ(RecordingHttp::lastMimeType, "application/soap+xml; charset=utf-8");
  RecordingHttp::code = 500;
  EXPECT_EQ(ExceptionMessage([&] { ssl.Enviar(xml, "https://127.0.0.1/ws", "acao"); }),
            "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://127.0.0.1/ws\r\n<resposta/>");
  RecordingHttp::code = 200;
  // Comes after a failed send on purpose: if that failure had kept the lock, this call could not
  // go through. It also shows that a MIME type passed in replaces the SOAP default.
  EXPECT_EQ(ssl.Enviar(xml, "https://127.0.0.1/ws", "acao", "text/xml"), "<resposta/>");
  EXPECT_EQ(RecordingHttp::lastMimeType, "text/xml");
}

TEST_F(SecurityFacade, SendThreadReportsItsErrorAndTheTimeOut) {
  ssl.SetSSLHttpLib(httpOpenSSL);
  ssl.SetUseCertificateHTTP(false);
  ssl.SetTimeOutPorThread(true);
  std::string xml = "<envio/>";
  EXPECT_EQ(ssl.Enviar(xml, "https://127.0.0.1/ws", "acao"), "<resposta/>");
  RecordingHttp::code = 404;
  // The error arises on the sending thread and must reach the caller, with a prefix that tells it
  // from a direct send.
  EXPECT_EQ(ExceptionMessage([&] { ssl.Enviar(xml, "https://127.0.0.1/ws", "acao"); })
                .rfind("Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 404", 0),
            0u);
  RecordingHttp::code = 200;
  RecordingHttp::delay = std::chrono::milliseconds(1500);
  // In whole seconds 900 ms is 0, so the caller does not wait for the back-end, which sleeps 1500
  // ms. The limit of 1000 ms below lies under that sleep and so proves that the caller left early.
  ssl.SetTimeOut(900);  // whole seconds: gives up at once
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ExceptionMessage([&] { ssl.Enviar(xml, "https://127.0.0.1/ws", "acao"); }),
            "Timeout - Não foi possível obter a resposta do servidor");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  // The delay and the short time-out still apply, so a text about parameters shows that the empty
  // document is refused before the wait.
  std::string empty;
  EXPECT_EQ(ExceptionMessage([&] { ssl.Enviar(empty, "https://127.0.0.1/ws", "acao"); }),
            "TDFeSendThread, parâmetros inválidos");
}

}  // namespace
}  // namespace velnor
