// The prepared portrait DANFE: positions and sizes the preparation gives.

#include <gtest/gtest.h>

#include "platform/text/utf8.h"
#include "printing/danfe/frl_danfe_rl_retrato.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "tests/printing/danfe_sample.h"

namespace velnor {
namespace {

using report::Control;

// Runs the portrait form's before-print step on a sample note and checks the positions, sizes,
// texts and visibility it leaves on the controls, without writing a PDF. A test changes the note
// or the print settings, calls Preparar and then looks controls and bands up by name. Where a test
// prepares the same form more than once, it also shows that a later pass works out its values anew
// instead of building on those of the earlier one. Tests that need an untouched form or the
// finished pages build a form of their own.
class DanfeRetratoLayout : public ::testing::Test {
 protected:
  DanfeRetratoLayout() : nfe(test::LoadSampleNote()) {}

  // Hands the form plain pointers to the fixture's note and settings, then runs the step. Settings
  // and note data must be changed before this call, since the checks read what the step has
  // written into the controls.
  void Preparar() {
    form.fpNFe = nfe.get();
    form.fpDANFe = &danfe;
    form.RLNFeBeforePrint();
  }
  Control& C(const char* name) { return form.RLNFe.ControlNamed(name); }
  // Dereferences the search result at once, so the name must be that of a band the form has. To
  // test for absence, ask the report itself and compare with nullptr.
  report::Band& B(const char* name) { return *form.RLNFe.FindBand(name); }

