// The situation query against the fake authority: the loaded note's nfeProc,
// the cancellation's protocol and the events extracted from the answer.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/webservices/operations_fixture.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor::test {
namespace {

// The helpers build the state a query starts from. SendNote gives an authorised note, CancelNote
// registers its cancellation, and ReloadSignedOnly then takes the protocol away from the loaded
// note, so that whatever the query restores can be told apart. CancelNote has to come before the
// reload, since it reads the protocol from the loaded note.
class QueryOperationTest : public OperationsTest {
 protected:
  // The note of the key as the program keeps it before an authorisation: the
  // signed NFe alone in its file, loaded again.
  NotaFiscal& ReloadSignedOnly(const std::string& chave) {
    // Only the first loaded note is handled, so the test should have sent a single one.
    NotaFiscal& enviada = nfe().NotasFiscais().Items(0);
    const std::filesystem::path arquivo = enviada.CalcularNomeArquivoCompleto();
    // The path and the XML are taken before Clear, which removes the note that `enviada` refers
    // to. Keeping only the NFe element drops the protocol around it.
    WriteBytes(arquivo, Element(enviada.XMLOriginal(), "NFe"));
    nfe().NotasFiscais().Clear();
    // EXPECT is used because a fatal assertion cannot stand in a function that returns a value.
    EXPECT_TRUE(nfe().NotasFiscais().LoadFromFile(arquivo.string(), false));
    NotaFiscal& nota = nfe().NotasFiscais().Items(0);
    EXPECT_EQ(nota.NumID(), chave);
    return nota;
  }
  void CancelNote(const std::string& chave) {
    TInfEvento& evento = AddEvent(teCancelamento, chave);
    evento.detEvento.nProt = ProtocolOf(chave);
    evento.detEvento.xJust = "Cancelamento por erro de digitação";
    // The argument is the batch number; the event itself is the one AddEvent placed in the
    // component's batch.
    ASSERT_TRUE(nfe().EnviarEvento(1));
  }
  std::vector<std::filesystem::path> EventFiles() { return FilesEndingWith(fDir.folder(), "-procEventoNFe.xml"); }
};

TEST_F(QueryOperationTest, AuthorisedNoteGetsItsNfeProcRewritten) {
  StartAuthority();
  const std::string chave = SendNote(1);
  // Saved before the reload, after which the loaded note no longer has it to compare with.
  const std::string nProt = ProtocolOf(chave);
  NotaFiscal& nota = ReloadSignedOnly(chave);

  TNFeConsulta& consulta = WS().Consulta();
  consulta.SetNFeChave(chave);
  ASSERT_TRUE(consulta.Executar());
  EXPECT_EQ(consulta.cStat(), 100);
  EXPECT_EQ(consulta.protNFe().nProt, nProt);
  EXPECT_EQ(consulta.Protocolo(), nProt);
  // The query also writes the protocol into the loaded note with that key, not just into its own
  // result.
  EXPECT_EQ(nota.NFe().procNFe.nProt, nProt);

  const std::vector<std::string> bodies = RequestsOf("consultaprotocolo");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "consSitNFe", "consSitNFe_v4.00.xsd"), std::vector<std::string>{});
  // The file held the bare NFe before the query and must now hold the full nfeProc. The signature
  // check shows that wrapping it left the signed content intact.
  const std::string proc = ReadBytes(nota.NomeArq());
  EXPECT_NE(proc.find("<nfeProc"), std::string::npos);
  EXPECT_EQ(SchemaErrors(proc, SchemaFolder(ve400) / "procNFe_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(VerifyNoteSignature(Element(proc, "NFe")), "");
  // No events: no combined document.
  EXPECT_EQ(consulta.RetNFeDFe(), "");
  EXPECT_TRUE(FilesEndingWith(fDir.folder(), "-NFeDFe.xml").empty());
  EXPECT_TRUE(std::filesystem::exists(fDir / "salvar" / (chave + "-ped-sit.xml")));
}

TEST_F(QueryOperationTest, CancelledNoteReportsTheCancellationAndItsEventsAreExtracted) {
  StartAuthority();
  const std::string chave = SendNote(1);
  CancelNote(chave);
  const std::string nProtCancelamento = nfe().EventoNFe().Evento.Items(0)->RetInfEvento.nProt;
  ReloadSignedOnly(chave);
  // Clears out any event file left by the cancellation, so that those found later can only come
  // from the query.
  for (const auto& arquivo : EventFiles()) std::filesystem::remove(arquivo);

  TNFeConsulta& consulta = WS().Consulta();
  consulta.SetNFeChave(chave);
  consulta.SetExtrairEventos(true);
  ASSERT_TRUE(consulta.Executar());
  EXPECT_EQ(consulta.cStat(), 101);
  // For a cancelled note Protocolo gives the cancellation's number, while protNFe keeps that of
  // the authorisation.
  EXPECT_EQ(consulta.Protocolo(), nProtCancelamento);
  EXPECT_NE(consulta.Protocolo(), consulta.protNFe().nProt);
  ASSERT_EQ(consulta.procEventoNFe().Count(), 1);

  // The combined document and the extracted event, valid and verifiable.
  EXPECT_NE(consulta.RetNFeDFe().find("<NFeDFe><procNFe versao="), std::string::npos);
  EXPECT_EQ(FilesEndingWith(fDir.folder(), chave + "-NFeDFe.xml").size(), 1u);
  auto extraidos = EventFiles();
  ASSERT_EQ(extraidos.size(), 1u);
  // The name is the event type in 6 digits, the key in 44 and the sequence in 2, that is the 52
  // digits of the event's Id.
  EXPECT_EQ(extraidos[0].filename().string(), "110111" + chave + "01-procEventoNFe.xml");
  const std::string evento = ReadBytes(extraidos[0]);
  EXPECT_EQ(SchemaErrors(evento, SchemaFolder(ve400) / "procEventoNFe_v1.00.xsd"), std::vector<std::string>{});
  EXPECT_EQ(VerifySignature(evento, "infEvento"), "");

  // Without a loaded note the events are extracted all the same.
  std::filesystem::remove(extraidos[0]);
  // With the note gone and the extracted file removed, a file found again must come from the
  // answer alone.
  nfe().NotasFiscais().Clear();
  ASSERT_TRUE(consulta.Executar());
  EXPECT_EQ(EventFiles().size(), 1u);
}

TEST_F(QueryOperationTest, KeyIsCheckedWhenSet) {
  TNFeConsulta& consulta = WS().Consulta();
  EXPECT_EQ(ExceptionMessage([&] { consulta.SetNFeChave("3519 0112"); }), "Chave \"3519 0112\" inválida.");
  const std::string chave = "35261211222333000181550010000000011200000011";
  std::string agrupada;
  // The 44 digits become 11 groups of four, each followed by a blank; the setter must strip the
  // blanks, the trailing one included.
  for (std::size_t i = 0; i < chave.size(); i += 4) agrupada += chave.substr(i, 4) + " ";
  consulta.SetNFeChave(agrupada);
  EXPECT_EQ(consulta.NFeChave(), chave);
  // Only the last digit, the check digit, changes from 1 to 9, so the length is right and the
  // refusal rests on the digit alone.
  EXPECT_EQ(ExceptionMessage([&] { consulta.SetNFeChave(chave.substr(0, 43) + "9"); }),
            "Chave \"" + chave.substr(0, 43) + "9\" inválida.");
  // A refused key leaves the one set before in place.
  EXPECT_EQ(consulta.NFeChave(), chave);
}

TEST(QueryEvents, AnEventStandsWithItsOwnVersionAndTheNamespace) {
  const std::string id = "110111" + std::string("35190311222333000181550010000001231123456703") + "01";
  const std::string evento = "<procEventoNFe versao=\"1.00\"><evento><infEvento Id=\"ID" + id +
                             "\"></infEvento></evento></procEventoNFe>";
  // The namespace is added behind the existing version attribute, and the rest of the text comes
  // back unchanged.
  const std::string declarado = ProcEventoDeclarado(evento);
  EXPECT_EQ(declarado, "<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento>"
                       "<infEvento Id=\"ID" + id + "\"></infEvento></evento></procEventoNFe>");
  EXPECT_EQ(DigitosDoIdEvento(declarado), id);
  // An Id of another shape gives no name.
  EXPECT_EQ(DigitosDoIdEvento("<procEventoNFe versao=\"1.00\"><evento><infEvento Id=\"ID12\"/></evento>"), "");
  // Only one whole element procEventoNFe stands.
  for (const std::string& outro : {std::string("texto sem eventos <procEventoNFe"), std::string("<procEventoNFe>"),
                                   std::string("<evento></evento>"), std::string("<procEventoNFe</procEventoNFe>")})
    EXPECT_EQ(ProcEventoDeclarado(outro), "") << outro;
  // One digit more makes 53, and the Id is refused rather than cut to 52.
  EXPECT_EQ(DigitosDoIdEvento("<infEvento Id=\"ID" + id + "9\">"), "");
  // 52 digits whose key is not valid name nothing.
  EXPECT_EQ(DigitosDoIdEvento("<infEvento Id=\"ID110111" + std::string(44, '3') + "01\">"), "");
}

}  // namespace
}  // namespace velnor::test
