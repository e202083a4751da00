// The received-documents window against the fake tax authority, through the
// main form's KespNFe1 as the engine configuration sets it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nfe/model/nfe_event_codes.h"
#include "tests/app/fault_proxy.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tests/operations/received_documents_fixture.h"
#include "tests/support/fake_authority.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

// Joins the window and form of the shared fixture to a running fake authority. A test seeds the
// fake through SendNoteToSelf, clicks the window's buttons as a user would, and then checks the
// table row, the saved settings, the dialog texts and the requests the fake recorded.
class ReceivedDocumentsAuthorityTest : public test::ReceivedDocumentsFixture,
                                       public ::testing::Test {
 protected:
  // Registered once, before the first test of the suite.
  static void SetUpTestSuite() { RegisterNFeEventConverter(); }

  ReceivedDocumentsAuthorityTest() {
    const test::TestPkiFiles& pki = test::TestPki();
    // The address table comes from the fake, so the form's services lead to it. The copy, the
    // certificate and the schemas must be in place before a test shows the window.
    std::filesystem::copy_file(authority_.ServicesIni(), dir_ / "NFeServicos.ini");
    std::filesystem::create_directories(dir_ / "ICP-Brasil");
    std::filesystem::copy_file(pki.ca_cert, dir_ / "ICP-Brasil" / "raiz-teste.pem");
    std::filesystem::create_directory_symlink(test::SchemasDir() / "PL_009_V4", dir_ / "Schemas");
    test::WriteBytes(dir_ / "VELNOR.INI",
                     text::Utf8ToAnsi("[Diretórios]\r\nUtilizaCertPadrao=S\r\nArquivo_PFX=" +
                                      pki.company_pfx.string() + "\r\nSenha_Arq_PFX=" +
                                      pki.password + "\r\nXml=" + (dir_ / "xml").string() +
                                      "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\n"
                                      "Ambiente=2\r\nVersaoLeiaute=4.00\r\n"));
    // The input line names the state SP and the test company's CNPJ, the same two that
    // SendNoteToSelf uses, so the window asks for the documents of the company that was seeded.
    test::WriteBytes(dir_ / "entrada.txt", "30CONSULTA SP" + pki.cnpj + "\r\n");
    form_.mVersao = "2";
    // No substitute is installed, so requests take the real path through the form's component to
    // the fake.
    window_.SetAuthority(nullptr);
  }

  // A note of the test company to itself, authorised by the fake: the fake then
  // holds it (and, with summaries on, its summary) for the company.
  std::string SendNoteToSelf(int nNF) {
    // A component of its own does the sending, so the form's KespNFe1 keeps its notes and settings
    // untouched. Its files go to "seed", apart from the "xml" folder where the tests look for
    // results.
    TKespNFe seeder;
    TConfiguracoesNFe& c = seeder.Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Certificados().SetArquivoPFX(test::TestPki().company_pfx.string());
    c.Certificados().SetSenha(test::TestPki().password);
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(taHomologacao);
    c.Arquivos().SetPathSalvar((dir_ / "seed").string());
    c.Arquivos().SetPathNFe((dir_ / "seed").string());
    c.Arquivos().SetIniServicos(authority_.ServicesIni().string());
    c.Arquivos().SetPathSchemas((test::SchemasDir() / "PL_009_V4").string());
    c.Geral().SetModeloDF(moNFe);
    c.Geral().SetVersaoDF(ve400);
    NotaFiscal& nota = seeder.NotasFiscais().Add();
    test::FillMinimalNote(nota.NFe(), {.dest = true, .assinatura = false});
    // Issuer and recipient are the same company, so a single certificate serves both to send the
    // note and to fetch it.
    nota.NFe().Emit.CNPJCPF = test::TestPki().cnpj;
    nota.NFe().Dest.CNPJCPF = test::TestPki().cnpj;
    nota.NFe().Ide.nNF = nNF;
    // Gives eight digits that differ with the number: note 31 has 20000031.
    nota.NFe().Ide.cNF = 20000000 + nNF;
    // Dates count in days and a day has 1440 minutes, so this is one minute ago, which keeps the
    // issue time from lying in the future.
    nota.NFe().Ide.dEmi = SystemNow() - 1.0 / 1440;
    seeder.Enviar(nNF, false, true);
    return nota.NumID();
  }

  // Counts from the start of the fake, not from the last click, so a test compares running totals.
  // Each comparison adds 0 or 1.
  int DistributionRequests() const {
    int count = 0;
    for (const test::AuthorityRecord& record : authority_.Records())
      count += record.service == "distribuicao";
    return count;
  }

  // Built after the base fixture and before the constructor's body, which already asks it for its
  // address table.
  test::FakeAuthority authority_;
};

