/*
 * Checks the window from its opening to the stored rows, then the SQLite table on its own. A
 * window test calls Open first, queues the authority's answers, calls the button handlers and
 * compares the requests, the settings, the dialogs and the rows. A fetch goes on from the last NSU
 * until an answer such as 137 ends it, so tests usually queue a 138 with documents and then a 137.
 * The table tests use files in the current folder, which is the temporary one; one of them needs
 * root and one kills a child process.
 */
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/operations/received_documents_fixture.h"
#include "tests/support/second_user.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

using test::KeyOfNumber;

class ReceivedDocumentsTest : public test::ReceivedDocumentsFixture, public ::testing::Test {
 protected:
  // Not part of the set-up, so that a test can write settings or remove the input file before the
  // window reads them.
  void Open() { window_.FormShow(); }
  // Gives a copy, empty when the key has no row. A row read before a click does not show what the
  // click changed, so tests read it again.
  std::optional<ManifestoNota> Row(int number) const {
    return window_.TbManifestoNotas.FindByChave(KeyOfNumber(number));
  }
  // Writes the time as text in the form the window itself stores, so the next click sees it as an
  // earlier query.
  void SetLastQuery(TDateTime at) {
    OpenSettingsFile().WriteString(kSectionNotasCompra, "Data_Hora_Ultima_Consulta_NSU",
                                   DateTimeToStr(at));
  }
};

TEST_F(ReceivedDocumentsTest, OpeningReadsTheRecipientAndTheSaveSettings) {
  OpenSettingsFile().WriteString(kSectionNotasCompra, "Salvar_XML_Disponivel", "1");
  OpenSettingsFile().WriteString(kSectionNotasCompra, "Pasta_XML_Disponivel", "/xml/compras");
  Open();
  EXPECT_EQ(window_.RecipientUF, "SP");
  EXPECT_EQ(window_.RecipientCNPJ, "11222333000181");
  EXPECT_TRUE(window_.CheckBoxSalvarXML);
  EXPECT_TRUE(window_.EditPastaXMLEnabled);
  EXPECT_EQ(window_.EditPastaXML, "/xml/compras");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ManifestoNotas.db"));

  window_.CheckBoxSalvarXML = false;
  // Assigning the field does not run the handler, so the test calls it as a click would.
  window_.CheckBoxSalvarXMLClick();
  EXPECT_FALSE(window_.EditPastaXMLEnabled);
  // The folder is saved on closing even while its box is disabled.
  window_.EditPastaXML = "/outra";
  window_.FormClose();
  EXPECT_EQ(Setting("Salvar_XML_Disponivel"), "0");
  EXPECT_EQ(Setting("Pasta_XML_Disponivel"), "/outra");
}

// The constructor wrote the input file, so it is removed before Open. The error must leave
// FormShow and not be swallowed there.
TEST_F(ReceivedDocumentsTest, UnreadableInputEndsTheOpening) {
  std::filesystem::remove(dir_ / "entrada.txt");
  EXPECT_THROW(Open(), std::exception);
}

TEST_F(ReceivedDocumentsTest, FirstFetchFromNsuZeroRunsPassesUntilNothingIsLeft) {
  Open();
  auto first = Answer(138, "000000000000002");
  Note(*first, 1, schresNFe, "000000000000001");
  Event(*first, "000000000000002");
  Answer(137, "000000000000002", "000000000000002");
  window_.BtnBuscarNFClick();

  // With no Ultimo_NSU stored, the first pass asks from 0. The second asks from the ultNSU of the
  // first answer, 2, and its 137 ends the fetch.
  EXPECT_EQ(authority_->asked, (std::vector<std::string>{"35/11222333000181/0",
                                                         "35/11222333000181/000000000000002"}));
  // One wait for two passes: it lies between them, and none follows the last.
  EXPECT_EQ(sleeps_, std::vector<int>{5000});
  EXPECT_EQ(Setting("Ultimo_NSU"), "000000000000002");
  // The clock now stands five seconds after 10:00:00 because of the wait, so this is the time of
  // the last pass and not of the click.
  EXPECT_EQ(Setting("Data_Hora_Ultima_Consulta_NSU"), DateTimeToStr(now_));
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Busca Concluída! Não existe mais Notas Eletrônicas a ser buscadas no "
                         "Sefaz.\r\n\r\nÚltimo NSU: 000000000000002\r\nMáx. NSU  : 000000000000002"});
  EXPECT_FALSE(window_.WaitVisible);
  EXPECT_EQ(window_.WaitLabel, "Buscando Notas Eltrônicas no Sefaz...");

  // Two documents came, but the event summary makes no row.
  ASSERT_EQ(window_.TbManifestoNotas.RecordCount(), 1);
  const ManifestoNota row = *Row(1);
  EXPECT_EQ(row.Serie, "001");
  EXPECT_EQ(row.Numero, "000000001");
  EXPECT_EQ(row.Nome_Emitente, "EMPRESA A/B LTDA");
  // The note was issued at noon; the table keeps the date alone.
  EXPECT_EQ(row.Data_Emissao, EncodeDate(2026, 7, 2));
  EXPECT_EQ(row.Valor_Nota.Raw(), 1234500);
  EXPECT_EQ(row.NSU, "000000000000001");
  EXPECT_FALSE(row.Manifestada || row.XML_Disponivel);
  EXPECT_EQ(window_.Current()->Chave, row.Chave);
}

