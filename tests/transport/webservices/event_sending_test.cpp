// Event batches against the fake authority: signing, validation, the choice of
// authority, the answers of each event and the procEventoNFe files.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/webservices/operations_fixture.h"
#include "transport/webservices/xml_pieces.h"

namespace velnor::test {
namespace {

// Sends events for notes authorised beforehand and follows them from the signed batch to the
// stored procEventoNFe. The usual path is SendNote for a key, AddCorrection or AddCancellation to
// queue an event, and EnviarEvento to send the queue as one batch; the answers are then read from
// the queued events themselves. The plain tests at the end need no authority: they cover the
// pairing of answers with events, the choice between state and national service, and the signing
// of the events in a batch.
constexpr const char* kCorrecao = "Endereço de entrega corrigido para a rua B";
constexpr const char* kJustificativa = "Cancelamento por erro de digitação";

class EventSendingTest : public OperationsTest {
 protected:
  TInfEvento& AddCorrection(const std::string& chave, int sequencia = 1) {
    TInfEvento& evento = AddEvent(teCCe, chave, sequencia);
    evento.detEvento.xCorrecao = kCorrecao;
    evento.detEvento.SetxCondUso("");
    return evento;
  }
  TInfEvento& AddCancellation(const std::string& chave) {
    TInfEvento& evento = AddEvent(teCancelamento, chave);
    // The cancellation quotes the note's protocol, so the key must belong to a note that has
    // already been sent.
    evento.detEvento.nProt = ProtocolOf(chave);
    evento.detEvento.xJust = kJustificativa;
    return evento;
  }
  // Reads from the queue and not from the answer: i follows the order in which events were added,
  // and RetInfEvento is the answer assigned to that event.
  const TInfEventoCollectionItem& Sent(int i) { return *nfe().EventoNFe().Evento.Items(i); }
  std::vector<std::filesystem::path> EventFiles() { return FilesEndingWith(fDir.folder(), "-procEventoNFe.xml"); }
};

TEST_F(EventSendingTest, CorrectionAndCancellationOfOneKeyGetTheirOwnAnswersAndFiles) {
  StartAuthority();
  const std::string chave = SendNote(1);
  AddCorrection(chave);
  AddCancellation(chave);
  ASSERT_TRUE(nfe().EnviarEvento(7));

  // One batch, valid, each event signed on its own.
  const std::vector<std::string> bodies = RequestsOf("evento");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "envEvento", "envEvento_v1.00.xsd"), std::vector<std::string>{});
  EXPECT_NE(bodies[0].find("<idLote>7</idLote><evento "), std::string::npos);
  // Each event is cut out of the batch and verified alone; n counts from 1.
  for (int n = 1; n <= 2; ++n) {
    // Each event element carries its namespace declaration.
    EXPECT_EQ(VerifySignature(NthElement(bodies[0], "evento", n), "infEvento"), "") << n;
  }

  EXPECT_EQ(WS().EnvEvento().cStat(), 128);
  EXPECT_EQ(WS().EnvEvento().EventoRetorno().retEvento.Count(), 2);
  const TRetInfEvento& correcao = Sent(0).RetInfEvento;
  const TRetInfEvento& cancelamento = Sent(1).RetInfEvento;
  EXPECT_EQ(correcao.cStat, 135);
  EXPECT_EQ(cancelamento.cStat, 135);
  EXPECT_FALSE(correcao.nProt.empty());
  // Both events share one key, so different protocol numbers show that one answer was not given to
  // both.
  EXPECT_NE(correcao.nProt, cancelamento.nProt);
  // The identifier is ID, the event type, the key and a two-digit sequence; 110110 is the
  // correction and 110111 the cancellation.
  EXPECT_EQ(Sent(0).InfEvento.id, "ID110110" + chave + "01");
  EXPECT_EQ(Sent(1).InfEvento.id, "ID110111" + chave + "01");

