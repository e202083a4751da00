// The simplified DANFE's bands: key and protocol, issuer, recipient and status
// marks, items, totals, invoice and duplicates.

#include "printing/danfe/frl_danfe_rl_simplificado.h"

#include <algorithm>
#include <utility>

#include "fiscal/codes/tax_codes.h"
#include "nfe/danfe_texts/document_texts.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/item_texts.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/danfe_texts/tax_texts.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe.h"
#include "platform/numbers/number_format.h"
#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"
#include "platform/text/text_utils.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/code_column.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/dfe_report_fortes.h"
#include "printing/reports/fixed_designs.h"

namespace velnor {

namespace {

// Statuses the simplified DANFE marks by texts of its own; it prints the reason
// of any other.
constexpr AnswerCodes kMarkedOnSimplifiedDanfe{kUseAuthorised, kNoteCancelled, kUseDenied, kCancelledOutOfTime,
                                               kCancellationEventOutOfTime};

}  // namespace

using namespace report;

TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado() {
  // The layout has to be loaded before anything else, since C() finds controls by their name in
  // it.
  RLNFe.Layout() = FixedDesign("danfe_simplificado");
  // The distances the handlers keep as designed, read before they move the
  // controls.
  FAbaixoDoLogo = C("rlmEmitente").top - C("rliLogo").Bottom();
  FEntreColunas = C("rlmProdutoDescricao").left - C("rlmProdutoCodigo").Right();
  const Control& mensagem = C("rllMsgTipoEmissao");
  FTopoDestinatario = C("rlmDestinatario").top;
  FAbaixoDaMensagem = FTopoDestinatario - mensagem.Bottom();
}

// Only registers handlers and data records. The texts are filled when the engine calls back during
// a pass, by which time RLNFeBeforePrint has put the design back and set the columns.
void TfrlDANFeRLSimplificado::Preparar() {
  RLNFe.SetBeforePrintReport([this] { RLNFeBeforePrint(); });
  // One record only: record 1 is accepted and record 2 refused, so what hangs on it prints once
  // per note.
  RLNFe.SetDataRecord("", [](int recNo) { return recNo <= 1; });
  // Records count from 1 and Det from 0: with three items, records 1 to 3 set FNumItem to 0, 1 and
  // 2, and record 4 is refused. FNumItem has then already moved past the last item, so it is valid
  // just for an accepted record.
  RLNFe.SetDataRecord("subItens", [this](int recNo) {
    FNumItem = recNo - 1;
    return recNo <= fpNFe->Det.Count();
  });
  // The roll has no end: a text too long for its box at the smallest size
  // wraps whole and its band grows.
  RLNFe.SetBeforePrint("rlb01_Chave", [this](Band& band, bool& print) {
    // The key band prints on page 1 alone; its texts are still filled on later pages, where the
    // band is skipped.
    print = RLNFe.PageNumber() == 1;
    rlb01_ChaveBeforePrint();
    ShrinkWrapThenGrowTheBand(band);
  });
  RLNFe.SetBeforePrint("rlb02_Emitente", [this](Band& band, bool&) {
    RLb02_EmitenteBeforePrint(band);
    ShrinkWrapThenGrowTheBand(band);
  });
  RLNFe.SetBeforePrint("rlb03_DadosGerais", [this](Band& band, bool&) {
    RLb03_DadosGeraisBeforePrint();
    ShrinkWrapThenGrowTheBand(band);
  });
  RLNFe.SetBeforePrint("rlb04_Destinatario", [this](Band& band, bool&) {
    RLb04_DestinatarioBeforePrint();
    ShrinkWrapThenGrowTheBand(band);
  });
  RLNFe.SetBeforePrint("rlb05b_Desc_Itens", [this](Band&, bool&) { rlb05b_Desc_ItensBeforePrint(); });
  RLNFe.SetBeforePrint("rlb06a_Totais", [this](Band&, bool&) { RLb06a_TotaisBeforePrint(); });
  RLNFe.SetBeforePrint("rlb06b_Tributos", [this](Band& band, bool&) {
    RLb06b_TributosBeforePrint();
    ShrinkWrapThenGrowTheBand(band);
  });
}

// The first pass saves the layout and later ones put it back, which undoes moved controls, changed
// heights and the duplicate rows added by the pass before. Otherwise Duplicatas would take its own
// added rows for designed ones. A control has to be looked up after this step, not before it.
void TfrlDANFeRLSimplificado::RLNFeBeforePrint() {
  // Every pass starts from the design, so that each gives the same pages.
  if (!FDesenho)
    FDesenho = std::as_const(RLNFe).Layout();
  else
    RLNFe.Layout() = *FDesenho;
  RLNFe.SetName(danfe::SimplifiedReportName(fpNFe->Ide));
  TDFeReportFortes::AjustarMargem(RLNFe, *fpDANFe);
  Control& codigo = C("rlmProdutoCodigo");
  // The column is measured with the same ManterCodigo choice that the item handler prints, so the
  // width suits the codes that really appear.
  codigo.width = CodeColumnWidth(fpDANFe->LarguraCodProd, *fpNFe, codigo.font,
                                 [this](const TProd& prod) { return fpDANFe->ManterCodigo(prod.cEAN, prod.cProd); });
  Control& descricao = C("rlmProdutoDescricao");
  // The description keeps its designed gap to the code column and takes the rest of the band: a
  // code column 20 wider moves it 20 to the right and leaves it 20 narrower. Its heading follows
  // below.
  descricao.left = codigo.Right() + FEntreColunas;
  descricao.width = std::as_const(RLNFe).Layout().bandWidth - descricao.left;
  Control& cabecalho = C("rllDescricaoProduto");
  cabecalho.left = descricao.left;
  cabecalho.width = descricao.width;
  // These two bands have no handler of their own, so they are filled here. The fitting comes
  // after, because it works on the final texts, and it may still grow the height Duplicatas set.
  FaturaReal();
  Duplicatas();
  for (const char* band : {"rlbFaturaReal", "rlbFatura"}) ShrinkWrapThenGrowTheBand(*RLNFe.FindBand(band));
}

// The text is kept in the component, not in this form, so it outlives the form; the key band then
// prefers it to the note's own protocol.
void TfrlDANFeRLSimplificado::ProtocoloNFE(const std::string& sProtocolo) { fpDANFe->Protocolo = sProtocolo; }

void TfrlDANFeRLSimplificado::rlb01_ChaveBeforePrint() {
  const TNFe& nfe = *fpNFe;
  // The ID is "NFe" followed by the key's 44 digits; the barcode takes the digits alone.
  const std::string chave = KeepDigitsOnly(nfe.infNFe.ID);
  C("RLBarcode1").text = chave;
  C("rllChave").text = FormatAccessKey(chave);
  if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teSCAN) {
    // A status without a caption leaves the designed text in place, as do the emission types not
    // tested above.
    if (const std::string legenda = danfe::SimplifiedProtocolCaption(nfe.procNFe.cStat); !legenda.empty())
      C("rllDescricao").text = legenda;
  }
  const TProcNFe& prot = nfe.procNFe;
  C("rllProtocolo").text = !fpDANFe->Protocolo.empty() ? fpDANFe->Protocolo : danfe::ProtocolWithTime(prot);
}

