// Batch authorisation and receipt polling against the fake authority.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "nfe/dfe/other_signature.h"
#include "nfe/model/proc_nfe.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xml_schema.h"
#include "tests/transport/webservices/web_services_fixture.h"
#include "transport/webservices/notas_fiscais.h"
#include "transport/webservices/web_services.h"

namespace velnor::test {
namespace {

// Sends notes in batches and checks the outcome from four sides: the captured request, the state
// of the note, the files on disk and the properties of the service objects. Apart from one offline
// test, a test first calls StartAuthority, then shapes the fake's answers through Control and the
// client through its configuration, adds notes and sends. Whole sends go through nfe().Enviar,
// while Envia and Executar on the service objects exercise a narrower part. RequestsOf reads the
// recorded requests back by service name, and fWaits holds the pauses made between receipt
// queries.
constexpr const char* kDuplicidade = "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso";

class BatchSendTest : public WebServicesTest {
 protected:
  TWebServices& WS() { return nfe().WebServices(); }

  // The nfeProc the note holds: valid, its NFe the one that was sent, stored
  // over the note's file.
  void ExpectAuthorised(NotaFiscal& nota, const std::string& sentBody, TpcnVersaoDF versao = ve400) {
    // Puts the note's key into failure output, since the asynchronous test runs this helper for
    // two notes in a row.
    SCOPED_TRACE(nota.NumID());
    EXPECT_TRUE(nota.Confirmada());
    const std::string proc = nota.XMLOriginal();
    // A failed ASSERT here leaves just this helper, so the calling test carries on with its own
    // checks.
    ASSERT_NE(proc.find("<nfeProc"), std::string::npos) << proc;
    // The version picks both the schema folder and the file name; a value other than ve400 takes
    // the 3.10 file.
    EXPECT_EQ(SchemaErrors(proc, SchemaFolder(versao) /
                                     (versao == ve400 ? "procNFe_v4.00.xsd" : "procNFe_v3.10.xsd")),
              std::vector<std::string>{});
    // The element is looked up by name alone, so the body handed in must start with the note in
    // question. A caller with several notes in one batch cuts off the earlier ones first.
    const std::string sent = Element(sentBody, "NFe");
    EXPECT_EQ(Element(proc, "NFe"), sent);
    EXPECT_EQ(VerifyNoteSignature(sent), "");
    EXPECT_EQ(ReadBytes(nota.CalcularNomeArquivoCompleto()), proc);
  }
};

TEST_F(BatchSendTest, SynchronousNFeIsAuthorisedAndStored) {
  StartAuthority();
  NotaFiscal& nota = AddNote(1);
  // The third argument asks for synchronous processing: true gives indSinc 1 here, and false gives
  // indSinc 0 in the asynchronous test below.
  ASSERT_TRUE(nfe().Enviar(1, false, true));

  const std::vector<std::string> bodies = RequestsOf("autorizacao");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "enviNFe", "enviNFe_v4.00.xsd"), std::vector<std::string>{});
  // Searching for the three elements as one string also pins their order and that nothing stands
  // between them.
  EXPECT_NE(bodies[0].find("<idLote>1</idLote><indSinc>1</indSinc><NFe"), std::string::npos);
  EXPECT_TRUE(RequestsOf("retautorizacao").empty());
  ExpectAuthorised(nota, bodies[0]);

  // After a synchronous send the send object reports the note's own status, 100, and not a batch
  // status; an asynchronous send leaves 103 here.
  EXPECT_EQ(WS().Enviar().cStat(), 100);
  EXPECT_EQ(WS().Enviar().xMotivo(), nota.Msg());
  EXPECT_EQ(WS().Enviar().Protocolo(), nota.NFe().procNFe.nProt);
  EXPECT_FALSE(WS().Enviar().Protocolo().empty());
  EXPECT_EQ(nfe().Status(), stIdle);
  // Request and answer files: the batch number, then "pro-lot" for want of a receipt.
  EXPECT_TRUE(std::filesystem::exists(fDir / "salvar" / "1-env-lot.xml"));
  EXPECT_TRUE(std::filesystem::exists(fDir / "salvar" / "1-pro-lot.xml"));
}

