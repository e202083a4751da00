// The NF-e DANFE component through a test layout: PDF files and streams, their
// names and information, and the choice of the layout.

#include "printing/danfe/kesp_nfe_danfe_rl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/program_folder.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/printing/test_danfe_form.h"
#include "tests/support/exception_message.h"
#include "tests/support/temp_dir.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

using test::ExceptionMessage;

// Prints notes held by a TKespNFe through the DANFE component and checks what comes out: files on
// disk, the ArquivoPDF list, stream bytes, captured stderr and exception messages. The fixture
// puts a test form class into the shared layout table, ties the component to the notes and sends
// its PDFs to a temporary folder. Tests add notes with Load, adjust the component and then print.
// Because the layout table outlives a test, the fixture saves it and puts it back.
class DanfeComponent : public ::testing::Test {
 protected:
  DanfeComponent() {
    DANFeRLLayouts().Retrato = test::TestDanfeFormClass();
    danfe.SetKespNFe(&kesp);
    danfe.SetPathPDF(dir.folder());
  }
  // Later tests in the same process use the same table, so the test form, and the null entries
  // LayoutByTipoDANFE sets, must not stay in it.
  ~DanfeComponent() override { DANFeRLLayouts() = layouts; }

  // The reference is to the note stored inside kesp, so a caller can still change it before
  // printing, as PdfFolderOfTheArchiveRules does with the model.
  TNFe& Load(int number, int items) {
    TNFe& nfe = kesp.NotasFiscais().Add().NFe();
    test::FillTestNote(nfe, number, items);
    return nfe;
  }

  // Copied while the members are built, before the constructor body replaces Retrato; copying it
  // in the body after that line would save the test form instead.
  TDANFeRLLayouts layouts = DANFeRLLayouts();
  test::TempDir dir;
  TKespNFe kesp;
  TKespNFeDANFeRL danfe;
};

TEST_F(DanfeComponent, PdfPerLoadedDocumentNamedByKey) {
  Load(7, 3);
  Load(8, 2);
  danfe.ImprimirDANFEPDF();
  // The name is the 44-digit key plus "-nfe.pdf". The two keys differ only in the note number:
  // 000000007 here, 000000008 below.
  const std::string first = dir.folder() + "35260311222333000181550010000000071000000010-nfe.pdf";
  const std::string second = dir.folder() + "35260311222333000181550010000000081000000010-nfe.pdf";
  // One path per note in loading order, joined by CR LF with none after the last.
  EXPECT_EQ(danfe.ArquivoPDF(), first + "\r\n" + second);
  const std::string text = test::PdfText(first);
  EXPECT_NE(text.find("CHAVE 35260311222333000181550010000000071000000010"), std::string::npos) << text;
  EXPECT_NE(text.find("Destinatário Número 7"), std::string::npos);
  EXPECT_NE(text.find("Produto 3"), std::string::npos);
  // The number is padded to nine digits and grouped in threes: 7 becomes 000.000.007.
  EXPECT_EQ(test::PdfInfoField(first, "Title"), "DANFE - Nota fiscal nº 000.000.007");
  EXPECT_EQ(test::PdfInfoField(first, "Keywords"),
            "Número:000.000.007; Data de emissão: 10/03/2026; Destinatário: Destinatário Número 7; "
            "CNPJ: 11222333000181; Valor total: 1.234,00");
  // The newline in the searched text makes sure the barcode ends with the key and carries no
  // further digits.
  EXPECT_NE(test::DecodeBarcodes(first).find("CODE-128:35260311222333000181550010000000071000000010\n"),
            std::string::npos);
  EXPECT_NE(test::PdfText(second).find("Destinatário Número 8"), std::string::npos);
}

TEST_F(DanfeComponent, NamedDocumentIsWrittenOverByEachDocument) {
  Load(7, 1);
  Load(8, 1);
  danfe.SetNomeDocumento("nota");
  danfe.ImprimirDANFEPDF();
  const std::string file = dir.folder() + "nota.pdf";
  // The list gets an entry per note printed, so the same path stands twice although one file
  // exists.
  EXPECT_EQ(danfe.ArquivoPDF(), file + "\r\n" + file);
  EXPECT_NE(test::PdfText(file).find("Destinatário Número 8"), std::string::npos);
  EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"nota.pdf"});
}

TEST_F(DanfeComponent, StreamHoldsTheLastDocument) {
  Load(7, 1);
  Load(8, 1);
  std::stringstream stream;
  // Old content must not survive in front of the PDF: the result has to start with "%PDF-" at
  // offset 0.
  stream << "lixo anterior";
  danfe.ImprimirDANFEPDF(stream);
  const std::string pdf = stream.str();
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  test::WriteBytes(dir / "s.pdf", pdf);
  const std::string text = test::PdfText(dir / "s.pdf");
  EXPECT_NE(text.find("Destinatário Número 8"), std::string::npos);
  EXPECT_EQ(text.find("Destinatário Número 7"), std::string::npos);
}