TEST_F(ReceivedDocumentsTest, SixtyMinutesAfterTheLastPassNothingIsAsked) {
  Open();
  // A stamp 30 minutes ahead of the clock holds the query back like one 30 minutes behind. 60.5
  // minutes are still too few, so the limit is not passed until a full 61st minute.
  for (double minutes : {30.0, -30.0, 60.5}) {
    SetLastQuery(now_ - minutes / 1440);
    window_.BtnBuscarNFClick();
  }
  // The authority notes a request before it looks for an answer, so an empty list proves that no
  // click got that far.
  EXPECT_TRUE(authority_->asked.empty());
  EXPECT_EQ(Texts(), std::vector<std::string>(
                         3, "Não existe mais Notas Eletrônicas a ser buscadas no Sefaz."));
  // 61 minutes are 61/1440 of a day, the first whole minute past the limit.
  SetLastQuery(now_ - 61.0 / 1440);
  Answer(137, "000000000000000", "000000000000000");
  window_.BtnBuscarNFClick();
  EXPECT_EQ(authority_->asked.size(), 1u);
}

TEST_F(ReceivedDocumentsTest, RefusalForExcessiveUseOnlyStampsTheTime) {
  Open();
  Answer(656, "000000000000000");
  window_.BtnBuscarNFClick();
  // Stamping the time makes the 60-minute limit hold back the next click, while the NSU stays
  // unset so that no document is passed over.
  EXPECT_EQ(Setting("Data_Hora_Ultima_Consulta_NSU"), DateTimeToStr(now_));
  EXPECT_EQ(Setting("Ultimo_NSU"), "<none>");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(ReceivedDocumentsTest, RejectionRaisedAfterReadingStillFollowsItsCode) {
  Open();
  // With an xMotivo the authority keeps the answer and then throws. The exception text carries no
  // code, so the window can learn of the 656 only through LastAnswer.
  Answer(656, "000000000000000")->xMotivo = "Rejeição: Consumo Indevido";
  window_.BtnBuscarNFClick();
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Erro na Busca de Notas no Sefaz.\r\nAguarde alguns instantes e tente "
                         "novamente.\r\nDescrição do Erro: Rejeição: Consumo Indevido"});
  EXPECT_EQ(Setting("Data_Hora_Ultima_Consulta_NSU"), DateTimeToStr(now_));
}

TEST_F(ReceivedDocumentsTest, QueryErrorIsShownAndEndsTheFetch) {
  Open();
  // A cStat of 0 makes the authority throw as a lost connection would.
  Answer(0, "");
  window_.BtnBuscarNFClick();
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Erro na Busca de Notas no Sefaz.\r\nAguarde alguns instantes e tente "
                         "novamente.\r\nDescrição do Erro: Falha de conexão"});
  EXPECT_EQ(Setting("Ultimo_NSU"), "<none>");
  // Without a stamp the 60-minute limit does not apply, so the user can try again at once.
  EXPECT_EQ(Setting("Data_Hora_Ultima_Consulta_NSU"), "<none>");
}