TEST_F(BatchSendTest, NFCeIsAlwaysSentSynchronously) {
  StartAuthority();
  Configure(moNFCe, ve400);
  NotaFiscal& nota = AddNote(7);
  // Synchronous processing is not asked for (third argument false), yet the request must carry
  // indSinc 1, as the model overrides the argument.
  ASSERT_TRUE(nfe().Enviar(3, false, false));
  const std::vector<std::string> bodies = RequestsOf("autorizacao");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "enviNFe", "enviNFe_v4.00.xsd"), std::vector<std::string>{});
  EXPECT_NE(bodies[0].find("<indSinc>1</indSinc>"), std::string::npos);
  ExpectAuthorised(nota, bodies[0]);
  EXPECT_EQ(WS().Enviar().cStat(), 100);
}

TEST_F(BatchSendTest, Layout310SendsWithTheHeaderOfTheBatchVersion) {
  StartAuthority();
  Configure(moNFe, ve310);
  NotaFiscal& nota = AddNote(2);
  ASSERT_TRUE(nfe().Enviar(2, false, true));
  const std::vector<std::string> bodies = RequestsOf("autorizacao");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(RequestSchemaErrors(bodies[0], "enviNFe", "enviNFe_v3.10.xsd", ve310), std::vector<std::string>{});
  // The SOAP header repeats the layout version, so it has to follow the configured 3.10 together
  // with the body.
  EXPECT_NE(bodies[0].find("<versaoDados>3.10</versaoDados>"), std::string::npos);
  ExpectAuthorised(nota, bodies[0], ve310);
}

