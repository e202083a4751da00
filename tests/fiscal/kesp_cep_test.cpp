#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "fiscal/lookups/kesp_cep.h"
#include "fiscal/lookups/kesp_cep_services.h"
#include "platform/json/kesp_json.h"
#include "tests/fiscal/fake_city_code_service.h"
#include "tests/fiscal/fake_postal_code_service.h"
#include "tests/support/exception_message.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {
using test::CannedResponse;
using test::ExceptionMessage;
using test::FakeViaCepAddress;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::StartsWith;

// Every field of an address, "|" between them.
std::string Line(const TKespCEPEndereco& e) {
  std::string line;
  for (const std::string* field : {&e.CEP, &e.Tipo_Logradouro, &e.Logradouro, &e.Complemento, &e.Bairro, &e.Municipio,
                                   &e.UF, &e.IBGE_Municipio, &e.Altitude, &e.Latitude, &e.Longitude})
    line += (field == &e.CEP ? "" : "|") + *field;
  return line;
}

const FakeViaCepAddress kSe = {"01001-000", "Praça da Sé", "lado ímpar", "Sé", "São Paulo", "SP", "3550308"};
const FakeViaCepAddress kDireita = {"01002-000", "Rua Direita", "", "Sé", "São Paulo", "SP", "3550308"};
const FakeViaCepAddress kQuitanda = {"01012-010", "Rua da Quitanda", "até 99", "Centro", "São Paulo", "SP", "3550308"};

class KespCEPTest : public testing::Test {
 protected:
  void SetUp() override { server_.Start(); }

  // A lookup whose every service is the fake server; nothing leaves the loopback.
  std::unique_ptr<TKespCEP> NewLookup(TKespCEPWebService service) {
    auto cep = std::make_unique<TKespCEP>();
    for (int each = 0; each < kCEPWebServiceCount; ++each)
      cep->SetBaseURL(static_cast<TKespCEPWebService>(each), server_.Url() + "/");
    cep->SetWebService(service);
    cep->SetTimeOut(5000);
    cep->OnAntesAbrirHTTP = LoopbackOnly();
    if (auto* correios = dynamic_cast<TKespWSCorreiosSIGEP*>(&cep->KespCEPWS())) {
      TKespIBGE& ibge = correios->KespIBGE();
      ibge.SetBaseURL(server_.Url());
      ibge.SetCacheArquivo((folder_ / "KespIBGE.txt").string());
      ibge.OnAntesAbrirHTTP = LoopbackOnly();
    }
    return cep;
  }

  std::function<void(std::string&)> LoopbackOnly() const {
    const std::string loopback = server_.Url("/");
    return [loopback](std::string& url) {
      if (!url.starts_with(loopback)) throw std::logic_error("request outside the fake services: " + url);
    };
  }

  // Every request gets `response`.
  void AnswerAll(const CannedResponse& response) {
    server_.SetFallback([response](const test::RecordedRequest&) { return response; });
  }

  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const auto& request : server_.Requests()) targets.push_back(request.method + " " + request.target);
    return targets;
  }

  static std::vector<std::string> Lines(TKespCEP& cep) {
    std::vector<std::string> lines;
    for (int i = 0; i < cep.Enderecos().Count(); ++i) lines.push_back(Line(*cep.Enderecos()[i]));
    return lines;
  }

  test::TempDir folder_;
  test::FakeHttpServer server_;
};

TEST_F(KespCEPTest, ViaCepFindsThePostalCode) {
  auto cep = NewLookup(wsViaCep);
  EXPECT_TRUE(cep->ParseText());
  FakeViaCepAddress se = kSe;
  se.complemento = "lado &amp; ímpar";
  server_.Serve("/ws/01001000/xml", CannedResponse::Text(200, test::ViaCepAddressXml(se), test::kViaCepContentType));
  std::vector<TKespCEPWSClass*> senders;
  cep->OnBuscaEfetuada = [&](TKespCEPWSClass& sender) { senders.push_back(&sender); };

  ASSERT_EQ(cep->BuscarPorCEP(" 01.001-000 "), 1);
  EXPECT_THAT(Lines(*cep), ElementsAre("01001-000||Praça da Sé|lado & ímpar|Sé|São Paulo|SP|3550308|||"));
  EXPECT_EQ(cep->Enderecos()[0]->IBGE_UF(), "35");
  EXPECT_THAT(senders, ElementsAre(&cep->KespCEPWS()));
  EXPECT_EQ(cep->URL(), server_.Url("/ws/"));
  EXPECT_EQ(cep->TKespHTTP::URL(), server_.Url("/ws/01001000/xml"));
}