TEST_F(ReceivedDocumentsTest, EventSummariesAreSkippedButTheNsuAdvances) {
  Open();
  auto events = Answer(138, "000000000000003");
  Event(*events, "000000000000001");
  Event(*events, "000000000000003");
  Answer(137, "000000000000003");
  window_.BtnBuscarNFClick();
  EXPECT_EQ(window_.TbManifestoNotas.RecordCount(), 0);
  // The second pass starts from 3, the ultNSU of the answer, although neither document was stored.
  EXPECT_EQ(authority_->asked.back(), "35/11222333000181/000000000000003");
  EXPECT_EQ(sleeps_, std::vector<int>{5000});
}

TEST_F(ReceivedDocumentsTest, CompleteDocumentReplacesItsSummaryAndIsKeptAfterwards) {
  Open();
  // The temporary pointer may go at the end of the line because the queue still holds the answer.
  Note(*Answer(138, "000000000000001"), 4, schresNFe, "000000000000001");
  Note(*Answer(138, "000000000000002"), 4, schprocNFe, "000000000000002");
  Answer(137, "000000000000002");
  window_.BtnBuscarNFClick();
  ManifestoNota row = *Row(4);
  // A complete document sets both flags by itself; no manifestation was sent for this note.
  EXPECT_TRUE(row.Manifestada && row.XML_Disponivel);
  EXPECT_EQ(row.XML.rfind("<nfeProc>", 0), 0u);
  EXPECT_EQ(row.NSU, "000000000000002");
  // Both documents carry the same key, so the second one updates the row of the first.
  EXPECT_EQ(window_.TbManifestoNotas.RecordCount(), 1);

  // A later summary of the same note keeps the document.
  now_ += 2.0 / 24;
  // The clock was moved two hours on, past the 60-minute limit; otherwise this click would ask
  // nothing and the answers would stay queued.
  Note(*Answer(138, "000000000000003"), 4, schresNFe, "000000000000003");
  Answer(137, "000000000000003");
  window_.BtnBuscarNFClick();
  row = *Row(4);
  EXPECT_TRUE(row.Manifestada && row.XML_Disponivel);
  EXPECT_EQ(row.XML.rfind("<nfeProc>", 0), 0u);
  // The NSU follows the later summary even though the flags and the XML stay those of the complete
  // document.
  EXPECT_EQ(row.NSU, "000000000000003");
}

TEST_F(ReceivedDocumentsTest, AvailableDocumentsAreSavedAutomatically) {
  Open();
  std::filesystem::create_directory(dir_ / "compras");
  // Set after opening and not saved: the fetch goes by the window's fields.
  window_.CheckBoxSalvarXML = true;
  window_.EditPastaXML = (dir_ / "compras").string();
  auto answer = Answer(138, "000000000000002");
  Note(*answer, 5, schresNFe, "000000000000001", "OUTRA LTDA");
  Note(*answer, 6, schprocNFe, "000000000000002", "A/B Ltda");
  Answer(137, "000000000000002");
  window_.BtnBuscarNFClick();
  // Note 5 is only a summary, so it leaves no file. In the name of note 6 the slash, which would
  // split the path, becomes a dot.
  EXPECT_EQ(test::FileNames(dir_ / "compras"),
            std::vector<std::string>{"A.B Ltda - " + KeyOfNumber(6) + ".xml"});
  EXPECT_EQ(test::ReadBytes(dir_ / "compras" / ("A.B Ltda - " + KeyOfNumber(6) + ".xml")),
            Row(6)->XML);
}

