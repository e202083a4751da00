// The payment validator's answers, and its commands run through the fake
// integrator.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/transport/integrator/fake_integrator.h"
#include "transport/integrator/validator_responses.h"

namespace velnor::test {
namespace {

TEST(IntegradorResposta, MissingGroupsKeepTheirValues) {
  TIntegradorResposta header;
  header.LerResposta(FakeIntegrator::Answer(5, "AP", ""));
  // There is no IntegradorResposta group here, so Codigo keeps AP from the call before while
  // Identificador moves to 6.
  header.LerResposta("<Integrador><Identificador><Valor>6</Valor></Identificador></Integrador>");
  EXPECT_EQ(header.Identificador, 6);
  EXPECT_EQ(header.Codigo, "AP");
  // Without the Integrador root nothing is read, so the 7 is ignored.
  header.LerResposta("<Identificador><Valor>7</Valor></Identificador>");
  EXPECT_EQ(header.Identificador, 6);
  header.Clear();
  EXPECT_EQ(header.Codigo, "");
}

// The header and the session are read from the answer as the parser reads
// it; an answer that does not parse answers no session and changes nothing.
TEST(IntegradorResposta, TheAnswerIsReadAsTheParserReadsIt) {
  const std::string written = FakeIntegrator::Answer(5, "AP", "");
  struct Case {
    const char* name;
    std::string text;
    // Empty when no session can be read, which is not the same as session 0.
    std::optional<std::int32_t> session;
    std::string codigo;
  };
  // The texts are UTF-8 even where ISO-8859-1 is declared, and ação must come through unchanged. A
  // code with a comment in its middle still reads as AP. The last four do not parse; the final one
  // lacks just its closing bracket, like a file caught while it is being written.
  const Case cases[] = {
      {"as written", written, 5, "AP"},
      {"declared in another encoding, read as UTF-8",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + FakeIntegrator::Answer(5, "ação", ""), 5, "ação"},
      {"comments holding elements and inside a value",
       "<Integrador><Identificador><!--<Valor>9</Valor>--><Valor>5</Valor></Identificador><IntegradorResposta>"
       "<!--<Codigo>EE</Codigo>--><Codigo>A<!-- x -->P</Codigo></IntegradorResposta></Integrador>",
       5, "AP"},
      {"character references", FakeIntegrator::Answer(5, "&#65;&#x50;", ""), 5, "AP"},
      {"an end tag missing", FakeIntegrator::Answer(5, "AP", "<Resposta>"), std::nullopt, "velho"},
      {"a document type declaration", "<!DOCTYPE Integrador>" + written, std::nullopt, "velho"},
      {"markup after the answer", written + "<Integrador/>", std::nullopt, "velho"},
      {"still being written", written.substr(0, written.size() - 1), std::nullopt, "velho"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays nada when no session is read: the plain form is handed out on success alone.
    std::string plain = "nada";
    EXPECT_EQ(AnsweredSession(c.text, &plain), c.session);
    EXPECT_EQ(plain, c.session ? AnswerPlainForm(c.text).value() : "nada");
    TIntegradorResposta header;
    // Values that must survive a text that does not parse, hence the 1 and velho expected for such
    // cases.
    header.Identificador = 1;
    header.Codigo = "velho";
    header.LerResposta(c.text);
    EXPECT_EQ(header.Identificador, c.session.value_or(1));
    EXPECT_EQ(header.Codigo, c.codigo);
  }
  std::string plain;
  ASSERT_EQ(AnsweredSession(written, &plain), 5);
  // A text without declaration, comments or references is already in plain form and comes back
  // unchanged.
  EXPECT_EQ(plain, written);
}

TEST(ValidatorResponses, PaymentAndValidatorStatusReadTheirFields) {
  TRespostaPagamento pagamento;
  // The answer holds the header too, so one SetXML fills both the payment's own fields and
  // IntegradorResposta.
  pagamento.SetXML(
      FakeIntegrator::Answer(8, "AP",
                             "<Resposta><IDPagamento>12345</IDPagamento><Mensagem>Pagamento enviado</Mensagem>"
                             "<StatusPagamento>Pendente</StatusPagamento><retorno>0|ok</retorno></Resposta>"));
  EXPECT_EQ(pagamento.IDPagamento, 12345);
  EXPECT_EQ(pagamento.Mensagem, "Pagamento enviado");
  EXPECT_EQ(pagamento.StatusPagamento, "Pendente");
  EXPECT_EQ(pagamento.Retorno, "0|ok");
  EXPECT_EQ(pagamento.IntegradorResposta.Identificador, 8);
  EXPECT_EQ(pagamento.IntegradorResposta.Codigo, "AP");

  TRespostaVerificarStatusValidador status;
  // Parcelas, UltimosQuatroDigitos and IDFila are read as numbers and ValorPagamento as a decimal
  // with a point, while CodigoAutorizacao, Bin and CodigoPagamento stay text. IDFila is fed by the
  // element idFila.
  status.SetAsXMLString(FakeIntegrator::Answer(
      9, "AP",
      "<Resposta><CodigoAutorizacao>20551</CodigoAutorizacao><Bin>123456</Bin><DonoCartao>TESTE</DonoCartao>"
      "<DataExpiracao>01/01</DataExpiracao><InstituicaoFinanceira>STONE</InstituicaoFinanceira>"
      "<Parcelas>3</Parcelas><UltimosQuatroDigitos>1234</UltimosQuatroDigitos><CodigoPagamento>12846"
      "</CodigoPagamento><ValorPagamento>1199.50</ValorPagamento><idFila>1674068</idFila><Tipo>1</Tipo>"
      "<retorno>r</retorno></Resposta>"));
  EXPECT_EQ(status.CodigoAutorizacao, "20551");
  EXPECT_EQ(status.Bin, "123456");
  EXPECT_EQ(status.DonoCartao, "TESTE");
  EXPECT_EQ(status.DataExpiracao, "01/01");
  EXPECT_EQ(status.InstituicaoFinanceira, "STONE");
  EXPECT_EQ(status.Parcelas, 3);
  EXPECT_EQ(status.UltimosQuatroDigitos, 1234);
  EXPECT_EQ(status.CodigoPagamento, "12846");
  EXPECT_DOUBLE_EQ(status.ValorPagamento, 1199.5);
  EXPECT_EQ(status.IDFila, 1674068);
  EXPECT_EQ(status.Tipo, "1");
  EXPECT_EQ(status.Retorno, "r");
  EXPECT_EQ(status.IntegradorResposta.Identificador, 9);

  // A new text replaces every field; Clear keeps the text.
  status.SetXML("<Resposta><Bin>9</Bin></Resposta>");
  EXPECT_EQ(status.Bin, "9");
  // The new text has neither Parcelas nor a header, so the 3 and the 9 from the text before must
  // fall back to 0.
  EXPECT_EQ(status.Parcelas, 0);
  EXPECT_EQ(status.IntegradorResposta.Identificador, 0);
  status.Clear();
  EXPECT_EQ(status.Bin, "");
  EXPECT_EQ(status.XML(), "<Resposta><Bin>9</Bin></Resposta>");
}

TEST(ValidatorResponses, BareTextsLandWholeInStatusAndFiscalAnswers) {
  struct Case {
    std::string text;
    bool bare;
  };
  // A text without markup goes whole into the field. Once there are tags, an answer without a
  // retorno element leaves it empty; in the second case Retorno is the content of x and not an
  // element. For the empty text both outcomes look the same.
  for (const Case& c : {Case{"Pagamento aprovado", true}, Case{"<x>Retorno</x>", false}, Case{"<integrador/>", false},
                        Case{"", true}}) {
    TRespostaStatusPagamento status;
    status.SetXML(c.text);
    TRetornoRespostaFiscal fiscal;
    fiscal.SetXML(c.text);
    EXPECT_EQ(status.Retorno, c.bare ? c.text : "") << c.text;
    EXPECT_EQ(fiscal.IdRespostaFiscal, c.bare ? c.text : "") << c.text;
  }
  TRetornoRespostaFiscal fiscal;
  // From a well-formed answer the same field takes the text of retorno instead.
  fiscal.SetXML(FakeIntegrator::Answer(3, "AP", "<Resposta><retorno>556</retorno></Resposta>"));
  EXPECT_EQ(fiscal.IdRespostaFiscal, "556");
  EXPECT_EQ(fiscal.IntegradorResposta.Identificador, 3);
}

// An answer is read as the parser reads it, and one that does not parse reads
// nothing; its text is kept as it came all the same.
TEST(ValidatorResponses, AnswersAreReadAsTheParserReadsThem) {
  const auto answer = [](const std::string& body) { return FakeIntegrator::Answer(8, "AP", body); };
  struct Case {
    const char* name;
    std::string text;
    // 0 stands for a text that does not parse. The header check below relies on that, so a case
    // that parses needs another id.
    std::int32_t id;
    std::string retorno;
  };
  const Case cases[] = {
      {"as written", answer("<Resposta><IDPagamento>12</IDPagamento><retorno>ok</retorno></Resposta>"), 12, "ok"},
      {"comments holding fields",
       answer("<Resposta><!--<IDPagamento>3</IDPagamento><retorno>velho</retorno>--><IDPagamento>12</IDPagamento>"
              "<retorno>o<!-- x -->k</retorno></Resposta>"),
       12, "ok"},
      {"a character reference and a CDATA section",
       answer("<Resposta><IDPagamento>12</IDPagamento><retorno>caf&#233; &amp; <![CDATA[<p>]]></retorno></Resposta>"),
       12, "café & <p>"},
      {"an end tag missing", answer("<Resposta><IDPagamento>12</IDPagamento><retorno>ok</retorno>"), 0, ""},
      {"a document type declaration",
       "<!DOCTYPE Integrador>" + answer("<Resposta><IDPagamento>12</IDPagamento><retorno>ok</retorno></Resposta>"), 0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRespostaPagamento pagamento;
    pagamento.SetXML(c.text);
    EXPECT_EQ(pagamento.IDPagamento, c.id);
    EXPECT_EQ(pagamento.Retorno, c.retorno);
    // Header and fields fall together: an answer that does not parse must not leave session 8
    // behind without its payment.
    EXPECT_EQ(pagamento.IntegradorResposta.Identificador, c.id == 0 ? 0 : 8);
    EXPECT_EQ(pagamento.XML(), c.text);
    TRespostaStatusPagamento status;
    status.SetXML(c.text);
    EXPECT_EQ(status.Retorno, c.retorno);
    TRetornoRespostaFiscal fiscal;
    fiscal.SetXML(c.text);
    EXPECT_EQ(fiscal.IdRespostaFiscal, c.retorno);
  }
}

TEST(ValidatorRequests, PaymentReadsItsFlatFieldsAndClearKeepsTheOptions) {
  TEnviarPagamento pagamento;
  // This option and the two after it are not in the text below and must come through the read
  // unchanged.
  pagamento.HabilitarMultiplosPagamentos = true;
  pagamento.CodigoMoeda = "BRL";
  pagamento.OrigemPagamento = "Mesa 1";
  // Set to show the opposite: an ordinary field missing from the text goes back to 0.
  pagamento.IcmsBase = 9;
  // The fields stand side by side with no root element, which XML does not allow in a document of
  // its own.
  pagamento.SetAsXMLString(
      "<identificador>42</identificador><chaveAcessoValidador>K</chaveAcessoValidador>"
      "<chaveRequisicao>R</chaveRequisicao><Estabelecimento>10</Estabelecimento><CNPJ>10615281000140</CNPJ>"
      "<SerialPOS>P</SerialPOS><ValorTotalVenda>10.50</ValorTotalVenda>");
  EXPECT_EQ(pagamento.Identificador, 42);
  EXPECT_EQ(pagamento.ChaveAcessoValidador, "K");
  EXPECT_EQ(pagamento.ChaveRequisicao, "R");
  EXPECT_EQ(pagamento.Estabelecimento, "10");
  EXPECT_EQ(pagamento.CNPJ, "10615281000140");
  EXPECT_EQ(pagamento.SerialPOS, "P");
  EXPECT_DOUBLE_EQ(pagamento.IcmsBase, 0);
  EXPECT_DOUBLE_EQ(pagamento.ValorTotalVenda, 10.5);
  EXPECT_TRUE(pagamento.HabilitarMultiplosPagamentos);
  EXPECT_EQ(pagamento.CodigoMoeda, "BRL");
  EXPECT_EQ(pagamento.OrigemPagamento, "Mesa 1");

  // x9 is not a number and gives 0, and the CNPJ of the read before is cleared since this text has
  // none.
  pagamento.SetAsXMLString("<identificador>x9</identificador>");
  EXPECT_EQ(pagamento.Identificador, 0);
  EXPECT_EQ(pagamento.CNPJ, "");
}

TEST_F(IntegratorTest, ValidatorCommandsSendTheRequestUnderItsNameAndReadTheWholeAnswer) {
  const std::string body = "<Resposta><IDPagamento>77</IDPagamento><retorno>ok</retorno></Resposta>";
  // Holds body by reference, which is fine while body lives as long as the test; it serves all
  // four commands.
  fFake.respond = [&](const TakenCommand& command) { return FakeIntegrator::Answer(command.session, "AP", body); };
  TEnviarPagamento pagamento;
  pagamento.ChaveAcessoValidador = "K";
  const auto resposta = fIntegrador.EnviarPagamento(pagamento);
  // The call writes the session number into the caller's own object, so the object's text after
  // the call equals the one that was sent.
  EXPECT_EQ(pagamento.Identificador, 4711);
  ASSERT_EQ(fFake.taken.size(), 1u);
  // These names have no time stamp, unlike the ones Enviar makes.
  EXPECT_EQ(fFake.taken[0].fileName, "enviarpagamento-4711.xml");
  EXPECT_EQ(fFake.taken[0].xml, pagamento.AsXMLString());
  EXPECT_EQ(fLog.front(), "EnviarPagamento( " + pagamento.AsXMLString() + " )");
  EXPECT_EQ(resposta->XML(), FakeIntegrator::Answer(4711, "AP", body));
  EXPECT_EQ(resposta->IDPagamento, 77);
  EXPECT_EQ(resposta->Retorno, "ok");

  TStatusPagamento status;
  // The other three commands get the same body, and each type takes the fields it knows. There is
  // no idFila in it, so IDFila is 0, and RespostaFiscal keeps retorno as its id.
  EXPECT_EQ(fIntegrador.EnviarStatusPagamento(status)->Retorno, "ok");
  TVerificarStatusValidador verificar;
  EXPECT_EQ(fIntegrador.VerificarStatusValidador(verificar)->IDFila, 0);
  TRespostaFiscal fiscal;
  EXPECT_EQ(fIntegrador.RespostaFiscal(fiscal)->IdRespostaFiscal, "ok");
  ASSERT_EQ(fFake.taken.size(), 4u);
  EXPECT_EQ(fFake.taken[1].fileName, "enviarstatuspagamento-4711.xml");
  EXPECT_EQ(fFake.taken[2].fileName, "verificarstatusvalidador-4711.xml");
  EXPECT_EQ(fFake.taken[3].fileName, "respostafiscal-4711.xml");
}

// A request's fields are read by the parser as an element's content: fields
// side by side or a document, past its declaration; a text that does not
// parse leaves them all cleared.
TEST(ValidatorRequests, TheFieldsAreReadAsTheParserReadsThem) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t identificador;
    std::string cnpj;
  };
  // In the declared document the fields are found inside the Integrador root. The 7 in the comment
  // must lose to the 42 after it, and a reference for the digit 2 completes the next 42. In the
  // last two the 42 is legible, yet the text is refused as a whole and gives 0.
  const Case cases[] = {
      {"fields side by side", "<identificador>42</identificador><CNPJ>10615281000140</CNPJ>", 42, "10615281000140"},
      {"a declared document",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><identificador>42</identificador>"
       "<CNPJ>10615281000140</CNPJ></Integrador>",
       42, "10615281000140"},
      {"a comment holding a field", "<!--<identificador>7</identificador>--><identificador>42</identificador>", 42,
       ""},
      {"a character reference", "<identificador>4&#50;</identificador><CNPJ>&#49;0</CNPJ>", 42, "10"},
      {"an end tag missing", "<identificador>42</identificador><CNPJ>10615281000140", 0, ""},
      {"a document type declaration", "<!DOCTYPE x><identificador>42</identificador>", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEnviarPagamento pagamento;
    // A value from before the read; it must not survive in any case, even where the text has no
    // CNPJ or does not parse.
    pagamento.CNPJ = "antes";
    pagamento.SetAsXMLString(c.text);
    EXPECT_EQ(pagamento.Identificador, c.identificador);
    EXPECT_EQ(pagamento.CNPJ, c.cnpj);
  }
}

}  // namespace
}  // namespace velnor::test
