// One document: defaults from the component, the signed-text rule, reading,
// file naming and renaming, validation texts and the access-key check.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "nfe/dfe/kesp_exceptions.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/nfe_component_fixture.h"
#include "transport/component/mail_link.h"
#include "transport/webservices/kesp_dfe_danfe_report.h"

namespace velnor {
namespace {

using test::TestNFeComponent;

TEST(NotaFiscalDefaults, NewNoteTakesTheComponentsSettings) {
  TestNFeComponent kesp(65, 3.10);
  kesp.Configuracoes().WebServices().SetAmbiente(taProducao);
  kesp.Configuracoes().Geral().SetFormaEmissao(teOffLine);
  TKespDFeDANFeReport danfe;
  danfe.SetTipoDANFE(tiNFCe);
  kesp.SetDANFE(&danfe);

  const TNFe& nfe = kesp.NotasFiscais().Add().NFe();
  EXPECT_EQ(nfe.Ide.modelo, 65);
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 3.1);
  EXPECT_EQ(nfe.Ide.tpNF, tnSaida);
  EXPECT_EQ(nfe.Ide.indPag, ipVista);
  EXPECT_EQ(nfe.Ide.verProc, "KespNFe");
  EXPECT_EQ(nfe.Ide.tpAmb, taProducao);
  EXPECT_EQ(nfe.Ide.tpEmis, teOffLine);
  EXPECT_EQ(nfe.Ide.tpImp, tiNFCe);
  EXPECT_EQ(nfe.Emit.EnderEmit.nro, "SEM NUMERO");
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
}

TEST(NotaFiscalXml, StoredTextIsUtf8AndSignedOnlyWithASignature) {
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.NotasFiscais().Add();
  nota.SetXMLOriginal("<NFe><infNFe/></NFe>");
  EXPECT_EQ(nota.XMLOriginal(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><infNFe/></NFe>");
}

TEST(NotaFiscalXml, SignatureInAnyLetterCaseMakesTheTextSigned) {
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();
  const std::string texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><SIGNATURE/></NFe>";
  nota.SetXMLOriginal(texto);
  EXPECT_EQ(nota.XMLAssinado(), texto);
  // A text without one is unsigned: reading the signed text signs the model.
  nota.SetXMLOriginal("<NFe/>");
  EXPECT_NE(nota.XMLAssinado().find("<Signature"), std::string::npos);
}

TEST(NotaFiscalXml, ReadingUnsignedTextLeavesTheSignedTextEmpty) {
  TestNFeComponent kesp;
  const std::string xml = kesp.AddNote(11).GerarXML();
  NotaFiscal& lida = kesp.NotasFiscais().Add();
  EXPECT_TRUE(lida.LerXML(xml));
  EXPECT_EQ(lida.NFe().Ide.nNF, 11);
  EXPECT_EQ(lida.NumID(), kesp.NotasFiscais().Items(0).NumID());
  EXPECT_EQ(lida.XMLOriginal(), xml);
  EXPECT_TRUE(lida.ValidateAccessKeyFields());
}

TEST(NotaFiscalNames, FullFileNameRules) {
  const test::TempDir dir;
  TestNFeComponent kesp;
  kesp.Configuracoes().Arquivos().SetPathNFe(dir.path().string());
  NotaFiscal& nota = kesp.AddNote();
  EXPECT_EQ(test::ExceptionMessage([&] { nota.CalcularNomeArquivoCompleto(); }),
            "ID Inválido. Impossível Salvar XML");
  nota.GerarXML();
  const std::string chave = nota.NumID();

  struct Case {
    std::string nome, pasta, esperado;
  };
  for (const Case& c : {Case{"/outra/pasta/x.xml", "/ignorada", "/outra/pasta/x.xml"},
                        Case{"x.xml", "/pasta", "/pasta/x.xml"},
                        Case{"x.xml", "/pasta/", "/pasta/x.xml"},
                        Case{"", "/pasta", "/pasta/" + chave + "-nfe.xml"},
                        Case{"", "", dir.folder() + chave + "-nfe.xml"}})
    EXPECT_EQ(nota.CalcularNomeArquivoCompleto(c.nome, c.pasta), c.esperado) << c.nome << " " << c.pasta;
}

TEST(NotaFiscalNames, NewKeyRenamesTheFileInItsFolder) {
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.AddNote(1);
  nota.GerarXML();
  nota.SetNomeArq("/arquivo/antigo.xml");
  nota.GerarXML();
  EXPECT_EQ(nota.NomeArq(), "/arquivo/antigo.xml") << "same key, same name";
  nota.NFe().Ide.nNF = 2;
  nota.GerarXML();
  EXPECT_EQ(nota.NomeArq(), "/arquivo/" + nota.NumID() + "-nfe.xml");

  NotaFiscal& semNome = kesp.AddNote(3);
  semNome.GerarXML();
  semNome.NFe().Ide.nNF = 4;
  semNome.GerarXML();
  EXPECT_TRUE(semNome.NomeArq().empty());
}

TEST(NotaFiscalValidation, MessagesOfAFailedValidation) {
  for (const bool completo : {true, false}) {
    TestNFeComponent kesp;
    kesp.Configuracoes().Geral().SetExibirErroSchema(completo);
    NotaFiscal& nota = kesp.AddNote(42);
    nota.SetXMLOriginal("<nfeProc><outro/></nfeProc>");
    const std::string erro = test::ExceptionMessage([&] { nota.Validar(); });
    EXPECT_EQ(nota.ErroValidacao(), "Falha na validação dos dados da nota: 42\r\n");
    EXPECT_EQ(nota.ErroValidacaoCompleto(), nota.ErroValidacao() + "\r\nNFe não encontrada no XML");
    EXPECT_EQ(erro, completo ? nota.ErroValidacaoCompleto() : nota.ErroValidacao());
  }
}

TEST(NotaFiscalValidation, AccessKeyFieldsMustMatchTheModel) {
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.AddNote();
  nota.GerarXML();
  EXPECT_TRUE(nota.ValidateAccessKeyFields());
  nota.NFe().Ide.serie = 2;
  EXPECT_FALSE(nota.ValidateAccessKeyFields());
  nota.NFe().Ide.serie = 1;
  nota.NFe().Ide.tpEmis = teContingencia;
  EXPECT_FALSE(nota.ValidateAccessKeyFields());
}

TEST(NotaFiscalPrinting, RefusalsNameTheModelsDanfe) {
  for (const int modelo : {55, 65}) {
    TestNFeComponent kesp(modelo);
    NotaFiscal& nota = kesp.AddNote();
    const std::string esperado = modelo == 65 ? "Componente DANFCe não associado." : "Componente DANFe não associado.";
    EXPECT_EQ(test::ExceptionMessage([&] { nota.Imprimir(); }), esperado);
    EXPECT_EQ(test::ExceptionMessage([&] { nota.ImprimirPDF(); }), esperado);
    EXPECT_EQ(test::ExceptionMessage([&] { nota.EnviarEmail("a@b.c", "x", {}); }),
              "Componente KespMail não associado");
  }
}

// Keeps what is attached and counts the sends.
class AttachmentsMail : public MailSender {
 public:
  void Clear() override {}
  void SetSubject(std::string_view) override {}
  void SetBody(std::string_view) override {}
  void SetAltBody(std::string_view) override {}
  void AddAddress(std::string_view, std::string_view) override {}
  void AddCC(std::string_view, std::string_view) override {}
  void AddBCC(std::string_view) override {}
  void AddReplyTo(std::string_view, std::string_view) override {}
  void ClearAttachments() override { anexos.clear(); }
  void AddAttachment(std::istream& stream, std::string_view nome, TMailAttachmentDisposition) override {
    std::ostringstream conteudo;
    conteudo << stream.rdbuf();
    anexos.push_back(std::string(nome) + "=" + conteudo.str());
  }
  void AddAttachment(std::string_view arquivo, std::string_view, TMailAttachmentDisposition) override {
    anexos.push_back(std::string(arquivo));
  }
  void Send() override { ++envios; }

  std::vector<std::string> anexos;
  int envios = 0;
};

// Writes no PDF, but names one.
class PdfDanfe : public TKespDFeDANFeReport {
 public:
  void ImprimirDANFEPDF(TNFe* NFe) override {
    SetArquivoPDF("/pdf/" + std::to_string(NFe->Ide.nNF) + ".pdf");
  }
};

TEST(NotaFiscalEmail, SendsTheXmlAndTheDanfePdfWhileShowingTheEmailStatus) {
  TestNFeComponent kesp;
  AttachmentsMail mail;
  PdfDanfe danfe;
  kesp.SetMAIL(&mail);
  kesp.SetDANFE(&danfe);
  std::vector<TStatusKespNFe> estados;
  kesp.SetOnStatusChange([&](TKespComponent&) { estados.push_back(kesp.Status()); });
  NotaFiscal& nota = kesp.AddNote(77);
  const std::string xml = nota.GerarXML();

  const std::vector<std::string> anexos = {"/extra.txt"};
  nota.EnviarEmail("cliente@example.com", "Nota", {"Segue a nota."}, true, nullptr, &anexos);
  EXPECT_EQ(mail.envios, 1);
  EXPECT_EQ(mail.anexos,
            (std::vector<std::string>{nota.NumID() + "-nfe.xml=" + xml, "/extra.txt", "/pdf/77.pdf"}));
  EXPECT_EQ(estados, (std::vector<TStatusKespNFe>{stNFeEmail, stIdle}));

  nota.EnviarEmail("cliente@example.com", "Nota", {}, false);
  EXPECT_EQ(mail.anexos.size(), 1u) << "no PDF asked";
}

}  // namespace
}  // namespace velnor