TEST_F(KespCEPTest, ViaCepFindsTheStreetsInAnswerOrder) {
  auto cep = NewLookup(wsViaCep);
  AnswerAll(CannedResponse::Text(200, test::ViaCepStreetXml({kSe, kDireita, kQuitanda}), test::kViaCepContentType));

  ASSERT_EQ(cep->BuscarPorLogradouro("SÃO PAULO", "Rua", "Praça da Sé", "SP", "Sé"), 3);
  EXPECT_THAT(Lines(*cep), ElementsAre("01001-000||Praça da Sé|lado ímpar|Sé|São Paulo|SP|3550308|||",
                                       "01002-000||Rua Direita||Sé|São Paulo|SP|3550308|||",
                                       "01012-010||Rua da Quitanda|até 99|Centro|São Paulo|SP|3550308|||"));
  // Without accents, in lower case, each part encoded on its own.
  EXPECT_THAT(Targets(), ElementsAre("GET /ws/sp/sao%20paulo/praca%20da%20se/xml"));

  server_.ClearRequests();
  cep->BuscarPorLogradouro("Rio/Claro", "", "Rua A?b=1#x", "sp", "");
  EXPECT_THAT(Targets(), ElementsAre("GET /ws/sp/rio%2Fclaro/rua%20a%3Fb%3D1%23x/xml"));
}

TEST_F(KespCEPTest, ViaCepErrorAnswerGivesNoAddress) {
  auto cep = NewLookup(wsViaCep);
  AnswerAll(CannedResponse::Text(200, test::ViaCepErrorXml(), test::kViaCepContentType));
  int fired = 0;
  cep->OnBuscaEfetuada = [&](TKespCEPWSClass&) { ++fired; };
  EXPECT_EQ(cep->BuscarPorCEP("99999-999"), 0);
  EXPECT_EQ(cep->BuscarPorLogradouro("Santos", "", "Nenhuma", "SP", ""), 0);
  EXPECT_EQ(fired, 2);
}

// The answer goes through the parser: a text is its element's own, entities
// decoded once and never into markup, and an answer that does not parse adds
// nothing. The JSON services parse the answer as it came too, ParseText
// decoding the values read.
TEST_F(KespCEPTest, AnswersAreReadThroughTheParser) {
  auto cep = NewLookup(wsViaCep);
  FakeViaCepAddress marked = kSe;
  marked.logradouro = "Praça &amp;lt;b&amp;gt;da Sé";
  marked.complemento = "lado &lt;/complemento&gt;&lt;bairro&gt;Falso&lt;/bairro&gt;";
  AnswerAll(CannedResponse::Text(200, test::ViaCepAddressXml(marked), test::kViaCepContentType));
  ASSERT_EQ(cep->BuscarPorCEP("01001000"), 1);
  EXPECT_THAT(Lines(*cep),
              ElementsAre("01001-000||Praça &lt;b&gt;da Sé|lado </complemento><bairro>Falso</bairro>|Sé|São Paulo|SP|"
                          "3550308|||"));
  int fired = 0;
  cep->OnBuscaEfetuada = [&](TKespCEPWSClass&) { ++fired; };
  for (const char* answer : {"<xmlcep><cep>01001-000</cep>", "<!DOCTYPE x [<!ENTITY e \"<cep>1</cep>\">]><x>&e;</x>",
                             "Service Unavailable"}) {
    SCOPED_TRACE(answer);
    AnswerAll(CannedResponse::Text(200, answer, test::kViaCepContentType));
    EXPECT_THAT(ExceptionMessage([&] { cep->BuscarPorCEP("01001000"); }), StartsWith("Retorno ilegível: "));
    EXPECT_EQ(cep->Enderecos().Count(), 0);
  }
  EXPECT_EQ(fired, 3);

  auto json = NewLookup(wsOpenCep);
  ASSERT_TRUE(json->ParseText());
  AnswerAll(CannedResponse::Text(
      200, R"({"cep": "01001-000", "logradouro": "Praça &amp; Sé&quot;, &quot;uf&quot;: &quot;ZZ", "uf": "SP"})",
      "application/json; charset=utf-8"));
  ASSERT_EQ(json->BuscarPorCEP("01001000"), 1);
  EXPECT_EQ(json->Enderecos()[0]->Logradouro, "Praça & Sé\", \"uf\": \"ZZ");
  EXPECT_EQ(json->Enderecos()[0]->UF, "SP");
}