  // Each procEventoNFe: its own event and answer, valid, its signature sound,
  // in its type's folder.
  ASSERT_EQ(EventFiles().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const TRetInfEvento& retorno = Sent(i).RetInfEvento;
    SCOPED_TRACE(retorno.NomeArquivo);
    ASSERT_TRUE(std::filesystem::exists(retorno.NomeArquivo));
    // Dropping the two letters ID from the identifier gives the file name.
    EXPECT_EQ(std::filesystem::path(retorno.NomeArquivo).filename().string(),
              Sent(i).InfEvento.id.substr(2) + "-procEventoNFe.xml");
    const std::string proc = ReadBytes(retorno.NomeArquivo);
    EXPECT_EQ(SchemaErrors(proc, SchemaFolder(ve400) / "procEventoNFe_v1.00.xsd"), std::vector<std::string>{});
    EXPECT_EQ(VerifySignature(proc, "infEvento"), "");
    EXPECT_NE(proc.find("<nProt>" + retorno.nProt + "</nProt>"), std::string::npos);
    EXPECT_NE(proc.find(Sent(i).InfEvento.id), std::string::npos);
    EXPECT_NE(retorno.XML.find("<procEventoNFe"), std::string::npos);
  }
  EXPECT_NE(correcao.NomeArquivo.find("CCe"), std::string::npos);
  EXPECT_NE(cancelamento.NomeArquivo.find("Cancelamento"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(fDir / "salvar" / "7-ped-eve.xml"));
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(EventSendingTest, ManifestationGoesToTheNationalEnvironment) {
  StartAuthority();
  // The last argument is the path segment that the URL check below looks for.
  CopySection("AN", "AN", "an");
  // The recipient manifests: a note the company sent to itself.
  const std::string chave = SendNote(1, true);
  AddEvent(teManifDestCiencia, chave).SetcOrgao(91);
  ASSERT_TRUE(nfe().EnviarEvento(8));
  EXPECT_NE(WS().EnvEvento().URL().find("/homologacao/an/"), std::string::npos) << WS().EnvEvento().URL();
  EXPECT_EQ(WS().EnvEvento().Layout(), LayNFeEventoAN);
  EXPECT_EQ(Sent(0).RetInfEvento.cStat, 135);
  const std::vector<std::string> bodies = RequestsOf("evento");
  ASSERT_EQ(bodies.size(), 1u);
  // A manifestation batch is validated against its own schema, not the envEvento one used for
  // corrections and cancellations.
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "envEvento", "envConfRecebto_v1.00.xsd"), std::vector<std::string>{});
}

TEST_F(EventSendingTest, CancellationInSvcAnGoesToItsSection) {
  StartAuthority();
  CopySection("SP", "SVC-AN", "svc-an");
  const std::string chave = SendNote(1);
  // Set after the note has gone out, so the contingency applies to the cancellation and not to the
  // note.
  nfe().Configuracoes().Geral().SetFormaEmissao(teSVCAN);
  AddCancellation(chave);
  ASSERT_TRUE(nfe().EnviarEvento(9));
  EXPECT_NE(WS().EnvEvento().URL().find("/homologacao/svc-an/"), std::string::npos) << WS().EnvEvento().URL();
  EXPECT_EQ(Sent(0).RetInfEvento.cStat, 135);
}

TEST_F(EventSendingTest, RejectedEventGetsNoFile) {
  StartAuthority();
  const std::string chave = SendNote(1);
  AddCorrection(chave);
  ASSERT_TRUE(nfe().EnviarEvento(1));
  ASSERT_EQ(EventFiles().size(), 1u);

  // The same sequence again: a duplicate.
  ASSERT_TRUE(nfe().EnviarEvento(2));
  const TRetInfEvento& retorno = Sent(0).RetInfEvento;
  EXPECT_EQ(retorno.cStat, 573);
  // The first send had filled this XML; a rejected repeat must leave it empty, both on the queued
  // event and in the answer list.
  EXPECT_EQ(retorno.XML, "");
  EXPECT_EQ(WS().EnvEvento().EventoRetorno().retEvento.Items(0)->RetInfEvento.XML, "");
  EXPECT_EQ(EventFiles().size(), 1u);
}

