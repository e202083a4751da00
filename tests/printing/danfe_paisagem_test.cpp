// The landscape DANFE: PDFs of the samples read back, and its prepared geometry.

#include <gtest/gtest.h>

#include "platform/report/stacking.h"
#include "printing/danfe/frl_danfe_rl_paisagem.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/printing/danfe_sample.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

using report::Control;

// The form with its handlers open to the tests.
struct FormularioPaisagem : TfrlDANFeRLPaisagem {
  using TfrlDANFeRLPaisagem::Preparar;
};

// Offers two ways into the landscape form. Pdf prints through the component and returns the file
// to read back; Preparar fills the test's own form by hand and runs just its before-print handler,
// so that control positions can be checked without rendering. Both use the same note and danfe, so
// a setting changed in a test holds for its later calls. Tests that need whole pages call
// form.Preparar() instead, the form's own step, and then RLNFe.Prepare().
class DanfePaisagem : public ::testing::Test {
 protected:
  DanfePaisagem() : nfe(test::LoadSampleNote()) { danfe.SetTipoDANFE(tiPaisagem); }

  std::string Pdf(const std::string& name = "paisagem.pdf") {
    const std::string file = dir.folder() + name;
    // A document name with a folder sets the PDF folder as well, so the temporary directory needs
    // no call of its own.
    danfe.SetNomeDocumento(file);
    danfe.ImprimirDANFEPDF(nfe.get());
    return file;
  }
  void Preparar() {
    form.fpNFe = nfe.get();
    form.fpDANFe = &danfe;
    form.RLNFeBeforePrint();
  }
  Control& C(const char* name) { return form.RLNFe.ControlNamed(name); }

  test::TempDir dir;
  std::unique_ptr<TNFe> nfe;
  TKespNFeDANFeRL danfe;
  FormularioPaisagem form;
};