TEST_F(KespCEPTest, ViaCepChecksItsArgumentsBeforeAnyRequest) {
  auto cep = NewLookup(wsViaCep);
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorCEP("sem dígitos"); }), "CEP é obrigatório e deve ser informado!");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("", "", "", "", ""); }),
            "Município é obrigatório e deve ser informado!");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("Santos", "", "", "", ""); }),
            "Logradouro é obrigatório e deve ser informado!");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("Santos", "", "Rua", "", ""); }),
            "UF é obrigatório e deve ser informado!");
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(KespCEPTest, FailedRequestRaisesTheHTTPError) {
  auto cep = NewLookup(wsViaCep);
  AnswerAll(CannedResponse::Text(200, test::ViaCepAddressXml(kSe), test::kViaCepContentType));
  ASSERT_EQ(cep->BuscarPorCEP("01001000"), 1);
  AnswerAll(CannedResponse::Text(400, "<html>Bad Request</html>", "text/html"));
  try {
    cep->BuscarPorCEP("0100100");
    FAIL();
  } catch (const EKespHTTPError& e) {
    EXPECT_THAT(e.what(), StartsWith("Erro HTTP: 400 "));
  }
  EXPECT_EQ(cep->Enderecos().Count(), 0);
}

TEST_F(KespCEPTest, ServicesWithoutASearchSayWhich) {
  auto cep = NewLookup(wsNenhum);
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorCEP("01001000"); }),
            "WebService TKespCEPWSClass não implementa o método: BuscarPorCEP");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("a", "b", "c", "d", "e"); }),
            "WebService TKespCEPWSClass não implementa o método: BuscarPorLogradouro");

  const std::pair<TKespCEPWebService, const char*> withoutStreet[] = {
      {wsRepublicaVirtual, "TKespWSRepublicaVirtual"}, {wsBases4you, "TKespWSBases4you"},
      {wsKingHost, "TKespWSKingHost"},                 {wsCorreios, "TKespWSCorreiosSIGEP"},
      {wsCorreiosSIGEP, "TKespWSCorreiosSIGEP"},        {wsDevMedia, "TKespWSDevMedia"},
      {wsWSCep, "TKespWSWSCEP"},                       {wsOpenCep, "TKespWSOpenCEP"},
      {wsBrasilAPI, "TKespWSBrasilAPI"},
  };
  for (const auto& [service, className] : withoutStreet) {
    cep->SetWebService(service);
    EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("São Paulo", "Praça", "da Sé", "SP", "Sé"); }),
              std::string("WebService ") + className + " não implementa o método: BuscarPorLogradouro");
  }
  EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(KespCEPTest, CredentialsAreCheckedBeforeAnyRequest) {
  for (const TKespCEPWebService service : {wsBuscarCep, wsCepLivre, wsDevMedia, wsCepAberto, wsWSCep}) {
    auto cep = NewLookup(service);
    SCOPED_TRACE(cep->KespCEPWS().ClassName());
    EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorCEP("01001000"); }),
              "Chave de Autenticação é obrigatório e deve ser informado!");
  }
  auto cep = NewLookup(wsByJG);
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorCEP("01001000"); }), "Usuario é obrigatório e deve ser informado!");
  cep->SetUsuario("usu");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("a", "b", "c", "d", "e"); }),
            "Senha é obrigatório e deve ser informado!");
  cep->SetSenha("senha");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("", "", "", "SP", ""); }),
            "Logradouro, Cidade e UF é obrigatório e deve ser informado!");

  cep->SetWebService(wsCepLivre);
  cep->SetChaveAcesso("k");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("Santos", "", " ", "SP", ""); }),
            "Cidade e Logradouro devem ser informados");
  cep->SetWebService(wsCepAberto);
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("Santos", "", "", "", ""); }),
            "UF é obrigatório e deve ser informado!");
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorLogradouro("", "", "", "SP", ""); }),
            "Município é obrigatório e deve ser informado!");
  EXPECT_EQ(server_.RequestCount(), 0u);
}

