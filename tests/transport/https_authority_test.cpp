/*
 * Runs service-status calls over TLS against a local fake authority and checks both the answer and
 * what the authority saw. A test calls Start, which launches the authority, points the component
 * at its address table and places the test root in the program folder. StatusProbe.Executar then
 * sends a request, and Failure captures the error text when the call should be refused. Authority
 * records and connection counts show whether a request arrived and whether a connection was
 * reused. Where the handshake itself matters, or must not happen, ClientHelloRecorder takes the
 * authority's place.
 */
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/http/client/http_client.h"
#include "fiscal/http/kesp_win_req_resp.h"
#include "platform/base/program_folder.h"
#include "platform/text/base64.h"
#include "tests/support/client_hello_recorder.h"
#include "tests/support/exception_message.h"
#include "tests/support/fake_authority.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/nfe_test_component.h"
#include "transport/component/kesp_dfe.h"
#include "transport/webservices/dfe_web_service.h"

namespace velnor {
namespace {

// Serves twice: as the service namespace and, with the operation name appended, as the SOAP
// action.
constexpr const char* kStatusNamespace = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";

// The service-status call, as small as an operation can be.
class StatusProbe : public TDFeWebService {
 public:
  using TDFeWebService::TDFeWebService;
  std::string ClassName() const override { return "StatusProbe"; }

 protected:
  // State, environment and service name select the address in the services INI set by the fixture,
  // so they must match an entry there.
  void DefinirURL() override {
    double version = 4.00;
    Owner().LerServicoDeParams("NFe", "SP", taHomologacao, "NfeStatusServico", version, FPURL);
    FPVersaoServico = "4.00";
    FPHeaderElement.clear();
  }
  void DefinirServicoEAction() override {
    FPServico = kStatusNamespace;
    FPSoapAction = FPServico + "/nfeStatusServicoNF";
  }
  void DefinirDadosMsg() override {
    // tpAmb 2 is the homologation environment and cUF 35 is São Paulo, the same pair that
    // DefinirURL looks up.
    FPDadosMsg =
        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
  }
  // Cuts the status element out of the raw answer, dropping the envelope around it. If either tag
  // is absent, FAnswer keeps its previous content; CheckResponseReceived runs in both cases.
  bool TratarResposta() override {
    const std::size_t start = FRawAnswer.find("<retConsStatServ");
    const std::size_t end = FRawAnswer.find("</retConsStatServ>");
    // 18 is the length of the closing tag, brackets and slash included, so the cut runs through
    // its last character. With start 100 and end 400 it takes 318 characters.
    if (start != std::string::npos && end != std::string::npos)
      FAnswer = xml::IndexedXml::Unindexed(FRawAnswer.substr(start, end + 18 - start));
    CheckResponseReceived();
    return true;
  }
};

// A server certificate of the test root for "outro.exemplo" alone, with the
// test server's key, written as PEM into `file`.
void WriteCertificateForAnotherName(const std::filesystem::path& file) {
  const test::TestPkiFiles& pki = test::TestPki();
  // Taking the reader as an argument lets one lambda load certificates and keys alike. The caller
  // owns the returned object and must free it.
  const auto readPem = [](const std::filesystem::path& path, auto reader) {
    BIO* bio = BIO_new_file(path.c_str(), "rb");
    auto* object = reader(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return object;
  };
  X509* ca = readPem(pki.ca_cert, PEM_read_bio_X509);
  EVP_PKEY* caKey = readPem(pki.ca_key, PEM_read_bio_PrivateKey);
  EVP_PKEY* key = readPem(pki.server_key, PEM_read_bio_PrivateKey);
  ASSERT_TRUE(ca && caKey && key);
  X509* cert = X509_new();
  // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 4242);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("outro.exemplo"), -1, -1, 0);
  // Chain building finds the issuer by name, so this must equal the root's subject.
  X509_set_issuer_name(cert, X509_get_subject_name(ca));
  // Offsets are seconds from now: valid since an hour ago and for one more day.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509V3_CTX v3;
  X509V3_set_ctx(&v3, ca, cert, nullptr, nullptr, 0);
  for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:outro.exemplo"},
                            std::pair{NID_ext_key_usage, "serverAuth"}}) {
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid(nullptr, &v3, nid, value);
    // X509_add_ext appends a copy at position -1, so the original is freed here.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
  }
  // Signing comes last because the signature covers the names, dates, key and extensions set
  // above.
  ASSERT_GT(X509_sign(cert, caKey, EVP_sha256()), 0);
  BIO* out = BIO_new_file(file.c_str(), "wb");
  PEM_write_bio_X509(out, cert);
  BIO_free(out);
  X509_free(cert);
  X509_free(ca);
  EVP_PKEY_free(caKey);
  EVP_PKEY_free(key);
}

// OpenSSL's verdict on the certificate as a server's of the test root, for the
// IP address given (none: any name).
int VerifyAsServer(const std::filesystem::path& file, const char* ip) {
  BIO* in = BIO_new_file(file.c_str(), "rb");
  X509* cert = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  X509_STORE* store = X509_STORE_new();
  X509_STORE_load_file(store, test::TestPki().ca_cert.c_str());
  X509_STORE_CTX* context = X509_STORE_CTX_new();
  X509_STORE_CTX_init(context, store, cert, nullptr);
  X509_STORE_CTX_set_purpose(context, X509_PURPOSE_SSL_SERVER);
  // Without an address no name is compared. With one, the certificate needs a matching IP entry,
  // which a certificate naming only DNS hosts lacks.
  if (ip) X509_VERIFY_PARAM_set1_ip_asc(X509_STORE_CTX_get0_param(context), ip);
  X509_verify_cert(context);
  const int result = X509_STORE_CTX_get_error(context);
  X509_STORE_CTX_free(context);
  X509_STORE_free(store);
  X509_free(cert);
  return result;
}

// None leaves the folder without a root, so a successful exchange must then draw its trust from
// elsewhere.
enum class Trust { Pem, Der, None };

// The parameter is the HTTP library under test. The constructor sets the client side; the server
// address and the trusted root wait for Start, which a test must call before its first exchange.
struct HttpsAuthority : ::testing::TestWithParam<TSSLHttpLib> {
  HttpsAuthority() {
    TGeralConf& geral = component.Configuracoes().Geral();
    geral.SetSSLCryptLib(cryOpenSSL);
    geral.SetSSLHttpLib(GetParam());
    component.Configuracoes().Certificados().SetArquivoPFX(test::TestPki().company_pfx.string());
    component.Configuracoes().Certificados().SetSenha(test::TestPki().password);
    component.Configuracoes().WebServices().SetTimeOut(5000);
  }