TEST_F(ReceivedDocumentsTest, ManifestationMarksTheRowOnlyWhenTheEventIsRegistered) {
  Open();
  Note(*Answer(138, "000000000000002"), 7, schresNFe, "000000000000001");
  // Adds a second note to the answer queued just above. This must come before the 137 is queued,
  // because back() would then be that one.
  Note(*authority_->answers.back(), 8, schresNFe, "000000000000002");
  Answer(137, "000000000000002");
  window_.BtnBuscarNFClick();
  // Drops the closing message of the fetch, so that the confirmation below is message 0.
  dialogs_.get()->messages.clear();

  window_.SetCurrent(KeyOfNumber(7));
  window_.BtnManifestaNotaClick();
  EXPECT_EQ(dialogs_.get()->messages[0].text,
            "Confirma a Menifestação da Nota 000000007 - EMPRESA A/B LTDA ?");
  EXPECT_EQ(dialogs_.get()->messages[0].kind, MessageKind::Confirmation);
  EXPECT_EQ(dialogs_.get()->messages[1].text, "Nota Manifestada com Sucesso.");
  // The event names the note's key and the recipient's CNPJ, which came from the input file.
  EXPECT_EQ(authority_->acknowledged, std::vector<std::string>{KeyOfNumber(7) + "/11222333000181"});
  EXPECT_TRUE(Row(7)->Manifestada);

  // Again: already manifested, nothing is sent.
  window_.BtnManifestaNotaClick();
  EXPECT_EQ(dialogs_.get()->messages.back().text, "Esta Nota já está Manifestada.");
  EXPECT_EQ(authority_->acknowledged.size(), 1u);

  // A refused event leaves the row unmarked.
  window_.SetCurrent(KeyOfNumber(8));
  // Only the result code differs from the case above: 135 marks the row, 650 does not, and the
  // code then leads the error text.
  authority_->eventResult = {650, "Rejeição: Evento de Ciência da Operação para NF-e cancelada"};
  window_.BtnManifestaNotaClick();
  EXPECT_EQ(dialogs_.get()->messages.back().text,
            "Ocorreu um Erro na Manifestação da Nota.\r\nDescrição do Erro: 650 - Rejeição: "
            "Evento de Ciência da Operação para NF-e cancelada");
  EXPECT_FALSE(Row(8)->Manifestada);

  // A failed batch too.
  authority_->failEvent = true;
  // Here SendAwareness throws, so there is no result code and the message carries the exception
  // text alone.
  window_.BtnManifestaNotaClick();
  EXPECT_EQ(dialogs_.get()->messages.back().text,
            "Ocorreu um Erro na Manifestação da Nota.\r\nDescrição do Erro: Lote recusado");
  EXPECT_FALSE(Row(8)->Manifestada);
}

TEST_F(ReceivedDocumentsTest, DanfeAndSaveNeedAManifestedCompleteDocument) {
  Open();
  Note(*Answer(138, "000000000000002"), 9, schresNFe, "000000000000001");
  Note(*authority_->answers.back(), 10, schprocNFe, "000000000000002", "A/B Ltda");
  Answer(137, "000000000000002");
  window_.BtnBuscarNFClick();
  dialogs_.get()->messages.clear();

  window_.SetCurrent(KeyOfNumber(9));
  window_.BtnImprimirDanfeClick();
  window_.BtnSalvarXMLClick();
  // Note 9 lacks both the manifestation and the XML. The manifestation is checked first, so both
  // buttons give that message.
  EXPECT_EQ(Texts(), std::vector<std::string>(
                         2, "Nota não está Manifestada! Manifeste a Nota para que o Sefaz "
                            "disponibilize o XML."));
  window_.BtnManifestaNotaClick();  // manifested, still a summary
  dialogs_.get()->messages.clear();
  window_.BtnImprimirDanfeClick();
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "XML desta Nota ainda não está disponível! Clique em Buscar Notas Sefaz."});

  window_.SetCurrent(KeyOfNumber(10));
  dialogs_.get()->messages.clear();
  // No path has been set for the save dialog yet, which the window takes as a cancelled choice.
  window_.BtnSalvarXMLClick();  // cancelled
  EXPECT_EQ(Texts(), std::vector<std::string>{"Arquivo XML não foi salvo"});
  ASSERT_EQ(screens_->requests.size(), 1u);
  EXPECT_EQ(screens_->requests[0].title, "Salvar arquivo XML");
  EXPECT_EQ(screens_->requests[0].filter, "Arquivo XML|*.xml");
  EXPECT_EQ(screens_->requests[0].fileName, "A.B Ltda - " + KeyOfNumber(10) + ".xml");
  screens_->path = (dir_ / "salvo.xml").string();
  window_.BtnSalvarXMLClick();
  EXPECT_EQ(test::ReadBytes(dir_ / "salvo.xml"), Row(10)->XML);

  // A complete document is previewed through the window's own DANFE component;
  // without a display the preview is only prepared, and said so on stderr.
  ManifestoNota complete = *Row(10);
  // The fixture's short text cannot be laid out as a DANFE, so a sample document takes its place.
  // Posting it under the same key replaces the row's content.
  complete.XML = test::ReadBytes(test::SamplesDir() / "nfe_layout4_com_prot.xml");
  window_.TbManifestoNotas.Post(complete);
  dialogs_.get()->messages.clear();
  ::testing::internal::CaptureStderr();
  window_.BtnImprimirDanfeClick();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Texts(), std::vector<std::string>{});
  EXPECT_NE(err.find("preparada (1 página(s))"), std::string::npos) << err;
}

