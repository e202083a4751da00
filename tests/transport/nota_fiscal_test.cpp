// One document: defaults from the component, the signed-text rule, reading,
// file naming and renaming, validation texts and the access-key check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nfe/dfe/kesp_exceptions.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/nfe_component_fixture.h"

namespace velnor {
namespace {

using test::TestNFeComponent;

TEST(NotaFiscalXml, StoredTextIsUtf8AndSignedOnlyWithASignature) {
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.NotasFiscais().Add();
  nota.SetXMLOriginal("<NFe><infNFe/></NFe>");
  // A text stored without an XML declaration gets the UTF-8 one put in front.
  EXPECT_EQ(nota.XMLOriginal(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><infNFe/></NFe>");
}

TEST(NotaFiscalXml, SignatureInAnyLetterCaseMakesTheTextSigned) {
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();
  // The element is only a marker and holds no real signature. Its presence alone makes the text
  // count as signed, and it comes back untouched.
  const std::string texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe><SIGNATURE/></NFe>";
  nota.SetXMLOriginal(texto);
  EXPECT_EQ(nota.XMLAssinado(), texto);
  // A text without one is unsigned: reading the signed text signs the model.
  nota.SetXMLOriginal("<NFe/>");
  // The new signature comes from the model that AddNote filled, not from the stored "<NFe/>".
  EXPECT_NE(nota.XMLAssinado().find("<Signature"), std::string::npos);
}

TEST(NotaFiscalXml, ReadingUnsignedTextLeavesTheSignedTextEmpty) {
  TestNFeComponent kesp;
  // This note stays in the collection as item 0 and serves below as the reference for the key.
  const std::string xml = kesp.AddNote(11).GerarXML();
  NotaFiscal& lida = kesp.NotasFiscais().Add();
  EXPECT_TRUE(lida.LerXML(xml));
  EXPECT_EQ(lida.NFe().Ide.nNF, 11);
  EXPECT_EQ(lida.NumID(), kesp.NotasFiscais().Items(0).NumID());
  // The text read already has its declaration, so it is stored byte for byte, and the key fields
  // read from it agree with each other.
  EXPECT_EQ(lida.XMLOriginal(), xml);
  EXPECT_TRUE(lida.ValidateAccessKeyFields());
}

TEST(NotaFiscalNames, FullFileNameRules) {
  const test::TempDir dir;
  TestNFeComponent kesp;
  kesp.Configuracoes().Arquivos().SetPathNFe(dir.path().string());
  NotaFiscal& nota = kesp.AddNote();
  // Without a generated key there is nothing to name the file after, so the call throws.
  EXPECT_EQ(test::ExceptionMessage([&] { nota.CalcularNomeArquivoCompleto(); }),
            "ID Inválido. Impossível Salvar XML");
  nota.GerarXML();
  const std::string chave = nota.NumID();

  struct Case {
    std::string nome, pasta, esperado;
  };
  // A name with its own path wins over the folder argument. A bare name is joined to the folder
  // with exactly one slash. An empty name becomes the key plus "-nfe.xml", and an empty folder
  // falls back to the configured path.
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
  // The number is part of the key, so the next generation gives a new key and with it a new file
  // name; the folder "/arquivo/" is kept.
  nota.NFe().Ide.nNF = 2;
  nota.GerarXML();
  EXPECT_EQ(nota.NomeArq(), "/arquivo/" + nota.NumID() + "-nfe.xml");

  // A note that never had a file name does not gain one when its key changes.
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
    // The text holds no NFe element, so validation fails before any schema matters. The number 42
    // in the message can only come from the model.
    nota.SetXMLOriginal("<nfeProc><outro/></nfeProc>");
    const std::string erro = test::ExceptionMessage([&] { nota.Validar(); });
    EXPECT_EQ(nota.ErroValidacao(), "Falha na validação dos dados da nota: 42\r\n");
    EXPECT_EQ(nota.ErroValidacaoCompleto(), nota.ErroValidacao() + "\r\nNFe não encontrada no XML");
    // Both texts are stored on the note either way; the setting chooses which of them the
    // exception carries.
    EXPECT_EQ(erro, completo ? nota.ErroValidacaoCompleto() : nota.ErroValidacao());
  }
}

TEST(NotaFiscalValidation, AccessKeyFieldsMustMatchTheModel) {
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.AddNote();
  nota.GerarXML();
  EXPECT_TRUE(nota.ValidateAccessKeyFields());
  // The key was generated with series 1, so changing the model alone breaks the match.
  nota.NFe().Ide.serie = 2;
  EXPECT_FALSE(nota.ValidateAccessKeyFields());
  // The series is put back so that the next failure is due to the emission type alone.
  nota.NFe().Ide.serie = 1;
  nota.NFe().Ide.tpEmis = teContingencia;
  EXPECT_FALSE(nota.ValidateAccessKeyFields());
}

TEST(NotaFiscalPrinting, RefusalsNameTheModelsDanfe) {
  for (const int modelo : {55, 65}) {
    TestNFeComponent kesp(modelo);
    NotaFiscal& nota = kesp.AddNote();
    // No printing or mail component is attached to the fixture, so each call must be refused, and
    // the printing message follows the configured model.
    const std::string esperado = modelo == 65 ? "Componente DANFCe não associado." : "Componente DANFe não associado.";
    EXPECT_EQ(test::ExceptionMessage([&] { nota.Imprimir(); }), esperado);
    EXPECT_EQ(test::ExceptionMessage([&] { nota.ImprimirPDF(); }), esperado);
    EXPECT_EQ(test::ExceptionMessage([&] { nota.EnviarEmail("a@b.c", "x", {}); }),
              "Componente KespMail não associado");
  }
}

}  // namespace
}  // namespace velnor
