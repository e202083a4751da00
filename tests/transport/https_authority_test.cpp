#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "nfe/dfe/digest.h"
#include "platform/program_folder.h"
#include "transport/component/kesp_dfe.h"
#include "transport/webservices/dfe_web_service.h"
#include "tests/support/exception_message.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/nfe_test_component.h"

namespace velnor {
namespace {

constexpr const char* kStatusNamespace = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";

// The service-status call, as small as an operation can be.
class StatusProbe : public TDFeWebService {
 public:
  using TDFeWebService::TDFeWebService;
  std::string ClassName() const override { return "StatusProbe"; }

 protected:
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
    FPDadosMsg =
        "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
  }
  bool TratarResposta() override {
    const std::size_t start = FPRetornoWS.find("<retConsStatServ");
    const std::size_t end = FPRetornoWS.find("</retConsStatServ>");
    if (start != std::string::npos && end != std::string::npos)
      FPRetWS = FPRetornoWS.substr(start, end + 18 - start);
    CheckResponseReceived();
    return true;
  }
};

enum class Trust { Pem, Der, None };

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
      const std::size_t begin = pem.find('\n') + 1;
      std::string base64;
      for (char c : pem.substr(begin, pem.find("-----END") - begin))
        if (c != '\n' && c != '\r') base64 += c;
      test::WriteBytes(folder / "raiz-teste.cer", DecodeBase64(base64));
    }
    // Something that is no certificate is passed over.
    test::WriteBytes(folder / "leia-me.txt", "certificados da ICP-Brasil");
  }

  std::string Failure() {
    return test::ExceptionMessage([&] { probe.Executar(); });
  }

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
  Start(GetParam() == httpWinHttp ? Trust::Pem : Trust::Der);
  ASSERT_TRUE(probe.Executar());
  EXPECT_NE(probe.RetWS().find("<cStat>107</cStat>"), std::string::npos) << probe.RetWS();
  EXPECT_EQ(test::SchemaErrors(probe.RetWS(), test::SchemasDir() / "PL_009_V4" / "retConsStatServ_v4.00.xsd"),
            std::vector<std::string>{});
  EXPECT_EQ(authority->Records().size(), 1u);
}

TEST_P(HttpsAuthority, WithoutTheClientCertificateTheAuthorityRejectsTheTransmitter) {
  Start(Trust::Pem);
  component.SSL().SetUseCertificateHTTP(false);
  ASSERT_TRUE(probe.Executar());
  EXPECT_NE(probe.RetWS().find("<cStat>280</cStat>"), std::string::npos) << probe.RetWS();
  ASSERT_EQ(authority->Records().size(), 1u);
  EXPECT_EQ(authority->Records()[0].cStat, 280);
}

TEST_P(HttpsAuthority, TheChosenTlsVersionIsAskedFor) {
  Start(Trust::Pem);
  component.Configuracoes().WebServices().SetSSLType(LT_TLSv1_3);
  EXPECT_TRUE(probe.Executar());
  // The authority speaks 1.2 and above.
  component.Configuracoes().WebServices().SetSSLType(LT_TLSv1_1);
  const std::string message = Failure();
  EXPECT_NE(message.find("Erro: 12157 - Erro relacionado ao Canal Seguro"), std::string::npos) << message;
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
  EXPECT_NE(message.find("\r\nErro Interno: 12045\r\nErro HTTP: 0\r\n"), std::string::npos) << message;
  EXPECT_NE(message.find("Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança"),
            std::string::npos);
  EXPECT_TRUE(authority->Records().empty());
}

TEST_P(HttpsAuthority, AServerUnderAnotherNameGetsNothing) {
  test::FakeAuthorityOptions options;
  // A certificate of the trusted root that names someone else.
  options.arguments = {"--cert", test::TestPki().company_cert.string(), "--key",
                       test::TestPki().company_key.string()};
  Start(Trust::Pem, options);
  const std::string message = Failure();
  EXPECT_NE(message.find("Erro: 12175 - Um ou mais erros foram encontrados no certificado"), std::string::npos)
      << message;
  EXPECT_TRUE(authority->Records().empty());
}

}  // namespace
}  // namespace velnor