TEST_F(DanfePaisagem, SampleReadsBack) {
  const std::string pdf = Pdf();
  const std::string text = test::PdfText(pdf);
  for (const char* expected :
       {"4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301", "Nº 000.000.026", "SÉRIE 1",
        "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", "143180006932433 25/09/2018 16:21:05",
        "UMA RAZAO SOCIAL DE TESTE QUALQUER", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL", "11007",
        "UM PRODUTO TESTE QUALQUER", "500,00", "FL. 1/1", "Centro CEP:93800-000"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The series is printed without padding, as "1" and not as "001".
  EXPECT_EQ(text.find("SÉRIE 001"), std::string::npos);
  const std::string codes = test::DecodeBarcodes(pdf);
  // The bar code holds the key's 44 digits in one run, while the printed text above splits them
  // into groups of four.
  EXPECT_NE(codes.find("CODE-128:43180906929383000163550010000000261000010301\n"), std::string::npos) << codes;
}

TEST_F(DanfePaisagem, CancelledStatusWithoutBanner) {
  // The status alone prints the cancelled text once; the Cancelada flag adds a second one, hence
  // the count of 2 below.
  nfe->procNFe.cStat = 135;
  const std::string text = test::PdfText(Pdf());
  EXPECT_EQ(test::Occurrences(text, "NF-e CANCELADA"), 1u) << text;
  danfe.Cancelada = true;
  EXPECT_EQ(test::Occurrences(test::PdfText(Pdf("c.pdf")), "NF-e CANCELADA"), 2u);
}

TEST_F(DanfePaisagem, LaterPagesHaveNoStubAndWiderFrames) {
  const TDetCollectionItem& model = *nfe->Det.Items(0);
  for (int i = 2; i <= 60; ++i) {
    TDetCollectionItem* det = nfe->Det.New();
    det->Assign(model);
    // The codes run from COD1002 to COD1060, all of one length, so none is the start of another.
    // Finding each exactly once below proves that no item is lost or repeated at a page break.
    det->Prod.cProd = "COD" + std::to_string(1000 + i);
  }
  const std::string pdf = Pdf();
  const int pages = test::PdfPages(pdf);
  ASSERT_GE(pages, 2);
  const std::string text = test::PdfText(pdf);
  EXPECT_NE(text.find("FL. " + std::to_string(pages) + "/" + std::to_string(pages)), std::string::npos);
  for (int i = 2; i <= 60; ++i) EXPECT_EQ(test::Occurrences(text, "COD" + std::to_string(1000 + i)), 1u) << i;
  EXPECT_NE(test::PdfPageText(pdf, 1).find("RECEBEMOS DE"), std::string::npos);
  const std::string page2 = test::PdfPageText(pdf, 2);
  EXPECT_EQ(page2.find("RECEBEMOS DE"), std::string::npos);
  EXPECT_NE(page2.find("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"), std::string::npos);

  form.fpNFe = nfe.get();
  form.fpDANFe = &danfe;
  form.Preparar();
  auto prepared = form.RLNFe.Prepare();
  ASSERT_GE(prepared.size(), 2u);
  auto width = [&](int page, const char* name) {
    // A control missing from the page gives -1, so the comparisons below fail instead of passing
    // by chance.
    for (const Control& c : prepared[page].controls)
      if (c.Name() == name) return c.width;
    return -1.0;
  };
  EXPECT_EQ(width(0, "rliChave"), 361);
  // The stub takes 73 px beside the body. Later pages have none, so the frames grow by that much:
  // 361 + 73 = 434.
  EXPECT_EQ(width(1, "rliChave"), 361 + 73);
  EXPECT_EQ(width(1, "rllborda"), width(0, "rllborda") + 73);
  // The rule under an item still reaches the last column.
  EXPECT_EQ(width(1, "LinhaFimItens"), width(0, "LinhaFimItens") + 73);
}

TEST_F(DanfePaisagem, DuplicatesInRowsOfFive) {
  // Five duplicates fit in a row, and each further row adds 12 px: 3 need one row (27), 7 need two
  // (39). Twenty would need four, but the box stops at three (51), which is 15 places. The band is
  // 1 px higher than its frame.
  struct Case {
    int count;
    double frame, band;
    const char* title;
  } const cases[] = {{3, 27, 28, "DUPL"}, {7, 39, 40, "DUPL"}, {20, 51, 52, "DUPLICATA"}};
  // With two rows the long title does not fit its box even at 5 pt: the
  // short one stands there.
  for (const Case& c : cases) {
    // The note is shared by the cases, so the previous case's duplicates must go first.
    nfe->Cobr.Dup.Clear();
    for (int i = 0; i < c.count; ++i) nfe->Cobr.Dup.New()->nDup = std::to_string(i + 1);
    Preparar();
    EXPECT_EQ(C("rliFatura").height, c.frame) << c.count;
    EXPECT_EQ(form.RLNFe.FindBand("rlbFatura")->height, c.band) << c.count;
    EXPECT_EQ(C("rllFatura").text, c.title);
    EXPECT_EQ(C("rliFatura5").height, c.frame);
  }
  // Still the state of the last case: the fifteenth place is filled although 20 duplicates were
  // given.
  EXPECT_EQ(C("rllFatNum15").text, "15");
}

TEST_F(DanfePaisagem, ItemRowsColumnsAndCaptions) {
  // A small spacing does not shrink the row: 7 still gives 11 px. Larger values are taken as they
  // are, 13 and 14.
  for (auto [espaco, altura] : {std::pair{7, 11}, {13, 13}, {14, 14}}) {
    danfe.EspacoEntreProdutos = espaco;
    danfe.Fonte.Nome = nfArial;
    Preparar();
    EXPECT_EQ(form.RLNFe.FindBand("rlbItens")->height, altura) << espaco;
  }
  EXPECT_FALSE(C("txtEAN").visible);
  EXPECT_EQ(C("rlmDescricaoProduto").left, C("rlsProd").left + 2);
  danfe.SetExibeEAN(true);
  Preparar();
  // The EAN column takes the place beside rlsProd where the description stood, and the description
  // moves behind the EAN column's own divider, with the same 2 px gap.
  EXPECT_TRUE(C("txtEAN").visible);
  EXPECT_EQ(C("rllEAN").left, C("rlsProd").left + 2);
  EXPECT_EQ(C("rlmDescricaoProduto").left, C("rlsProdEAN").left + 2);

  // The percentage and the net total compete for the same columns. The percentage wins, and the
  // pass itself switches ImprimeTotalLiquido off in danfe, which is why it has to be set again
  // below.
  danfe.ImprimeDescPorPercentual = true;
  danfe.SetImprimeTotalLiquido(true);
  Preparar();
  EXPECT_EQ(C("lblPercValorDesc").text, "PERC.(%)");
  EXPECT_FALSE(danfe.ImprimeTotalLiquido());
  EXPECT_EQ(C("lblValorTotal").text, "TOTAL");
  danfe.ImprimeDescPorPercentual = false;
  danfe.SetImprimeTotalLiquido(true);
  Preparar();
  EXPECT_EQ(C("lblValorTotal").text, "DESCONTO");
  EXPECT_EQ(C("lblPercValorDesc1").text, "LÍQUIDO");
}

// The item's additional information in a row of its own, framed by the
// landscape's own lines.
TEST_F(DanfePaisagem, AdditionalInformationOfAnItemInItsOwnRow) {
  // The semicolon breaks the text in two lines, so the row has to grow with its memo.
  nfe->Det.Items(0)->infAdProd = "Lote 123;validade 12/2027";
  danfe.SetExibeInforAdicProduto(infSeparadamente);
  const std::string text = test::PdfText(Pdf());
  EXPECT_NE(text.find("Lote 123"), std::string::npos) << text;
  EXPECT_NE(text.find("validade 12/2027"), std::string::npos) << text;

  form.fpNFe = nfe.get();
  form.fpDANFe = &danfe;
  form.Preparar();
  const auto pages = form.RLNFe.Prepare();
  const Control* memo = nullptr;
  const Control* bottom = nullptr;
  for (const Control& c : pages.at(0).controls) {
    if (c.Name() == "RLMemoInfAd") memo = &c;
    if (c.Name() == "RLDInfAdcBarra") bottom = &c;
  }
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(bottom, nullptr);
  // The memo's printed height counts here, not its design height: a rule above that point would
  // cut through the second line.
  EXPECT_GE(bottom->top, memo->top + report::PrintedHeight(*memo)) << "the row's rule runs below its two lines";
}

TEST_F(DanfePaisagem, TaxDividersAndStubPlaces) {
  Preparar();
  EXPECT_EQ(C("rliDivImposto3").left, C("rliDivImposto5").left - 190);
  EXPECT_EQ(C("rliDivImposto2").left, C("rliDivImposto5").left - 380);
  // With a tax total to show, the dividers stand 152 px apart instead of 190, which is the same
  // 760 px cut in five instead of four.
  nfe->Total.ICMSTot.vTotTrib = Currency::FromInteger(5);
  Preparar();
  EXPECT_EQ(C("rliDivImposto4").left, 638);
  EXPECT_EQ(C("rliDivImposto3").left, 638 - 152);
  // The stub lies left of the body, outside it, at minus its 73 px.
  EXPECT_EQ(C("pnlCanhoto").left, -73);
  danfe.PosCanhoto = prRodape;
  Preparar();
  // With the stub at the other end, its divider starts at 998, where the bands stop, and the stub
  // itself 16 px further on.
  EXPECT_EQ(C("pnlDivisao").left, 998);
  EXPECT_EQ(C("pnlCanhoto").left, 1014);
}

// The watermark stands centred over the bands, 998 px wide, and on every later
// page 300 px below the top of the page's body.
TEST_F(DanfePaisagem, WatermarkCentredOverTheBands) {
  const TDetCollectionItem& model = *nfe->Det.Items(0);
  for (int i = 2; i <= 60; ++i) nfe->Det.New()->Assign(model);
  Preparar();
  const Control& marca = C("rliMarcaDagua1");
  // 499 is half of the 998 px. The width is cut to an integer before it is halved, so an odd one
  // rounds down: 301 would give 499 - 150 = 349.
  EXPECT_EQ(marca.left, 499 - static_cast<int>(marca.width) / 2);
  form.Preparar();
  const std::vector<report::PreparedPage> pages = form.RLNFe.Prepare();
  ASSERT_GE(pages.size(), 2u);
  for (std::size_t page = 1; page < pages.size(); ++page) {
    // If neither control were found, -1 would be compared with 299 and the test would still fail.
    double marcaTopo = -1, corpo = -1;
    for (const Control& c : pages[page].controls) {
      if (c.Name() == "rliMarcaDagua1") marcaTopo = c.top;
      if (c.Name() == "rliEmitente") corpo = c.top;
    }
    EXPECT_EQ(marcaTopo, corpo + 300) << page;
  }
}

// The stub without its summary and the expanded logo take the boxes the design
// holds for them; a later pass starts from the design again.
TEST_F(DanfePaisagem, StubWithoutSummaryAndExpandedLogo) {
  danfe.ExibeResumoCanhoto = false;
  danfe.SetExpandeLogoMarca(true);
  Preparar();
  EXPECT_EQ(C("rliCanhoto1").left, 15);
  EXPECT_EQ(C("rliCanhoto2").left, 15);
  // The left edge moves from 25 to 15 while the right one stays at 57, so the box is 42 px wide.
  // The labels keep 3 px from the edge, at 18.
  EXPECT_EQ(C("rliCanhoto2").width, 57 - 15);
  EXPECT_EQ(C("rllIdentificacao").left, 18);
  EXPECT_EQ(C("rllDataRecebimento").left, 18);
  const Control& logo = C("rliLogo");
  EXPECT_EQ(logo.width, 450);
  EXPECT_EQ(logo.left, 8);
  EXPECT_EQ(logo.top, 16);
  EXPECT_EQ(logo.height, 81);
  // The expanded logo covers the issuer's text, so that is hidden.
  EXPECT_FALSE(C("rlmEmitente").visible);

  danfe.ExibeResumoCanhoto = true;
  danfe.SetExpandeLogoMarca(false);
  // The same form is prepared again: had the first pass changed the design values for good, the
  // old positions would not come back.
  Preparar();
  EXPECT_EQ(C("rliCanhoto1").left, 25);
  EXPECT_EQ(C("rllIdentificacao").left, 28);
  EXPECT_EQ(C("rliLogo").width, 89);
}

}  // namespace
}  // namespace velnor