// One request to a service and the addresses read from its answer.
struct ServiceCase {
  const char* name;
  TKespCEPWebService service;
  bool byStreet;
  std::string answer;
  std::string request;  // method and target
  std::vector<std::string> addresses;
};

const ServiceCase kServiceCases[] = {
    {"BuscarCep", wsBuscarCep, false,
     "&cep=01001-000&uf=SP&cidade=São Paulo&bairro=Sé&tipo_logradouro=Praça&logradouro=da Sé"
     "&complemento=lado ímpar&resultado=1&resultado_txt=sucesso&ibge_municipio_verificador=3550308\n"
     "&cep=01001001&resultado=0&resultado_txt=erro",
     "GET /?cep=01001000&formato=string&chave=chave%201",
     {"01001-000|Praça|da Sé|lado ímpar|Sé|São Paulo|SP|3550308|||"}},
    {"BuscarCep by street", wsBuscarCep, true,
     "&cep=01001000&tipo_logradouro=Praça&logradouro=da Sé&resultado=1"
     "&cep=01002000&logradouro=Direita&resultado=1",
     "GET /?logradouro=da%20S%E9&cidade=S%E3o%20Paulo&uf=SP&tipo_logradouro=Pra%E7a&bairro=S%E9"
     "&formato=string&chave=chave%201",
     {"01001000|Praça|da Sé||||||||", "01002000||Direita||||||||"}},
    {"CepLivre", wsCepLivre, false,
     "\"Praça\",\"Praça da Sé\",\"da Sé\",\"Sé\",\"São Paulo\",\"SP\",\"\",\"3550308\",\"01001000\""
     "\"Rua\",\"Rua X\",\"X\",\"Centro\",\"Santos\",\"SP\",\"\",\"3548500\",\"11010000\"\n"
     "\"Erro\",\"nada\"",
     "GET /consultar/cep/chave%201/01001-000/csv",
     {"01001000|Praça|da Sé||Sé|São Paulo|SP|3550308|||", "11010000|Rua|X||Centro|Santos|SP|3548500|||"}},
    {"CepLivre by street", wsCepLivre, true, "", "GET /consultar/logradouro/chave%201/da%20S%E9/csv", {}},
    {"RepublicaVirtual", wsRepublicaVirtual, false,
     "<?xml version=\"1.0\"?><webservicecep><resultado>1</resultado><uf>SP</uf><cidade>São Paulo</cidade>"
     "<bairro>Sé</bairro><tipo_logradouro>Praça</tipo_logradouro><logradouro>da Sé</logradouro></webservicecep>",
     "GET /web_cep.php?cep=01001000&formato=xml",
     {"01001000|Praça|da Sé||Sé|São Paulo|SP||||"}},
    {"RepublicaVirtual not found", wsRepublicaVirtual, false,
     "<webservicecep><resultado>0</resultado><uf></uf></webservicecep>", "GET /web_cep.php?cep=01001000&formato=xml",
     {}},
    {"KingHost", wsKingHost, false,
     "<webservicecep><resultado>2</resultado><cidade>São Paulo</cidade><uf>SP</uf></webservicecep>",
     "GET /web_cep.php?auth=chave%201&formato=xml&cep=01001000",
     {"01001000|||||São Paulo|SP||||"}},
    {"RNSolucoes", wsRNSolucoes, false,
     "<resposta><dados><dado><cep>01001000</cep><endereco>Praça da Sé</endereco><complemento>lado ímpar"
     "</complemento><bairro>Sé</bairro><cidade>São Paulo</cidade><uf>SP</uf></dado></dados></resposta>",
     "POST /wsRN.php?type=xml&userkey=chave%201&method=RetornaInfoCEP&orig=KESP&cep=01001000",
     {"01001000||Praça da Sé|lado ímpar|Sé|São Paulo|SP||||"}},
    {"RNSolucoes by street", wsRNSolucoes, true,
     "<resposta>\r\n<dados>\r\n<dado><cep>01001000</cep><endereco>Praça da Sé</endereco></dado>\r\n"
     "<dado><cep></cep></dado>\r\n<dado><cep>01002000</cep><endereco>Rua Direita</endereco></dado>\r\n"
     "</dados>\r\n</resposta>",
     "POST /wsRN.php?type=xml&userkey=chave%201&method=RetornaInfoEndereco&orig=KESP&uf=SP&cidade=S%E3o%20Paulo"
     "&endereco=da%20S%E9",
     {"01001000||Praça da Sé||||||||", "01002000||Rua Direita||||||||"}},
    {"ByJG", wsByJG, false, "OK|'Praça da Sé' - lado ímpar, Sé, São Paulo, SP, 3550308|",
     "GET /site/webservice.php/ws/cep?httpmethod=obterlogradouroauth&cep=01001000&usuario=usu&senha=s%26nha",
     {"01001000|Praça|da Sé|lado ímpar|Sé|São Paulo|SP|3550308|||"}},
    {"ByJG not found", wsByJG, false, "OK|CEP 01001000 NÃO encontrado|",
     "GET /site/webservice.php/ws/cep?httpmethod=obterlogradouroauth&cep=01001000&usuario=usu&senha=s%26nha", {}},
    {"ByJG by street", wsByJG, true,
     "OK|3|01001000, Praça da Sé, Sé, São Paulo, SP, 3550308|01002000, Rua Direita - até 100, Sé, São Paulo, SP, "
     "3550308|00000000, , , , , |",
     "GET /site/webservice.php/ws/cep?httpmethod=obterCEPAuth&logradouro=Pra%E7a%20da%20S%E9"
     "&localidade=S%E3o%20Paulo&UF=SP&usuario=usu&senha=s%26nha",
     {"01001000|Praça|da Sé||Sé|São Paulo|SP|3550308|||", "01002000|Rua|Direita|até 100|Sé|São Paulo|SP|3550308|||"}},
    {"ByJG street not found", wsByJG, true, "OK|0|Logradouro não encontrado|",
     "GET /site/webservice.php/ws/cep?httpmethod=obterCEPAuth&logradouro=Pra%E7a%20da%20S%E9"
     "&localidade=S%E3o%20Paulo&UF=SP&usuario=usu&senha=s%26nha",
     {}},
    {"DevMedia", wsDevMedia, false,
     "<resultado><resultado_txt>sucesso</resultado_txt><tipo_logradouro>Praça</tipo_logradouro>"
     "<logradouro>da Sé</logradouro><bairro>Sé</bairro><cidade>São Paulo</cidade><uf>SP</uf>"
     "<codigomunicipio>3550308</codigomunicipio></resultado>",
     "GET /api/cep/service/?cep=01001000&chave=chave%201&formato=xml",
     {"01001000|Praça|da Sé||Sé|São Paulo|SP|3550308|||"}},
    {"WSCep", wsWSCep, false,
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cep>\r\n<cep>01001000</cep>\r\n<logradouro>Praça da Sé"
     "</logradouro>\r\n<bairro>Sé</bairro>\r\n<cidade>São Paulo</cidade>\r\n<uf>SP</uf>\r\n<cod_ibge_municipio>"
     "3550308</cod_ibge_municipio>\r\n<alt>760</alt>\r\n<lat>-23.55</lat>\r\n<lng>-46.63</lng>\r\n"
     "<estado>SP</estado>\r\n</cep>\r\n",
     "GET /cep?key=chave%201&val=01001000",
     {"01001000||Praça da Sé||Sé|São Paulo|SP|3550308|760|-23.55|-46.63"}},
    {"CepAberto", wsCepAberto, false,
     R"({"altitude":760.0,"cep":"01001000","latitude":"-23.5479","longitude":"-46.636","logradouro":"Praça da Sé",)"
     R"("bairro":"Sé","cidade":{"ddd":11,"ibge":"3550308","nome":"São Paulo"},"estado":{"sigla":"SP"}})",
     "GET /api/v3/cep?cep=01001000",
     {"01001000||Praça da Sé||Sé|São Paulo|SP|3550308|760|-23.5479|-46.636"}},
    {"CepAberto by street", wsCepAberto, true, R"({"cep":"01001000","estado":null})",
     "GET /api/v3/address?estado=SP&cidade=S%E3o%20Paulo&bairro=S%E9&logradouro=da%20S%E9",
     {"01001000||||||||||"}},
    {"CepAberto not found", wsCepAberto, false, "{}", "GET /api/v3/cep?cep=01001000", {}},
    {"OpenCep", wsOpenCep, false,
     R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar","bairro":"Sé",)"
     R"("localidade":"São Paulo","uf":"SP","ibge":"3550308"})",
     "GET /v1/01001000",
     {"01001-000||Praça da Sé|lado ímpar|Sé|São Paulo|SP|3550308|||"}},
    {"BrasilAPI", wsBrasilAPI, false,
     R"({"cep":"01001000","state":"SP","city":"São Paulo","neighborhood":"Sé","street":"Praça da Sé",)"
     R"("service":"open-cep","location":{"type":"Point","coordinates":{"longitude":"-46.63","latitude":"-23.55"}}})",
     "GET /api/cep/v2/01001000",
     {"01001000||Praça da Sé||Sé|São Paulo|SP|||-23.55|-46.63"}},
    {"Correios", wsCorreios, false,
     "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
     "<ns2:consultaCEPResponse xmlns:ns2=\"http://cliente.bean.master.sigep.bsb.correios.com.br/\"><return>"
     "<bairro>Sé</bairro><cep>01001000</cep><cidade>São Paulo</cidade><complemento2>- lado ímpar</complemento2>"
     "<end>Praça da Sé</end><uf>SP</uf></return></ns2:consultaCEPResponse></soap:Body></soap:Envelope>",
     "POST /SigepMasterJPA/AtendeClienteService/AtendeCliente?wsdl",
     {"01001000||Praça da Sé|- lado ímpar|Sé|São Paulo|SP||||"}},
};