TEST_F(ReceivedDocumentsAuthorityTest, FetchStoresTheNoteAndEndsAtNothingMore) {
  // Has to be on before the note is sent for the fake to hold a summary next to the complete
  // document.
  authority_.Control("summaries on");
  const std::string chave = SendNoteToSelf(31);
  window_.FormShow();
  window_.BtnBuscarNFClick();
  // The window asks again after the first answer and stops when there is nothing more, hence two
  // requests for one click.
  EXPECT_EQ(DistributionRequests(), 2);
  ASSERT_EQ(window_.TbManifestoNotas.RecordCount(), 1);
  const ManifestoNota row = *window_.TbManifestoNotas.FindByChave(chave);
  // The complete document came first; its summary after it keeps it.
  EXPECT_TRUE(row.Manifestada && row.XML_Disponivel);
  EXPECT_NE(row.XML.find("<nfeProc"), std::string::npos);
  EXPECT_EQ(row.Numero, "000000031");
  EXPECT_EQ(row.CPF_CNPJ, test::TestPki().cnpj);
  EXPECT_FALSE(row.Nome_Emitente.empty());
  // Two documents were handed out, the note and its summary, so the last number is 2, stored with
  // 15 digits.
  EXPECT_EQ(Setting("Ultimo_NSU"), "000000000000002");
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(Texts().back().rfind("Busca Concluída!", 0), 0u);

  // Within the hour nothing reaches the authority.
  now_ += 30.0 / 1440;
  // The clock has moved by 30 of the day's 1440 minutes, half an hour, and the total of 2 must not
  // change.
  window_.BtnBuscarNFClick();
  EXPECT_EQ(DistributionRequests(), 2);
}

TEST_F(ReceivedDocumentsAuthorityTest, RefusalForExcessiveUseStampsTheTime) {
  window_.FormShow();
  authority_.Control("reject 656");
  window_.BtnBuscarNFClick();
  // The refusal ends the fetch: it is not repeated.
  EXPECT_EQ(DistributionRequests(), 1);
  EXPECT_EQ(Setting("Data_Hora_Ultima_Consulta_NSU"), DateTimeToStr(now_));
  // No document arrived, so the last number is not written, while the time of the query is.
  EXPECT_EQ(Setting("Ultimo_NSU"), "<none>");
  // The component raised the rejection: its message, then the refusal's rule.
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Erro na Busca de Notas no Sefaz.\r\nAguarde alguns instantes e tente "
                         "novamente.\r\nDescrição do Erro: Rejeição: Consumo Indevido"});
}

TEST_F(ReceivedDocumentsAuthorityTest, ManifestationAcceptedAndRefused) {
  authority_.Control("summaries on");
  const std::string chave = SendNoteToSelf(32);
  window_.FormShow();
  ManifestoNota row;
  row.Chave = chave;
  row.Numero = "000000032";
  // The row is posted by hand instead of fetched, so this test depends only on the manifestation.
  // SetCurrent then selects it for the button.
  window_.TbManifestoNotas.Post(row);
  window_.SetCurrent(chave);

  authority_.Control("reject 999");
  window_.BtnManifestaNotaClick();
  // A refused event must leave the row as it was, so the user can try again.
  EXPECT_FALSE(window_.TbManifestoNotas.FindByChave(chave)->Manifestada);
  EXPECT_EQ(Texts().back().rfind("Ocorreu um Erro na Manifestação da Nota.", 0), 0u) << Texts().back();

  // The rejection is used up by the first attempt: the same click now succeeds without another
  // command to the fake.
  window_.BtnManifestaNotaClick();
  EXPECT_EQ(Texts().back(), "Nota Manifestada com Sucesso.");
  EXPECT_TRUE(window_.TbManifestoNotas.FindByChave(chave)->Manifestada);
}

