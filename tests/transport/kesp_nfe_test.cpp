// The NF-e component: status-code classes, layouts and schemas, the batch and
// event refusals before anything is signed or sent, the completion of events
// from the loaded documents.

#include <gtest/gtest.h>

#include <string>

#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe_services.h"
#include "tests/support/exception_message.h"
#include "tests/transport/nfe_component_fixture.h"
#include "transport/webservices/web_services.h"

namespace velnor {
namespace {

using test::ExceptionMessage;
using test::TestNFeComponent;

// Every code from 0 to 999 goes through both CstatConfirmada and CstatProcessado, which must give
// the same answer. The two expected lists share no code, so no status may count as processed and
// cancelled at once. A code added to one of the functions breaks this test until it is listed here
// too.
TEST(KespNFeCodes, StatusCodeClasses) {
  for (int code = 0; code < 1000; ++code) {
    const bool processed = code == 100 || code == 110 || code == 150 || code == 301 || code == 302 || code == 303;
    const bool cancelled = code == 101 || code == 135 || code == 151 || code == 155;
    EXPECT_EQ(TKespNFe::CstatConfirmada(code), processed) << code;
    EXPECT_EQ(TKespNFe::CstatProcessado(code), processed) << code;
    EXPECT_EQ(TKespNFe::CstatCancelada(code), cancelled) << code;
  }
}

// The third argument only makes a difference for moNFCe under ve310: 13 is refused and 35
// accepted, while ve400 accepts moNFCe with 13 as well. The last two lines keep ve200 and ve300
// out, even with the 35 that ve310 accepts.
TEST(KespNFeCodes, AuthorisationLayout) {
  EXPECT_FALSE(TKespNFe::EhAutorizacao(ve310, moNFCe, 13));
  EXPECT_TRUE(TKespNFe::EhAutorizacao(ve310, moNFCe, 35));
  EXPECT_TRUE(TKespNFe::EhAutorizacao(ve400, moNFCe, 13));
  EXPECT_TRUE(TKespNFe::EhAutorizacao(ve310, moNFe, 13));
  EXPECT_TRUE(TKespNFe::EhAutorizacao(ve400, moNFe, 35));
  EXPECT_FALSE(TKespNFe::EhAutorizacao(ve200, moNFe, 35));
  EXPECT_FALSE(TKespNFe::EhAutorizacao(ve300, moNFCe, 35));
}

TEST(KespNFeCodes, SchemaOfAMessage) {
  // The spaces around the type are deliberate: IdentificaSchema has to find the code even when
  // tpEvento holds blanks on both sides.
  const auto evento = [](const char* tipo) {
    return std::string("<envEvento><infEvento><tpEvento> ") + tipo + " </tpEvento></infEvento></envEvento>";
  };
  // A note that happens to contain an infEvento element must still be taken as a note, so the
  // infNFe element wins over the nested one.
  EXPECT_EQ(TKespNFe::IdentificaSchema("<NFe><infNFe Id=\"x\"><infEvento/></infNFe></NFe>"), schNfe);
  EXPECT_EQ(TKespNFe::IdentificaSchema("<cancNFe><infCanc/></cancNFe>"), schcancNFe);
  EXPECT_EQ(TKespNFe::IdentificaSchema("<inutNFe><infInut/></inutNFe>"), schInutNFe);
  EXPECT_EQ(TKespNFe::IdentificaSchema(evento("110111")), schEnvEventoCancNFe);
  for (const char* tipo : {"210200", "210210", "210220", "210240"})
    EXPECT_EQ(TKespNFe::IdentificaSchema(evento(tipo)), schEnvConfRecebto) << tipo;
  EXPECT_EQ(TKespNFe::IdentificaSchema(evento("110140")), schEnvEPEC);
  EXPECT_EQ(TKespNFe::IdentificaSchema(evento("110110")), schEnvCCe);
  // Unknown input gets a default instead of an error: an unlisted event type falls back to the
  // schEnvCCe schema, and a message of no recognised kind falls back to schNfe.
  EXPECT_EQ(TKespNFe::IdentificaSchema(evento("999999")), schEnvCCe);
  EXPECT_EQ(TKespNFe::IdentificaSchema("<consStatServ/>"), schNfe);
  // Each event type's row names the schema of its request.
  for (const TpEventoRow& row : kTpcnTpEventoRows) EXPECT_NE(RequestSchemaOfEvent(row), schErro) << row.code;
}

TEST(KespNFeSchemas, SchemaFileNames) {
  TestNFeComponent nfce(65);
  nfce.Configuracoes().Arquivos().SetPathSchemas("/s");
  // The model suffix goes into the EPEC file name but not into the schEnvCCe one, although both
  // are asked of the same NFC-e component. A version of 0 yields an empty name rather than a path
  // to a file that cannot exist.
  EXPECT_EQ(nfce.GerarNomeArqSchemaEvento(schEnvEPEC, 1), "/s/e110140NFCe_v1.00.xsd");
  EXPECT_EQ(nfce.GerarNomeArqSchemaEvento(schEnvCCe, 1), "/s/e110110_v1.00.xsd");
  EXPECT_EQ(nfce.GerarNomeArqSchemaEvento(schEnvCCe, 0), "");

  TestNFeComponent nfe;
  EXPECT_EQ(nfe.GetNomeModeloDFe(), "NFe");
  EXPECT_EQ(nfce.GetNomeModeloDFe(), "NFCe");
  EXPECT_EQ(nfe.GetSchemaNameForLayout("NfeAutorizacao"), "Nfe");
  EXPECT_EQ(nfe.GetSchemaNameForLayout("NfeConsultaProtocolo"), "consSitNFe");
  EXPECT_EQ(nfe.GetSchemaNameForLayout("URL-QRCode"), "");
  // Only the last 13 characters, the length of "nfe_v4.00.xsd", are compared, because this
  // component keeps its default schema directory and the path in front may vary.
  const std::string arquivo = nfe.GerarNomeArqSchema(LayNfeAutorizacao, 4.00);
  EXPECT_EQ(arquivo.substr(arquivo.size() - 13), "nfe_v4.00.xsd") << arquivo;
}

TEST(KespNFeAddresses, ContingencySectionsByEmissionType) {
  TestNFeComponent kesp;
  kesp.Configuracoes().WebServices().SetParams(
      {"[NFe_SP_H]", "NfeAutorizacao_4.00=https://sp/autorizacao", "[NFe_SVC-AN_H]",
       "NfeAutorizacao_4.00=https://svc-an/autorizacao", "[NFe_SVC-RS_H]",
       "NfeAutorizacao_4.00=https://svc-rs/autorizacao"});
  kesp.LoadServiceParams(false);
  struct Case {
    TpcnTipoEmissao forma;
    const char* url;
  };
  // Each SVC emission type reads its own section. teOffLine has none here and uses the same
  // address as teNormal, from the [NFe_SP_H] section.
  for (const Case c : {Case{teNormal, "https://sp/autorizacao"}, Case{teSVCAN, "https://svc-an/autorizacao"},
                       Case{teSVCRS, "https://svc-rs/autorizacao"}, Case{teOffLine, "https://sp/autorizacao"}}) {
    kesp.Configuracoes().Geral().SetFormaEmissao(c.forma);
    double versao = 0;
    // The outputs start as "x" so that a value left untouched shows up: servico must come back
    // empty, not merely unset. The version goes from 0 to 4.00, the suffix of the key in the
    // parameter lines.
    std::string url = "x", servico = "x", acao = "x";
    kesp.LerServicoDeParams(LayNfeAutorizacao, versao, url, servico, acao);
    EXPECT_EQ(url, c.url);
    EXPECT_EQ(servico, "");
    EXPECT_DOUBLE_EQ(versao, 4.00);
  }
  EXPECT_EQ(kesp.LerVersaoDeParams(LayNfeAutorizacao), "4.00");
}

// Counts the signatures the facade is asked for.
struct SigningCounter {
  // The handler captures this, so the counter must stay at the same address and outlive any
  // signing by the component. Copying or moving it would leave the handler counting in the old
  // object.
  explicit SigningCounter(TKespNFe& kesp) {
    kesp.SetOnAntesDeAssinar([this](std::string&, std::string&, std::string&, std::string&, std::string&,
                                    std::string&) { ++count; });
  }
  int count = 0;
};

TEST(KespNFeEnviar, EmptyOrOversizedBatchIsRefusedBeforeSigning) {
  TestNFeComponent kesp;
  SigningCounter assinaturas(kesp);
  EXPECT_EQ(ExceptionMessage([&] { kesp.Enviar(1); }), "ERRO: Nenhuma NF-e adicionada ao Lote");
  for (int i = 0; i < 51; ++i) kesp.AddNote(i + 1);
  EXPECT_EQ(ExceptionMessage([&] { kesp.Enviar(1); }),
            "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
  // Zero signatures and an empty XMLOriginal show that the size check comes before XML generation
  // as well as before signing, so a refused batch leaves its notes unchanged.
  EXPECT_EQ(assinaturas.count, 0);
  EXPECT_TRUE(kesp.NotasFiscais().Items(0).XMLOriginal().empty());

  // A log handler that takes the error does not let the batch through.
  kesp.SetOnGerarLog([](const std::string&, bool& tratado) { tratado = true; });
  // With the error marked as handled, Enviar no longer throws but returns false. Callers with a
  // log handler must therefore check the result.
  EXPECT_FALSE(kesp.Enviar(1));
  EXPECT_EQ(assinaturas.count, 0);
}

// Fifty is the largest batch accepted, one below the 51 refused in the test above.
TEST(KespNFeEnviar, FiftyNotesAreSignedAndValidatedThenSent) {
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  for (int i = 0; i < 50; ++i) kesp.AddNote(i + 1);
  std::string enviado;
  // The handler stands in for the network: it keeps the outgoing text and sets interno to a
  // nonzero value, which makes Enviar stop with "Erro ao Transmitir". By then all notes are signed
  // and the batch is complete, so both can be inspected.
  kesp.SetOnTransmit([&](const std::string& dados, const std::string&, const std::string&, const std::string&,
                         std::string&, int&, int& interno) {
    enviado = dados;
    interno = 1;
  });
  EXPECT_EQ(ExceptionMessage([&] { kesp.Enviar(7, false); }), "Erro ao Transmitir");
  for (int i = 0; i < 50; ++i) EXPECT_NE(kesp.NotasFiscais().Items(i).XMLAssinado().find("<Signature"), std::string::npos);
  int notas = 0;
  // The trailing space in "<NFe " limits the match to start tags with attributes. Closing tags and
  // a wrapper name that merely ends in NFe are not counted.
  for (std::size_t at = enviado.find("<NFe "); at != std::string::npos; at = enviado.find("<NFe ", at + 1)) ++notas;
  EXPECT_EQ(notas, 50);
}

// Without a certificate the event batch stops at its signing, the protocol
// query at its send.
constexpr const char* kEventoSemCertificado =
    "Falha ao assinar o Envio de Evento \r\nDadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !";
constexpr const char* kConsultaSemCertificado = "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !";

TEST(KespNFeEventos, EmptyOrOversizedBatchIsRefused) {
  TestNFeComponent kesp;
  EXPECT_EQ(ExceptionMessage([&] { kesp.EnviarEvento(1); }), "ERRO: Nenhum Evento adicionado ao Lote");
  for (int i = 0; i < 21; ++i) kesp.EventoNFe().Evento.New();
  EXPECT_EQ(ExceptionMessage([&] { kesp.EnviarEvento(1); }),
            "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21");
  EXPECT_EQ(kesp.EventoNFe().Evento.Items(0)->InfEvento.nSeqEvento, 0) << "nothing touched";

  // Indexes start at 0, so this removes the last of the 21 events and leaves exactly the permitted
  // 20. The next call passes the size check and fails only at signing, after the lot number and
  // the event defaults have been filled in.
  kesp.EventoNFe().Evento.Delete(20);
  kesp.Configuracoes().WebServices().SetAmbiente(taProducao);
  EXPECT_EQ(ExceptionMessage([&] { kesp.EnviarEvento(9); }), kEventoSemCertificado);
  EXPECT_EQ(kesp.WebServices().EnvEvento().idLote(), 9);
  const TInfEvento& evento = kesp.EventoNFe().Evento.Items(19)->InfEvento;
  // A sequence number of 0 is replaced by 1, and the environment comes from the configuration. The
  // last event is checked to show that completion runs through the whole list.
  EXPECT_EQ(evento.nSeqEvento, 1);
  EXPECT_EQ(evento.tpAmb, taProducao);
  EXPECT_TRUE(evento.chNFe.empty()) << "no document loaded: the event stays as it is";
}

TEST(KespNFeEventos, EventsAreCompletedFromTheLoadedDocument) {
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.AddNote(5);
  nota.GerarXML();
  nota.NFe().procNFe.nProt = "135260000000005";

  // This reference is still used after the second New(), so the event list must keep its items in
  // place when it grows.
  TInfEvento& semChave = kesp.EventoNFe().Evento.New()->InfEvento;
  semChave.tpEvento = teCancelamento;
  semChave.nSeqEvento = 3;
  TInfEvento& comChave = kesp.EventoNFe().Evento.New()->InfEvento;
  comChave.tpEvento = teCCe;
  // The key carries the "NFe" prefix here and must still match the loaded document. Otherwise the
  // call would end with the refusal for an unknown key instead of reaching the signing.
  comChave.chNFe = "NFe" + nota.NumID();
  comChave.CNPJ = "99.999.999/0001-91";

  // The stored protocol is taken: no protocol query runs before the send.
  EXPECT_EQ(ExceptionMessage([&] { kesp.EnviarEvento(1); }), kEventoSemCertificado);
  EXPECT_EQ(semChave.chNFe, nota.NumID());
  // Completion fills only what is empty: the event without a CNPJ takes the issuer's, while the
  // sequence number 3 and the punctuated CNPJ of the other event stay as they were given.
  EXPECT_EQ(semChave.CNPJ, nota.NFe().Emit.CNPJCPF);
  EXPECT_EQ(semChave.detEvento.nProt, "135260000000005");
  EXPECT_EQ(semChave.nSeqEvento, 3);
  EXPECT_EQ(comChave.CNPJ, "99.999.999/0001-91");

  // Without a stored protocol the query runs first.
  semChave.detEvento.nProt.clear();
  // Both copies have to be cleared, because the first EnviarEvento wrote the document's protocol
  // into the event. The message without the signing prefix then proves that the failure came from
  // the query.
  nota.NFe().procNFe.nProt.clear();
  EXPECT_EQ(ExceptionMessage([&] { kesp.EnviarEvento(1); }), kConsultaSemCertificado);
}

// The key check applies only when documents are loaded. The correction letter test below uses this
// same key with none loaded and gets as far as signing.
TEST(KespNFeEventos, KeyOfNoLoadedDocumentIsRefused) {
  TestNFeComponent kesp;
  kesp.AddNote(5).GerarXML();
  kesp.EventoNFe().Evento.New()->InfEvento.chNFe = "35260311222333000181550010000000991123456780";
  EXPECT_EQ(ExceptionMessage([&] { kesp.EnviarEvento(1); }),
            "Não existe NFe com a chave [35260311222333000181550010000000991123456780] carregada");
}

TEST(KespNFeEventos, CorrectionLetterIsCopiedAsCCe) {
  TestNFeComponent kesp;
  // This event is there to be discarded: a count of 1 after the call shows that
  // EnviarCartaCorrecao replaces the event list. Appending would give 2.
  kesp.EventoNFe().Evento.New();
  TInfEvento& carta = kesp.CartaCorrecao().CCe().Evento.New()->InfEvento;
  carta.chNFe = "35260311222333000181550010000000991123456780";
  carta.CNPJ = "11222333000181";
  carta.nSeqEvento = 2;
  carta.versaoEvento = "1.00";
  carta.detEvento.xCorrecao = "Endereço corrigido";
  carta.detEvento.SetxCondUso("");

  EXPECT_EQ(ExceptionMessage([&] { kesp.EnviarCartaCorrecao(4); }), kEventoSemCertificado);
  ASSERT_EQ(kesp.EventoNFe().Evento.Count(), 1);
  const TInfEvento& enviado = kesp.EventoNFe().Evento.Items(0)->InfEvento;
  EXPECT_EQ(enviado.tpEvento, teCCe);
  EXPECT_EQ(enviado.chNFe, carta.chNFe);
  // The letter sets no cOrgao itself. The expected 35 equals the first two digits of its key.
  EXPECT_EQ(enviado.cOrgao(), 35);
  EXPECT_EQ(enviado.nSeqEvento, 2);
  EXPECT_EQ(enviado.detEvento.xCorrecao, "Endereço corrigido");
  // The two getters are compared with each other, not with the argument given to SetxCondUso, so
  // the test holds whatever text the setter stores.
  EXPECT_EQ(enviado.detEvento.xCondUso(), carta.detEvento.xCondUso());
}

// With no notes loaded, both calls must stop at their own message before any request. Only the
// text of Consultar also mentions a key.
TEST(KespNFeEventos, NothingToCancelOrQuery) {
  TestNFeComponent kesp;
  EXPECT_EQ(ExceptionMessage([&] { kesp.Cancelamento("justificativa"); }),
            "ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
  EXPECT_EQ(ExceptionMessage([&] { kesp.Consultar(); }),
            "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
}

TEST(KespNFeStatus, ChangesAreReported) {
  TestNFeComponent kesp;
  int avisos = 0;
  kesp.SetOnStatusChange([&](TKespComponent&) { ++avisos; });
  kesp.SetStatus(stNFeEmail);
  kesp.SetStatus(stNFeEmail);
  kesp.SetStatus(stIdle);
  // Three calls give two notices, since setting stNFeEmail a second time changes nothing and must
  // stay silent.
  EXPECT_EQ(avisos, 2);
  EXPECT_EQ(kesp.Status(), stIdle);
}

}  // namespace
}  // namespace velnor