TEST_F(EventSendingTest, InvalidDetailOrTypeWithoutSchemaIsNotSent) {
  StartAuthority();
  const std::string chave = SendNote(1);
  // Five characters where 15 are required; the rest of the event is in order, so this is the one
  // error reported.
  AddCancellation(chave).detEvento.xJust = "curta";
  // The justification's length is told in Portuguese.
  EXPECT_EQ(ExceptionMessage([&] { nfe().EnviarEvento(3); }),
            "Falha na validação dos dados do Evento:  --> 1831 - O campo xJust tem 5 caracteres; o mínimo é 15.");
  // The refusal comes before the event gets its identifier.
  EXPECT_EQ(Sent(0).InfEvento.id, "");

  // The invalid cancellation has to go first, or its error would be raised again before the
  // missing schema is noticed.
  nfe().EventoNFe().Evento.Clear();
  AddEvent(teVistoriaSuframa, chave);
  EXPECT_EQ(ExceptionMessage([&] { nfe().EnviarEvento(4); }),
            "Falha na validação da Mensagem do Evento: Schema do Evento não foi definido");
  EXPECT_TRUE(RequestsOf("evento").empty());
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST(EventAnswers, EachEventTakesTheOneAnswerOfItsKeyTypeAndSequence) {
  const std::string a(44, '1'), b(44, '2');
  struct Case {
    const char* name;
    // The entries hold key, type and sequence, and for some answers also a status and a protocol
    // number.
    std::vector<TChaveEvento> eventos, respostas;
    // One entry per event: the index of its answer in respostas, or a marker when it has no usable
    // one.
    std::vector<int> expected;
  };
  // In the first row the correction finds its answer at index 1 and the cancellation at 0, giving
  // {1, 0}. An answer serves one event, so in the "none left" row the third event, equal to the
  // first, gets -1. Untyped answers are paired by position, but not once they register something:
  // a guess there could credit the wrong event. Entries that contradict each other spoil just the
  // event they concern; the other key in that row still gets index 1.
  const Case cases[] = {
      {"by type", {{a, teCCe, 1}, {a, teCancelamento, 1}}, {{a, teCancelamento, 1}, {a, teCCe, 1}}, {1, 0}},
      {"by sequence", {{a, teCCe, 1}, {a, teCCe, 2}}, {{a, teCCe, 2}, {a, teCCe, 1}}, {1, 0}},
      {"in order when the answer names no type",
       {{a, teCCe, 1}, {a, teCancelamento, 1}},
       {{a, teNaoMapeado, 0}, {a, teNaoMapeado, 0}},
       {0, 1}},
      {"other key or none left", {{a, teCCe, 1}, {b, teCCe, 1}, {a, teCCe, 1}}, {{a, teCCe, 1}}, {0, -1, -1}},
      // A registration names the event it registers.
      {"registration without type or sequence",
       {{a, teCCe, 1}, {a, teCancelamento, 1}},
       {{a, teNaoMapeado, 1, 135, "135000000000001"}, {a, teCancelamento, 0, 155, "135000000000002"}},
       {kSemResposta, kSemResposta}},
      {"two entries that disagree",
       {{a, teCCe, 1}, {b, teCCe, 1}},
       {{a, teCCe, 1, 135, "135000000000001"}, {b, teCCe, 1, 135, "135000000000003"},
        {a, teCCe, 1, 135, "135000000000002"}},
       {kRespostasDivergentes, 1}},
      {"a refusal beside the registration", {{a, teCCe, 1}}, {{a, teCCe, 1, 135, "1"}, {a, teNaoMapeado, 0, 573}},
       {kRespostasDivergentes}},
      {"equal entries count once", {{a, teCCe, 1}}, {{a, teCCe, 1, 135, "1"}, {a, teCCe, 1, 135, "1"}}, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(RespostasDosEventos(c.eventos, c.respostas), c.expected) << c.name;
}

TEST(EventSections, IssuerEventsGoToTheStateTheOthersToTheNation) {
  EXPECT_EQ(SecaoDoEvento(teCancelamento, 35, moNFe).layout, LayNFeEvento);
  EXPECT_FALSE(SecaoDoEvento(teCCe, 35, moNFe).nacional);
  EXPECT_TRUE(SecaoDoEvento(teManifDestConfirmacao, 35, moNFe).nacional);
  // For this type the model and the state both count: with NFC-e, 35 has a service of its own
  // while 41 goes to the national one, and with NF-e even 35 goes national.
  EXPECT_EQ(SecaoDoEvento(teEPECNFe, 35, moNFCe).layout, LayNFCeEPEC);
  EXPECT_FALSE(SecaoDoEvento(teEPECNFe, 35, moNFCe).nacional);
  EXPECT_TRUE(SecaoDoEvento(teEPECNFe, 41, moNFCe).nacional);
  EXPECT_TRUE(SecaoDoEvento(teEPECNFe, 35, moNFe).nacional);
}

TEST(EventSigning, EventsAreSignedOneByOneBehindOneDeclaration) {
  const std::string lote =
      "<envEvento xmlns=\"n\" versao=\"1.00\"><idLote>1</idLote><evento versao=\"1.00\"><a/></evento>"
      "<evento versao=\"1.00\"><b/></evento></envEvento>";
  std::vector<std::string> vistos;
  const std::string assinado = AssinarEventos(lote, [&](const std::string& evento) {
    vistos.push_back(evento);
    // Stands in for a signer: 9 is the length of the closing evento tag, so S lands just inside
    // it. The XML declaration it prepends must be stripped from each event, leaving a single one
    // at the head of the batch.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + evento.substr(0, evento.size() - 9) + "<S/></evento>";
  });
  // The callback receives the events in document order, exactly as written in the batch, without
  // the namespace declared on the parent.
  EXPECT_EQ(vistos, (std::vector<std::string>{"<evento versao=\"1.00\"><a/></evento>",
                                               "<evento versao=\"1.00\"><b/></evento>"}));
  EXPECT_EQ(assinado,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envEvento xmlns=\"n\" versao=\"1.00\"><idLote>1</idLote>"
            "<evento versao=\"1.00\"><a/><S/></evento><evento versao=\"1.00\"><b/><S/></evento></envEvento>");
}

}  // namespace
}  // namespace velnor::test
