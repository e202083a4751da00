// The landscape DANFE's preparation: where it differs from the portrait.

#include "printing/danfe/frl_danfe_rl_paisagem.h"

#include <algorithm>

#include "fiscal/codes/tax_codes.h"
#include "nfe/danfe_texts/document_texts.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe.h"
#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/design_roles.h"
#include "printing/reports/dfe_report_fortes.h"

namespace velnor {

using namespace report;

// Starts from the portrait's constructor with another design, then fills the members in which the
// shared steps find control names, texts and distances. The names must exist in the landscape
// design.
TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem() : TfrlDANFeRLRetrato("danfe_paisagem") {
  FColunaDesconto = {"rlsDesconto",         "rlsValorUnitario", "rlsValorTotal", "lblValorUnit",
                     "lblValorUnitarioInf", "lblValorTotalSup", "lblValorTotal", "lblqtd"};
  FCabecalhoItens = {"rlsProd", "rlsMcm", "rllEAN", "txtEAN", "rlsProdEAN", "LinhaProdEAN"};
  FBandaRetirada = "rlbQuandoRetirada";
  FBandaEntrega = "rlbQuandoEntrega";
  FSeparadorCEP = " CEP:";
  FPagamentoAVista = "PAGAMENTO À VISTA";
  FRodapeExpansivel = {2, 1};
  FGrades = {{"rllFatNum", 1, "rliFatura", "rllFatura", "DUPL", "DUPLICATA"},
             {"RLPagDescricao", 0, "rliPagamentoReal", "rllPagamento", "PAGT", "PAGAMENTO"}};
  FLinhasInfAd = {"RLDInfAdEsquerda", "RLDrawFinal", "RLDInfAdcBarra"};
}

// The portrait's handlers are registered first; the one added here runs whenever the items header
// prints and puts the right panel back at the designed gap from the left one, whatever width the
// left panel has by then.
void TfrlDANFeRLPaisagem::Preparar() {
  TfrlDANFeRLRetrato::Preparar();
  RLNFe.SetBeforePrint("rlbCabecalhoItens", [this](Band&, bool&) {
    Control& esquerda = C("pnlCabecalho");
    C("pnlCabecalho1").left = esquerda.Right() + FEntrePaineis;
  });
}

// Runs as the first step of a pass, when the layout has just been restored, so the gap between the
// panels is measured on the design. Clearing FLarguraDada lets a second pass widen its page 2
// again; without it the restored frames would stay narrow.
void TfrlDANFeRLPaisagem::MargensEFaixa() {
  FLarguraDada = false;
  FEntrePaineis = C("pnlCabecalho1").left - C("pnlCabecalho").Right();
  TfrlDANFeRLRetrato::MargensEFaixa();
  // Read after the portrait's step has applied the component's margins and before LayoutCanhoto
  // widens the left one, so it is the margin without the stub strip.
  FMargemEsquerda = RLNFe.Layout().page.marginLeftMm;
}

void TfrlDANFeRLPaisagem::CarregarLogoEMarcaDagua() {
  TfrlDANFeRLRetrato::CarregarLogoEMarcaDagua();
  CentralizarMarcaDagua();
}

void TfrlDANFeRLPaisagem::AjustarAlturaItens() {
  // The row as designed, a pixel shorter in Courier; a spacing of the row
  // and 2 or more replaces it.
  Band& itens = B("rlbItens");
  // Unlike the portrait, a spacing just above the designed height is ignored. With a design of 12
  // pixels in Courier the base is 11: a spacing of 12 is below 13 and leaves 11, a spacing of 13
  // gives 13.
  const int base = static_cast<int>(itens.height) - (fpDANFe->Fonte.Nome == nfCourierNew ? 1 : 0);
  const int altura = fpDANFe->EspacoEntreProdutos >= base + 2 ? fpDANFe->EspacoEntreProdutos : base;
  FAlturaItem = altura;
  itens.height = altura;
  C("pnlItens").height = C("pnlItens1").height = altura;
}

void TfrlDANFeRLPaisagem::ResumoCanhoto() {
  TfrlDANFeRLRetrato::ResumoCanhoto();
  // The separator nearer the edge without the summary; the captions keep
  // their distance right of it.
  Control& separador = C("rliCanhoto1");
  // Kept before Arranjar overwrites it, as the captions below move by the difference: a separator
  // going from 100 to 60 takes them 40 to the left.
  const double desenho = separador.left;
  if (!fpDANFe->ExibeResumoCanhoto) Arranjar(separador, C("rliCanhoto1SemResumo"));
  Control& linha = C("rliCanhoto2");
  linha.left = separador.left;
  linha.width = C("pnlCanhoto").width - separador.left;
  C("rllIdentificacao").left += separador.left - desenho;
  C("rllDataRecebimento").left += separador.left - desenho;
}

// Corrects what the portrait's step has decided, so it must run after it. The strip is taken away
// when the note's own status is a cancelled one but the component was not told of a cancellation.
void TfrlDANFeRLPaisagem::MarcasDeSituacao() {
  TfrlDANFeRLRetrato::MarcasDeSituacao();
  const int cStat = fpNFe->procNFe.cStat;
  if (!fpDANFe->Cancelada && kCancelledNote.Holds(cStat))
    B("rlbCanceladaDenegada").visible = false;
  // With no status above zero the environment alone decides the mark. The text is emptied as well
  // as hidden, so nothing of the design's text remains.
  if (cStat <= 0) {
    Control& homologacao = C("rllHomologacao");
    homologacao.visible = fpNFe->Ide.tpAmb == taHomologacao;
    homologacao.text = homologacao.visible ? danfe::kHomologationMark : "";
  }
}

void TfrlDANFeRLPaisagem::AplicarFontes() {
  const TFonte& fonte = fpDANFe->Fonte;
  const std::string familia = TFonte::FamilyName(fonte.Nome);
  const bool courier = fonte.Nome == nfCourierNew;
  // Applied to controls standing directly in a band; their children get only the family and the
  // Courier reduction. The order matters, because the reductions work on the size just set. With
  // TamanhoFonteDemaisCampos 8, a kValor control gets 9 in any family, while a kEndereco control
  // gets 9 and then loses 1, ending at 8.
  auto visitar = [&](const std::string& banda, Control& c) {
    const bool rotulo = c.role == papel::kEndereco || c.role == papel::kValor;
    const bool informacoes = c.role == papel::kInformacoes;
    // In the invoice band, larger text is brought down to the value size whatever its role;
    // smaller text there keeps its designed size.
    if (rotulo || (banda == "rlbFatura" && c.font.size > fonte.TamanhoFonteDemaisCampos + 1)) {
      c.font.bold = fonte.Negrito;
      c.font.size = fonte.TamanhoFonteDemaisCampos + 1;
    }
    if (informacoes) c.font.size = fonte.TamanhoFonteInformacoesComplementares;
    for (Control& filho : c.Children()) {
      filho.font.name = familia;
      if (courier && filho.role.empty()) filho.font.size -= 1;
    }
    // Outside Courier the complementary information keeps the family of the design.
    if (courier || !informacoes) c.font.name = familia;
    if (c.role == papel::kEndereco || (courier && c.role.empty())) c.font.size -= 1;
    if (courier && c.role == papel::kCampoItem) c.top -= 1;
    // Only left-aligned text gives up width at its right end; the amount is 0 when printing and 10
    // for a PDF.
    if (rotulo && c.alignment == Alignment::Left) c.width -= fpAuxDiferencaPDF;
  };
  // The bands of sub-reports are walked too, one level deep, since their controls are not among
  // those of the outer bands.
  for (Band& band : RLNFe.Layout().Bands()) {
    for (Control& c : band.Controls()) visitar(band.name, c);
    for (SubReport& sub : band.SubReports())
      for (Band& b : sub.Bands())
        for (Control& c : b.Controls()) visitar(b.name, c);
  }
  if (courier) {
    Control& numero = C("rllNumNF1");
    numero.font.size -= 2;
    numero.top += 1;
  }
  // Set after the walk, so that the role sizes and reductions above do not alter the issuer's name
  // and address. An address size of zero or less means 7.
  C("rlmEmitente").font.size = fonte.TamanhoFonteRazaoSocial;
  C("rlmEndereco").font.size = fonte.TamanhoFonteEndereco > 0 ? fonte.TamanhoFonteEndereco : 7;
}

// Upright controls are left alone. A turned title starts 1 pixel below the box's top and ends 2
// above its bottom: a box at 10 with height 50 gives a title from 11 to 58.
void TfrlDANFeRLPaisagem::TitulosGirados(const char* banda, const Control& caixa) {
  for (Control& c : B(banda).Controls())
    if (c.angle != 0) {
      c.top = caixa.top + 1;
      c.height = caixa.height - 3;
    }
}

void TfrlDANFeRLPaisagem::AlturaDasLinhas() {
  // H is the height of one row, and the boxes, rules and bands below derive from it. The boxes'
  // tops stay as designed here, while the portrait recomputes several from their titles.
  const double H = fpDANFe->AltLinhaComun;
  {
    Control& box = C("rliNatOpe");
    // With H 30 the box is 61 high and its middle rule lies 30 below its top. Vertical lines of H
    // + 1 let the second row's lines, starting at 30, end at 61 on the box's bottom.
    box.height = 2 * H + 1;
    C("rliNatOpe1").top = box.top + H;
    PosicionarLinhas(
        box.top,
        {{{"rliNatOpeV1"},
          {{"RLLabel28", "rllNatOperacao"}, {"rllDadosVariaveis3_Descricao", "rllDadosVariaveis3"}}},
         {{"rliNatOpeV2_1", "rliNatOpeV2_2"},
          {{"RLLabel29", "rllInscricaoEstadual"}, {"RLLabel30", "rllInscrEstSubst"}, {"RLLabel31", "rllCNPJ"}}}},
        H + 1);
    // The band holds this box and the issuer's box stacked, so both heights count.
    B("rlbEmitente").height = box.height + C("rliEmitente").height + 2;
  }
  {
    Control& box = C("quadroDestinatarioExterno");
    box.height = 3 * H + 1;
    C("RLDraw13").height = box.height;
    C("RLDrawDestL1").top = box.top + H;
    C("RLDrawDestL2").top = box.top + 2 * H;
    PosicionarLinhas(box.top, LinhasDoDestinatario(), H);
    B("rlbDestinatario").height = box.height + 2;
    // Called once the box has its final height, which the turned titles copy.
    TitulosGirados("rlbDestinatario", box);
  }
  {
    Control& box = C("RLDrawFaturareal");
    box.height = H + 4;
    C("RLDraw8").height = box.height;
    Control& sombra = C("RLDraw27");
    // Places `sombra` under the captions; the grey label is then cut to end where the shade
    // starts, so this call has to come first.
    LinhaDaFatura(box, sombra, H);
    Control& cinza = C("RLLabel5");
    cinza.height = sombra.top - cinza.top;
    B("rlbFaturaReal").height = box.Bottom() + 2;
    TitulosGirados("rlbFaturaReal", box);
  }
  {
    Control& box = C("RLDraw29");
    // Also sets the box's height, which the line after it copies.
    QuadroDosImpostos(
        box, {"rliDivImpostoR2_1", "rliDivImpostoR2_2", "rliDivImpostoR2_3", "rliDivImpostoR2_4", "rliDivImpostoR2_5"},
        H);
    C("rliDivImposto0").height = box.height;
    B("rlbImposto").height = 2 * H + 2;
    TitulosGirados("rlbImposto", box);
  }
  QuadroDoTransporte();
}

void TfrlDANFeRLPaisagem::QuadroDoTransporte() {
  const double H = fpDANFe->AltLinhaComun;
  Control& box = C("rliTransp");
  // Three rows, and below them the room for volumes after the first. The height must be final
  // before the lines are placed, since the lines of the third row run down to the box's bottom.
  box.height = 3 * H + 2 + AlturaDosVolumesExtras();
  C("rliTransp5").height = C("rliTransp6").height = box.height;
  LinhasDoQuadroDeTransporte(box, H);
  B("rlbTransp").height = box.height + 2;
  TitulosGirados("rlbTransp", box);
}

void TfrlDANFeRLPaisagem::IdentificacaoEChave() {
  TfrlDANFeRLRetrato::IdentificacaoEChave();
  C("rllSERIE0").text = C("rllSERIE1").text = danfe::SeriesText(fpNFe->Ide.serie, 0);
}

void TfrlDANFeRLPaisagem::LocaisEntregaRetirada() {
  TfrlDANFeRLRetrato::LocaisEntregaRetirada();
  // Copied from the recipient's name after AplicarFontes has run, so these labels follow the
  // chosen family and size. They are recognised by the start of their names.
  const FontSpec fonte = C("rllDestNome").font;
  for (const char* banda : {"rlbQuandoRetirada", "rlbQuandoEntrega"})
    for (Control& c : B(banda).Controls())
      if (c.Name().rfind("RLLquadro", 0) == 0) c.font = fonte;
}

// Replaces the portrait's step without calling it. The captions chosen here must agree with the
// columns that rlbItensBeforePrint fills.
void TfrlDANFeRLPaisagem::LegendasCST() {
  const bool simples = fpNFe->Emit.CRT == crtSimplesNacional;
  Control& cst1 = C("lblCST1");
  Control& cst2 = C("lblCST2");
  cst1.text = simples ? "CSOSN" : "CST";
  cst2.text = simples ? "/ CST" : "";
  // The smallest legible size.
  cst1.font.size = cst2.font.size = report::kSmallestFontSize;
  if (fpDANFe->ImprimeDescPorPercentual) {
    C("lblPercValorDesc").text = "PERC.(%)";
    // Changes the component itself, not just this form: with the discount as a percentage, the net
    // total is off for the test below, for the item rows and for whatever is printed later with
    // the same component.
    fpDANFe->SetImprimeTotalLiquido(false);
  } else {
    C("lblPercValorDesc").text = "VALOR";
  }
  // The two columns trade contents: the total's column shows the discount and the discount's
  // column shows the net value, as the item rows do under the same condition.
  if (fpDANFe->ImprimeTotalLiquido()) {
    C("lblValorTotal").text = "DESCONTO";
    C("lblPercValorDesc1").text = "LÍQUIDO";
  }
}

namespace {

// A strip as high as the page between its margins: the date cell below
// `celula` keeps its height and moves with the strip's bottom, whatever
// reaches down to that cell stretches or shrinks with it.
void EsticarFaixa(Control& faixa, double altura, double celula) {
  // Negative when the strip shrinks. With a strip going from 700 to 740 and `celula` at 500, a
  // control at 520 moves to 560, and a line from 0 to 495 grows by 40 because it ends within 10
  // pixels of the cell.
  const double d = altura - faixa.height;
  for (Control& c : faixa.Children()) {
    if (c.top >= celula)
      c.top += d;
    else if (c.Bottom() > celula - 10)
      c.height += d;
  }
  faixa.height = altura;
}

// Controls stretched across by `escala`, those inside panels with their panel.
void EsticarNaLargura(std::span<Control> controles, double escala) {
  // Position and width take the same factor, so neighbours keep touching; with 1.1, a control at
  // 200 and 300 wide goes to 220 and 330.
  for (Control& c : controles) {
    c.left *= escala;
    c.width *= escala;
    EsticarNaLargura(c.Children(), escala);
  }
}

}  // namespace

void TfrlDANFeRLPaisagem::LayoutCanhoto() {
  Control& canhoto = C("pnlCanhoto");
  Control& divisao = C("pnlDivisao");
  ReportLayout& layout = RLNFe.Layout();
  PageSetup& page = layout.page;
  const double altura = MmToPixels(page.heightMm - page.marginTopMm - page.marginBottomMm);
  EsticarFaixa(canhoto, altura, C("rliCanhoto2").top);
  // With the strip's own height as the cell, what reaches to within 10 pixels of its bottom is
  // stretched.
  EsticarFaixa(divisao, altura, divisao.height);
  // In the footer position the strips go to the right of the bands, the division first and the
  // stub beyond it; the left margin needs no change.
  if (fpDANFe->PosCanhoto == prRodape) {
    divisao.left = layout.bandWidth;
    canhoto.left = divisao.Right();
  } else {
    // Header or left: the strips stand, as designed, left of the bands, which
    // move right by their width.
    page.marginLeftMm = FMargemEsquerda + PixelsToMm(canhoto.width + divisao.width);
  }
}

void TfrlDANFeRLPaisagem::CentralizarMarcaDagua() {
  Control& marca = C("rliMarcaDagua1");
  // Both halves are cut to whole pixels: bands 901 wide and a mark 301 wide give 450 - 150 = 300.
  marca.left = static_cast<int>(RLNFe.Layout().bandWidth) / 2 - static_cast<int>(marca.width) / 2;
}

// The portrait's step must run first, because the column's line and titles copy the height it
// gives the box.
void TfrlDANFeRLPaisagem::DadosAdicionaisExpansiveis() {
  TfrlDANFeRLRetrato::DadosAdicionaisExpansiveis();
  if (!fpDANFe->ExpandirDadosAdicionaisAuto) return;
  // The title column's line and its turned titles follow the box.
  const Control& caixa = C("RLDraw50");
  C("RLDraw5").height = caixa.height;
  C("rllTituloDados2").text = "ADIC.";
  for (const char* titulo : {"rllTituloDados1", "rllTituloDados2"}) {
    Control& t = C(titulo);
    t.top = caixa.top + 2;
    t.height = caixa.height - 4;
  }
}

void TfrlDANFeRLPaisagem::rlbEmitenteBeforePrint(Band& band) {
  TfrlDANFeRLRetrato::rlbEmitenteBeforePrint(band);
  // The changes below add to the present positions, so they may be made only once in a pass;
  // repeated on page 3, they would push the frames out by the strip's width again.
  if (RLNFe.PageNumber() <= 1 || FLarguraDada) return;
  // From page 2 on the stub strip is gone and its width goes to the frames.
  FLarguraDada = true;
  Control& canhoto = C("pnlCanhoto");
  Control& divisao = C("pnlDivisao");
  canhoto.visible = divisao.visible = false;
  const double w = canhoto.width + divisao.width;
  // The rule under each item widens with the columns it underlines.
  for (const char* n : {"rliChave", "rliChave2", "rliChave3", "rliNatOpe", "rliNatOpe1", "LinhaDCSuperior",
                        "LinhaDCInferior", "rllborda", "rllCinza", "pnlCabecalho", "rlmDescricaoProduto",
                        "LinhaFimItens"})
    C(n).width += w;
  C("LinhaDCDireita").left += w;
  C("pnlCabecalho1").left += w;
  // Centred items move by half of the gained width, which keeps them in the middle of their
  // widened frames.
  for (const char* n : {"rllDadosVariaveis1a", "rllDadosVariaveis1b", "rlbCodigoBarras", "rllXmotivo"})
    C(n).left += static_cast<int>(w) / 2;
  Control& inf = C("RLDInfAdcBarra");
  // The width before widening is kept in fTamanhoBandInf and the strip's width added to it; the
  // closing line then goes to the new right end.
  fTamanhoBandInf = static_cast<int>(inf.width);
  inf.width = w + fTamanhoBandInf;
  Control& direita = C("RLDrawFinal");
  direita.left = inf.width - direita.width;
  // The first page's boxes that go on to this one span its width.
  const double escala = (RLNFe.Layout().bandWidth + w) / RLNFe.Layout().bandWidth;
  // Only Title bands are scaled. Strips 100 wide beside bands of 1000 give a factor of 1.1.
  for (Band& b : RLNFe.Layout().Bands())
    if (b.type == BandType::Title) EsticarNaLargura(b.Controls(), escala);
}

// The portrait's handler is not called, so the watermark is not centred again between the bands
// here.
void TfrlDANFeRLPaisagem::rlbDadosAdicionaisBeforePrint(Band&) {
  // The bands of the following pages start where the stub strip stood.
  RLNFe.Layout().page.marginLeftMm = FMargemEsquerda;
}

std::string TfrlDANFeRLPaisagem::TextoDoCodigo(const TProd& prod) const { return prod.cProd; }

// Fills one row from the item chosen by the data-record handler, which counts from zero in
// FNumItem. Texts come first, then the measured height, then whatever has to follow that height.
void TfrlDANFeRLPaisagem::rlbItensBeforePrint(Band& band, bool&) {
  ComecarLinhaDoItem(band);
  const int item = FNumItem;
  fNumItem = item;
  const TDetCollectionItem& det = *fpNFe->Det.Items(item);
  const TProd& prod = det.Prod;
  Control& esquerda = C("pnlItens");
  Control& direita = C("pnlItens1");
  // Taken from the header's panels for each row, so the columns stay in line after page 2 has
  // widened the header.
  esquerda.width = C("pnlCabecalho").width;
  direita.left = C("pnlCabecalho1").left;
  Control& linhaNcm = C("LinhaNCM");
  linhaNcm.left = esquerda.width - linhaNcm.width;
  C("txtCodigo").text = TextoDoCodigo(prod);
  C("txtEAN").text = prod.cEAN;
  C("rlmDescricao").text = fpDANFe->ManterXProd(*fpNFe, item);
  C("txtNCM").text = prod.NCM;
  const TICMS& icms = det.Imposto.ICMS;
  // The goods' origin comes before the code, as one text.
  C("txtCST").text = TpcnOrigemMercadoriaToStr(icms.orig) + fpDANFe->ManterCst(fpNFe->Emit.CRT, icms.CSOSN, icms.CST);
  C("txtCFOP").text = prod.CFOP;
  UnidadeQuantidadeValor(prod);
  const double desconto = fpDANFe->ManterVDesc(prod.vDesc.ToDouble(), prod.vUnCom, prod.qCom.ToDouble());
  // The swap of columns announced by LegendasCST: here txtValorTotal carries the discount and
  // txtValorDesconto the value net of it.
  if (fpDANFe->ImprimeTotalLiquido()) {
    C("txtValorTotal").text = danfe::Money(desconto);
    C("txtValorDesconto").text = fpDANFe->ManterVprod(prod.vProd.ToDouble(), desconto);
  } else {
    C("txtValorTotal").text = danfe::Money(prod.vProd);
    C("txtValorDesconto").text = danfe::Decimals(desconto, 2);
  }
  ValoresDoItem(det);
  C("txtBaseICMSST").text = danfe::Money(icms.vBCST);
  C("txtValorICMSST").text = danfe::Money(icms.vICMSST);
  AjustarLinhaDoItem(band);
  // The row grows with its longest text.
  double altura = FAlturaItem;
  // Measured once the texts are in, as the height depends on them. From a row of 12, a visible
  // memo at 1 that prints 30 high gives 31; a shorter one leaves 12.
  for (const Control* painel : {&esquerda, &direita})
    for (const Control& c : painel->Children())
      if (c.kind == ControlKind::Memo && c.visible) altura = std::max(altura, c.top + report::PrintedHeight(c));
  band.height = altura;
  for (Control* painel : {&esquerda, &direita}) {
    painel->height = altura;
    for (Control& c : painel->Children()) {
      // Column lines and shading run the full height, otherwise a row with a long description
      // would show gaps in its frame.
      if (c.kind == ControlKind::Line) c.height = altura;
      if (c.Name().rfind("FundoItem", 0) == 0) c.height = altura;
    }
  }
  Control& fim = C("LinhaFimItens");
  fim.top = altura - fim.height;
  // Highlight every other row: the first plain, the second shaded, and so on
  // (by the item's place, so that telling the row again changes nothing).
  Control& fundo = C("FundoItem");
  Control& fundo1 = C("FundoItem1");
  fundo.background = fundo1.background = fpCorDestaqueProdutos;
  fundo.visible = fpDANFe->AlternaCoresProdutos && item % 2 == 1;
  fundo1.visible = fundo.visible;
}

}  // namespace velnor