TEST_F(ReceivedDocumentsTest, SearchPadsTheNumberToNineDigits) {
  Open();
  Note(*Answer(138, "000000000000002"), 123, schresNFe, "000000000000001");
  Note(*authority_->answers.back(), 124, schresNFe, "000000000000002");
  Answer(137, "000000000000002");
  window_.BtnBuscarNFClick();
  window_.EdPesqNroNota = "123";
  window_.SpeedButton1Click();
  // The box itself is rewritten with the padded number, the form in which the table holds it.
  EXPECT_EQ(window_.EdPesqNroNota, "000000123");
  EXPECT_EQ(window_.Current()->Chave, KeyOfNumber(123));
  window_.EdPesqNroNota = "999";
  window_.SpeedButton1Click();
  // 999 is looked up as 000000999 and has no row, so the current row stays where it was.
  EXPECT_EQ(window_.Current()->Chave, KeyOfNumber(123));
  window_.EdPesqNroNota = "1234567890";
  window_.SpeedButton1Click();
  // Ten digits are already longer than the padding and must not be cut.
  EXPECT_EQ(window_.EdPesqNroNota, "1234567890");
}

TEST_F(ReceivedDocumentsTest, DownloadByKeyAcknowledgesWaitsAndStores) {
  Open();
  Note(*Answer(138, "000000000000001"), 11, schresNFe, "000000000000001");
  Answer(137, "000000000000001");
  window_.BtnBuscarNFClick();
  window_.SetCurrent(KeyOfNumber(11));
  Note(*Answer(138, "000000000000000"), 11, schprocNFe, "000000000000005");
  window_.BtnOKClick();
  // The fetch before it sent no event, so this single one comes from BtnOKClick.
  EXPECT_EQ(authority_->acknowledged.size(), 1u);
  EXPECT_EQ(authority_->asked.back(), "key:" + KeyOfNumber(11));
  EXPECT_EQ(sleeps_.back(), 5000);
  const ManifestoNota row = *Row(11);
  EXPECT_TRUE(row.Manifestada);
  EXPECT_FALSE(row.XML_Disponivel);  // the download sets neither flag nor NSU
  // The answer to the query by key carried NSU 5, but the row keeps the NSU it got from the fetch.
  EXPECT_EQ(row.NSU, "000000000000001");
  EXPECT_TRUE(window_.ClosedWithOk);

  // Nothing released yet.
  window_.ClosedWithOk = false;
  Note(*Answer(138, "000000000000002"), 12, schresNFe, "000000000000002");
  now_ += 2.0 / 24;
  Answer(137, "000000000000002");
  window_.BtnBuscarNFClick();
  window_.SetCurrent(KeyOfNumber(12));
  // A 138 without any document: the query succeeded, yet there is nothing to store, and the window
  // reports it as not released.
  Answer(138, "000000000000000");
  window_.BtnOKClick();
  EXPECT_EQ(dialogs_.get()->messages.back().text,
            "Erro no WebService do Manifesto do Destinatário. Aguarde e tente novamente mais "
            "tarde.\r\nDescrição do Erro: Sefaz ainda não liberou o download do XML da NF-e. "
            "Este tempo poderá levar até 1 hora. Aguarde e tente novamente mais tarde.");
  // The window closes as accepted after this error too, so ClosedWithOk does not tell whether the
  // XML arrived.
  EXPECT_TRUE(window_.ClosedWithOk);
}

// ---- The table ------------------------------------------------------------------

