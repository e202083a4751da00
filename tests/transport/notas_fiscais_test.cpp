// The document collection: texts cut into documents, files loaded and named,
// bulk validation, signature checks and the TXT file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/base/kesp_object_list.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/errors.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/nfe_component_fixture.h"

namespace velnor {
namespace {

using test::TestNFeComponent;

// The XML of a note numbered nNF; with a protocol it is an nfeProc.
std::string NoteXml(int nNF, bool comProtocolo) {
  // The component lives only for this call, so the text handed back is a plain string tied to no
  // collection. Two calls can therefore be joined into one text without the notes knowing of each
  // other.
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.AddNote(nNF);
  if (comProtocolo) {
    // Note 1 gets 1352600000001 and note 2 gets 1352600000002. The tests using this helper look at
    // whether a protocol is there, not at its digits.
    nota.NFe().procNFe.nProt = "135260000000" + std::to_string(nNF);
    nota.NFe().procNFe.cStat = 100;
  }
  return nota.GerarXML();
}

// Builds the same note in a fresh component and reads its key after GerarXML. The comparison in
// TextCut holds only while AddNote fills two notes of one number alike.
std::string KeyOf(int nNF) {
  TestNFeComponent kesp;
  NotaFiscal& nota = kesp.AddNote(nNF);
  nota.GerarXML();
  return nota.NumID();
}

// Tells for each of the two documents whether it is an nfeProc. The name becomes the suffix of the
// test's name, so gtest needs it unique and made of letters and digits.
struct CutCase {
  const char* name;
  bool firstProc;
  bool secondProc;
};

class TextCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TextCut, EachDocumentEndsAtItsOwnRoot) {
  const CutCase& c = GetParam();
  TestNFeComponent kesp;
  // The blanks between the documents and the line end after the second must neither become a
  // document nor spoil the reading of the next one.
  const std::string texto = NoteXml(1, c.firstProc) + "\r\n  " + NoteXml(2, c.secondProc) + "\n";