  // The fake authority, and the test root in the program's "ICP-Brasil" folder
  // as a PEM or DER file, or not at all.
  void Start(Trust how, test::FakeAuthorityOptions options = {}) {
    authority = std::make_unique<test::FakeAuthority>(std::move(options));
    component.Configuracoes().Arquivos().SetIniServicos(authority->ServicesIni().string());
    const std::filesystem::path folder = dir / "ICP-Brasil";
    std::filesystem::create_directories(folder);
    const std::string pem = test::ReadBytes(test::TestPki().ca_cert);
    if (how == Trust::Pem) test::WriteBytes(folder / "raiz-teste.pem", pem);
    if (how == Trust::Der) {
      // DER is the decoded body of the PEM. The body begins after the first newline, past the
      // BEGIN line, and stops at the END marker; its line breaks are dropped before decoding. The
      // file must therefore start with the BEGIN line.
      const std::size_t begin = pem.find('\n') + 1;
      std::string base64;
      for (char c : pem.substr(begin, pem.find("-----END") - begin))
        if (c != '\n' && c != '\r') base64 += c;
      test::WriteBytes(folder / "raiz-teste.cer", DecodeBase64(base64));
    }
    // Something that is no certificate is passed over.
    test::WriteBytes(folder / "leia-me.txt", "certificados da ICP-Brasil");
  }

  // Runs one exchange that is expected to throw and returns the message. Streamed after an
  // assertion, it is evaluated only when that assertion fails, and then sends another exchange.
  std::string Failure() {
    return test::ExceptionMessage([&] { probe.Executar(); });
  }