void TfrlDANFeRLSimplificado::RLb02_EmitenteBeforePrint(Band& band) {
  Control& logo = C("rliLogo");
  Control& memo = C("rlmEmitente");
  // The logo takes the box of a second designed control, and the band the height of a designed
  // band kept for this case. The memo follows at the designed gap: a logo ending at 80 with a gap
  // of 5 puts it at 85.
  if (fpDANFe->ExpandeLogoMarca()) {
    Arranjar(logo, C("rliLogoExpandida"));
    TDFeReportFortes::AjustarLogo(logo, fpDANFe->ExpandeLogoMarcaConfig());
    band.height = C("rlb02_EmitenteLogoExpandida").height;
    memo.top = logo.Bottom() + FAbaixoDoLogo;
  }
  // Comes after the expanded arrangement so that it overrides it: when no logo is loaded, the band
  // takes its height without logo and the memo moves up to the logo's top.
  if (!TDFeReportFortes::CarregarLogo(logo, fpDANFe->Logo())) {
    band.height = C("rlb02_EmitenteSemLogo").height;
    memo.top = logo.top;
  }
  const TEmit& emitente = fpNFe->Emit;
  memo.text = danfe::PartyBlock(fpDANFe->ManterNomeImpresso(emitente.xNome, emitente.xFant), emitente.EnderEmit,
                               "CNPJ: ", emitente.CNPJCPF, emitente.IE);
}

