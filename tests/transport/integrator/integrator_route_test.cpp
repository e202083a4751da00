// Web-service calls through an attached integrator: NFC-e calls go out as a
// command carrying the SOAP envelope, NF-e calls go to the authority.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text/base64.h"
#include "tests/transport/integrator/fake_integrator.h"
#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/webservices/web_services.h"

namespace velnor::test {
namespace {

// The status reply the fake integrator hands back; INTEGRADOR-1 tells it apart from the
// VELNOR-FAKE-1.00 of the fake authority.
const std::string kStatusAnswer =
    "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
    "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
    "<retConsStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
    "<verAplic>INTEGRADOR-1</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>"
    "<dhRecbto>2026-05-01T08:30:00-03:00</dhRecbto><tMed>2</tMed></retConsStatServ></nfeResultMsg>"
    "</soap12:Body></soap12:Envelope>";

class IntegratorRoute : public WebServicesTest {
 protected:
  IntegratorRoute() {
    fIntegrador.SetPastaInput((fDir / "integrador" / "input").string());
    fIntegrador.SetPastaOutput((fDir / "integrador" / "output").string());
    fIntegrador.SetOnGetNumeroSessao([](std::int32_t& numero) { numero = 321; });
    // Seven items split by bars, with the SOAP reply last in Base64, whose alphabet has no bar or
    // angle bracket to break the list or the XML around it.
    fFake.respond = [](const TakenCommand& command) {
      return FakeIntegrator::Answer(
          command.session, "AP",
          "<Resposta><retorno>321|1|0|ok|x|y|" + EncodeBase64(kStatusAnswer) + "</retorno></Resposta>");
    };
    // Both tests run with the integrator attached, so it is the kind of document that decides the
    // route.
    nfe().SetIntegrador(&fIntegrador);
  }

  TNFeStatusServico& Status() { return nfe().WebServices().StatusServico(); }

  FakeIntegrator fFake{fDir / "integrador" / "input", fDir / "integrador" / "output"};
  // Declared after fFake, which it calls. It ignores the length of the wait and just runs a pass.
  ScopedWait fPolling{[this](std::uint32_t) { fFake.Poll(); }};
  TKespIntegrador fIntegrador;
};

TEST_F(IntegratorRoute, AnNfceStatusCallGoesThroughTheIntegrator) {
  Configure(moNFCe, ve400);
  ASSERT_TRUE(Status().Executar());
  EXPECT_EQ(Status().cStat(), 107);
  EXPECT_EQ(Status().verAplic(), "INTEGRADOR-1");
  EXPECT_EQ(Status().TMed(), 2);

  ASSERT_EQ(fFake.taken.size(), 1u);
  const std::string& xml = fFake.taken[0].xml;
  EXPECT_EQ(fFake.taken[0].session, 321);
  EXPECT_NE(xml.find("<Componente Nome=\"NFCE\"><Metodo Nome=\"NfeStatusServico2Soap12\"><Parametros>"
                     "<Parametro><Nome>numeroSessao</Nome><Valor>321</Valor></Parametro>"
                     "<Parametro><Nome>versaoDados</Nome><Valor>4.00</Valor></Parametro>"
                     "<Parametro><Nome>cUF</Nome><Valor>35</Valor></Parametro>"
                     "<Parametro><Nome>dados</Nome><Valor>"),
            std::string::npos)
      << xml;
  // 25 is the length of the searched text, so from is the first character of the value.
  const std::size_t from = xml.find("<Nome>dados</Nome><Valor>") + 25;
  // The command carries the complete envelope, so decoding it must give back exactly what the
  // service built.
  EXPECT_EQ(DecodeBase64(xml.substr(from, xml.find("</Valor>", from) - from)), Status().EnvelopeSoap());
  // These are 321, 1, 0, ok, x, y and the Base64 text.
  EXPECT_EQ(fIntegrador.Respostas().size(), 7u);
}

TEST_F(IntegratorRoute, AnNfeCallBypassesTheIntegrator) {
  StartAuthority();
  ASSERT_TRUE(Status().Executar());
  EXPECT_EQ(Status().verAplic(), "VELNOR-FAKE-1.00");
  EXPECT_EQ(RequestsOf("status").size(), 1u);
  // Poll adds an entry on each pass, even for an empty folder, so an empty list means that no pass
  // ran.
  EXPECT_TRUE(fFake.seen.empty());
  EXPECT_EQ(nfe().Integrador(), &fIntegrador);
}

}  // namespace
}  // namespace velnor::test