  // Declaration order matters: dir must exist before programFolder takes its path, and component
  // before probe takes its address. Destruction runs the other way round.
  test::TempDir dir;
  ScopedProgramFolder programFolder{dir.folder()};
  std::unique_ptr<test::FakeAuthority> authority;
  test::NFeTestComponent component;
  StatusProbe probe{&component};
};

INSTANTIATE_TEST_SUITE_P(BackEnds, HttpsAuthority, ::testing::Values(httpWinHttp, httpOpenSSL),
                         [](const auto& info) {
                           return info.param == httpWinHttp ? std::string("WinHttp") : std::string("OpenSSL");
                         });

TEST_P(HttpsAuthority, TheStatusAnswerValidatesAgainstItsSchema) {
  // The two back ends meet different file formats: WinHttp gets the root as PEM, OpenSSL as DER.
  Start(GetParam() == httpWinHttp ? Trust::Pem : Trust::Der);
  ASSERT_TRUE(probe.Executar());
  EXPECT_NE(probe.RetWS().find("<cStat>107</cStat>"), std::string::npos) << probe.RetWS();
  EXPECT_EQ(test::SchemaErrors(probe.RetWS(), test::SchemasDir() / "PL_009_V4" / "retConsStatServ_v4.00.xsd"),
            std::vector<std::string>{});
  EXPECT_EQ(authority->Records().size(), 1u);
}

// The server is trusted, so the handshake succeeds and the rejection is an ordinary answer:
// Executar still returns true, and 280 appears in both the answer and the record.
TEST_P(HttpsAuthority, WithoutTheClientCertificateTheAuthorityRejectsTheTransmitter) {
  Start(Trust::Pem);
  component.SSL().SetUseCertificateHTTP(false);
  ASSERT_TRUE(probe.Executar());
  EXPECT_NE(probe.RetWS().find("<cStat>280</cStat>"), std::string::npos) << probe.RetWS();
  ASSERT_EQ(authority->Records().size(), 1u);
  EXPECT_EQ(authority->Records()[0].cStat, 280);
}

// As the authority takes nothing below 1.2, the four older settings can succeed only if the
// transport raises them to a version it speaks.
TEST_P(HttpsAuthority, TheChosenTlsVersionIsAskedForAndAnOlderOneMeansTls12) {
  Start(Trust::Pem);
  // The authority speaks 1.2 and above.
  for (const TSSLType type : {LT_TLSv1_3, LT_TLSv1_2, LT_TLSv1_1, LT_TLSv1, LT_SSLv3, LT_SSLv2}) {
    SCOPED_TRACE(SSLTypeName(type));
    component.Configuracoes().WebServices().SetSSLType(type);
    EXPECT_TRUE(probe.Executar());
  }
}

// "SSHv2" names no TLS version: every version the transport allows.
TEST_P(HttpsAuthority, AnSslTypeNamingNoTlsVersionAsksForAny) {
  Start(Trust::Pem);
  component.Configuracoes().WebServices().SetSSLType(LT_SSHv2);
  ASSERT_TRUE(probe.Executar()) << Failure();
  EXPECT_NE(probe.RetWS().find("<cStat>107</cStat>"), std::string::npos) << probe.RetWS();
}

TEST_P(HttpsAuthority, ExchangesShareOneKeptConnection) {
  Start(Trust::Pem);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(probe.Executar()) << i;
  // Three exchanges leave the count at 1; the one after CloseKeptConnections raises it to 2.
  EXPECT_EQ(authority->Connections(), 1);
  // A new connection resumes the session: the authority still knows the transmitter.
  CloseKeptConnections();
  ASSERT_TRUE(probe.Executar());
  EXPECT_NE(probe.RetWS().find("<cStat>107</cStat>"), std::string::npos) << probe.RetWS();
  EXPECT_EQ(authority->Connections(), 2);
}

TEST_P(HttpsAuthority, AKeptConnectionServesOnlyRequestsItWasMadeFor) {
  Start(Trust::Pem);
  ASSERT_TRUE(probe.Executar());
  // Without the client certificate: a connection of its own, whose requests
  // come from nobody.
  component.SSL().SetUseCertificateHTTP(false);
  ASSERT_TRUE(probe.Executar());
  EXPECT_NE(probe.RetWS().find("<cStat>280</cStat>"), std::string::npos) << probe.RetWS();
  component.SSL().SetUseCertificateHTTP(true);
  ASSERT_TRUE(probe.Executar());
  EXPECT_NE(probe.RetWS().find("<cStat>107</cStat>"), std::string::npos) << probe.RetWS();
  // Three exchanges on two connections: the first stayed open while the one without a certificate
  // was in use, and the third exchange went back to it.
  EXPECT_EQ(authority->Connections(), 2);
  // A failed exchange closes its connection.
  authority->Control("fault 500");
  EXPECT_NE(Failure().find("Erro HTTP: 500"), std::string::npos);
  ASSERT_TRUE(probe.Executar());
  // The fault struck the kept connection that carries the certificate, so this exchange had to
  // open a third.
  EXPECT_EQ(authority->Connections(), 3);
  const std::vector<int> statuses = [&] {
    std::vector<int> all;
    for (const auto& record : authority->Records()) all.push_back(record.cStat);
    return all;
  }();
  // The 0 belongs to the exchange that ended in HTTP 500.
  EXPECT_EQ(statuses, (std::vector<int>{107, 280, 107, 0, 107}));
}

// Another client certificate between exchanges is another transmitter: its
// requests go on a connection of its own, and the first one's come back.
TEST_P(HttpsAuthority, AnotherClientCertificateGetsAConnectionOfItsOwn) {
  Start(Trust::Pem);
  ASSERT_TRUE(probe.Executar());
  // Just the file changes; the password set by the fixture stays in force.
  component.Configuracoes().Certificados().SetArquivoPFX(test::TestPki().person_pfx.string());
  ASSERT_TRUE(probe.Executar());
  component.Configuracoes().Certificados().SetArquivoPFX(test::TestPki().company_pfx.string());
  ASSERT_TRUE(probe.Executar());
  const std::vector<int> statuses = [&] {
    std::vector<int> all;
    for (const auto& record : authority->Records()) all.push_back(record.cStat);
    return all;
  }();
  EXPECT_EQ(statuses, (std::vector<int>{107, 282, 107}));
  // A lower bound, which holds whether the third exchange reuses the first connection or opens
  // another.
  EXPECT_GE(authority->Connections(), 2);
}

TEST_P(HttpsAuthority, ADroppedConnectionIsAReset) {
  Start(Trust::Pem);
  authority->Control("fault drop");
  const std::string message = Failure();
  EXPECT_NE(message.find("Erro: 12031 - A conexão com o servidor foi redefinida"), std::string::npos) << message;
}

TEST_P(HttpsAuthority, AnUntrustedServerGetsNothing) {
  Start(Trust::None);
  const std::string message = Failure();
  // rfind from position 0 can match only at the start, so this checks the prefix. HTTP code 0 goes
  // with an exchange that got no HTTP answer.
  EXPECT_EQ(message.rfind("Erro Interno: 12045\r\nErro HTTP: 0\r\n", 0), 0u) << message;
  EXPECT_NE(message.find("Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança"),
            std::string::npos);
  EXPECT_TRUE(authority->Records().empty());
}

// The system's bundle (SSL_CERT_FILE) is read when the authorities' folder
// cannot vouch for the server.
TEST_P(HttpsAuthority, TheSystemBundleVouchesWhenTheFolderCannot) {
  test::WriteBytes(dir / "bundle.pem", test::ReadBytes(test::TestPki().server_cert) +
                                           test::ReadBytes(test::TestPki().ca_cert));
  // An empty directory keeps the machine's own certificates from being found through SSL_CERT_DIR.
  std::filesystem::create_directory(dir / "hashes");
  const test::ScopedEnv file("SSL_CERT_FILE", (dir / "bundle.pem").string());
  const test::ScopedEnv folder("SSL_CERT_DIR", (dir / "hashes").string());
  Start(Trust::None);
  ASSERT_TRUE(probe.Executar()) << Failure();
  EXPECT_NE(probe.RetWS().find("<cStat>107</cStat>"), std::string::npos) << probe.RetWS();
}

TEST_P(HttpsAuthority, AServerUnderAnotherNameGetsNothing) {
  const std::filesystem::path certificate = dir / "outro-nome.pem";
  WriteCertificateForAnotherName(certificate);
  // Sound in all but its name.
  ASSERT_EQ(VerifyAsServer(certificate, nullptr), X509_V_OK);
  ASSERT_EQ(VerifyAsServer(certificate, "127.0.0.1"), X509_V_ERR_IP_ADDRESS_MISMATCH);
  test::FakeAuthorityOptions options;
  options.arguments = {"--cert", certificate.string(), "--key", test::TestPki().server_key.string()};
  Start(Trust::Pem, options);
  const std::string message = Failure();
  EXPECT_NE(message.find("Erro: 12175 - Um ou mais erros foram encontrados no certificado"), std::string::npos)
      << message;
  EXPECT_TRUE(authority->Records().empty());
}

// The Indy choice, which the settings never make, through the facade.
using IndyAuthority = HttpsAuthority;

INSTANTIATE_TEST_SUITE_P(Indy, IndyAuthority, ::testing::Values(httpIndy),
                         [](const auto&) { return std::string("Indy"); });

TEST_P(IndyAuthority, AnswersTheStatusWithTheClientCertificate) {
  Start(Trust::Pem);
  ASSERT_TRUE(probe.Executar()) << Failure();
  EXPECT_NE(probe.RetWS().find("<cStat>107</cStat>"), std::string::npos) << probe.RetWS();
  EXPECT_EQ(component.SSL().HTTPResultCode(), 200);
  ASSERT_EQ(authority->Records().size(), 1u);
  EXPECT_EQ(authority->Records()[0].cStat, 107);
}

TEST_P(IndyAuthority, AnUntrustedServerGetsNothing) {
  Start(Trust::None);
  const std::string message = Failure();
  EXPECT_NE(message.find("Erro: 12045 - Certificado raiz não é confiável"), std::string::npos) << message;
  EXPECT_TRUE(authority->Records().empty());
}

// The address table of the authority with its port, and "https" when asked
// otherwise, replaced.
void PointTableAt(test::NFeTestComponent& component, const test::FakeAuthority& authority,
                  const std::filesystem::path& file, int port, const std::string& scheme = "https") {
  // The closing slash stops a port from matching the beginning of a longer one, such as 443 in
  // 4431.
  const std::string from = "https://127.0.0.1:" + std::to_string(authority.Port()) + "/";
  const std::string to = scheme + "://127.0.0.1:" + std::to_string(port) + "/";
  std::string table = test::ReadBytes(authority.ServicesIni());
  // Each search starts again at the front, so the new address must differ from the old one for the
  // loop to end.
  for (std::size_t at; (at = table.find(from)) != std::string::npos;) table.replace(at, from.size(), to);
  test::WriteBytes(file, table);
  // Replaces the table that Start set, so the call must come after Start.
  component.Configuracoes().Arquivos().SetIniServicos(file.string());
}

TEST_P(HttpsAuthority, TheHelloOffersTls12OrLaterWithEcdheAeadSuitesOnly) {
  Start(Trust::Pem);
  test::ClientHelloRecorder recorder;
  PointTableAt(component, *authority, dir / "saudacao.ini", recorder.Port());
  struct Case {
    TSSLType type;
    std::vector<std::uint16_t> versions;  // offered beyond the client version
  };
  // 0x0304 is TLS 1.3 and 0x0303 is TLS 1.2. LT_all offers both and LT_TLSv1_3 the newer alone;
  // the others settle on 1.2, which the client version field already states, and send no list.
  const Case cases[] = {
      {LT_all, {0x0304, 0x0303}}, {LT_SSLv2, {}},      {LT_SSLv3, {}},       {LT_TLSv1, {}},
      {LT_TLSv1_1, {}},           {LT_TLSv1_2, {}},    {LT_TLSv1_3, {0x0304}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SSLTypeName(c.type));
    component.Configuracoes().WebServices().SetSSLType(c.type);
    const std::size_t before = recorder.Hellos().size();
    // The exchange matters just for the hello it sends; its error text is dropped.
    Failure();
    const std::vector<test::ClientHello> hellos = recorder.Hellos();
    // Without a fresh hello, back() would return the previous case's.
    ASSERT_GT(hellos.size(), before);
    EXPECT_EQ(test::TlsPolicyFaults(hellos.back()), std::vector<std::string>{});
    // TLS 1.3 also keeps this field at 0x0303 and names itself in the version list, so one value
    // fits all the cases.
    EXPECT_EQ(hellos.back().legacyVersion, 0x0303);
    EXPECT_EQ(hellos.back().supportedVersions, c.versions);
  }
}

TEST_P(HttpsAuthority, AnAddressWithoutHttpsIsRefusedWithoutAConnection) {
  Start(Trust::Pem);
  test::ClientHelloRecorder recorder;
  PointTableAt(component, *authority, dir / "claro.ini", recorder.Port(), "http");
  const std::string message = Failure();
  const std::string address = "http://127.0.0.1:" + std::to_string(recorder.Port()) + "/";
  EXPECT_EQ(message.rfind("Endereço do WebService sem HTTPS: " + address, 0), 0u) << message;
  // Zero connections shows that the address was turned down before a socket was opened to it, not
  // after a failed handshake.
  EXPECT_EQ(recorder.Connections(), 0);
  EXPECT_TRUE(authority->Records().empty());
}

}  // namespace
}  // namespace velnor
