// The portrait DANFE's item list, additional data and its continuation.

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "fiscal/codes/tax_codes.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/item_texts.h"
#include "nfe/model/nfe.h"
#include "platform/report/fonts.h"
#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"
#include "platform/text/string_basics.h"
#include "printing/danfe/code_column.h"
#include "printing/danfe/frl_danfe_rl_retrato.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"

namespace velnor {

using namespace report;

// The width comes from the configured width, the note, the font of txtCodigo and, through the
// lambda, the same text that rlbItensBeforePrint later puts in that cell. A change to
// TextoDoCodigo therefore reaches both the column's width and the printed rows.
int TfrlDANFeRLRetrato::LarguraDoCodigo() {
  return CodeColumnWidth(fpDANFe->LarguraCodProd, *fpNFe, C("txtCodigo").font,
                         [this](const TProd& prod) { return TextoDoCodigo(prod); });
}

std::string TfrlDANFeRLRetrato::TextoDoCodigo(const TProd& prod) const {
  return fpDANFe->ManterCodigo(prod.cEAN, prod.cProd);
}

// Works in two passes: it first reads the distances between the controls as they stand, then sets
// the code column's width and lays out the rest from left to right. The NCM column does not move,
// so the description takes whatever room the code and EAN columns leave.
void TfrlDANFeRLRetrato::CabecalhoColunasItens() {
  const DesenhoCabecalhoItens& d = FCabecalhoItens;
  const int largura = LarguraDoCodigo();
  Control& codigo = C("rlmCodProd");
  Control& divisor = C(d.divisor);
  Control& linha = C("LinhaDescricao");
  Control& descricao = C("rlmDescricaoProduto");
  Control& memo = C("rlmDescricao");
  const Control& ncm = C(d.ncm);
  const Control& linhaNcm = C("LinhaNCM");
  // The columns follow the code column at the distances the design gives
  // them, with the EAN's column where the form has one and shows it; without
  // it the description closes up.
  const bool comEan = d.rotuloEan != nullptr && fpDANFe->ExibeEAN();
  // Scratch control that lets the references below bind on a form whose design names no EAN
  // controls. Distances worked out from it are not used, because comEan is false without a
  // rotuloEan.
  Control nenhum;
  Control& rotuloEan = d.rotuloEan != nullptr ? C(d.rotuloEan) : nenhum;
  Control& ean = d.ean != nullptr ? C(d.ean) : nenhum;
  Control& divisorEan = d.divisorEan != nullptr ? C(d.divisorEan) : nenhum;
  Control& linhaEan = d.linhaEan != nullptr ? C(d.linhaEan) : nenhum;
  // These distances have to be read before the first width or position is changed below; read
  // later, they would mix old and new places.
  const double aposCodigo = divisor.left - codigo.Right();
  const double antesDoEan = rotuloEan.left - divisor.left;
  const double antesDaCelulaEan = ean.left - linha.left;
  const double aposEan = divisorEan.left - rotuloEan.Right();
  const double aposCelulaEan = linhaEan.left - ean.Right();
  // Where the form has an EAN divider, the description's distance is measured from it even when
  // the EAN is hidden. Adding that distance to the code's own divider is what closes the gap.
  const Control& antesDaDescricao = d.divisorEan != nullptr ? divisorEan : divisor;
  const Control& antesDoMemo = d.linhaEan != nullptr ? linhaEan : linha;
  const double aposDivisor = descricao.left - antesDaDescricao.left;
  const double antesDoNcm = ncm.left - descricao.Right();
  const double aposLinha = memo.left - antesDoMemo.left;
  const double antesDaLinhaNcm = linhaNcm.left - memo.Right();
  C("txtCodigo").width = codigo.width = largura;
  divisor.left = codigo.Right() + aposCodigo;
  linha.left = divisor.left;
  for (Control* c : {&rotuloEan, &ean, &divisorEan, &linhaEan}) c->visible = comEan;
  double ultimoDivisor = divisor.left, ultimaLinha = linha.left;
  if (comEan) {
    rotuloEan.left = divisor.left + antesDoEan;
    ean.left = linha.left + antesDaCelulaEan;
    divisorEan.left = rotuloEan.Right() + aposEan;
    linhaEan.left = ean.Right() + aposCelulaEan;
    ultimoDivisor = divisorEan.left;
    ultimaLinha = linhaEan.left;
  }
  descricao.left = ultimoDivisor + aposDivisor;
  // The right edge keeps its distance to the NCM column while the left edge moves. With the NCM at
  // 300, a distance of 2 and a new left of 100, the width is 198.
  descricao.width = ncm.left - antesDoNcm - descricao.left;
  memo.left = ultimaLinha + aposLinha;
  memo.width = linhaNcm.left - antesDaLinhaNcm - memo.left;
  // A header on one line or on two takes the design's box for that case.
  if (codigo.width > 90) AlturaDe(codigo, C("rlmCodProdUmaLinha"));
  // The one-line box starts above 90 but the long caption only above 113, so a column 100 wide has
  // the short caption in the one-line box.
  codigo.text = codigo.width > 113 ? "CÓDIGO DO PRODUTO / SERVIÇO" : "CÓDIGO DO PROD. / SERV.";
  if (descricao.width <= 128) AlturaDe(descricao, C("rlmDescricaoProdutoDuasLinhas"));
  // At a width of 100 the long caption stands in the two-line box; at 72 or less the short caption
  // takes its place there.
  descricao.text = descricao.width > 72 ? "DESCRIÇÃO DO PRODUTO / SERVIÇO" : "DESCR. PROD. / SERV.";
}

// Switches between two layouts: with the discount, the columns take the places of the design's
// "ComDesconto" controls; without it, quantity, unit value and total share the freed span. The
// captions are set last because they depend on the resulting widths.
void TfrlDANFeRLRetrato::ColunaDesconto() {
  const DesenhoColunaDesconto& d = FColunaDesconto;
  const bool mostra = fpDANFe->ManterColunaDesconto(fpNFe->Total.ICMSTot.vDesc.ToDouble());
  for (const char* n :
       {"txtValorDesconto", "lblPercValorDesc", "lblPercValorDesc1", "LinhaDesconto", d.divisorDesconto})
    C(n).visible = mostra;
  Control& quantidade = C("txtQuantidade");
  Control& unitario = C("txtValorUnitario");
  Control& total = C("txtValorTotal");
  // A column's line in the rows and its divider in the header go to the same x, so that they read
  // as one stroke.
  auto coluna = [this](const char* linha, const char* divisor, double x) { C(linha).left = C(divisor).left = x; };
  auto campos = [this](std::initializer_list<const char*> nomes, double left, double width) {
    for (const char* n : nomes) {
      Control& c = C(n);
      c.left = left;
      c.width = width;
    }
  };
  if (mostra) {
    quantidade.width = C("txtQuantidadeComDesconto").width;
    coluna("LinhaValorUnitario", d.divisorUnitario, C("LinhaValorUnitarioComDesconto").left);
    const Control& unitarioComDesconto = C("txtValorUnitarioComDesconto");
    campos({d.unitarioSup, d.unitarioInf, "txtValorUnitario"}, unitarioComDesconto.left, unitarioComDesconto.width);
    coluna("LinhaValorTotal", d.divisorTotal, C("LinhaValorTotalComDesconto").left);
    const Control& totalComDesconto = C("txtValorTotalComDesconto");
    campos({d.totalSup, d.totalInf, "txtValorTotal"}, totalComDesconto.left, totalComDesconto.width);
  } else {
    // A third each of the span from the quantity to the discount's right edge.
    const double q = quantidade.left;
    const double fim = C("txtValorDesconto").Right();
    // The 12 leaves room for the gaps around the two dividers, and the cast drops the fraction.
    // With q at 100 and the right edge at 263, 151 / 3 gives 50: the dividers stand at 152 and
    // 206, the unit value at 154 and the total at 208.
    const double p = static_cast<int>((fim - q - 12) / 3);
    quantidade.width = p;
    coluna("LinhaValorUnitario", d.divisorUnitario, q + p + 2);
    const double u = q + p + 4;
    campos({d.unitarioSup, d.unitarioInf, "txtValorUnitario"}, u, p);
    coluna("LinhaValorTotal", d.divisorTotal, u + p + 2);
    // The total takes what is left, including the dropped fraction, so it ends exactly at the
    // discount's right edge: 263 - 208 = 55 in the same example.
    campos({d.totalSup, d.totalInf, "txtValorTotal"}, u + p + 4, fim - (u + p + 4));
  }
  Control& lq = C(d.legendaQuantidade);
  lq.left = quantidade.left;
  lq.width = quantidade.width;
  lq.text = quantidade.width > 47 ? "QUANTIDADE" : "QUANT.";
  // A value's caption on one line stands as the quantity's; on two, its
  // second line stands where designed.
  auto legenda = [&](const char* sup, const char* inf, double largura, double limite, const char* junto,
                     const char* baixo) {
    Control& s = C(sup);
    Control& i = C(inf);
    // The upper caption shows just when the column is too narrow for one line. At the unit value's
    // limit of 61, a width of 61 gives "VALOR" over "UNITÁRIO" and 62 gives "VALOR UNITÁRIO".
    s.visible = largura <= limite;
    if (s.visible) s.text = "VALOR";
    i.text = s.visible ? baixo : junto;
    if (!s.visible) i.top = lq.top;
  };
  // unitario and total refer to the live controls, so these are the widths set above and not the
  // designed ones.
  legenda(d.unitarioSup, d.unitarioInf, unitario.width, 61, "VALOR UNITÁRIO", "UNITÁRIO");
  legenda(d.totalSup, d.totalInf, total.width, 52, "VALOR TOTAL", "TOTAL");
}

// An issuer under crtSimplesNacional gets a caption on two lines, "CSOSN" over "/ CST"; otherwise
// the second line is emptied.
void TfrlDANFeRLRetrato::LegendasCST() {
  const bool simples = fpNFe->Emit.CRT == crtSimplesNacional;
  C("lblCST1").text = simples ? "CSOSN" : "CST";
  C("lblCST2").text = simples ? "/ CST" : "";
  C("lblPercValorDesc").text = "DESCONTO";
  C("lblPercValorDesc1").text = "";
}

// Puts the whole text into the auxiliary control, which DividirDadosAdicionais then measures and
// splits. It has to run before that method.
void TfrlDANFeRLRetrato::DadosAdicionaisAuxiliar() {
  C("rlmDadosAdicionaisAuxiliar").text = fpDANFe->ManterInformacoesDadosAdicionais(*fpNFe);
}

void TfrlDANFeRLRetrato::DividirDadosAdicionais() {
  Control& auxiliar = C("rlmDadosAdicionaisAuxiliar");
  Control& dados = C("rlmDadosAdicionais");
  Band& continuacao = B("rlbContinuacaoInformacoesComplementares");
  Control& resto = C("rlmContinuacaoDadosAdicionais");
  // The height is taken in the auxiliary control, so its width and font decide where the text is
  // split, while the limit is the height of the visible box.
  if (fpDANFe->ExpandirDadosAdicionaisAuto || report::PrintedHeight(auxiliar) <= dados.height) {
    continuacao.visible = false;
  } else {
    continuacao.visible = true;
    resto.text = report::CutAtBlankToHeight(auxiliar, dados.height);
  }
  // Has to come after the cut: the auxiliary control then holds the part for the box, and the rest
  // has gone to the continuation band.
  dados.text = auxiliar.text;
  C("rlmDadosFisco").text = fpNFe->procNFe.xMsg;
}

void TfrlDANFeRLRetrato::UnidadeQuantidadeValor(const TProd& prod) {
  std::string unidade, quantidade, unitario;
  const bool tributavel = fpDANFe->ImprimeValor == iuTributavel;
  // Both units are printed only when they differ. If they are equal, the branch below prints the
  // commercial values, since tributavel is false in this mode.
  if (fpDANFe->ImprimeValor == iuComercialETributavel && prod.uCom != prod.uTrib) {
    unidade = fpDANFe->ManterUnidades(prod.uCom, prod.uTrib);
    quantidade = fpDANFe->ManterQuantidades(prod.qCom.ToDouble(), prod.qTrib.ToDouble());
    unitario = fpDANFe->ManterValoresUnitarios(prod.vUnCom, prod.vUnTrib);
  } else {
    unidade = tributavel ? prod.uTrib : prod.uCom;
    quantidade = fpDANFe->FormatarQuantidade(tributavel ? prod.qTrib.ToDouble() : prod.qCom.ToDouble(), true);
    unitario = fpDANFe->FormatarValorUnitario(tributavel ? prod.vUnTrib : prod.vUnCom);
  }
  C("txtUnidade").text = unidade;
  C("txtQuantidade").text = quantidade;
  C("txtValorUnitario").text = unitario;
}

void TfrlDANFeRLRetrato::ValoresDoItem(const TDetCollectionItem& det) {
  const TICMS& icms = det.Imposto.ICMS;
  C("txtBaseICMS").text = danfe::Money(icms.vBC);
  C("txtValorICMS").text = danfe::Money(icms.vICMS);
  C("txtValorIPI").text = danfe::Money(det.Imposto.IPI.vIPI);
  C("txtAliqICMS").text = danfe::Money(icms.pICMS);
  C("txtAliqIPI").text = danfe::Money(det.Imposto.IPI.pIPI);
}

namespace {

// What fitting a row's texts changes, back as the preparation left it.
void RestaurarAjustes(std::span<Control> controles, std::span<const Control> desenho) {
  // Controls are paired by position, so the design copy has to keep the band's order, children
  // included. Texts and geometry are not restored; the caller sets them for each row.
  for (std::size_t i = 0; i < controles.size() && i < desenho.size(); ++i) {
    Control& c = controles[i];
    const Control& d = desenho[i];
    c.kind = d.kind;
    c.wordWrap = d.wordWrap;
    c.font.size = d.font.size;
    c.carryOver = d.carryOver;
    RestaurarAjustes(c.Children(), d.Children());
  }
}

}  // namespace

// The same band serves one item after another. Without this step, a font shrunk or a label wrapped
// for one item would stay so for the next.
void TfrlDANFeRLRetrato::ComecarLinhaDoItem(Band& band) { RestaurarAjustes(band.Controls(), FLinhaDoItem); }

void TfrlDANFeRLRetrato::AjustarLinhaDoItem(Band& band) {
  // A value too wide for its column shrinks, then wraps, and the row grows.
  report::ShrinkThenWrapEach(band.Controls());
}

// The order matters: restore the fitting, fill in the texts, fit them, then measure the row. The
// unnamed flag is left alone, so this method never suppresses a row.
void TfrlDANFeRLRetrato::rlbItensBeforePrint(Band& band, bool&) {
  ComecarLinhaDoItem(band);
  const int item = FNumItem;
  const TDetCollectionItem& det = *fpNFe->Det.Items(item);
  const TProd& prod = det.Prod;
  C("txtCodigo").text = TextoDoCodigo(prod);
  C("rlmDescricao").text = fpDANFe->ManterXProd(*fpNFe, item);
  C("txtNCM").text = prod.NCM;
  const TICMS& icms = det.Imposto.ICMS;
  // An item with a service list code is taxed by ISSQN, so its ICMS cell stays blank. Otherwise
  // the goods' origin precedes the CST or CSOSN.
  C("txtCST").text =
      !det.Imposto.ISSQN.cListServ.empty()
          ? ""
          : TpcnOrigemMercadoriaToStr(icms.orig) + fpDANFe->ManterCst(fpNFe->Emit.CRT, icms.CSOSN, icms.CST);
  C("txtCFOP").text = prod.CFOP;
  UnidadeQuantidadeValor(prod);
  C("txtValorTotal").text = danfe::Money(prod.vProd);
  C("txtValorDesconto").text = danfe::Money(prod.vDesc);
  ValoresDoItem(det);
  AjustarLinhaDoItem(band);
  // The row grows with its longest text; its lines follow it.
  double altura = FAlturaItem;
  // Runs after the fitting because wrapping can make a text higher. The designed height is the
  // minimum: with FAlturaItem at 13, a memo at top 2 printing 30 high gives a row of 32.
  for (const Control& c : band.Controls())
    if (c.kind == ControlKind::Memo && c.visible) altura = std::max(altura, c.top + report::PrintedHeight(c));
  band.height = altura;
  for (Control& c : band.Controls())
    if (c.kind == ControlKind::Line && c.direction == LineDirection::Vertical) c.height = altura;
  Control& fim = C("LinhaFimItens");
  fim.top = altura - fim.height;
  Control& fundo = C("FundoItem");
  // Hidden first because the band is reused and the previous row may have shown it. The shade then
  // falls on odd indexes, 1, 3, 5, and not on 0.
  fundo.visible = false;
  if (fpDANFe->AlternaCoresProdutos) {
    fundo.height = altura;
    fundo.background = fpCorDestaqueProdutos;
    fundo.visible = item % 2 == 1;
  }
}

void TfrlDANFeRLRetrato::RLBandInfAdBeforePrint(Band& band, bool& print) {
  const TDetCollectionItem& det = *fpNFe->Det.Items(FNumItem);
  Control& memo = C("RLMemoInfAd");
  memo.text = danfe::SeparateItemInformation(det);
  print = !memo.text.empty() && fpDANFe->ExibeInforAdicProduto() == infSeparadamente;
  // A band that is not printed returns here with its height and lines untouched.
  if (!print) return;
  // As high as designed, or as its text and the designed room below it.
  const double altura = std::max(FAlturaInfAd, report::PrintedHeight(memo) + (FAlturaInfAd - memo.Bottom()));
  // With a designed height of 16 and the memo ending at 14, a text 40 high gives 42, while one 10
  // high keeps 16. The side lines and the bottom line then follow this height.
  band.height = altura;
  C(FLinhasInfAd.esquerda).height = C(FLinhasInfAd.direita).height = altura;
  Control& inferior = C(FLinhasInfAd.inferior);
  inferior.top = altura - inferior.height;
}

}  // namespace velnor