void TfrlDANFeRLSimplificado::RLb03_DadosGeraisBeforePrint() {
  const TIde& ide = fpNFe->Ide;
  // Any other emission type keeps the designed text.
  if (ide.tpEmis == teContingencia || ide.tpEmis == teFSDA) C("rllTipoEmissao").text = danfe::kSimplifiedContingencyEmission;
  C("rllEntradaSaida").text = TpcnTipoNFeToStr(ide.tpNF);
  C("lblNumero").text = danfe::NumberAndSeriesLine(ide);
  C("rllEmissao").text = danfe::SimplifiedEmission(ide);
}

void TfrlDANFeRLSimplificado::RLb04_DestinatarioBeforePrint() {
  const TDest& dest = fpNFe->Dest;
  C("rlmDestinatario").text = danfe::PartyBlock(dest.xNome, dest.EnderDest, "CPF/CNPJ: ", dest.CNPJCPF, dest.IE);
  Control& mensagem = C("rllMsgTipoEmissao");
  mensagem.visible = false;
  auto mostrar = [&](const std::string& texto) {
    mensagem.visible = true;
    mensagem.text = texto;
  };
  if (fpNFe->Ide.tpAmb == taHomologacao) mostrar(danfe::kSimplifiedHomologationMark);
  const int cStat = fpNFe->procNFe.cStat;
  // Without an answer status neither the Cancelada flag nor the reason is looked at.
  if (cStat > 0) {
    if (fpDANFe->Cancelada || kCancellationHomologated.Holds(cStat)) mostrar(danfe::kCancelledMark);
    if (cStat == kUseDenied) mostrar(danfe::kDeniedMark);
    // An authorised note is in this set and has no text above, so it shows no reason.
    if (!kMarkedOnSimplifiedDanfe.Holds(cStat)) mostrar(fpNFe->procNFe.xMotivo);
  }
  if (fpNFe->Ide.tpEmis == teContingencia || fpNFe->Ide.tpEmis == teFSDA)
    mostrar(danfe::kSimplifiedContingencyMark);
  // A status line of two lines pushes the recipient down.
  C("rlmDestinatario").top =
      mensagem.visible
          ? std::max(FTopoDestinatario, mensagem.top + report::PrintedHeight(mensagem) + FAbaixoDaMensagem)
          : FTopoDestinatario;
}

void TfrlDANFeRLSimplificado::rlb05b_Desc_ItensBeforePrint() {
  // FNumItem was set by the "subItens" record that this band prints for.
  const TDetCollectionItem& det = *fpNFe->Det.Items(FNumItem);
  const TProd& prod = det.Prod;
  // Printed from 1 with three digits: index 0 gives 001, index 11 gives 012.
  C("rlmProdutoItem").text = FormatFloat("000", FNumItem + 1);
  C("rlmProdutoCodigo").text = fpDANFe->ManterCodigo(prod.cEAN, prod.cProd);
  C("rlmProdutoDescricao").text = danfe::DescriptionWithInformation(det);
  C("rlmProdutoQTDE").text = fpDANFe->FormatarQuantidade(prod.qCom.ToDouble(), true);
  C("rlmProdutoCFOP").text = prod.CFOP;
  C("rlmProdutoCST").text = danfe::SimplifiedCst(fpNFe->Emit.CRT, det.Imposto.ICMS);
  // The heading depends on the issuer's tax regime, as does the code in the line above.
  C("rlCST").text = fpNFe->Emit.CRT == crtSimplesNacional ? "Csosn/Cst" : "Cst";
  C("rlmProdutoValor").text = fpDANFe->FormatarValorUnitario(prod.vUnCom);
  C("rlmProdutoUnidade").text = prod.uCom;
  C("rlmProdutoTotal").text = danfe::Money(prod.vProd);
}

void TfrlDANFeRLSimplificado::RLb06a_TotaisBeforePrint() {
  // Captions and values are separate memos read side by side, so the lines of both must keep the
  // same order.
  C("rlmPagDesc").text = "Qtde Total de Itens\nValor Total";
  C("rlmPagValor").text = danfe::SimplifiedTotals(*fpNFe);
}

void TfrlDANFeRLSimplificado::RLb06b_TributosBeforePrint() {
  C("rllTributos").text = danfe::SimplifiedTaxesLine(fpNFe->Total.ICMSTot);
}