TEST_F(KespCEPTest, EachServiceAsksAndReadsItsWay) {
  for (const ServiceCase& c : kServiceCases) {
    SCOPED_TRACE(c.name);
    auto cep = NewLookup(c.service);
    cep->SetChaveAcesso("chave 1");
    cep->SetUsuario("usu");
    cep->SetSenha("s&nha");
    cep->SetPesquisarIBGE(false);
    int fired = 0;
    cep->OnBuscaEfetuada = [&](TKespCEPWSClass&) { ++fired; };
    server_.ClearRequests();
    AnswerAll(CannedResponse::Text(200, c.answer, "text/plain; charset=utf-8"));

    const int found = c.byStreet ? cep->BuscarPorLogradouro("São Paulo", "Praça", "da Sé", "SP", "Sé")
                                 : cep->BuscarPorCEP("01001-000");
    EXPECT_THAT(Targets(), ElementsAre(c.request));
    EXPECT_EQ(found, static_cast<int>(c.addresses.size()));
    EXPECT_THAT(Lines(*cep), ElementsAreArray(c.addresses));
    EXPECT_EQ(fired, 1);
  }
}

TEST_F(KespCEPTest, CepAbertoSendsItsKeyInAHeader) {
  auto cep = NewLookup(wsCepAberto);
  cep->SetChaveAcesso("abc\r\nX-Injetado: 1");
  AnswerAll(CannedResponse::Text(200, "{}", "application/json"));
  cep->BuscarPorCEP("01001000");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Authorization"), "Token token=\"abcX-Injetado: 1\"");
  EXPECT_FALSE(requests[0].HasHeader("X-Injetado"));
}