TEST_F(DanfeComponent, NothingLoadedPrintsNothing) {
  // A name left from earlier must be cleared even when there is nothing to print.
  danfe.SetArquivoPDF("antigo.pdf");
  danfe.ImprimirDANFEPDF();
  EXPECT_EQ(danfe.ArquivoPDF(), "");
  danfe.ImprimirDANFE();
  std::stringstream stream;
  danfe.ImprimirDANFEPDF(stream);
  EXPECT_TRUE(stream.str().empty());
  EXPECT_TRUE(test::FileNames(dir.path()).empty());
}

TEST_F(DanfeComponent, BadPdfFolderIsRefusedBeforeWriting) {
  TNFe& nfe = Load(7, 1);
  // A plain file stands where a parent folder is needed, so "arquivo/sub" cannot be created,
  // whatever the user's permissions.
  test::WriteBytes(dir / "arquivo", "x");
  danfe.SetPathPDF((dir / "arquivo" / "sub").string());
  EXPECT_EQ(ExceptionMessage([&] { danfe.ImprimirDANFEPDF(&nfe); }),
            "Erro ao gerar PDF. Diretório: " + (dir / "arquivo" / "sub").string() + " não pode ser criado");
  EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"arquivo"});
}

TEST_F(DanfeComponent, PreviewOfSeveralDocumentsIsOneJob) {
  // The notes of 100 items take two pages each and the one of a single item takes one: 2 + 1 + 2 =
  // 5, counted together in one message.
  Load(7, 100);
  Load(8, 1);
  Load(9, 100);
  testing::internal::CaptureStderr();
  danfe.ImprimirDANFE();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("\"DANFe\""), std::string::npos) << said;
  EXPECT_NE(said.find("(5 página(s))"), std::string::npos) << said;
}

TEST_F(DanfeComponent, PdfFolderOfTheArchiveRules) {
  auto& arquivos = kesp.Configuracoes().Arquivos();
  arquivos.SetSepararPorCNPJ(true);
  arquivos.SetSepararPorModelo(true);
  arquivos.SetSepararPorMes(true);
  arquivos.SetEmissaoPathNFe(true);
  // The archive rules set above have no effect until the separator setting is on.
  EXPECT_EQ(danfe.PathPDF(), dir.folder());
  danfe.SetUsaSeparadorPathPDF(true);
  EXPECT_EQ(danfe.PathPDF(), dir.folder());  // nothing loaded
  Load(7, 1).Ide.modelo = 55;
  const std::string folder = danfe.PathPDF();
  // rfind from position 0 can match only at the start, so this checks that the base folder is the
  // prefix.
  EXPECT_EQ(folder.rfind(dir.folder(), 0), 0u) << folder;
  for (const char* part : {"11222333000181", "NFe", "202603"})
    EXPECT_NE(folder.find(part), std::string::npos) << folder;
  EXPECT_EQ(folder.back(), '/');
}

TEST_F(DanfeComponent, LayoutByTipoDANFE) {
  DANFeRLLayouts().Paisagem = test::TestDanfeFormClass();
  DANFeRLLayouts().Simplificado = nullptr;
  struct Case {
    TpcnTipoImpressao tipo;
    const char* missing;
  } const cases[] = {
      {tiRetrato, "TfrlDANFeRLRetrato"},
      {tiNFCe, "TfrlDANFeRLRetrato"},
      {tiSemGeracao, "TfrlDANFeRLRetrato"},
      {tiSimplificado, "TfrlDANFeRLSimplificado"},
  };
  for (const Case& c : cases) {
    danfe.SetTipoDANFE(c.tipo);
    // With the slot empty, the name in the message shows which layout was looked up: tiNFCe and
    // tiSemGeracao both fall back to portrait.
    DANFeRLLayouts().Retrato = nullptr;
    EXPECT_EQ(ExceptionMessage([&] { danfe.FormularioDANFE(); }),
              std::string("Layout de DANFE não disponível: ") + c.missing);
  }
  danfe.SetTipoDANFE(tiPaisagem);
  EXPECT_TRUE(static_cast<bool>(danfe.FormularioDANFE()));
  EXPECT_EQ(ExceptionMessage([&] { danfe.ImprimirDANFEResumido(); }),
            "ImprimirDANFEResumido não implementado em: TKespNFeDANFeRL");
}

TEST(DanfeComponentSettings, ExibeEANOnlyOutsidePortrait) {
  TKespNFeDANFeRL danfe;
  // A new component is in portrait, where the value is dropped and not remembered: switching to
  // landscape still gives false until it is set again.
  danfe.SetExibeEAN(true);
  EXPECT_FALSE(danfe.ExibeEAN());
  danfe.SetTipoDANFE(tiPaisagem);
  EXPECT_FALSE(danfe.ExibeEAN());
  danfe.SetExibeEAN(true);
  EXPECT_TRUE(danfe.ExibeEAN());
  danfe.SetTipoDANFE(tiRetrato);
  EXPECT_FALSE(danfe.ExibeEAN());
  EXPECT_EQ(danfe.LarguraCodProd, 54);
  EXPECT_EQ(danfe.Fonte.Nome, nfTimesNewRoman);
  EXPECT_EQ(TFonte::FamilyName(nfCourierNew), "Courier New");
}

}  // namespace
}  // namespace velnor