// Before version 4.0 a note with ipNenhum shows the row whenever ExibeCampoFatura is on, even
// without an invoice number; in the other cases the number is needed too.
void TfrlDANFeRLSimplificado::FaturaReal() {
  const TNFe& nfe = *fpNFe;
  const TFat& fat = nfe.Cobr.Fat;
  Band& band = *RLNFe.FindBand("rlbFaturaReal");
  band.visible = fpDANFe->ExibeCampoFatura;
  const bool comFatura = !fat.nFat.empty() && fpDANFe->ExibeCampoFatura;
  if (nfe.infNFe.Versao() >= 4.0) {
    C("RlbDadoPagamento").text = "Fatura";
    band.visible = comFatura;
  } else if (nfe.Ide.indPag != ipNenhum) {
    // Indexed by indPag, so the order of the texts must follow the enum's values; ipNenhum has
    // been ruled out by the branch.
    const char* textos[] = {"PAGAMENTO A VISTA", "PAGAMENTO A PRAZO", "OUTROS"};
    C("RlbDadoPagamento").text = textos[nfe.Ide.indPag];
    band.visible = comFatura;
  }
  if (!fat.nFat.empty()) {
    C("RlbDadoNumero").text = fat.nFat;
    C("RlbDadoValorOriginal").text = danfe::Money(fat.vOrig);
    C("RlbDadoValorDesconto").text = danfe::Money(fat.vDesc);
    C("RlbDadoValorLiquido").text = danfe::Money(fat.vLiq);
  } else {
    // Without an invoice number the captions go too, so that no label stands beside an empty
    // value.
    for (const char* n : {"RLLabelNUmero", "RLLabelValor", "RLLabelLIQ", "RlbDadoNumero", "RlbDadoValorOriginal",
                          "RlbDadoValorDesconto", "RlbDadoValorLiquido"})
      C(n).text.clear();
  }
}

// Fills one row of number, due date and value per duplicate. The distance between rows is measured
// from rows 1 and 2, so the design must have both.
void TfrlDANFeRLSimplificado::Duplicatas() {
  const TDupCollection& dups = fpNFe->Cobr.Dup;
  Band& band = *RLNFe.FindBand("rlbFatura");
  band.visible = dups.Count() > 0;
  const int celulas = Copias("rllFatNum", 1);
  // Emptied first, since the note may have fewer duplicates than the design has rows.
  for (int i = 1; i <= celulas; ++i)
    for (const char* p : {"rllFatNum", "rllFatData", "rllFatValor"}) C(p + std::to_string(i)).text.clear();
  // The roll has no end: duplicates past the designed rows get rows of their
  // own, each the rows' distance below the one before.
  const double passo = C("rllFatNum2").top - C("rllFatNum1").top;
  std::vector<Control> novas;
  for (int i = celulas + 1; i <= dups.Count(); ++i)
    for (const char* p : {"rllFatNum", "rllFatData", "rllFatValor"}) {
      // Each new row is a copy of the last designed one under its own number: with 12 designed
      // rows, row 14 is row 12 moved down by two distances.
      Control c = C(p + std::to_string(celulas)).Named(p + std::to_string(i));
      c.top += passo * (i - celulas);
      novas.push_back(std::move(c));
    }
  // Added before the loop below, which finds the new rows by name like the designed ones.
  band.AddControls(novas);
  const int linhas = dups.Count();
  for (int i = 0; i < linhas; ++i) {
    const TDupCollectionItem& d = *dups.Items(i);
    const std::string n = std::to_string(i + 1);
    C("rllFatNum" + n).text = d.nDup;
    C("rllFatData" + n).text = FormatDateWithSlashes(d.dVenc);
    C("rllFatValor" + n).text = danfe::Money(d.vDup);
  }
  // The band takes the design's height per designed row, or, for one or two
  // rows and past the designed ones, the room down to the end of the last row.
  const double primeira = C("rllFatNum1").top;
  // Example with 18 per designed row, the first row at 8, a distance of 15 and 12 designed rows: 1
  // duplicate gives max(18, 23) = 23, 3 give max(54, 53) = 54, and 15 give max(216, 233) = 233.
  band.height = std::max(C("rlbFaturaPorLinha").height * std::min(linhas, celulas), primeira + passo * linhas);
}

}  // namespace velnor