TEST_F(KespCEPTest, Bases4youPostsTheSoapRequestAndReadsNothing) {
  auto cep = NewLookup(wsBases4you);
  EXPECT_TRUE(cep->ParseText());
  cep->SetChaveAcesso(" chave & 1 ");
  int fired = 0;
  cep->OnBuscaEfetuada = [&](TKespCEPWSClass&) { ++fired; };
  AnswerAll(CannedResponse::Text(200, "<cep>01001000</cep>", "text/xml"));
  EXPECT_EQ(cep->BuscarPorCEP("01001-000"), 0);
  EXPECT_EQ(fired, 0);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method + " " + requests[0].target, "POST /wscep.php");
  EXPECT_EQ(requests[0].Header("SoapAction"), "\"urn:cepwsdl#ConsultaCEP\"");
  EXPECT_THAT(requests[0].Header("Content-Type"), StartsWith("text/xml"));
  EXPECT_THAT(requests[0].body, HasSubstr("<mns:ConsultaCEP xmlns:mns=\"urn:cepwsdl\""));
  EXPECT_THAT(requests[0].body, HasSubstr("<userkey xsi:type=\"xsd:string\">chave &amp; 1</userkey>"
                                          "<cep xsi:type=\"xsd:string\">01001000</cep>"));

  AnswerAll(CannedResponse::Text(500, "falhou"));
  try {
    cep->BuscarPorCEP("01001000");
    FAIL();
  } catch (const EKespCEPException& e) {
    EXPECT_THAT(e.what(), StartsWith("Erro HTTP: 500 "));
  }
}

