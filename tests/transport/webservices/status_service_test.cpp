// The service status call against the fake authority.

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/webservices/web_services.h"

namespace velnor::test {
namespace {

class StatusServiceTest : public WebServicesTest {
 protected:
  TNFeStatusServico& Status() { return nfe().WebServices().StatusServico(); }
};

TEST_F(StatusServiceTest, Layout400AsksWithoutHeaderAndReadsTheAnswer) {
  StartAuthority();
  // A fixed clock makes the reception time in the logged summary predictable.
  fAuthority->Control("clock 2026-05-01T08:30:00-03:00");
  // With this on, the average time of 1 second in the answer becomes the wait of 1000 milliseconds
  // checked below.
  nfe().Configuracoes().WebServices().SetAjustaAguardaConsultaRet(true);
  // Set only to be read back at the end, as proof that the call does not leave another protocol
  // version behind.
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
  // Layout 4.00 has no SOAP header, so the word must not occur anywhere in the request.
  EXPECT_EQ(bodies[0].find("Header"), std::string::npos) << bodies[0];
  EXPECT_NE(bodies[0].find("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4"), std::string::npos);

  // The component is left as it was found.
  EXPECT_EQ(nfe().Status(), stIdle);
  // The element's name is still there after the call, although this request went out without a
  // header.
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
  // The 3.10 header names the state and the layout, and takes its namespace from the older
  // service, NfeStatusServico2.
  EXPECT_NE(bodies[0].find("<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                           "NfeStatusServico2\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg>"),
            std::string::npos)
      << bodies[0];
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(StatusServiceTest, AWaitIsNotAdjustedUnlessAsked) {
  StartAuthority();
  // 7000 differs from the 1000 that the answer's average time would give, so an unwanted
  // adjustment would show.
  nfe().Configuracoes().WebServices().SetAguardarConsultaRet(7000);
  ASSERT_TRUE(Status().Executar());
  EXPECT_EQ(nfe().Configuracoes().WebServices().AguardarConsultaRet(), 7000u);
}

TEST_F(StatusServiceTest, ARejectedStatusIsAFalseResultWithTheReason) {
  StartAuthority();
  fAuthority->Control("reject 108");
  // A refusal by the authority is an ordinary false result and no exception; the code and the
  // reason stay readable.
  EXPECT_FALSE(Status().Executar());
  EXPECT_EQ(Status().cStat(), 108);
  EXPECT_EQ(Status().Msg(), Status().xMotivo() + "\r\n");
  EXPECT_EQ(nfe().Status(), stIdle);
}

// The SVRS host comes from the address table: here its section is aimed at
// the fake, whose clock runs 70 minutes ahead.
TEST_F(StatusServiceTest, TheSvrsReceptionTimeIsPutBackAnHour) {
  StartAuthority();
  // A TDateTime counts days, so 70 minutes are 70/1440 of one.
  const TDateTime adiantado = Now() + 70.0 / 1440;
  fAuthority->Control("clock " + FormatDateTime("yyyy-mm-dd", adiantado) + "T" +
                      FormatDateTime("hh:nn:ss", adiantado) + "-03:00");
  ASSERT_TRUE(Status().Executar());
  // The tolerance is two seconds, as the clock text drops fractions of a second. This first call
  // gives the uncorrected time to compare with.
  EXPECT_NEAR(Status().dhRecbto(), adiantado, 2.0 / 86400) << "no SVRS section, no correction";

  const std::string table = ReadBytes(fAuthority->ServicesIni());
  const std::size_t section = table.find("[NFe_SP_H]");
  ASSERT_NE(section, std::string::npos);
  // The search starts one character on so as to pass the section's own bracket. If SP's is the
  // last section, npos makes the length run to the end of the table.
  std::string svrs = table.substr(section, table.find("\r\n[", section + 1) - section);
  // 10 is the length of "[NFe_SP_H]"; only the header changes, so the copied addresses still lead
  // to the fake.
  svrs.replace(0, 10, "[NFe_SVRS_H]");
  WriteBytes(fDir / "svrs.ini", table + "\r\n" + svrs + "\r\n");
  nfe().Configuracoes().Arquivos().SetIniServicos((fDir / "svrs.ini").string());
  // The first call already used the old table, so the parameters are emptied and loaded again for
  // the new file to count.
  nfe().Configuracoes().WebServices().SetParams({});
  nfe().LoadServiceParams(false);
  ASSERT_TRUE(Status().Executar());
  // One hour is 1/24 of a day: of the 70 minutes ahead, 10 remain after the correction.
  EXPECT_NEAR(Status().dhRecbto(), adiantado - 1.0 / 24, 2.0 / 86400);
}

}  // namespace
}  // namespace velnor::test
