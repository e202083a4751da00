// Registry query, CSC administration and the generic send against the fake
// authority, and every operation of this group facing a closed port.

#include <gtest/gtest.h>

#include <functional>

#include "platform/time/clock.h"
#include "tests/support/exception_message.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/webservices/operations_fixture.h"

namespace velnor::test {
namespace {

class OtherOperationsTest : public OperationsTest {};

TEST_F(OtherOperationsTest, RegistryOfMatoGrossoIn400TakesTheWrappedMessage) {
  StartAuthority();
  // The marker makes the chosen entry visible: both sections lead to the same fake, and only the
  // path tells MT's address from SP's.
  CopySection("SP", "MT", "mt");
  TNFeConsultaCadastro& cadastro = WS().ConsultaCadastro();
  // Given in lower case on purpose; the request below must carry it as MT.
  cadastro.SetUF("mt");
  cadastro.SetIE("123456789");
  cadastro.SetCNPJ(TestPki().cnpj);
  // Of the three identifiers only the CNPJ is left after these calls: it displaces the IE set
  // before it, and an empty CPF does not displace the CNPJ.
  cadastro.SetCPF("");
  EXPECT_EQ(cadastro.IE(), "");
  EXPECT_EQ(cadastro.CNPJ(), TestPki().cnpj);
  ASSERT_TRUE(cadastro.Executar());
  EXPECT_EQ(cadastro.cStat(), 111);
  EXPECT_EQ(cadastro.RetConsCad().InfCad.Count(), 1);
  EXPECT_NE(cadastro.URL().find("/homologacao/mt/"), std::string::npos);
  EXPECT_EQ(cadastro.BodyElement(), "nfeDadosMsg");

  const std::vector<std::string> bodies = RequestsOf("cadastro");
  ASSERT_EQ(bodies.size(), 1u);
  // The wrapped form has an outer consultaCadastro element that holds the namespace, with
  // nfeDadosMsg bare inside it. The request for SP further down has the namespace on nfeDadosMsg
  // itself.
  EXPECT_NE(bodies[0].find("<consultaCadastro xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4\">"
                           "<nfeDadosMsg><ConsCad "),
            std::string::npos);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "ConsCad", "consCad_v2.00.xsd"), std::vector<std::string>{});
  // The CNPJ following the state directly also shows that the dropped IE was not sent.
  EXPECT_NE(bodies[0].find("<UF>MT</UF><CNPJ>"), std::string::npos);

  // Another state: the plain body element.
  cadastro.SetUF("SP");
  // The same object is used again, so the choice of body form has to follow the state at each call
  // and not stick from the first one. This request is the second recorded, hence index 1.
  ASSERT_TRUE(cadastro.Executar());
  EXPECT_NE(RequestsOf("cadastro").at(1).find("<nfeDadosMsg xmlns="), std::string::npos);
}

TEST_F(OtherOperationsTest, RegistryBefore400CarriesTheQueriedStateInItsHeader) {
  Configure(moNFe, ve310);
  StartAuthority();
  CopySection("SP", "MT", "mt");
  TNFeConsultaCadastro& cadastro = WS().ConsultaCadastro();
  cadastro.SetUF("MT");
  cadastro.SetCNPJ(TestPki().cnpj);
  ASSERT_TRUE(cadastro.Executar());
  const std::string body = RequestsOf("cadastro").at(0);
  // 51 is the code of MT, the state asked about, while the status tests show 35 for the configured
  // one. The data version is the registry's own 2.00, although the note layout is set to 3.10.
  EXPECT_NE(body.find("<cUF>51</cUF><versaoDados>2.00</versaoDados>"), std::string::npos) << body;
  EXPECT_NE(body.find("/wsdl/CadConsultaCadastro2\"><ConsCad "), std::string::npos) << body;
  EXPECT_EQ(cadastro.HeaderElement(), "nfeCabecMsg");
}