TEST_F(KespCEPTest, RNSolucoesReportsFailuresAsItsOwn) {
  auto cep = NewLookup(wsRNSolucoes);
  AnswerAll(CannedResponse::Text(503, "fora do ar"));
  EXPECT_THROW(cep->BuscarPorCEP("01001000"), EKespCEPException);
  EXPECT_THROW(cep->BuscarPorLogradouro("Santos", "", "Rua", "SP", ""), EKespHTTPError);
}

TEST_F(KespCEPTest, CorreiosAddsTheMunicipalityCode) {
  test::ServeCityCodes(server_, {{3550308, "São Paulo"}, {2201903, "Bom Jesus"}, {4302303, "Bom Jesus"}});
  auto cep = NewLookup(wsCorreiosSIGEP);
  EXPECT_FALSE(cep->ParseText());
  const auto answer = [](const std::string& cidade, const std::string& uf) {
    return "<return><bairro>Centro</bairro><cep>99990000</cep><cidade>" + cidade +
           "</cidade><complemento>  a  </complemento><complemento2> b </complemento2><end>Rua Um</end><uf>" + uf +
           "</uf></return>";
  };
  AnswerAll(CannedResponse::Text(200, answer("São Paulo", "SP"), "text/xml; charset=utf-8"));
  ASSERT_EQ(cep->BuscarPorCEP("99990-000"), 1);
  EXPECT_EQ(Line(*cep->Enderecos()[0]), "99990000||Rua Um|a b|Centro|São Paulo|SP|3550308|||");
  EXPECT_EQ(cep->Enderecos()[0]->IBGE_UF(), "35");
  const auto requests = server_.Requests();
  EXPECT_THAT(requests[0].body, HasSubstr("<cli:consultaCEP><cep>99990000</cep></cli:consultaCEP>"));

  // A name found in two UFs gives the code of the address's own UF.
  AnswerAll(CannedResponse::Text(200, answer("Bom Jesus", "PI"), "text/xml; charset=utf-8"));
  ASSERT_EQ(cep->BuscarPorCEP("99990-000"), 1);
  EXPECT_EQ(cep->Enderecos()[0]->IBGE_Municipio, "2201903");
  AnswerAll(CannedResponse::Text(200, answer("Bom Jesus", "RS"), "text/xml; charset=utf-8"));
  ASSERT_EQ(cep->BuscarPorCEP("99990-000"), 1);
  EXPECT_EQ(cep->Enderecos()[0]->IBGE_Municipio, "4302303");
}

