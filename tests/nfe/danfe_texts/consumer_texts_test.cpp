/*
 * Checks the lines a consumer receipt prints, in its sale, cancellation and A4 forms. Each test
 * fills a small part of the note model and compares whole strings, line breaks included, because
 * the forms differ in "\r", "\n" and blanks as much as in words. Tables of cases give the same
 * data to sibling functions, so that their differences stand side by side.
 */
#include "nfe/danfe_texts/consumer_texts.h"

#include <gtest/gtest.h>

#include "nfe/model/nfe.h"

namespace velnor {
namespace {

TEST(DanfceTexts, ConsumerLines) {
  // One recipient gives three texts. The last row has both documents and shows that the foreign id
  // wins over the CNPJ; it is also joined to the name by a blank, where CPF and CNPJ use "\r ".
  const struct {
    const char* cnpjcpf;
    const char* estrangeiro;
    const char* venda;
    const char* cancelamento;
    const char* a4;
  } cases[] = {
      {"", "", "CONSUMIDOR NÃO IDENTIFICADO", "CONSUMIDOR NÃO IDENTIFICADO", "CONSUMIDOR NÃO IDENTIFICADO"},
      {"12345678909", "", "CONSUMIDOR CPF: 123.456.789-09", "CONSUMIDOR CPF: 123.456.789-09\r Ana",
       "CNPJ/CPF/ID Estrangeiro -123.456.789-09\r Ana"},
      {"11222333000181", "", "CONSUMIDOR CNPJ: 11.222.333/0001-81", "CONSUMIDOR CNPJ: 11.222.333/0001-81\r Ana",
       "CNPJ/CPF/ID Estrangeiro -11.222.333/0001-81\r Ana"},
      {"11222333000181", "P123", "CONSUMIDOR Id. Estrangeiro: P123", "CONSUMIDOR ID Estrangeiro: P123 Ana",
       "CNPJ/CPF/ID Estrangeiro -P123 Ana"},
  };
  for (const auto& c : cases) {
    TDest dest;
    dest.CNPJCPF = c.cnpjcpf;
    dest.idEstrangeiro = c.estrangeiro;
    // The name is set in each case, so the first row shows that a name without a document still
    // counts as unidentified. The sale line leaves the name out.
    dest.xNome = "Ana";
    EXPECT_EQ(danfce::IdentificacaoConsumidorVenda(dest), c.venda);
    EXPECT_EQ(danfce::IdentificacaoConsumidorCancelamento(dest), c.cancelamento);
    EXPECT_EQ(danfce::IdentificacaoConsumidorA4(dest), c.a4);
  }
  TDest dest;
  // The blanks around the street are trimmed, and the address parts left unset add no extra
  // blanks.
  dest.EnderDest.xLgr = " Rua C ";
  dest.EnderDest.nro = "5";
  dest.EnderDest.xMun = "Recife";
  EXPECT_EQ(danfce::EnderecoConsumidor(dest), "Rua C 5 Recife");
}

// The whole part counts days and the fraction is the time of day, so .5 is noon.
constexpr double kRecebimento = 43374.5;  // 01/10/2018 12:00:00

TEST(DanfceTexts, ProtocolLines) {
  TProcNFe prot;
  prot.nProt = "129180000000001";
  prot.dhRecbto = kRecebimento;
  EXPECT_EQ(danfce::ProtocoloAutorizacao(prot, true),
            "Protocolo de Autorização: 129180000000001 01/10/2018 12:00:00");
  // Without the time, the blank before it goes too.
  EXPECT_EQ(danfce::ProtocoloAutorizacao(prot, false), "Protocolo de Autorização: 129180000000001");
  EXPECT_EQ(danfce::DataAutorizacao(prot), "Data de Autorização 01/10/2018 12:00:00");
  prot.dhRecbto = 0;
  EXPECT_EQ(danfce::ProtocoloAutorizacao(prot, true), "Protocolo de Autorização: 129180000000001 ")
      << "the blank stays without a time";
}

TEST(DanfceTexts, A4StubAndSaleFiscalMessage) {
  TIde ide;
  ide.nNF = 1234;
  ide.serie = 1;
  // The stub's number is grouped but not zero-padded, while the series is padded to three digits
  // and brings its own leading blank.
  EXPECT_EQ(danfce::NumeroCanhotoA4(ide), "Nº 1.234");
  EXPECT_EQ(danfce::SerieCanhotoA4(ide), " Série 001");
  // The homologation notice comes first and the note's own message follows after "\r". In
  // production only the message remains, so an empty one gives an empty text.
  const struct {
    TpcnTipoAmbiente tpAmb;
    const char* xMsg;
    const char* expected;
  } cases[] = {
      {taProducao, "", ""},
      {taProducao, "Aviso", "Aviso"},
      {taHomologacao, "", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\rSEM VALOR FISCAL"},
      {taHomologacao, "Aviso", "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\rSEM VALOR FISCAL\rAviso"},
  };
  for (const auto& c : cases) {
    TNFe nfe;
    nfe.Ide.tpAmb = c.tpAmb;
    nfe.procNFe.xMsg = c.xMsg;
    EXPECT_EQ(danfce::MensagemFiscalVenda(nfe), c.expected) << c.expected;
  }
}

TEST(DanfceTexts, NumberLines) {
  TNFe nfe;
  nfe.Ide.nNF = 165439;
  nfe.Ide.serie = 1;
  nfe.Ide.dEmi = kRecebimento;
  // The A4 line groups the number as 165.439; the cancellation and sale lines pad it to nine
  // digits, 000165439.
  EXPECT_EQ(danfce::NumeroSerieEmissaoA4(nfe.Ide), "Número 165.439 Série 001 Emissão 01/10/2018 12:00:00");
  EXPECT_EQ(danfce::NumeroSerieCancelamento(nfe.Ide), "Número 000165439 - Série 001");
  EXPECT_EQ(danfce::EmissaoViaCancelamento(nfe.Ide, true), "Emissão 01/10/2018 12:00:00 - Via Consumidor");
  EXPECT_EQ(danfce::EmissaoViaCancelamento(nfe.Ide, false), "Emissão 01/10/2018 12:00:00 - Via Estabelecimento");
  // `lateral` breaks the line with "\r" after the number, the series and the time. The copy's name
  // prints only while the protocol is empty, so the last row ends in the break that would come
  // before it.
  const struct {
    bool lateral, viaConsumidor;
    const char* nProt;
    const char* expected;
  } cases[] = {
      {false, true, "", "NFC-e nº 000165439 Série 001 01/10/2018 12:00:00 Via Consumidor"},
      {false, false, "", "NFC-e nº 000165439 Série 001 01/10/2018 12:00:00 Via Empresa"},
      {false, true, "129180000000001", "NFC-e nº 000165439 Série 001 01/10/2018 12:00:00"},
      {true, true, "", "NFC-e nº 000165439 \rSérie 001 \r01/10/2018 12:00:00\r Via Consumidor"},
      {true, true, "129180000000001", "NFC-e nº 000165439 \rSérie 001 \r01/10/2018 12:00:00\r"},
  };
  for (const auto& c : cases) {
    // The note is reused from case to case, so the protocol is set each time, the empty one
    // included.
    nfe.procNFe.nProt = c.nProt;
    EXPECT_EQ(danfce::NumeroSerieVenda(nfe, c.lateral, c.viaConsumidor), c.expected)
        << c.lateral << c.viaConsumidor << " " << c.nProt;
  }
}

TEST(DanfceTexts, ObservationsOfTheA4PageAndTheRoll) {
  // The same input goes to both functions. They turn ";" into "\r", but only the sale text does so
  // in the field's name, as "A;B" shows. The A4 text joins field and complement with "\r" and
  // trims the end; the sale text joins with "\n" and keeps trailing blanks. With one part empty,
  // no joining break is printed.
  const struct {
    const char* campo;
    const char* texto;
    const char* infCpl;
    bool imprimeInfContr;
    const char* a4;
    const char* venda;
  } cases[] = {
      {"Pedido", "778;x", "a;b", true, "Pedido: 778\rx\ra\rb", "Pedido: 778\rx\na\rb"},
      {"Pedido", "778;x", "a;b", false, "a\rb", "a\rb"},
      {"Pedido", "778", "", true, "Pedido: 778", "Pedido: 778"},
      {"A;B", "778", "", true, "A;B: 778", "A\rB: 778"},
      {"Pedido", "778", "a  ", true, "Pedido: 778\ra", "Pedido: 778\na  "},
      {nullptr, nullptr, "", true, "", ""},
  };
  for (const auto& c : cases) {
    TNFe nfe;
    nfe.InfAdic.infCpl = c.infCpl;
    // A null field name means that no observation is added at all, which differs from adding an
    // empty one.
    if (c.campo != nullptr) {
      TobsContCollectionItem* obs = nfe.InfAdic.obsCont.New();
      obs->xCampo = c.campo;
      obs->xTexto = c.texto;
    }
    EXPECT_EQ(danfce::ObservacoesA4(nfe, c.imprimeInfContr), c.a4) << c.infCpl << " " << c.imprimeInfContr;
    EXPECT_EQ(danfce::ObservacoesVenda(nfe, c.imprimeInfContr), c.venda) << c.infCpl << " " << c.imprimeInfContr;
  }
}

}  // namespace
}  // namespace velnor