  EXPECT_TRUE(kesp.NotasFiscais().LoadFromString(texto));
  // An assertion that ends the test, because Items with an index past the count throws.
  ASSERT_EQ(kesp.NotasFiscais().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const NotaFiscal& nota = kesp.NotasFiscais().Items(i);
    const bool proc = i == 0 ? c.firstProc : c.secondProc;
    // The notes were numbered 1 and 2 in text order, so item i must carry the key and number of
    // note i + 1. A swapped order would show here.
    EXPECT_EQ(nota.NumID(), KeyOf(i + 1)) << i;
    EXPECT_EQ(nota.NFe().Ide.nNF, i + 1);
    EXPECT_EQ(nota.NFe().procNFe.nProt.empty(), !proc) << i;
    // The nfeProc wrapper holds an NFe inside it, so a cut at the wrong closing tag would lose the
    // wrapper's end or run into the next document. Presence of the opening tag is compared with
    // what the case asked for.
    EXPECT_EQ(nota.XMLOriginal().find("<nfeProc") != std::string::npos, proc) << i;
    // First and last occurrence at the same place mean that a second note was not swept into this
    // text.
    EXPECT_EQ(nota.XMLOriginal().find("<NFe "), nota.XMLOriginal().rfind("<NFe ")) << "one document each";
  }
}

// The two mixed orders matter beside the uniform ones: the end of each document must be chosen by
// its own root, not once for the whole text.
INSTANTIATE_TEST_SUITE_P(Texts, TextCut,
                         ::testing::Values(CutCase{"TwoNFe", false, false}, CutCase{"TwoNfeProc", true, true},
                                           CutCase{"NFeThenNfeProc", false, true},
                                           CutCase{"NfeProcThenNFe", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextCutEdges, TextWithoutDocumentAddsNothingAndSaysSo) {
  TestNFeComponent kesp;
  // Well-formed XML with no note in it gives false and no exception. A wrapper around a note is
  // treated otherwise: DocumentThatIsNoNFeIsNamedByItsRoot expects it to raise.
  EXPECT_FALSE(kesp.NotasFiscais().LoadFromString("<?xml version=\"1.0\"?><outro>nada</outro>"));
  EXPECT_EQ(kesp.NotasFiscais().Count(), 0);

  // Earlier documents do not make a call that added none a success.
  kesp.AddNote();
  EXPECT_FALSE(kesp.NotasFiscais().LoadFromString("<outro/>"));
  EXPECT_TRUE(kesp.NotasFiscais().LoadFromString(NoteXml(3, false)));
  // The note from AddNote plus note 3; the call that returned false left nothing behind.
  EXPECT_EQ(kesp.NotasFiscais().Count(), 2);
}

TEST(TextCutEdges, RegenerateFlagWritesTheLoadedDocumentAgain) {
  TestNFeComponent kesp;
  // The second argument asks for the XML to be generated again from the fields just read, instead
  // of keeping the text as loaded.
  kesp.NotasFiscais().LoadFromString(NoteXml(5, false), true);
  EXPECT_TRUE(kesp.NotasFiscais().Items(0).ValidateAccessKeyFields());
  // Byte equality with a note generated elsewhere shows that reading and writing again loses no
  // field, and that generation gives the same text for the same data.
  EXPECT_EQ(kesp.NotasFiscais().Items(0).XMLOriginal(), NoteXml(5, false));
}

TEST(LoadFromFile, AddedDocumentsTakeTheFileNameAndUndeclaredTextIsUtf8) {
  const test::TempDir dir;
  TestNFeComponent kesp;
  // A note already in the collection, so that the test can tell the added document, which takes
  // the file name, from the earlier one, whose name must stay empty.
  kesp.AddNote(9);
  std::string xml = NoteXml(1, true);
  xml = xml.substr(xml.find("?>") + 2);  // no declaration
  const std::string natOp = "VENDA DE MERCADORIA";
  // Ç and Ã are two bytes each in UTF-8. With the declaration gone, the reader has only the XML
  // default encoding to go by, and another choice would garble them.
  xml.replace(xml.find(natOp), natOp.size(), "DEVOLUÇÃO");
  test::WriteBytes(dir / "nota.xml", xml);

  EXPECT_TRUE(kesp.NotasFiscais().LoadFromFile((dir / "nota.xml").string()));
  ASSERT_EQ(kesp.NotasFiscais().Count(), 2);
  EXPECT_TRUE(kesp.NotasFiscais().Items(0).NomeArq().empty());
  EXPECT_EQ(kesp.NotasFiscais().Items(1).NomeArq(), (dir / "nota.xml").string());
  EXPECT_EQ(kesp.NotasFiscais().Items(1).NFe().Ide.natOp, "DEVOLUÇÃO");

  // A file that is not there raises, unlike a text without documents, which gives false.
  EXPECT_THROW(kesp.NotasFiscais().LoadFromFile((dir / "falta.xml").string()), EFileError);
}

// A stored document is read as parsed: escaped markup in a text stays that
// text, and a document with a DTD is refused.
TEST(LoadFromString, EscapedMarkupStaysTextAndADtdIsRefused) {
  TestNFeComponent kesp;
  std::string xml = NoteXml(1, true);
  const std::string natOp = "VENDA DE MERCADORIA";
  // Were the text unescaped before the fields are looked up by tag, natOp would end at VENDA and
  // the model would be read as 65.
  xml.replace(xml.find(natOp), natOp.size(), "VENDA&lt;/natOp&gt;&lt;mod&gt;65&lt;/mod&gt;");
  ASSERT_TRUE(kesp.NotasFiscais().LoadFromString(xml));
  EXPECT_EQ(kesp.NotasFiscais().Items(0).NFe().Ide.natOp, "VENDA</natOp><mod>65</mod>");
  EXPECT_EQ(kesp.NotasFiscais().Items(0).NFe().Ide.modelo, 55);

  // The declaration is cut off first because a DOCTYPE may follow it but not precede it.
  const std::string withDtd = "<!DOCTYPE nfeProc [<!ENTITY x \"y\">]>" + xml.substr(xml.find("?>") + 2);
  EXPECT_EQ(test::ExceptionMessage([&] { kesp.NotasFiscais().LoadFromString(withDtd); }),
            "XML da NF-e ilegível: documento com DTD (<!DOCTYPE) não é aceito");
  // The same in UTF-16, whose notes the search for "</NFe>" does not see.
  std::string utf16 = "\xFF\xFE";
  // A byte followed by a zero is little-endian UTF-16 for ASCII characters only, so the text
  // widened here has to be ASCII.
  for (const char c : withDtd) utf16 += std::string{c, '\0'};
  EXPECT_EQ(test::ExceptionMessage([&] { kesp.NotasFiscais().LoadFromString(utf16); }),
            "XML da NF-e ilegível: documento com DTD (<!DOCTYPE) não é aceito");
  // The one document is that of the first load; neither refused text added anything.
  EXPECT_EQ(kesp.NotasFiscais().Count(), 1);
}

// A document that is XML but no NF-e is named by its root, whatever NF-e it
// wraps; one that is not XML stays unreadable.
TEST(LoadFromString, DocumentThatIsNoNFeIsNamedByItsRoot) {
  TestNFeComponent kesp;
  std::string note = NoteXml(1, true);
  // A declaration is allowed only at the very start of a document, so it must go before the note
  // can be nested in a wrapper.
  note = note.substr(note.find("?>") + 2);
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // The error is compared as a prefix: for the unclosed enviNFe the parser's own detail follows
  // the colon, and the test does not fix that part.
  const struct {
    std::string xml;
    std::string error;
  } cases[] = {
      {declaration + "<enviNFe versao=\"4.00\"><idLote>1</idLote><indSinc>1</indSinc>" + note + "</enviNFe>",
       "O arquivo não contém uma NF-e: enviNFe"},
      {"<lote:enviNFe xmlns:lote=\"urn:lote\">" + note + "</lote:enviNFe>", "O arquivo não contém uma NF-e: enviNFe"},
      {declaration + "<procEventoNFe versao=\"1.00\"><evento/><retEvento>" + note + "</retEvento></procEventoNFe>",
       "O arquivo não contém uma NF-e: procEventoNFe"},
      {"<enviNFe><idLote>1</idLote>" + note, "XML da NF-e ilegível: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml.substr(0, 60));
    EXPECT_EQ(test::ExceptionMessage([&] { kesp.NotasFiscais().LoadFromString(c.xml); }).substr(0, c.error.size()),
              c.error);
    EXPECT_EQ(kesp.NotasFiscais().Count(), 0);
  }
  // An NF-e followed by a wrapper: the NF-e is read, the wrapper refused.
  EXPECT_EQ(test::ExceptionMessage([&] { kesp.NotasFiscais().LoadFromString(note + cases[0].xml.substr(declaration.size())); }),
            "O arquivo não contém uma NF-e: enviNFe");
  // The note read before the failure stays in the collection. A load that raises is not undone, so
  // a caller cannot take the exception to mean that nothing was added.
  EXPECT_EQ(kesp.NotasFiscais().Count(), 1);
}

TEST(LoadFromFile, StoredSignedDocumentCountsAsSigned) {
  const test::TempDir dir;
  TestNFeComponent kesp;
  kesp.UseTestCertificate();
  NotaFiscal& nota = kesp.AddNote();
  // Protocol and status are set before signing and travel in the written text; Confirmada and
  // Processada below are answered from the file alone.
  nota.NFe().procNFe.nProt = "135260000000001";
  nota.NFe().procNFe.cStat = 100;
  nota.Assinar();
  test::WriteBytes(dir / "proc.xml", nota.XMLAssinado());

  TestNFeComponent leitor;
  leitor.NotasFiscais().LoadFromFile((dir / "proc.xml").string());
  const NotaFiscal& lida = leitor.NotasFiscais().Items(0);
  EXPECT_EQ(lida.XMLOriginal(), nota.XMLAssinado());
  EXPECT_TRUE(lida.Confirmada());
  EXPECT_TRUE(lida.Processada());
  EXPECT_FALSE(lida.Cancelada());
  // Despite its name this is no copy but a second, non-const reference to the item that lida
  // names.
  NotaFiscal& copia = leitor.NotasFiscais().Items(0);
  // The reader was given no certificate, so the signed text can only be the loaded one and not a
  // new signature.
  EXPECT_EQ(copia.XMLAssinado(), copia.XMLOriginal());
  EXPECT_TRUE(copia.VerificarAssinatura()) << copia.ErroValidacao();
}

TEST(BulkOperations, FirstInvalidDocumentStopsValidation) {
  TestNFeComponent kesp;
  kesp.AddNote(7).GerarXML();  // unsigned: the schema wants a signature
  kesp.AddNote(8).GerarXML();
  const std::string erro = test::ExceptionMessage([&] { kesp.NotasFiscais().Validar(); });
  // rfind with start 0 can match only at position 0, so this tests for a prefix; what follows the
  // first line is the schema's detail and is left open.
  EXPECT_EQ(erro.rfind("Falha na validação dos dados da nota: 7\r\n", 0), 0u) << erro;
  // Note 8 is unsigned too, so an empty error shows that validation never reached it.
  EXPECT_TRUE(kesp.NotasFiscais().Items(1).ErroValidacao().empty());
}

TEST(BulkOperations, SignatureCheckListsFailuresAndEmptyCollection) {
  for (const int modelo : {55, 65}) {
    TestNFeComponent kesp(modelo);
    std::string erros;
    EXPECT_FALSE(kesp.NotasFiscais().VerificarAssinatura(erros));
    // The empty collection counts as a failure, and its text follows the model: 65 speaks of NFCe,
    // 55 of NFe.
    EXPECT_EQ(erros, modelo == 65 ? "Nenhuma NFCe carregada" : "Nenhuma NFe carregada");
  }
  TestNFeComponent kesp;
  kesp.NotasFiscais().LoadFromString("<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"></infNFe></NFe>");
  // The item has to exist before its text can be swapped for one without a note; loading such a
  // text directly would add no item.
  kesp.NotasFiscais().Items(0).SetXMLOriginal("<outro/>");
  std::string erros;
  EXPECT_FALSE(kesp.NotasFiscais().VerificarAssinatura(erros));
  // The loaded note had no number field, hence 0. Each failure ends in a line break, so several
  // can follow one another in the same string.
  EXPECT_EQ(erros, "Falha na validação da assinatura da nota: 0\r\nNFe não encontrada no XML\r\n");
}

TEST(BulkOperations, IndexOutsideTheCollectionIsAListError) {
  TestNFeComponent kesp;
  kesp.AddNote();
  // With one note, 1 is the first index past the end and -1 the last before the start.
  EXPECT_THROW(kesp.NotasFiscais().Items(1), EListError);
  EXPECT_THROW(kesp.NotasFiscais().Items(-1), EListError);
}

TEST(BulkOperations, TxtFileStartsWithTheCount) {
  const test::TempDir dir;
  TestNFeComponent kesp;
  // With nothing to write the answer is false, even though a usable name was given.
  EXPECT_FALSE(kesp.NotasFiscais().GravarTXT((dir / "vazio.txt").string()));
  kesp.AddNote(1);
  kesp.AddNote(2);
  kesp.Configuracoes().Arquivos().SetPathSalvar(dir.path().string());
  // Without a name the file goes to the configured save folder as NFe.TXT.
  EXPECT_TRUE(kesp.NotasFiscais().GravarTXT());
  EXPECT_EQ(test::ReadBytes(dir / "NFe.TXT").rfind("NOTA FISCAL|2\r\n", 0), 0u);
}

TEST(BulkOperations, SavingToOneNameWritesEveryDocumentThereTheLastWinning) {
  const test::TempDir dir;
  TestNFeComponent kesp;
  kesp.AddNote(1).GerarXML();
  kesp.AddNote(2).GerarXML();
  EXPECT_TRUE(kesp.NotasFiscais().GravarXML((dir / "todas.xml").string()));
  // Both documents are written to the same path in collection order, so what remains is the text
  // of note 2 alone, neither joined to nor mixed with note 1.
  EXPECT_EQ(test::ReadBytes(dir / "todas.xml"), kesp.NotasFiscais().Items(1).XMLOriginal());
  EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"todas.xml"});
}

}  // namespace
}  // namespace velnor
