// The service status call against the fake authority.

#include <gtest/gtest.h>

#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/webservices/nfe_web_services.h"

namespace velnor::test {
namespace {

class StatusServiceTest : public WebServicesTest {
 protected:
  TNFeStatusServico& Status() { return nfe().WebServices().StatusServico(); }
};

TEST_F(StatusServiceTest, Layout400AsksWithoutHeaderAndReadsTheAnswer) {
  StartAuthority();
  fAuthority->Control("clock 2026-05-01T08:30:00-03:00");
  nfe().Configuracoes().WebServices().SetAjustaAguardaConsultaRet(true);
  nfe().SSL().SetSSLType(LT_TLSv1_3);

  ASSERT_TRUE(Status().Executar());
  EXPECT_EQ(Status().cStat(), 107);
  EXPECT_EQ(Status().xMotivo(), "Serviço em Operação");
  EXPECT_EQ(Status().Msg(), "Serviço em Operação\r\n");
  EXPECT_EQ(Status().TMed(), 1);
  EXPECT_EQ(Status().cUF(), 35);
  EXPECT_EQ(Status().VersaoServico(), "4.00");
  EXPECT_EQ(nfe().Configuracoes().WebServices().AguardarConsultaRet(), 1000u);

  const std::vector<std::string> bodies = RequestsOf("status");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "consStatServ", "consStatServ_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(bodies[0].find("Header"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[0].find("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"), std::string::npos);

  // The component is left as it was found.
  EXPECT_EQ(nfe().Status(), stIdle);
  EXPECT_EQ(Status().HeaderElement(), "nfeCabecMsg");
  EXPECT_EQ(nfe().SSL().SSLType(), LT_TLSv1_3);

  // The summary goes to the log verbatim, blanks included.
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back(),
            "Versão Layout: 4.00 \r\nAmbiente: 2\r\nVersão Aplicativo: VELNOR-FAKE-1.00 \r\nStatus Código: 107\r\n"
            "Status Descrição: Serviço em Operação\r\nUF: SP\r\nRecebimento: 01/05/2026 08:30:00\r\n"
            "Tempo Médio: 1\r\nRetorno: \r\nObservação: \r\n");
}

TEST_F(StatusServiceTest, Layout310SendsCufAndVersionInTheHeader) {
  StartAuthority();
  Configure(moNFe, ve310);
  ASSERT_TRUE(Status().Executar());
  EXPECT_EQ(Status().cStat(), 107);

  const std::vector<std::string> bodies = RequestsOf("status");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "consStatServ", "consStatServ_v3.10.xsd", ve310),
            std::vector<std::string>{});
  EXPECT_NE(bodies[0].find("<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                           "NfeStatusServico2\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"),
            std::string::npos)
      << bodies[0];
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(StatusServiceTest, AWaitIsNotAdjustedUnlessAsked) {
  StartAuthority();
  nfe().Configuracoes().WebServices().SetAguardarConsultaRet(7000);
  ASSERT_TRUE(Status().Executar());
  EXPECT_EQ(nfe().Configuracoes().WebServices().AguardarConsultaRet(), 7000u);
}

TEST_F(StatusServiceTest, ARejectedStatusIsAFalseResultWithTheReason) {
  StartAuthority();
  fAuthority->Control("reject 108");
  EXPECT_FALSE(Status().Executar());
  EXPECT_EQ(Status().cStat(), 108);
  EXPECT_EQ(Status().Msg(), Status().xMotivo() + "\r\n");
  EXPECT_EQ(nfe().Status(), stIdle);
}

}  // namespace
}  // namespace velnor::test
