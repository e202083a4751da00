// Failures of the exchange itself: the operation's error text, then the
// transport's or the engine's message; once the request went out, raised as an
// answer lost.

#include <gtest/gtest.h>

#include <regex>

#include "nfe/dfe/answer_lost.h"
#include "tests/support/exception_message.h"
#include "tests/support/loopback_port.h"
#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor::test {
namespace {

constexpr const char* kStatusError = "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
// An empty result in the namespace of the service asked (the action's, up to its last "/").
std::string EmptyResultOf(const std::string& action) {
  return "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
         "<nfeResultMsg xmlns=\"" + action.substr(0, action.rfind('/')) + "\"/></soap12:Body></soap12:Envelope>";
}
constexpr const char* kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

struct FailureCase;

class TransportFailures : public WebServicesTest, public ::testing::WithParamInterface<FailureCase> {
 public:
  void ClosePort() {
    const std::string table = ReadBytes(fAuthority->ServicesIni());
    const std::string port = ":" + std::to_string(fAuthority->Port()) + "/";
    WriteBytes(fDir / "fechado.ini",
               std::regex_replace(table, std::regex(port), ":" + std::to_string(test::UnusedLoopbackPort()) + "/"));
    nfe().Configuracoes().Arquivos().SetIniServicos((fDir / "fechado.ini").string());
  }
  void Fault500() { fAuthority->Control("fault 500 5"); }
  void EmptyResult() {
    nfe().SetOnTransmit([](const std::string&, const std::string&, const std::string& action, const std::string&,
                           std::string& resposta, int& http, int&) {
      resposta = EmptyResultOf(action);
      http = 200;
    });
  }

 protected:
  // Runs the status call, or a synchronous batch of one note; `lost_` tells
  // whether it raised an answer lost.
  std::string Fail(bool batch) {
    if (batch) {
      AddNote(1);
      nfe().NotasFiscais().Assinar();
    }
    return ExceptionMessage([&] {
      try {
        if (batch)
          nfe().WebServices().Envia(1, true);
        else
          nfe().WebServices().StatusServico().Executar();
      } catch (const EAnswerLost&) {
        lost_ = true;
        throw;
      }
    });
  }
  void ExpectLeftAsFound() {
    EXPECT_EQ(nfe().Status(), stIdle);
    EXPECT_EQ(nfe().WebServices().StatusServico().HeaderElement(), "nfeCabecMsg");
    EXPECT_EQ(nfe().WebServices().Enviar().HeaderElement(), "nfeCabecMsg");
  }

  bool lost_ = false;
};

struct FailureCase {
  const char* name;
  bool batch;
  void (TransportFailures::*setUp)();
  // What follows the operation's error text and CR LF.
  std::string expected;  // a regular expression
  bool lost;             // the request went out: what the authority did is unknown
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

std::string Literal(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.?*+^$()\[\]{}|\\/])"), R"(\$&)");
}

TEST_P(TransportFailures, TheOperationsErrorTextPrecedesTheCause) {
  const FailureCase& c = GetParam();
  StartAuthority();
  (this->*c.setUp)();
  const std::string message = Fail(c.batch);
  // The batch has no text of its own: the cause alone, not after an empty line.
  const std::string prefix = c.batch ? std::string() : std::string(kStatusError) + "\r\n";
  ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
  EXPECT_TRUE(std::regex_search(message.substr(prefix.size()), std::regex(c.expected))) << message;
  EXPECT_EQ(lost_, c.lost);
  ExpectLeftAsFound();
}

const FailureCase kCases[] = {
    {"StatusClosedPort", false, &TransportFailures::ClosePort,
     "^Erro Interno: [0-9]+\r\nErro HTTP: 0\r\nURL: https://127.0.0.1:[0-9]+/homologacao/NFeStatusServico4", false},
    {"BatchClosedPort", true, &TransportFailures::ClosePort,
     "^Erro Interno: [0-9]+\r\nErro HTTP: 0\r\nURL: https://127.0.0.1:[0-9]+/homologacao/NFeAutorizacao4", false},
    {"StatusHttp500", false, &TransportFailures::Fault500,
     "^Erro Interno: [0-9]+\r\nErro HTTP: 500\r\n[^]*Falha interna do servidor", true},
    {"BatchHttp500", true, &TransportFailures::Fault500,
     "^Erro Interno: [0-9]+\r\nErro HTTP: 500\r\n[^]*Falha interna do servidor", true},
    {"StatusEmptyResult", false, &TransportFailures::EmptyResult,
     "^Erro ao obter resposta do webservice\\.\r\n" +
         Literal(EmptyResultOf(std::string(kWsdl) + "NFeStatusServico4/nfeStatusServicoNF")) + "$",
     true},
    {"BatchEmptyResult", true, &TransportFailures::EmptyResult,
     "^Erro ao obter resposta do webservice\\.\r\n" +
         Literal(EmptyResultOf(std::string(kWsdl) + "NFeAutorizacao4/nfeAutorizacaoLote")) + "$",
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TransportFailures, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velnor::test