  // The form is declared after the note and the settings because it points to both: members are
  // destroyed in reverse order, so the form goes first.
  std::unique_ptr<TNFe> nfe;
  TKespNFeDANFeRL danfe;
  TfrlDANFeRLRetrato form;
};

TEST_F(DanfeRetratoLayout, ItemRowHeightFollowsSpacingFromTwelve) {
  // 12 is the least row height: a spacing of 7 still gives 12, while 13 is taken as it is. Only
  // the first element names std::pair; the other braces take their type from it.
  for (auto [espaco, altura] : {std::pair{7, 12}, {12, 12}, {13, 13}}) {
    danfe.EspacoEntreProdutos = espaco;
    Preparar();
    EXPECT_EQ(B("rlbItens").height, altura) << espaco;
  }
}

TEST_F(DanfeRetratoLayout, LineHeightTwentyRelaysTheBoxes) {
  danfe.AltLinhaComun = 20;
  Preparar();
  // Three rows of 20 plus 2. With its top at 11 the frame ends at 73, and the band's 75 leaves 2
  // px below it.
  EXPECT_EQ(C("RLDraw15").height, 62);
  EXPECT_EQ(C("RLDraw15").top, 11);
  EXPECT_EQ(B("rlbDestinatario").height, 75);
  EXPECT_EQ(C("RLDraw6").height, 41);
  EXPECT_EQ(B("rlbEmitente").height, 41 + 117 + 2);
  EXPECT_EQ(C("RLDraw29").height, 41);
  // Three rows of 20 and one more pixel; the two-row boxes above follow the same pattern with 2 *
  // 20 + 1 = 41.
  EXPECT_EQ(C("rliTransp").height, 61);
  // Values sit on their row's bottom line.
  EXPECT_EQ(C("rllDestNome").Bottom(), 12 + 20);
  // The city is on the third row, so its bottom is 12 + 3 * 20 = 72, just inside the recipient
  // frame's end at 73.
  EXPECT_EQ(C("rllDestCidade").Bottom(), 12 + 60);
}

TEST_F(DanfeRetratoLayout, CodeColumnWidthChangesItsHeader) {
  danfe.LarguraCodProd = 120;
  Preparar();
  EXPECT_EQ(C("rlmCodProd").text, "CÓDIGO DO PRODUTO / SERVIÇO");
  EXPECT_EQ(C("rlmCodProd").top, 18);
  // The divider stands 2 px past the column width, 120 + 2, and the description's header another 2
  // px further, at 124.
  EXPECT_EQ(C("rlsDivProd").left, 122);
  EXPECT_EQ(C("rlmDescricaoProduto").left, 124);
  EXPECT_EQ(C("rlmDescricaoProduto").text, "DESCRIÇÃO DO PRODUTO / SERVIÇO");
  EXPECT_EQ(C("rlmDescricaoProduto").top, 14);
  // The same form goes from the wide column back to a narrow one, so both the caption and its top
  // have to be set in either case, not only when the column is wide.
  danfe.LarguraCodProd = 54;
  Preparar();
  EXPECT_EQ(C("rlmCodProd").text, "CÓDIGO DO PROD. / SERV.");
  EXPECT_EQ(C("rlmCodProd").top, 14);
  EXPECT_EQ(C("rlmDescricaoProduto").text, "DESCRIÇÃO DO PRODUTO / SERVIÇO");
}

TEST_F(DanfeRetratoLayout, HiddenDiscountColumnSharesItsWidthInThirds) {
  // With this setting the sample's item leaves the discount column hidden. Quantity then is 60
  // wide instead of the 45 it has under idaiSempre: it gains 15, one third of the freed width.
  danfe.ImprimeDescAcrescItem = idaiComValor;
  Preparar();
  EXPECT_FALSE(C("txtValorDesconto").visible);
  EXPECT_EQ(C("txtQuantidade").width, 60);
  EXPECT_EQ(C("txtValorUnitario").width, 60);
  EXPECT_EQ(C("txtValorTotal").width, 66);
  EXPECT_EQ(C("lblQuantidade").text, "QUANTIDADE");
  // The unit price keeps its caption on two labels, one above the other, while the total has room
  // for its whole caption on one and hides the upper label.
  EXPECT_TRUE(C("lblValorUnitarioSup").visible);
  EXPECT_EQ(C("lblValorUnitarioInf").text, "UNITÁRIO");
  EXPECT_FALSE(C("lblValorTotalSup").visible);
  EXPECT_EQ(C("lblValorTotal").text, "VALOR TOTAL");
  danfe.ImprimeDescAcrescItem = idaiSempre;
  Preparar();
  EXPECT_EQ(C("txtQuantidade").width, 45);
  EXPECT_EQ(C("lblQuantidade").text, "QUANT.");
  EXPECT_EQ(C("lblPercValorDesc").text, "DESCONTO");
}

TEST_F(DanfeRetratoLayout, TaxBoxDividersWithAndWithoutApproximateTaxes) {
  Preparar();
  // The sample has no approximate taxes, so four dividers part the row in steps of 144, 144 and
  // 143 after the first at 142.
  EXPECT_FALSE(C("rliDivImposto4").visible);
  EXPECT_EQ(C("rliDivImposto1").left, 142);
  EXPECT_EQ(C("rliDivImposto2").left, 286);
  EXPECT_EQ(C("rliDivImposto3").left, 430);
  EXPECT_EQ(C("rliDivImposto5").left, 573);
  nfe->Total.ICMSTot.vTotTrib = Currency::FromInteger(10);
  Preparar();
  EXPECT_TRUE(C("rliDivImposto4").visible);
  // The extra column narrows the others: the steps become 116, 116, 115 and 113. The fifth divider
  // stays at 573 in both arrangements, so whatever is right of it doesn't move.
  const double expected[] = {113, 229, 345, 460, 573};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(C(("rliDivImposto" + std::to_string(i + 1)).c_str()).left, expected[i]);
  // These follow the third divider at 345: the caption starts 3 px after it and the value 7 px
  // after it. The value ends at 352 + 105 = 457, 3 px before the fourth divider at 460.
  EXPECT_EQ(C("RLLabel4").left, 348);
  EXPECT_EQ(C("rllValorICMSST").left, 352);
  EXPECT_EQ(C("rllValorICMSST").width, 105);
}

TEST_F(DanfeRetratoLayout, LogoOnTopWinsOverExpandedLogo) {
  // Both options are on at once. The size and place of the logo on top must come out, with the
  // issuer's name hidden and the address moved below the logo, which ends at 16 + 42 = 58.
  danfe.LogoemCima = true;
  danfe.SetExpandeLogoMarca(true);
  Preparar();
  const Control& logo = C("rliLogo");
  EXPECT_EQ(logo.top, 16);
  EXPECT_EQ(logo.left, 8);
  EXPECT_EQ(logo.height, 42);
  EXPECT_EQ(logo.width, 258);
  EXPECT_FALSE(C("rlmEmitente").visible);
  EXPECT_EQ(C("rlmEndereco").top, 80);
}

TEST_F(DanfeRetratoLayout, StubSummaryAndPlaces) {
  danfe.ExibeResumoCanhoto = false;
  Preparar();
  EXPECT_FALSE(C("rllResumo").visible);
  EXPECT_EQ(C("rliCanhoto1").top, 15);
  EXPECT_EQ(C("rllDataRecebimento").top, 18);
  EXPECT_EQ(form.RLNFe.Layout().Bands().front().name, "rlbReciboHeader");

  danfe.ExibeResumoCanhoto = true;
  // The date is a count of days from 30/12/1899: 45292 is 01/01/2024, and 64 days later is 5
  // March.
  nfe->Ide.dEmi = 45356;  // 05/03/2024
  nfe->Total.ICMSTot.vNF = Currency::FromDouble(1234.56);
  danfe.PosCanhoto = prRodape;
  Preparar();
  EXPECT_EQ(C("rllResumo").text,
            "EMISSÃO: 05/03/2024  -  DEST. / REM.: NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL  -  "
            "VALOR TOTAL: R$ 1.234,56");
  const auto& bands = form.RLNFe.Layout().Bands();
  // Stops the test before the indexing below: size() is unsigned, so subtracting 3 from a smaller
  // count would wrap round to a huge index.
  ASSERT_GE(bands.size(), 3u);
  EXPECT_EQ(bands[bands.size() - 3].name, "rlbDadosAdicionais");
  EXPECT_EQ(bands[bands.size() - 2].name, "rlbDivisaoRecibo");
  EXPECT_EQ(bands.back().name, "rlbReciboHeader");
  EXPECT_EQ(bands.back().type, report::BandType::Footer);

  danfe.PosCanhoto = prCabecalho;
  // The bar code stub is a band of its own, which takes the first place while the ordinary stub's
  // band is hidden.
  danfe.PosCanhotoLayout = prlBarra;
  Preparar();
  EXPECT_FALSE(B("rlbReciboHeader").visible);
  // 65 + 20 with the summary, grown to hold the bar code under the separator.
  const double altura = B("rlbReciboHeaderBarra").height;
  EXPECT_GE(altura, 85);
  EXPECT_EQ(C("RLBarraBarcode").top, C("rlBarraiCanhoto1").top + 3);
  EXPECT_LE(C("RLBarraBarcode").Bottom(), altura);
  // Half the separator's top, cut to a whole number, less 5: a separator at 75 would give 37 - 5 =
  // 32.
  EXPECT_EQ(C("rllBarraNFe").top, static_cast<int>(C("rlBarraiCanhoto1").top / 2) - 5);
  EXPECT_EQ(form.RLNFe.Layout().Bands().front().name, "rlbReciboHeaderBarra");
  EXPECT_EQ(C("RLBarraBarcode").text, "43180906929383000163550010000000261000010301");
  EXPECT_EQ(C("rllBarraNumNF").text, "Nº 000.000.026");
}

// The bar stub's texts stand below each other by fixed distances from their
// measured heights; the band is at least 85 high with the summary, 65 without,
// and grows to hold the bar code 2 px above its bottom.
TEST_F(DanfeRetratoLayout, BarStubStacksItsTextsAndHoldsItsBarCode) {
  struct Case {
    bool resumo;
    double codigo;  // the key's bar code height
    double menor;   // the band's least height
  } const cases[] = {{true, 40, 85}, {true, 10, 85}, {false, 40, 65}, {false, 10, 65}};
  for (const Case& c : cases) {
    // A new form for each case, because the key's bar code height is changed on the control itself
    // and the fixture's form would carry it on.
    TfrlDANFeRLRetrato barra;
    // Must be set before the preparation, which gives the stub's bar code this height and sizes
    // the band by it.
    barra.RLNFe.ControlNamed("rlbCodigoBarras").height = c.codigo;
    danfe.PosCanhotoLayout = prlBarra;
    danfe.ExibeResumoCanhoto = c.resumo;
    barra.fpNFe = nfe.get();
    barra.fpDANFe = &danfe;
    barra.RLNFeBeforePrint();
    auto at = [&](const char* name) -> const Control& { return barra.RLNFe.ControlNamed(name); };
    const report::Band& band = *barra.RLNFe.FindBand("rlbReciboHeaderBarra");
    // With the summary the separator depends on measured text, so the checks compare controls with
    // each other instead of with fixed numbers.
    const double separador = at("rlBarraiCanhoto1").top;
    if (c.resumo) {
      EXPECT_EQ(at("RLBarraResumo").top, at("RLBarraRecebemosDe").Bottom() + 15);
      EXPECT_EQ(separador, at("RLBarraResumo").Bottom() + 20);
      EXPECT_EQ(at("rllBarraNFe").top, static_cast<int>(separador / 2) - 5);
    } else {
      EXPECT_EQ(at("RLBarraResumo").text, "");
      EXPECT_EQ(separador, 38);
      // Without the summary the number's row stands at a fixed 1; the halving rule would give 38 /
      // 2 - 5 = 14.
      EXPECT_EQ(at("rllBarraNFe").top, 1);
    }
    EXPECT_EQ(at("rllBarraNumNF").top, at("rllBarraNFe").top);
    EXPECT_EQ(at("rllBarraSERIE").top, at("rllBarraNFe").top);
    EXPECT_EQ(at("rllBarraDataRecebimento").top, separador + 1);
    EXPECT_EQ(at("rllBarraIdentificacao").top, separador + 1);
    EXPECT_EQ(at("RLBarraBarcode").top, separador + 3);
    EXPECT_EQ(at("RLBarraBarcode").height, c.codigo);
    // Without the summary the bar code starts at 38 + 3 = 41. A height of 40 ends at 81 and
    // stretches the band to 83; a height of 10 ends at 51, and the least height of 65 holds.
    EXPECT_EQ(band.height, std::max(c.menor, at("RLBarraBarcode").Bottom() + 2)) << c.resumo << " " << c.codigo;
    EXPECT_EQ(at("rlBarraiCanhoto").height, band.height);
    for (const char* vertical : {"rlBarraiCanhoto2", "rlBarraiCanhoto3"}) {
      EXPECT_EQ(at(vertical).top, separador);
      EXPECT_EQ(at(vertical).Bottom(), band.height);
    }
  }
}

// On every page after the first the watermark stands 300 px below the top of
// the page's body.
TEST_F(DanfeRetratoLayout, WatermarkOfLaterPagesStandsAtItsOwnTop) {
  const TDetCollectionItem& model = *nfe->Det.Items(0);
  for (int i = 2; i <= 60; ++i) nfe->Det.New()->Assign(model);
  // The using declaration makes the base's Preparar callable from the test.
  struct Formulario : TfrlDANFeRLRetrato {
    using TfrlDANFeRLRetrato::Preparar;
  } paginas;
  paginas.fpNFe = nfe.get();
  paginas.fpDANFe = &danfe;
  paginas.Preparar();
  const std::vector<report::PreparedPage> pages = paginas.RLNFe.Prepare();
  ASSERT_GE(pages.size(), 2u);
  // Gives the first control of that name on the page, or -1 if there is none. Should both controls
  // be absent on a later page, the check there compares -1 with 299 and still fails.
  auto top = [&](std::size_t page, const char* name) {
    for (const Control& c : pages[page].controls)
      if (c.Name() == name) return c.top;
    return -1.0;
  };
  // The issuer's frame opens the body of every page.
  EXPECT_NE(top(0, "rliMarcaDagua1"), top(0, "rliEmitente") + 300);
  for (std::size_t page = 1; page < pages.size(); ++page)
    EXPECT_EQ(top(page, "rliMarcaDagua1"), top(page, "rliEmitente") + 300) << page;
}

TEST_F(DanfeRetratoLayout, GridsGrowByTheirRows) {
  struct Case {
    int duplicatas;
    double frame, band;
  } const cases[] = {{1, 27, 44}, {4, 27, 44}, {5, 40, 57}, {60, 209, 226}, {70, 209, 226}};
  for (const Case& c : cases) {
    nfe->Cobr.Dup.Clear();
    for (int i = 0; i < c.duplicatas; ++i) nfe->Cobr.Dup.New()->nDup = std::to_string(i + 1);
    Preparar();
    EXPECT_EQ(C("rliFatura").height, c.frame) << c.duplicatas;
    EXPECT_EQ(B("rlbFatura").height, c.band) << c.duplicatas;
    EXPECT_EQ(C("rliFatura3").height, c.frame);
  }
  EXPECT_EQ(C("rllFatNum60").text, "60");
  danfe.ExibeCampoDePagamento = eipQuadro;
  nfe->pag.Clear();
  for (int i = 0; i < 17; ++i) {
    TpagCollectionItem* p = nfe->pag.New();
    p->tPag = fpOutro;
    p->xPag = "Pagamento com descrição bem comprida";
  }
  Preparar();
  EXPECT_TRUE(B("rlbPagamentoReal").visible);
  EXPECT_EQ(C("rliPagamentoReal").height, 27 + 13 * 3);
  // These labels count from 0, so number 15 belongs to the sixteenth payment.
  EXPECT_FALSE(C("RLPagDescricao15").text.empty());
  // Counted in characters, not bytes: the first 22 characters of the description, "Pagamento com
  // descriçã", take 24 bytes in UTF-8.
  EXPECT_EQ(text::CharCount(C("RLPagDescricao0").text), 22u);
}

TEST_F(DanfeRetratoLayout, NumberSeriesAndVolumes) {
  nfe->Ide.serie = 1;
  nfe->Ide.nNF = 1234;
  nfe->Transp.Vol.Clear();
  for (int i = 1; i <= 3; ++i) {
    TVolCollectionItem* v = nfe->Transp.Vol.New();
    v->qVol = i;
    v->esp = "CAIXA" + std::to_string(i);
    v->pesoB = Currency::FromDouble(1234.5);
  }
  Preparar();
  EXPECT_EQ(C("rllNumNF1").text, "Nº 000.001.234");
  EXPECT_EQ(C("rllSERIE1").text, "SÉRIE 001");
  EXPECT_EQ(C("rllTransEspecie").text, "CAIXA1");
  // The first volume uses the label without a number, so the third has number 2.
  EXPECT_EQ(C("rllTransEspecie2").text, "CAIXA3");
  EXPECT_EQ(C("rllTransQTDE1").top, C("rllTransQTDE").top + C("rllTransQTDE").height);
  EXPECT_EQ(C("rllTransPesoBruto1").text, "1.234,500");
  // Three rows of 30 plus 1, and one label height for each volume after the first.
  EXPECT_EQ(C("rliTransp").height, 3 * 30 + 1 + 2 * C("rllTransQTDE").height);
  // A second pass gives the same labels, not more.
  Preparar();
  // Three volumes need numbers 1 and 2 only; a pass that added labels without reusing the earlier
  // ones would leave a number 3.
  EXPECT_EQ(form.RLNFe.FindControl("rllTransQTDE3"), nullptr);
}

TEST_F(DanfeRetratoLayout, AdditionalDataCutAtTheLastBlankThatFits) {
  std::string texto;
  for (int i = 0; i < 300; ++i) texto += "palavra" + std::to_string(i) + " ";
  nfe->InfAdic.infCpl = texto + "fim";
  Preparar();
  const std::string rodape = C("rlmDadosAdicionais").text;
  const std::string resto = C("rlmContinuacaoDadosAdicionais").text;
  EXPECT_TRUE(B("rlbContinuacaoInformacoesComplementares").visible);
  EXPECT_FALSE(rodape.empty());
  // The cut takes out exactly one blank, so joining both parts with a blank must give the full
  // text, with nothing lost or doubled.
  EXPECT_EQ(rodape + " " + resto, texto + "fim");

  // Without any blank there is no place to cut, so the footer stays empty and the whole text moves
  // to the continuation.
  nfe->InfAdic.infCpl = std::string(3000, 'x');
  Preparar();
  EXPECT_EQ(C("rlmDadosAdicionais").text, "");
  EXPECT_EQ(C("rlmContinuacaoDadosAdicionais").text, std::string(3000, 'x'));

  // The same long text now makes its own box grow, and the continuation band is no longer needed.
  danfe.ExpandirDadosAdicionaisAuto = true;
  Preparar();
  EXPECT_FALSE(B("rlbContinuacaoInformacoesComplementares").visible);
  EXPECT_GT(C("RLDraw50").height, 136);
}

TEST_F(DanfeRetratoLayout, CourierShrinksValuesAndNumber) {
  danfe.Fonte.Nome = nfCourierNew;
  danfe.Fonte.TamanhoFonteEndereco = 0;
  Preparar();
  EXPECT_EQ(C("rllDestNome").font.name, "Courier New");
  EXPECT_EQ(C("rllDestNome").font.size, 7);
  EXPECT_EQ(C("rlmEndereco").font.size, 7);
  // Kept as a value, because the next pass changes this same control. The sizes must go back up
  // from 7 to 8, so the reduction can't be taken again from an already reduced size.
  const double numero = C("rllNumNF1").font.size;
  danfe.Fonte.Nome = nfArial;
  Preparar();
  // Tag 0 loses a point, the number three more.
  EXPECT_EQ(C("rllNumNF1").font.size, numero + 4);
  EXPECT_EQ(C("rllDestNome").font.size, 8);
  EXPECT_EQ(C("rllDestNome").font.name, "Arial");
}

TEST_F(DanfeRetratoLayout, CstCaptionsFollowTheRegime) {
  nfe->Emit.CRT = crtSimplesNacional;
  Preparar();
  EXPECT_EQ(C("lblCST1").text, "CSOSN");
  EXPECT_EQ(C("lblCST2").text, "/ CST");
}

}  // namespace
}  // namespace velnor