// The awareness event whose answer is lost or holds no registration of its
// own: the note's query in the same run tells whether the authority holds it,
// and what it gives is kept where the manifestations are.
TEST_F(ReceivedDocumentsAuthorityTest, AnAwarenessAnswerLostOrUnreadableIsSettledByTheNotesQuery) {
  test::FaultProxy proxy(authority_, std::chrono::milliseconds(1000));
  // Replaces the table copied by the constructor, before the window is shown, so the form's
  // requests pass through the proxy. SendNoteToSelf keeps the fake's own table and is not touched
  // by the faults.
  test::WriteBytes(dir_ / "NFeServicos.ini", proxy.AddressTable());
  window_.FormShow();
  struct Case {
    const char* name;
    test::AnswerFault event;
    bool otherKey;  // the answer's registration is of another note
    std::vector<test::AnswerFault> query;
    bool manifested;
  };
  // In the first two cases the event reached the authority, so an intact query settles it. In the
  // last the query fails with a server error twice, nothing confirms the event, and the note must
  // stay unmanifested.
  const std::vector<Case> cases{
      {"resposta cortada", test::AnswerFault::kCut, false, {}, true},
      {"registro de outra chave", test::AnswerFault::kNone, true, {}, true},
      {"resposta cortada, consulta 500", test::AnswerFault::kCut, false,
       {test::AnswerFault::kServerError, test::AnswerFault::kServerError}, false},
  };
  // Raised before use, so the notes are 41, 42 and 43 and each case has a key of its own. With
  // seven zeros in front, a two-digit number gets the nine digits of the row.
  int number = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string chave = SendNoteToSelf(++number);
    ManifestoNota row;
    row.Chave = chave;
    row.Numero = "0000000" + std::to_string(number);
    window_.TbManifestoNotas.Post(row);
    window_.SetCurrent(chave);
    proxy.Spoil("NFeRecepcaoEvento4", {c.event});
    proxy.Spoil("NFeConsultaProtocolo4", c.query);
    std::string other = chave;
    // Index 33 is the last digit of the note number within the key. For note 42 it turns from 2
    // into 9, giving a key of the same length for another note.
    other[33] = other[33] == '9' ? '8' : '9';
    const auto toOtherKey = [chave, other](std::string body) {
      // Replaces the key wherever it occurs in the answer. The loop ends because the replacement
      // differs from the key it looks for.
      for (std::size_t at; (at = body.find(chave)) != std::string::npos;) body.replace(at, chave.size(), other);
      return body;
    };
    // The null function takes away the rewriting for cases that do not need it, as the proxy is
    // shared by them.
    proxy.Rewrite("NFeRecepcaoEvento4", c.otherKey ? std::function<std::string(const std::string&)>(toOtherKey)
                                                   : nullptr);
    window_.BtnManifestaNotaClick();
    // The file name is the event code 210210, the key and the sequence number 01.
    const std::filesystem::path kept =
        dir_ / "xml" / "Evento" / "ManifDestCiencia" / ("210210" + chave + "01-procEventoNFe.xml");
    EXPECT_EQ(window_.TbManifestoNotas.FindByChave(chave)->Manifestada, c.manifested);
    // The row and the kept file must agree: a note is marked only if its event is on disk, and a
    // failed case leaves no file.
    EXPECT_EQ(std::filesystem::exists(kept), c.manifested);
    if (c.manifested) {
      EXPECT_EQ(Texts().back(), "Nota Manifestada com Sucesso.");
      // The registration came from the query and not from the event's answer, so the file's
      // content is checked for the awareness event too.
      EXPECT_NE(test::ReadBytes(kept).find("<tpEvento>210210</tpEvento>"), std::string::npos);
    } else {
      EXPECT_EQ(Texts().back().rfind("Ocorreu um Erro na Manifestação da Nota.", 0), 0u) << Texts().back();
    }
  }
}

}  // namespace
}  // namespace velnor