namespace velnor {
namespace {

TEST_F(DanfePaisagem, StatusMarksByProtocolStatus) {
  struct Case {
    int cStat;
    // For 204 the expected text is part of xMotivo, so the rejection's own reason must reach the
    // page.
    const char* expected;
    bool protocolShown;
  } const cases[] = {{110, "NF-e DENEGADA", true}, {204, "Duplicidade de NF-e", false}, {0, "NF-E NÃO ENVIADA", false}};
  for (const Case& c : cases) {
    nfe->procNFe.cStat = c.cStat;
    nfe->procNFe.xMotivo = "Rejeição: Duplicidade de NF-e";
    // The sample is a homologation note; as a production one it shows the status marks on their
    // own.
    nfe->Ide.tpAmb = taProducao;
    const std::string text = test::PdfText(Pdf("m" + std::to_string(c.cStat) + ".pdf"));
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.cStat << "\n" << text;
    EXPECT_EQ(text.find("PROTOCOLO DE AUTORIZAÇÃO DE USO") != std::string::npos, c.protocolShown) << c.cStat;
    // Status 0 leaves the homologation mark as the environment sets it.
    EXPECT_EQ(text.find("NÃO PROTOCOLADA"), std::string::npos);
  }
}

}  // namespace
}  // namespace velnor
