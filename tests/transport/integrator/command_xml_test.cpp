// The integrator's command XML: the component's own commands and the payment
// validator's requests, byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/exception_message.h"
#include "tests/transport/integrator/fake_integrator.h"
#include "transport/integrator/validator_requests.h"

namespace velnor::test {
namespace {

// Values go in as given, with no escaping, so callers must pass text that is already valid inside
// XML.
std::string Parametro(const std::string& nome, const std::string& valor) {
  return "<Parametro><Nome>" + nome + "</Nome><Valor>" + valor + "</Valor></Parametro>";
}

// Builds the expected validator request. The access key travels as the constructor's parameter,
// apart from the method's own parameters, which arrive here already joined in order.
std::string ValidatorFrame(const std::string& identificador, const std::string& metodo, const std::string& chave,
                           const std::string& parametros) {
  return "<Integrador><Identificador><Valor>" + identificador +
         "</Valor></Identificador><Componente Nome=\"VFP-e\"><Metodo Nome=\"" + metodo + "\"><Construtor><Parametros>" +
         Parametro("chaveAcessoValidador", chave) + "</Parametros></Construtor><Parametros>" + parametros +
         "</Parametros></Metodo></Componente></Integrador>";
}

TEST_F(IntegratorTest, EnviarWritesTheSessionFirstThenTheParametersInOrder) {
  fIntegrador.SetNomeComponente("NFCE");
  fIntegrador.SetNomeMetodo("NfeStatusServico2Soap12");
  fIntegrador.SetParametro("versaoDados", "4.00");
  fIntegrador.SetParametro("texto", "a & b <c>");
  fIntegrador.SetParametro("cdata", "<![CDATA[<x & y/>]]>");

  EXPECT_EQ(fIntegrador.Enviar(true), "OK");
  ASSERT_EQ(fFake.taken.size(), 1u);
  // The file name joins the lower-cased method name, a time stamp and the session number with
  // hyphens.
  EXPECT_EQ(fFake.taken[0].fileName, "nfestatusservico2soap12-20260501100000-4711.xml");
  // numeroSessao leads the list although the test never set it. Plain text is escaped, while a
  // value that is already a CDATA section passes unchanged; escaping that one would turn its
  // markers into literal text.
  EXPECT_EQ(fFake.taken[0].xml,
            "<Integrador><Identificador><Valor>4711</Valor></Identificador><Componente Nome=\"NFCE\">"
            "<Metodo Nome=\"NfeStatusServico2Soap12\"><Parametros>"
            "<Parametro><Nome>numeroSessao</Nome><Valor>4711</Valor></Parametro>"
            "<Parametro><Nome>versaoDados</Nome><Valor>4.00</Valor></Parametro>"
            "<Parametro><Nome>texto</Nome><Valor>a &amp; b &lt;c&gt;</Valor></Parametro>"
            "<Parametro><Nome>cdata</Nome><Valor><![CDATA[<x & y/>]]></Valor></Parametro>"
            "</Parametros></Metodo></Componente></Integrador>");
  EXPECT_EQ(fIntegrador.NumeroSessao(), 4711);
  // The stored list holds name=value strings in their unescaped form, so escaping belongs to the
  // writing of the XML and cannot pile up when a command is sent again.
  EXPECT_EQ(fIntegrador.Parametros().front(), "numeroSessao=4711");

  // Sent again, the command still carries one session, the new one.
  fSession = 4712;
  fIntegrador.Enviar(true);
  // The old session entry is replaced at the front and the other parameters keep their order. A
  // second numeroSessao entry would make this comparison fail.
  EXPECT_EQ(fIntegrador.Parametros(),
            (std::vector<std::string>{"numeroSessao=4712", "versaoDados=4.00", "texto=a & b <c>",
                                      "cdata=<![CDATA[<x & y/>]]>"}));
}

// Two session numbers are in play: 4711 identifies the command and names the file, while 77 is the
// session being asked about and the sole parameter. The component name and parameter set
// beforehand must leave no trace in the query.
TEST_F(IntegratorTest, SessionQueryAsksWithoutAddingItsOwnSession) {
  fIntegrador.SetNomeComponente("antes");
  fIntegrador.SetParametro("antigo", "1");
  fIntegrador.ConsultarNumeroSessaoIntegrador(77);
  ASSERT_EQ(fFake.taken.size(), 1u);
  EXPECT_EQ(fFake.taken[0].fileName, "numerosessao-20260501100000-4711.xml");
  EXPECT_EQ(fFake.taken[0].xml,
            "<Integrador><Identificador><Valor>4711</Valor></Identificador>"
            "<Componente Nome=\"ConsultaNumeroSessao\"><Metodo Nome=\"numeroSessao\"><Parametros>"
            "<Parametro><Nome>numeroSessao</Nome><Valor>77</Valor></Parametro>"
            "</Parametros></Metodo></Componente></Integrador>");
  EXPECT_EQ(fLog.front(), "ConsultarNumeroSessaoIntegrador( 77 )");
}

TEST_F(IntegratorTest, MethodNameIsCheckedAfterBuildingAndLogged) {
  fIntegrador.SetNomeComponente("NFCE");
  // A component name alone is not enough to send. The error reaches the caller as an exception and
  // the log with the exception's class name in front.
  EXPECT_EQ(ExceptionMessage([&] { fIntegrador.Enviar(); }), "NomeMetodo não definido");
  EXPECT_EQ(fLog.back(), "EIntegradorException: NomeMetodo não definido");
  // Nothing reached the fake integrator, so the missing name stopped the command before it was
  // handed over.
  EXPECT_TRUE(fFake.seen.empty());

  // With true the method name gains a leading H; setting it again with false gives the plain name,
  // so the prefix does not stick.
  fIntegrador.SetNomeMetodo("NfeAutorizacaoLote12", true);
  EXPECT_EQ(fIntegrador.NomeMetodo(), "HNfeAutorizacaoLote12");
  fIntegrador.SetNomeMetodo("NfeAutorizacaoLote12", false);
  EXPECT_EQ(fIntegrador.NomeMetodo(), "NfeAutorizacaoLote12");
  // Clear drops the names, the parameters and the session number, so a following command starts
  // from nothing.
  fIntegrador.Clear();
  EXPECT_EQ(fIntegrador.NomeMetodo(), "");
  EXPECT_EQ(fIntegrador.NomeComponente(), "");
  EXPECT_TRUE(fIntegrador.Parametros().empty());
  EXPECT_EQ(fIntegrador.NumeroSessao(), 0);
}

// Zero and negative handler values count as no answer, and a number is drawn instead. The draw is
// random, so the test checks its range rather than a value.
TEST_F(IntegratorTest, TheHandlersSessionCountsOnlyAboveZero) {
  fSession = 0;
  const std::int32_t drawn = fIntegrador.GerarNumeroSessao();
  EXPECT_GE(drawn, 0);
  EXPECT_LE(drawn, 999998);
  fSession = -5;
  EXPECT_GE(fIntegrador.GerarNumeroSessao(), 0);
  // A positive number from the handler is taken as it is, even above the 999998 that limits a
  // drawn one.
  fSession = 1234567;
  EXPECT_EQ(fIntegrador.GerarNumeroSessao(), 1234567);
}

// The access key decides how the sale total is written: an ordinary key gives a point and two
// decimals, the textual key a comma and no padding. The other values keep their form, so IcmsBase
// stays 0.23 in both.
TEST(ValidatorRequests, EnviarPagamentoWithEitherKindOfTotal) {
  TEnviarPagamento pagamento;
  pagamento.Identificador = 12;
  pagamento.ChaveAcessoValidador = "26359854-5698-1365-9856-965478231456";
  pagamento.ChaveRequisicao = "26359854-5698-1365-9856-965478231457";
  pagamento.Estabelecimento = "10";
  pagamento.SerialPOS = "POS-77";
  pagamento.CNPJ = "10615281000140";
  pagamento.IcmsBase = 0.23;
  pagamento.ValorTotalVenda = 10.5;
  pagamento.HabilitarMultiplosPagamentos = true;
  pagamento.CodigoMoeda = "BRL";
  pagamento.OrigemPagamento = "Mesa 1234";

  // Just the total varies between the two expected requests. The two flags the test leaves unset
  // are still written, as false, and element names such as SerialPos differ in case from the
  // fields they come from.
  const auto parametros = [](const std::string& total) {
    return Parametro("ChaveRequisicao", "26359854-5698-1365-9856-965478231457") + Parametro("Estabelecimento", "10") +
           Parametro("SerialPos", "POS-77") + Parametro("Cnpj", "10615281000140") + Parametro("IcmsBase", "0.23") +
           Parametro("ValorTotalVenda", total) + Parametro("HabilitarMultiplosPagamentos", "true") +
           Parametro("HabilitarControleAntiFraude", "false") + Parametro("CodigoMoeda", "BRL") +
           Parametro("EmitirCupomNFCE", "false") + Parametro("OrigemPagamento", "Mesa 1234");
  };
  EXPECT_EQ(pagamento.AsXMLString(),
            ValidatorFrame("12", "EnviarPagamento", "26359854-5698-1365-9856-965478231456", parametros("10.50")));

  // From here on 10.5 becomes 10,5 instead of 10.50.
  pagamento.ChaveAcessoValidador = std::string(kChaveValidadorTextual);
  EXPECT_EQ(pagamento.AsXMLString(),
            ValidatorFrame("12", "EnviarPagamento", std::string(kChaveValidadorTextual), parametros("10,5")));
  // Large totals get no thousands separator, and whole ones, such as 7 below, lose the decimal
  // part altogether.
  pagamento.ValorTotalVenda = 1234567.25;
  EXPECT_NE(pagamento.AsXMLString().find(Parametro("ValorTotalVenda", "1234567,25")), std::string::npos);
  pagamento.ValorTotalVenda = 7;
  EXPECT_NE(pagamento.AsXMLString().find(Parametro("ValorTotalVenda", "7")), std::string::npos);
}

// The three requests share the validator frame and differ in method name and parameters. Amounts
// under the ordinary key K take two decimals, so 1199.5 is written as 1199.50.
TEST(ValidatorRequests, StatusVerificationAndFiscalAnswer) {
  TStatusPagamento status;
  status.Identificador = 5;
  status.ChaveAcessoValidador = "K";
  status.CodigoAutorizacao = "20551";
  status.Bin = "123456";
  status.DonoCartao = "TESTE";
  status.DataExpiracao = "01/01";
  status.InstituicaoFinanceira = "STONE";
  status.Parcelas = 1;
  status.CodigoPagamento = "12846";
  status.ValorPagamento = 1199.5;
  status.IDFila = 1674068;
  status.Tipo = "1";
  status.UltimosQuatroDigitos = 1234;
  EXPECT_EQ(status.AsXMLString(),
            ValidatorFrame("5", "EnviarStatusPagamento", "K",
                           Parametro("CodigoAutorizacao", "20551") + Parametro("Bin", "123456") +
                               Parametro("DonoCartao", "TESTE") + Parametro("DataExpiracao", "01/01") +
                               Parametro("InstituicaoFinanceira", "STONE") + Parametro("Parcelas", "1") +
                               Parametro("CodigoPagamento", "12846") + Parametro("ValorPagamento", "1199.50") +
                               Parametro("idFila", "1674068") + Parametro("Tipo", "1") +
                               Parametro("UltimosQuatroDigitos", "1234")));

  TVerificarStatusValidador verificar;
  verificar.Identificador = 6;
  verificar.ChaveAcessoValidador = "K";
  verificar.IDFila = 99;
  verificar.CNPJ = "10615281000140";
  // Parameter names are compared with their exact case: this request writes cnpj, the payment Cnpj
  // and the fiscal answer CNPJ. Making them uniform would break the expected text.
  EXPECT_EQ(verificar.AsXMLString(), ValidatorFrame("6", "VerificarStatusValidador", "K",
                                                    Parametro("idFila", "99") + Parametro("cnpj", "10615281000140")));

  TRespostaFiscal fiscal;
  fiscal.Identificador = 7;
  fiscal.ChaveAcessoValidador = "K";
  fiscal.IDFila = 99;
  fiscal.ChaveAcesso = "35260510615281000140650010000000011000000019";
  fiscal.Nsu = "1674068";
  fiscal.NumerodeAprovacao = "1234";
  fiscal.Bandeira = "VISA";
  fiscal.Adquirente = "STONE";
  fiscal.CNPJ = "10615281000140";
  // Already a CDATA section, so it must appear in the request unescaped.
  fiscal.ImpressaoFiscal = "<![CDATA[Cupom]]>";
  fiscal.NumeroDocumento = "1";
  EXPECT_EQ(
      fiscal.AsXMLString(),
      ValidatorFrame(
          "7", "RespostaFiscal", "K",
          Parametro("idFila", "99") + Parametro("ChaveAcesso", "35260510615281000140650010000000011000000019") +
              Parametro("Nsu", "1674068") + Parametro("NumerodeAprovacao", "1234") + Parametro("Bandeira", "VISA") +
              Parametro("Adquirente", "STONE") + Parametro("CNPJ", "10615281000140") +
              Parametro("ImpressaoFiscal", "<![CDATA[Cupom]]>") + Parametro("NumeroDocumento", "1")));
}

// Every field keeps its default, so required values are missing. GerarXml reports that through its
// result and the alert list rather than by throwing, and the document is still produced with an
// empty value element.
TEST(ValidatorRequests, WriterReportsMissingValuesAndKeepsWriting) {
  TVerificarStatusValidador verificar;
  TVerificarStatusValidadorW writer(verificar);
  EXPECT_FALSE(writer.GerarXml());
  EXPECT_NE(writer.Gerador.ArquivoFormatoXML.find("<Valor/>"), std::string::npos);
  // Stops the test here if there are no alerts, since the next line reads the first one.
  ASSERT_FALSE(writer.Gerador.ListaDeAlertas.empty());
  // The constructor's key is written ahead of the method's parameters, so its alert comes first.
  EXPECT_NE(writer.Gerador.ListaDeAlertas[0].find("Valor do Construtor"), std::string::npos);
}

}  // namespace
}  // namespace velnor::test