TEST_F(ReceivedDocumentsTest, TableSurvivesAReopenWithTextsCutToTheirSizes) {
  {
    // The inner block ends the first table before the second one opens the same file, so the
    // values below come from disk.
    TManifestoNotasTable table;
    table.Open();
    ManifestoNota row;
    row.Chave = KeyOfNumber(1);
    // 70 letters and the 10 up to Ô fill the 80 characters of the field; À and the rest are cut.
    // In UTF-8 those 80 characters take 89 bytes, so a cut by bytes would fail here.
    row.Nome_Emitente = std::string(70, 'A') + "ÇÃOÉÍÓÚÂÊÔÀ" + "resto";
    row.Data_Emissao = EncodeDate(2026, 3, 4) + 0.75;
    // Too large for 32 bits, so a narrower column or variable on the way would show.
    row.Valor_Nota = Currency::FromRaw(99999999999);
    row.Manifestada = true;
    table.Post(row);
  }
  TManifestoNotasTable table;
  table.Open();
  const auto row = table.FindByChave(KeyOfNumber(1));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Nome_Emitente, std::string(70, 'A') + "ÇÃOÉÍÓÚÂÊÔ");
  EXPECT_EQ(row->Data_Emissao, EncodeDate(2026, 3, 4));
  EXPECT_EQ(row->Valor_Nota.Raw(), 99999999999);
  EXPECT_TRUE(row->Manifestada);
  EXPECT_FALSE(row->XML_Disponivel);
}

TEST_F(ReceivedDocumentsTest, OlderTableGainsTheMissingColumns) {
  sqlite3* db = nullptr;
  // The name is the one Open uses by default, relative to the current folder.
  ASSERT_EQ(sqlite3_open("ManifestoNotas.db", &db), SQLITE_OK);
  const std::string sql =
      "CREATE TABLE ManifestoNotas (Chave TEXT, Numero TEXT);"
      "INSERT INTO ManifestoNotas VALUES ('" + KeyOfNumber(3) + "', '000000003');";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  TManifestoNotasTable table;
  table.Open();
  auto row = table.FindByNumero("000000003");
  ASSERT_TRUE(row);
  row->XML_Disponivel = true;
  row->NSU = "7";
  table.Post(*row);
  // Posting a row that was read back updates it; a count of 2 would mean that it was inserted
  // again.
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_TRUE(table.FindByChave(KeyOfNumber(3))->XML_Disponivel);
}

// The table's file in a working folder other users may write is the run's
// own: another user's table, a link at its name, or another user's journal
// beside it (which SQLite would play back into the table) is refused and left
// as it was; the user's own table opens.
TEST_F(ReceivedDocumentsTest, AnotherUsersTableOrJournalIsNeverOpened) {
  // Giving a file to another user needs root. Without it the test fails instead of being skipped,
  // so the case cannot go unchecked unnoticed.
  if (::geteuid() != 0) GTEST_FAIL() << test::kRootNeeded << "to give files to another user";
  ::chmod(".", 01777);
  const auto made = [](const std::string& name) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(name.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE ManifestoNotas (Chave TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  };
  made("alheia.db");
  ::chown("alheia.db", test::kNobody, test::kNobody);
  made("propria.db");
  // The link leads to the user's own good table, which opens under its real name at the end. It is
  // therefore refused for being a link.
  std::filesystem::create_symlink("propria.db", "ligada.db");
  made("com-diario.db");
  // SQLite looks for a rollback journal under the table's name plus "-journal", so this file would
  // count as belonging to com-diario.db.
  test::WriteBytes("com-diario.db-journal", "diário de outro usuário");
  ::chown("com-diario.db-journal", test::kNobody, test::kNobody);
  for (const char* name : {"alheia.db", "ligada.db", "com-diario.db"}) {
    SCOPED_TRACE(name);
    TManifestoNotasTable table;
    try {
      table.Open(name);
      ADD_FAILURE() << "opened";
    } catch (const EDatabaseError& e) {
      // The error must name the file, so that the user can tell which one was refused.
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
    EXPECT_FALSE(table.Active());
  }
  EXPECT_EQ(test::ReadBytes("com-diario.db-journal"), "diário de outro usuário");
  TManifestoNotasTable table;
  table.Open("propria.db");
  EXPECT_TRUE(table.Active());
}

TEST_F(ReceivedDocumentsTest, KilledRunKeepsThePostedRows) {
  // SIGKILL lets the child run no destructor and close nothing, so only what Post had already
  // committed can be found. The child also never returns into the test runner.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TManifestoNotasTable table;
    table.Open();
    for (int n = 1; n <= 2; ++n) {
      ManifestoNota row;
      row.Chave = KeyOfNumber(n);
      table.Post(row);
    }
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Makes sure that the child died by a signal; had it ended normally, the table might have been
  // closed in good order.
  ASSERT_TRUE(WIFSIGNALED(status));
  TManifestoNotasTable table;
  table.Open();
  EXPECT_EQ(table.RecordCount(), 2);
}

}  // namespace
}  // namespace velnor