TEST_F(KespCEPTest, CorreiosFailuresAreExplained) {
  auto cep = NewLookup(wsCorreios);
  cep->SetPesquisarIBGE(false);
  AnswerAll(CannedResponse::Text(500, "<soap:Fault><faultstring>CEP NAO ENCONTRADO</faultstring></soap:Fault>",
                                 "text/xml"));
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorCEP("99999999"); }), "CEP Não foi encontrado.");
  AnswerAll(CannedResponse::Text(500, "<soap:Fault><faultstring>CEP INVALIDO</faultstring></soap:Fault>",
                                 "text/xml"));
  EXPECT_THAT(ExceptionMessage([&] { cep->BuscarPorCEP("99999999"); }),
              StartsWith("Ocorreu o seguinte erro ao consumir o WebService dos correios:\r\n  - Erro HTTP: 500 "));
}

TEST_F(KespCEPTest, DevMediaRaisesTheServiceText) {
  auto cep = NewLookup(wsDevMedia);
  cep->SetChaveAcesso("k");
  int fired = 0;
  cep->OnBuscaEfetuada = [&](TKespCEPWSClass&) { ++fired; };
  AnswerAll(CannedResponse::Text(200, "<resultado><resultado_txt>CEP inválido</resultado_txt></resultado>",
                                 "text/xml; charset=utf-8"));
  EXPECT_EQ(ExceptionMessage([&] { cep->BuscarPorCEP("01001000"); }), "CEP inválido");
  EXPECT_EQ(fired, 1);
}

TEST_F(KespCEPTest, JsonAnswerThatIsNotJsonAddsNothing) {
  for (const TKespCEPWebService service : {wsOpenCep, wsBrasilAPI, wsCepAberto}) {
    auto cep = NewLookup(service);
    cep->SetChaveAcesso("k");
    int fired = 0;
    cep->OnBuscaEfetuada = [&](TKespCEPWSClass&) { ++fired; };
    AnswerAll(CannedResponse::Text(200, "<html>erro</html>", "text/html"));
    EXPECT_THROW(cep->BuscarPorCEP("01001000"), EJsonParseError);
    EXPECT_EQ(cep->Enderecos().Count(), 0);
    EXPECT_EQ(fired, 1);
  }
}

TEST_F(KespCEPTest, ServiceChoiceAndAddresses) {
  TKespCEP cep;
  EXPECT_EQ(cep.WebService(), wsNenhum);
  EXPECT_TRUE(cep.PesquisarIBGE());
  EXPECT_EQ(cep.URL(), "");
  cep.SetWebService(wsViaCep);
  EXPECT_EQ(cep.URL(), "http://viacep.com.br/ws/");
  EXPECT_TRUE(cep.ParseText());
  cep.SetWebService(wsCepAberto);
  EXPECT_FALSE(cep.ParseText());
  EXPECT_EQ(cep.KespCEPWS().ClassName(), "TKespWSCEPAberto");
  cep.SetBaseURL(wsCepAberto, " http://127.0.0.1:9/ ");
  EXPECT_EQ(cep.URL(), "http://127.0.0.1:9/api/v3/");
  EXPECT_EQ(TKespCEP::DefaultBaseURL(wsCepAberto), "https://www.cepaberto.com");

  TKespCEPEndereco endereco;
  EXPECT_EQ(endereco.IBGE_UF(), "");
  endereco.IBGE_Municipio = "3550308";
  EXPECT_EQ(endereco.IBGE_UF(), "35");
}

}  // namespace
}  // namespace velnor
