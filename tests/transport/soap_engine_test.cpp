/*
 * Drives TDFeWebService::Executar from the address to the saved files without a network.
 * TestOperation supplies the steps an operation defines and notes them in `steps`, while the
 * SoapEngine fixture catches the envelope in the component's transmit event and answers from
 * `answer` and `internalError`. A test sets these fields, calls Executar and compares the steps,
 * log, sent text or files in a temporary folder. The recording lists are not cleared between runs,
 * so after a second run a test has to look at the last entry or the total.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/text/base64.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "tests/transport/nfe_test_component.h"
#include "transport/component/kesp_dfe.h"
#include "transport/webservices/dfe_web_service.h"

namespace velnor {
namespace {

// An operation that records its steps; what it sends and answers is set by the test.
class TestOperation : public TDFeWebService {
 public:
  using TDFeWebService::TDFeWebService;
  // Shows up in the opening log line and in the error for a missing address.
  std::string ClassName() const override { return "TestOperation"; }

  std::vector<std::string> steps;
  std::string url = "https://autoridade/ws";
  std::string action = "urn:acao";
  std::string message = "<consStatServ versao=\"4.00\"><xServ>STATUS</xServ></consStatServ>";
  std::string header = "nfeCabecMsg";
  // Name parts of the saved request and answer. While both are empty no copy is written, even with
  // saving switched on.
  std::string envio, resposta;

 protected:
  // Reads the public fields anew on each run, so a test can change them between two calls of
  // Executar.
  void DefinirURL() override {
    steps.push_back("DefinirURL");
    FPURL = url;
    FPHeaderElement = header;
    FPArqEnv = envio;
    FPArqResp = resposta;
  }
  void DefinirServicoEAction() override {
    steps.push_back("DefinirServicoEAction");
    // Becomes the namespace of both the header element and nfeDadosMsg in the envelope.
    FPServico = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4";
    FPSoapAction = action;
  }
  void DefinirDadosMsg() override {
    steps.push_back("DefinirDadosMsg");
    FPDadosMsg = message;
  }
  std::string GerarVersaoDadosSoap() override { return "<versaoDados>4.00</versaoDados>"; }
  bool TratarResposta() override {
    // The raw answer goes into the step's text, so a test can tell an empty answer from a skipped
    // step.
    steps.push_back("TratarResposta:" + FRawAnswer);
    FAnswer = xml::IndexedXml::Unindexed(FRawAnswer);
    return true;
  }
  std::string GetLogText() override {
    steps.push_back("GetLogText");
    return "Fim";
  }
  void FinalizeService() override { steps.push_back("FinalizeService"); }
};

struct SoapEngine : ::testing::Test {
  SoapEngine() {
    component.Configuracoes().WebServices().SetUF("SP");
    component.Configuracoes().Arquivos().SetPathSalvar(dir.folder());
    component.SetOnGerarLog([this](const std::string& line, bool& tratado) {
      // The line is noted first, so errors are on record whether handled or not. Setting `tratado`
      // on an "ERRO: " line turns the exception into a false result of Executar.
      log.push_back(line);
      tratado = handleErrors && line.starts_with("ERRO: ");
    });
    // Takes the place of the network: a nonzero internal error makes the send count as failed.
    // `duringTransmit` runs before the answer is handed over, so a clock moved there lies between
    // the saving of the request and that of the answer.
    component.SetOnTransmit([this](const std::string& dados, const std::string&, const std::string& action,
                                   const std::string&, std::string& resposta, int&, int& internal) {
      sent.push_back(dados);
      actions.push_back(action);
      if (duringTransmit) duringTransmit();
      resposta = answer;
      internal = internalError;
    });
  }

  test::TempDir dir;
  test::NFeTestComponent component;
  // Declared after the component whose address it takes: members are built in this order and
  // destroyed in reverse, so the component outlives the operation.
  TestOperation operation{&component};
  std::vector<std::string> log, sent, actions;
  std::string answer = "<retorno/>";
  int internalError = 0;
  bool handleErrors = false;
  std::function<void()> duringTransmit;
};

// Begins without an XML declaration, because an envelope with signed content is sent without one;
// the test adds it for the other case.
constexpr const char* kEnvelopeStart =
    "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">";

TEST_F(SoapEngine, BuildsTheEnvelopeWithAndWithoutHeader) {
  ASSERT_TRUE(operation.Executar());
  // The 35 in cUF follows from the state SP set by the fixture, and versaoDados is the text of
  // GerarVersaoDadosSoap.
  EXPECT_EQ(operation.EnvelopeSoap(),
            std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + kEnvelopeStart +
                "<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
                "<cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg></soap12:Header>"
                "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
                "<consStatServ versao=\"4.00\"><xServ>STATUS</xServ></consStatServ>"
                "</nfeDadosMsg></soap12:Body></soap12:Envelope>");

  // An empty header name leaves out the whole soap12:Header and not just its content.
  operation.header.clear();
  operation.message = "<a><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></a>";
  ASSERT_TRUE(operation.Executar());
  // Signed content goes out as it is, with no declaration.
  EXPECT_EQ(sent.back(), std::string(kEnvelopeStart) +
                             "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                             "NFeStatusServico4\"><a><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></a>"
                             "</nfeDadosMsg></soap12:Body></soap12:Envelope>");
}

TEST_F(SoapEngine, RunsTheStepsInOrder) {
  EXPECT_TRUE(operation.Executar());
  EXPECT_EQ(operation.steps, (std::vector<std::string>{"DefinirURL", "DefinirServicoEAction", "DefinirDadosMsg",
                                                       "TratarResposta:<retorno/>", "GetLogText",
                                                       "FinalizeService"}));
  // The first line is made from ClassName, the last is what GetLogText returns.
  EXPECT_EQ(log, (std::vector<std::string>{"Inicio TestOperation", "Fim"}));
  EXPECT_EQ(operation.RetWS(), "<retorno/>");
}

TEST_F(SoapEngine, AFailedSendSkipsTheAnswerButFinalizes) {
  internalError = 5;
  operation.envio = "ped";
  operation.resposta = "ret";
  component.Configuracoes().WebServices().SetSalvar(true);
  EXPECT_EQ(test::ExceptionMessage([&] { operation.Executar(); }), "Erro ao Transmitir");
  // The two steps that need an answer are missing, but FinalizeService still runs although the
  // send throws.
  EXPECT_EQ(operation.steps,
            (std::vector<std::string>{"DefinirURL", "DefinirServicoEAction", "DefinirDadosMsg", "FinalizeService"}));
  EXPECT_EQ(log.back(), "ERRO: Erro ao Transmitir");
  // The request was saved, no response.
  const auto files = test::FileNames(dir.path());
  ASSERT_FALSE(files.empty());
  // The pattern must match the whole name, 14 digits of time and then "-ped", so a saved answer,
  // named "ret", would fail here.
  for (const std::string& file : files) EXPECT_TRUE(std::regex_match(file, std::regex("[0-9]{14}-ped.*"))) << file;

  // Handled by the log event, the failure is a false result.
  handleErrors = true;
  EXPECT_FALSE(operation.Executar());
}

// The first failure asks for another try and the second is declared settled. Executar therefore
// succeeds after two sends, although the internal error stays at 1 throughout.
TEST_F(SoapEngine, TheTransmitErrorEventRetriesOrSettles) {
  internalError = 1;
  answer.clear();
  int calls = 0;
  component.SetOnTransmitError([&](int, int internal, const std::string& url, const std::string&,
                                   const std::string&, bool& retentar, bool& tratado) {
    EXPECT_EQ(internal, 1);
    EXPECT_EQ(url, "https://autoridade/ws");
    if (++calls == 1) {
      retentar = true;
    } else {
      tratado = true;
    }
  });
  EXPECT_TRUE(operation.Executar());
  EXPECT_EQ(sent.size(), 2u);
  // Settled without an answer: the operation sees none.
  EXPECT_EQ(operation.steps[3], "TratarResposta:");
}

TEST_F(SoapEngine, AStarActionIsSentEmpty) {
  operation.action = "*";
  EXPECT_TRUE(operation.Executar());
  EXPECT_EQ(actions, std::vector<std::string>{""});
}

TEST_F(SoapEngine, AMissingAddressStopsBeforeAnything) {
  operation.url.clear();
  EXPECT_EQ(test::ExceptionMessage([&] { operation.Executar(); }), "URL não definida para: TestOperation");
  // The address is checked straight after DefinirURL, so no other step runs, not even
  // FinalizeService.
  EXPECT_EQ(operation.steps, (std::vector<std::string>{"DefinirURL"}));

  TDFeWebService base(&component);
  EXPECT_EQ(test::ExceptionMessage([&] { base.Executar(); }), "DefinirURL não implementado para: TDFeWebService");
}

// Each copy is named by the time it is saved: the request's by the time it
// goes, the answer's by the time it came, a second later here.
TEST_F(SoapEngine, SavesRequestAndResponseFilesWhenAsked) {
  TDateTime now = EncodeDate(2024, 3, 15) + EncodeTime(10, 20, 59, 900);
  // The clock reads `now` by reference, so the change made during the transmission is the time the
  // engine sees next.
  const ScopedClock clock([&now] { return now; });
  // A TDateTime counts days, so 1/86400 is one second.
  duringTransmit = [&now] { now += 1.0 / 86400; };
  component.Configuracoes().Geral().SetSalvar(true);
  component.Configuracoes().WebServices().SetSalvar(true);
  ASSERT_TRUE(operation.Executar());
  // This run writes nothing, as no names are set, but its transmission still moves the clock from
  // 10:20:59.900 to 10:21:00.900.
  EXPECT_TRUE(test::FileNames(dir.path()).empty());

  operation.envio = "ped-sta";
  operation.resposta = "sta";
  ASSERT_TRUE(operation.Executar());
  // The fraction is cut, not rounded: the request goes at 10:21:00.900 and is named 102100, the
  // answer comes at 10:21:01.900 and is named 102101. Both are stored twice, as the full envelope
  // under "-soap" and as the content alone.
  EXPECT_EQ(test::FileNames(dir.path()),
            (std::vector<std::string>{"20240315102100-ped-sta-soap.xml", "20240315102100-ped-sta.xml",
                                      "20240315102101-sta-soap.xml", "20240315102101-sta.xml"}));
  // The saved copy carries a declaration that the operation's message does not have.
  EXPECT_EQ(test::ReadBytes(dir / "20240315102100-ped-sta.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><consStatServ versao=\"4.00\"><xServ>STATUS</xServ>"
            "</consStatServ>");
}

TEST_F(SoapEngine, AnExpiredCertificateIsRefusedOnlyWhenChecked) {
  component.Configuracoes().Geral().SetSSLCryptLib(cryOpenSSL);
  component.Configuracoes().Certificados().SetArquivoPFX(test::TestPki().expired_pfx.string());
  component.Configuracoes().Certificados().SetSenha(test::TestPki().password);
  const std::string message = test::ExceptionMessage([&] { operation.Executar(); });
  // The expiry date depends on the test certificate, so the text is matched by pattern.
  EXPECT_TRUE(std::regex_match(message, std::regex("Data de Validade do Certificado já expirou: "
                                                   "[0-9]{2}/[0-9]{2}/[0-9]{4}")))
      << message;
  // The refusal comes before the transmission, so nothing has reached the event.
  EXPECT_TRUE(sent.empty());

  component.Configuracoes().Certificados().SetVerificarValidade(false);
  EXPECT_TRUE(operation.Executar());
}

// An integrator that answers with the lines it is given.
class FakeIntegrador : public TKespIntegrador {
 public:
  std::vector<std::string> lines;
  std::string Enviar(bool) override {
    // The engine reads the reply from FRespostas; the returned text stays empty.
    FRespostas = lines;
    return {};
  }
};

TEST_F(SoapEngine, AnAttachedIntegratorCarriesTheEnvelope) {
  // With the fixture's transmit event removed, the envelope goes to the integrator.
  component.SetOnTransmit(nullptr);
  FakeIntegrador integrador;
  component.SetIntegrador(&integrador);
  // The reply's lines decide the outcome: here the seventh holds the answer in Base64. Further
  // down, three lines make the third the error text, and two are too few for either.
  integrador.lines = {"1", "2", "3", "4", "5", "6", EncodeBase64("<resposta/>")};
  ASSERT_TRUE(operation.Executar());
  EXPECT_EQ(operation.RetornoWS(), "<resposta/>");
  // The last parameter has six characters in front of the Base64 text, which are cut off before
  // decoding.
  EXPECT_EQ(DecodeBase64(integrador.Parametros().back().substr(6)), operation.EnvelopeSoap());

  integrador.lines = {"1", "2"};
  EXPECT_EQ(test::ExceptionMessage([&] { operation.Executar(); }), "Resposta do Integrador inválida");
  integrador.lines = {"1", "2", "Sem comunicação"};
  EXPECT_EQ(test::ExceptionMessage([&] { operation.Executar(); }), "Sem comunicação");
  // The integrator is local to this test and is destroyed before the fixture's component, which
  // must let go of the pointer first.
  component.SetIntegrador(nullptr);
}

}  // namespace
}  // namespace velnor