TEST_F(OtherOperationsTest, CscRevocationSendsTheCodeAndTheQueryDoesNot) {
  Configure(moNFCe, ve400);
  StartAuthority();
  TAdministrarCSCNFCe& csc = WS().AdministrarCSCNFCe();
  // The first 8 of the CNPJ's 14 digits are the root that the company's branches share.
  csc.SetRaizCNPJ(TestPki().cnpj.substr(0, 8));
  csc.SetindOp(ioConsultaCSC);
  ASSERT_TRUE(csc.Executar());
  ASSERT_EQ(csc.retAdmCSCNFCe().cStat, 150);
  ASSERT_EQ(csc.retAdmCSCNFCe().dadosCsc.Count(), 1);
  // Copied by value because the revocation writes its answer into the same retAdmCSCNFCe object
  // that this item belongs to.
  const TRetdadosCscCollectionItem codigo = *csc.retAdmCSCNFCe().dadosCsc.Items(0);

  csc.SetindOp(ioRevogaCSC);
  csc.SetidCsc(codigo.idCsc);
  csc.SetcodigoCsc(codigo.codigoCsc);
  // The call goes through the component with the values as arguments, yet its answer is read from
  // the same `csc` object, which turns from 150 for the query to 152.
  ASSERT_TRUE(nfe().AdministrarCSC(TestPki().cnpj.substr(0, 8), ioRevogaCSC, codigo.idCsc, codigo.codigoCsc));
  EXPECT_EQ(csc.retAdmCSCNFCe().cStat, 152);

  const std::vector<std::string> bodies = RequestsOf("csc");
  ASSERT_EQ(bodies.size(), 2u);
  // Requests are recorded in order of arrival: index 0 is the query, which must leave the code
  // group out, and index 1 the revocation, which must have it.
  EXPECT_EQ(bodies[0].find("dadosCsc"), std::string::npos);
  EXPECT_NE(bodies[1].find("<dadosCsc><idCsc>"), std::string::npos);
  EXPECT_NE(bodies[1].find("<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"),
            std::string::npos);
}

TEST_F(OtherOperationsTest, GenericSendReturnsTheSoapBody) {
  StartAuthority();
  TNFeEnvioWebService& envio = WS().EnvioWebService();
  // With no address set the call raises an error that names the class, before there is anything to
  // send to.
  EXPECT_EQ(ExceptionMessage([&] { envio.Executar(); }), "URL não definida para: TNFeEnvioWebService");

  envio.SetURLEnvio(fAuthority->Url("NFeStatusServico4"));
  envio.SetSoapActionEnvio("http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
  envio.SetXMLEnvio(
      "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
      "<xServ>STATUS</xServ></consStatServ>");
  ASSERT_TRUE(envio.Executar());
  // No setter gives the version; the only 4.00 supplied is the versao attribute of the message.
  EXPECT_EQ(envio.Versao(), "4.00");
  // The answer is what stands inside the SOAP body, so the status is found in it while the
  // envelope's own element is not.
  EXPECT_NE(envio.RetWS().find("<cStat>107</cStat>"), std::string::npos) << envio.RetWS();
  EXPECT_EQ(envio.RetWS().find("soap:Body"), std::string::npos);
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(OtherOperationsTest, ClosedPortGivesTheTransportTextBehindTheOperationsOwn) {
  StartAuthority();
  // Needs the started authority, whose table and port it rewrites, and comes before the
  // component's first call because the table is read once.
  ClosePort();
  NotaFiscal& nota = AddNote(1);
  // Generating the XML is enough to give the note its key, so no send is needed, which the closed
  // port would make fail.
  nota.GerarXML();
  const std::string chave = nota.NumID();
  TKespNFe& componente = nfe();

  struct Case {
    const char* name;
    std::function<void()> run;
    std::string own;  // the operation's text before the transport's
  };
  TWebServices& ws = componente.WebServices();
  // The lambdas capture local variables by reference and run in the loop below, while those are
  // still alive. They run in this order on one component, so each case also starts from what the
  // failed ones before it left behind.
  const Case cases[] = {
      {"query", [&] { ws.Consulta().SetNFeChave(chave); ws.Consulta().Executar(); }, ""},
      {"events",
       [&] {
         TInfEvento& evento = componente.EventoNFe().Evento.New()->InfEvento;
         evento.tpEvento = teManifDestCiencia;
         evento.chNFe = chave;
         evento.nSeqEvento = 1;
         evento.CNPJ = TestPki().cnpj;
         evento.SetcOrgao(91);
         evento.dhEvento = Now();
         componente.EnviarEvento(1);
       },
       ""},
      {"voiding", [&] { ws.Inutiliza(TestPki().cnpj, "Justificativa de quinze", 2026, 55, 1, 7, 8); }, ""},
      {"distribution", [&] { componente.DistribuicaoDFePorUltNSU(35, TestPki().cnpj, "0"); },
       "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente."},
      {"registry", [&] { ws.ConsultaCadastro().SetCNPJ(TestPki().cnpj); ws.ConsultaCadastro().Executar(); }, ""},
      {"csc", [&] { componente.AdministrarCSC("11222333", ioConsultaCSC, 0, ""); },
       "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente."},
  };
  for (const Case& c : cases) {
    const std::string message = ExceptionMessage(c.run);
    SCOPED_TRACE(c.name + std::string(": ") + message);
    // An operation without a text of its own gives the transport's alone.
    EXPECT_EQ(message.rfind(c.own.empty() ? "Erro Interno: " : c.own + "\r\nErro Interno: ", 0), 0u);
    EXPECT_NE(message.find("127.0.0.1"), std::string::npos);
    // A failed call must also return the component to idle, or the next case would begin in the
    // state of the last.
    EXPECT_EQ(componente.Status(), stIdle);
  }
}

}  // namespace
}  // namespace velnor::test