TEST_F(BatchSendTest, ARejectedProtocolRaisesItsReasonAndChangesNoFile) {
  StartAuthority();
  AddNote(4);
  ASSERT_TRUE(nfe().Enviar(1, false, true));
  // Drops the authorised note so that the second batch holds just the repeated number. The fake
  // still remembers the first one.
  nfe().NotasFiscais().Clear();

  // The same number under another key.
  NotaFiscal& repetida = AddNote(4);
  // cNF is part of the access key, so changing it gives a new key while the note number stays 4.
  repetida.NFe().Ide.cNF = 55555555;
  nfe().NotasFiscais().Assinar();
  // The signed file is the baseline for the comparison after the send. The check that it is not
  // empty matters, because two empty reads would also compare equal.
  const std::string assinada = ReadBytes(repetida.CalcularNomeArquivoCompleto());
  ASSERT_FALSE(assinada.empty());

  const std::string message = ExceptionMessage([&] { nfe().Enviar(2, false, true); });
  // rfind with position 0 is a prefix test: the exception text must begin with the reason but may
  // go on after it.
  EXPECT_EQ(message.rfind(kDuplicidade, 0), 0u) << message;
  EXPECT_EQ(WS().Enviar().cStat(), 539);
  EXPECT_EQ(ReadBytes(repetida.CalcularNomeArquivoCompleto()), assinada);
  EXPECT_EQ(repetida.XMLOriginal().find("nfeProc"), std::string::npos);
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(BatchSendTest, AsynchronousBatchIsPolledWithTheConfiguredWaits) {
  StartAuthority();
  // Two queries are answered as still processing and the third gets the result, which makes three
  // queries in total.
  fAuthority->Control("processing 2");
  TWebServicesConf& conf = nfe().Configuracoes().WebServices();
  conf.SetAguardarConsultaRet(3000);
  conf.SetIntervaloTentativas(1500);
  NotaFiscal& primeira = AddNote(10);
  NotaFiscal& segunda = AddNote(11);
  ASSERT_TRUE(nfe().Enviar(5, false, false));

  // The first wait comes from AguardarConsultaRet, before the first query; the other two are
  // IntervaloTentativas, before the second and third. Three queries thus give 3000, 1500, 1500.
  EXPECT_EQ(fWaits, (std::vector<std::uint32_t>{3000, 1500, 1500}));
  const std::vector<std::string> consultas = RequestsOf("retautorizacao");
  ASSERT_EQ(consultas.size(), 3u);
  for (const std::string& consulta : consultas)
    EXPECT_EQ(RequestSchemaErrors(consulta, "consReciNFe", "consReciNFe_v4.00.xsd"), std::vector<std::string>{});
  const std::vector<std::string> envios = RequestsOf("autorizacao");
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_NE(envios[0].find("<indSinc>0</indSinc>"), std::string::npos);
  // Skips the first note: 6 is the length of its closing tag, so the remainder begins with the
  // second note.
  const std::string segundaEnviada = envios[0].substr(envios[0].find("</NFe>") + 6);
  ExpectAuthorised(primeira, envios[0]);
  ExpectAuthorised(segunda, segundaEnviada);

  // The send object keeps the batch's 103 (received), while the return object shows the result of
  // a note. With two notes in the batch, the protocol and key reported there are those of the
  // first.
  EXPECT_EQ(WS().Enviar().cStat(), 103);
  EXPECT_EQ(WS().Retorno().cStat(), 100);
  EXPECT_EQ(WS().Retorno().Protocolo(), primeira.NFe().procNFe.nProt);
  EXPECT_EQ(WS().Retorno().ChaveNFe(), primeira.NumID());
  EXPECT_EQ(nfe().Status(), stIdle);
  const std::string recibo = WS().Enviar().Recibo();
  EXPECT_TRUE(std::filesystem::exists(fDir / "salvar" / (recibo + "-pro-rec.xml")));
  // The summaries of the batch and of the last query, blanks included.
  const std::string lote =
      "Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: VELNOR-FAKE-1.00 \r\nStatus Código: 103 \r\n"
      "Status Descrição: Lote recebido com sucesso \r\nUF: SP \r\nRecibo: " + recibo + " \r\nRecebimento: ";
  // This summary is compared whole, so the two blanks after xMsg count: one precedes the empty
  // value and one follows it.
  const std::string consulta =
      "Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: VELNOR-FAKE-1.00 \r\nRecibo: " + recibo +
      " \r\nStatus Código: 104 \r\nStatus Descrição: Lote processado \r\nUF: SP \r\ncMsg: 0 \r\nxMsg:  \r\n";
  int lotes = 0, consultas104 = 0;
  for (const std::string& linha : Log()) {
    // The receipt time varies from run to run, so the entry is matched by its beginning and its
    // end, leaving the time in between open.
    if (linha.rfind(lote, 0) == 0 && linha.ends_with(" \r\nTempo Médio: 1 \r\n")) ++lotes;
    if (linha == consulta) ++consultas104;
  }
  EXPECT_EQ(lotes, 1);
  // Three queries were made, but the two answered as still processing must not log a 104 summary.
  EXPECT_EQ(consultas104, 1);
  EXPECT_TRUE(std::filesystem::exists(fDir / "salvar" / "5-rec.xml"));
}

TEST_F(BatchSendTest, AnEndlessProcessingRaisesItsReasonAfterTheAttempts) {
  StartAuthority();
  // Far more processing answers than the attempts allow, so the send must give up by itself.
  fAuthority->Control("processing 100");
  TWebServicesConf& conf = nfe().Configuracoes().WebServices();
  conf.SetTentativas(2);
  conf.SetIntervaloTentativas(200);
  AddNote(12);
  EXPECT_EQ(ExceptionMessage([&] { nfe().Enviar(6, false, false); }), "Lote em processamento");
  // Two attempts mean two repeats after the first query, hence three requests.
  EXPECT_EQ(RequestsOf("retautorizacao").size(), 3u);
  // The configured interval of 200 is raised to 1000. There are two waits for three queries, as
  // this test sets no AguardarConsultaRet.
  EXPECT_EQ(fWaits, (std::vector<std::uint32_t>{1000, 1000}));
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(BatchSendTest, ZippedBatchesAreAuthorised) {
  StartAuthority();
  NotaFiscal& sincrona = AddNote(20);
  // The fourth argument asks for a zipped message. It is tried once synchronously and once
  // asynchronously, with the notes cleared in between so that the second batch holds note 21
  // alone.
  ASSERT_TRUE(nfe().Enviar(7, false, true, true));
  EXPECT_TRUE(sincrona.Confirmada());
  nfe().NotasFiscais().Clear();
  NotaFiscal& assincrona = AddNote(21);
  ASSERT_TRUE(nfe().Enviar(8, false, false, true));
  EXPECT_TRUE(assincrona.Confirmada());

  const std::vector<std::string> bodies = RequestsOf("autorizacao");
  ASSERT_EQ(bodies.size(), 2u);
  for (const std::string& body : bodies) EXPECT_NE(body.find("<nfeDadosMsgZip"), std::string::npos);
  for (const AuthorityRecord& record : fAuthority->Records())
    if (record.service == "autorizacao") {
      // Zipping changes the operation as well as the body: the SOAP action has to end in ZIP.
      EXPECT_EQ(record.action.substr(record.action.size() - 3), "ZIP");
    }
}

// A synchronous batch the authority keeps for later is polled, and the send
// reports the polled protocol.
TEST_F(BatchSendTest, ASynchronousBatchReceivedForLaterIsPolled) {
  StartAuthority();
  // Makes the fake answer a synchronous batch with a receipt instead of a protocol.
  fAuthority->Control("sync103 on");
  NotaFiscal& nota = AddNote(30);
  ASSERT_TRUE(nfe().Enviar(9, false, true));
  EXPECT_EQ(RequestsOf("retautorizacao").size(), 1u);
  // Unlike the asynchronous send, which leaves 103 on this object, the polled result replaces the
  // batch status, so a caller sees what an immediate answer would have given.
  EXPECT_EQ(WS().Enviar().cStat(), 100);
  EXPECT_EQ(WS().Enviar().xMotivo(), "Autorizado o uso da NF-e");
  EXPECT_EQ(WS().Enviar().Protocolo(), nota.NFe().procNFe.nProt);
  EXPECT_FALSE(WS().Enviar().Protocolo().empty());
  ExpectAuthorised(nota, RequestsOf("autorizacao").at(0));
}

TEST_F(BatchSendTest, AProcessedBatchListsTheNotesNotConfirmed) {
  StartAuthority();
  AddNote(40);
  // Authorises number 40 first, so that its second use below collides.
  ASSERT_TRUE(nfe().Enviar(1, false, true));
  nfe().NotasFiscais().Clear();

  NotaFiscal& nova = AddNote(41);
  NotaFiscal& repetida = AddNote(40);
  repetida.NFe().Ide.cNF = 55555555;
  // The send returns true although one note is rejected. In an asynchronous batch the rejection is
  // recorded on the note, whereas the rejected synchronous note above raises an exception.
  ASSERT_TRUE(nfe().Enviar(2, false, false));
  EXPECT_TRUE(nova.Confirmada());
  EXPECT_EQ(repetida.cStat(), 539);
  EXPECT_EQ(repetida.XMLOriginal().find("nfeProc"), std::string::npos);
  // Each unconfirmed note takes one line of number, status and reason, such as 40->539- followed
  // by the text. Note 41 was confirmed and is absent.
  EXPECT_EQ(WS().Retorno().Msg(), "Nota(s) não confirmadas:\r\n40->539-" + repetida.Msg() + "\r\n");
  EXPECT_EQ(repetida.Msg().rfind(kDuplicidade, 0), 0u);

  // A new query starts from clean protocol data.
  WS().Retorno().Clear();
  // Clearing the return object reaches into the loaded notes: the protocol status of the confirmed
  // one falls back to 0 and the reason of the rejected one to empty.
  EXPECT_EQ(nova.NFe().procNFe.cStat, 0);
  EXPECT_EQ(repetida.NFe().procNFe.xMotivo, "");
}

TEST_F(BatchSendTest, TheReceiptQueryAloneLeavesTheNotesAlone) {
  StartAuthority();
  NotaFiscal& nota = AddNote(50);
  nfe().NotasFiscais().Assinar();
  WS().Enviar().SetLote("1");
  // Executar sends without the polling that nfe().Enviar adds, which leaves a receipt to be
  // queried by hand.
  ASSERT_TRUE(WS().Enviar().Executar());
  const std::string assinada = nota.XMLOriginal();

  TNFeRecibo& recibo = WS().Recibo();
  recibo.SetRecibo(WS().Enviar().Recibo());
  ASSERT_TRUE(recibo.Executar());
  EXPECT_EQ(recibo.cStat(), 104);
  // The protocol did arrive in the query's own result, so the unchanged note below is not owed to
  // an empty answer.
  EXPECT_EQ(recibo.NFeRetorno().ProtDFe.Count(), 1);
  EXPECT_EQ(nota.XMLOriginal(), assinada);
  EXPECT_EQ(nota.cStat(), 0);
  EXPECT_TRUE(fWaits.empty());
}

TEST_F(BatchSendTest, AWrongDigestRaisesAndLeavesTheFile) {
  StartAuthority();
  NotaFiscal& nota = AddNote(60);
  nfe().NotasFiscais().Assinar();
  const std::string arquivo = nota.CalcularNomeArquivoCompleto();
  const std::string assinada = ReadBytes(arquivo);
  // Alters the digest in the model after signing, so it disagrees with the one the authority
  // returns, while the signed file stays as it was.
  nota.NFe().signature.DigestValue = "outro+digest/AAAAAAAAAAAAAA=";

  // The protocol reaches the caller, which settles which signature it authorised.
  std::string message;
  try {
    WS().Envia(1, true);
    // Without this line the test would pass when nothing is thrown. An exception of another type
    // is not caught here and fails the test by itself.
    ADD_FAILURE() << "no exception";
  } catch (const EOtherSignatureProtocol& e) {
    message = e.what();
    EXPECT_EQ(e.Status(), 100);
    EXPECT_EQ(e.Protocol().size(), 15u);
    EXPECT_FALSE(e.DigVal().empty());
    EXPECT_NE(e.DigVal(), nota.NFe().signature.DigestValue);
  }
  EXPECT_NE(message.find("DigestValue do documento " + nota.NumID() + " não confere."), std::string::npos)
      << message;
  EXPECT_EQ(ReadBytes(arquivo), assinada);
  // The note must not take over the status of a protocol that belongs to a different signature,
  // even though that status is 100.
  EXPECT_EQ(nota.cStat(), 0);
  EXPECT_EQ(nfe().Status(), stIdle);
}

TEST_F(BatchSendTest, ARefusedNfeProcKeepsTheSignedNoteAndItsFile) {
  NotaFiscal& nota = AddNote(80);
  nfe().NotasFiscais().Assinar();
  const std::string assinada = nota.XMLOriginal();
  const std::string arquivo = nota.CalcularNomeArquivoCompleto();
  ASSERT_EQ(ReadBytes(arquivo), assinada);

  TProtocolFields protocolo;
  protocolo.chNFe = nota.NumID();
  protocolo.nProt = "135260000000001";
  protocolo.cStat = 100;
  protocolo.xMotivo = "Autorizado o uso da NF-e";
  // Attaches the protocol directly, with no authority running and four of its fields filled. The
  // XML and the file must stay as signed, yet the protocol number still reaches the model's
  // procNFe.
  AnexarProtocolo(nfe(), nota, protocolo, "", "4.00", TGeradorOpcoes{});
  EXPECT_EQ(nota.XMLOriginal(), assinada);
  EXPECT_EQ(ReadBytes(arquivo), assinada);
  EXPECT_EQ(nota.NFe().procNFe.nProt, "135260000000001");
}

// Refusals before anything is sent.
struct Limit {
  const char* name;
  // Runs after the notes are cleared and the configuration is back to NF-e 4.00, so a case sets up
  // just what differs from that.
  std::function<void()> setUp;
  const char* message;
};


TEST_F(BatchSendTest, LimitsAreRefusedBeforeAnyRequest) {
  StartAuthority();
  const Limit limits[] = {
      {"51 NF-e",
       [this] {
         // One note more than the limit of 50.
         for (int i = 1; i <= 51; ++i) AddNote(i);
       },
       "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"},
      {"2 NFC-e",
       [this] {
         Configure(moNFCe, ve400);
         AddNote(1);
         AddNote(2);
       },
       "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"},
      {"ambiente",
       [this] { AddNote(1).NFe().Ide.tpAmb = taProducao; },
       "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)"},
  };
  for (const Limit& limit : limits) {
    SCOPED_TRACE(limit.name);
    nfe().NotasFiscais().Clear();
    // Undoes the NFC-e setting of the preceding case; otherwise the environment case would run
    // under the wrong model.
    Configure(moNFe, ve400);
    limit.setUp();
    EXPECT_EQ(ExceptionMessage([&] { WS().Envia(1, false); }), limit.message);
    EXPECT_EQ(nfe().Status(), stIdle);
  }
  // Checked after the loop, so it covers the three cases together.
  EXPECT_TRUE(fAuthority->Records().empty());
}

TEST_F(BatchSendTest, AMessageOverTheLimitIsNotSent) {
  StartAuthority();
  NotaFiscal& nota = AddNote(70);
  TNFe& model = nota.NFe();
  // Adds 759 copies to the existing item, 760 in total, to push the signed XML over the limit.
  for (int i = 2; i <= 760; ++i) {
    TDetCollectionItem& det = *model.Det.New();
    det.Assign(*model.Det.GetItem(0));
    // The copy starts out equal to item 1, so it needs its own number to keep the sequence 1 to
    // 760.
    det.Prod.nItem = i;
  }
  nfe().NotasFiscais().Assinar();
  const std::size_t tamanho = nota.XMLAssinado().size();
  // 512000 is 500 times 1024. This guards the setup: should notes become smaller, the test stops
  // here instead of blaming the size check.
  ASSERT_GT(tamanho, 512000u);
  const std::string message = ExceptionMessage([&] { WS().Envia(1, true); });
  EXPECT_EQ(message.rfind("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: ", 0), 0u) << message;
  EXPECT_TRUE(fAuthority->Records().empty());
  EXPECT_EQ(nfe().Status(), stIdle);
}

}  // namespace
}  // namespace velnor::test
