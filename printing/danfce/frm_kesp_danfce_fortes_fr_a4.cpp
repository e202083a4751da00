// The A4 page of the DANFCe (rlReportA4).

#include "nfe/danfe_texts/consumer_texts.h"
#include "nfe/danfe_texts/document_texts.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/issuer_texts.h"
#include "nfe/danfe_texts/receipt_values.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/danfe_texts/tax_texts.h"
#include "nfe/model/nfe.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_a4.h"
#include "printing/reports/dfe_report_fortes.h"
#include "printing/reports/fixed_designs.h"

namespace velnor {

using report::Band;
using report::Control;

// The design is loaded first because the margins, the caption read below and the handlers all
// refer to its layout and controls. The owner is kept as a plain pointer and read at print time,
// so it must outlive the form's use.
TfrmKespDANFCeFortesFrA4::TfrmKespDANFCeFortesFrA4(TKespNFeDANFCeFortesA4& AOwner)
    : FKespNFeDANFCeFortesA4(&AOwner) {
  RLPDFFilter1.info.creator = "Projeto Kesp";
  rlReportA4.Layout() = FixedDesign("danfce_a4");
  TDFeReportFortes::AjustarMargem(rlReportA4, AOwner);
  // The caption is a template for the issuer's name. It is saved before any printing because the
  // handler writes the finished sentence into the same control, which would leave no place for the
  // next issuer's name.
  FRecebemoDe = rlReportA4.ControlNamed("rllRecebemosDe").text;
  Handlers();
}

// Reads the owner's pointer at each call, so a note set after construction is the one printed. The
// pointer must be set before any handler runs.
const TNFe& TfrmKespDANFCeFortesFrA4::Nota() const { return *FKespNFeDANFCeFortesA4->FpNFe; }

// Registers a callback for the records and bands of the page; the record callbacks set FNumItem
// and FNumPag, which the item and payment bands then read. The callbacks hold this and a reference
// to its report, so the form must stay at the same address while the report can run.
void TfrmKespDANFCeFortesFrA4::Handlers() {
  report::Report& r = rlReportA4;
  rlReportA4.SetDataRecord("subItens", [this](int recNo) {
    // Turns the record number, counted from 1, into an index from 0. For two items, records 1 and
    // 2 give 0 and 1; a third request leaves the index at 2 and ends the detail.
    FNumItem = recNo - 1;
    return recNo <= Nota().Det.Count();
  });
  rlReportA4.SetDataRecord("RLSubDetail1", [this](int recNo) {
    FNumPag = recNo - 1;
    return recNo <= Nota().pag.Count();
  });
  rlReportA4.SetBeforePrint("rlbReciboHeader", [this, &r](Band&, bool& print) {
    const TNFe& nfe = Nota();
    // The receipt stub needs a consumer's name. The dividing band below tests the same condition,
    // so the two appear or disappear together.
    print = !text::Trim(nfe.Dest.xNome).empty();
    r.ControlNamed("rllRecebemosDe").text = danfe::FormatOne(FRecebemoDe, nfe.Emit.xNome);
    r.ControlNamed("rllResumo").text = danfe::StubSummary(nfe);
    r.ControlNamed("rllNumNF0").text = danfce::NumeroCanhotoA4(nfe.Ide);
    r.ControlNamed("rllSERIE0").text = danfce::SerieCanhotoA4(nfe.Ide);
  });
  rlReportA4.SetBeforePrint("rlbDivisaoRecibo",
                            [this](Band&, bool& print) { print = !text::Trim(Nota().Dest.xNome).empty(); });
  rlReportA4.SetBeforePrint("RLBand1", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    const TEmit& emitente = Nota().Emit;
    Control& logo = r.ControlNamed("imgLogo");
    // An empty logo setting hides the image without trying to load it; otherwise the result of the
    // load decides.
    logo.visible = !d.Logo().empty() && TDFeReportFortes::CarregarLogo(logo, d.Logo());
    Control& fantasia = r.ControlNamed("lNomeFantasia");
    fantasia.visible = d.ImprimeNomeFantasia();
    fantasia.text = d.ImprimeNomeFantasia() ? emitente.xFant : "";
    r.ControlNamed("RLLabel1").text = emitente.xNome;
    r.ControlNamed("RLLabel2").text = danfe::IssuerCnpj(emitente);
    // A blank municipal registration hides its label, and the state registration below follows the
    // same rule.
    r.ControlNamed("RLLabel4").visible = !text::Trim(emitente.IM).empty();
    r.ControlNamed("RLLabel4").text = danfe::IssuerMunicipalRegistration(emitente);
    r.ControlNamed("RLLabel5").visible = !text::Trim(emitente.IE).empty();
    r.ControlNamed("RLLabel5").text = danfe::IssuerStateRegistration(emitente);
    r.ControlNamed("RLMemo3").text = danfe::IssuerAddressOnA4Receipt(emitente.EnderEmit);
  });
  rlReportA4.SetBeforePrint("RLBand3", [this, &r](Band&, bool&) {
    // The headings of the discount and surcharge columns depend on the same setting as the item
    // values in RLBand4, so a heading does not stand over an empty column.
    const bool colunas = FKespNFeDANFCeFortesA4->ImprimeDescAcrescItem;
    r.ControlNamed("RLLabel14").visible = colunas;
    r.ControlNamed("RLLabel15").visible = colunas;
  });
  rlReportA4.SetBeforePrint("RLBand4", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    // The index is valid here because subItens set it for the record now being printed.
    const TDetCollectionItem& det = *Nota().Det.Items(FNumItem);
    const TProd& prod = det.Prod;
    r.ControlNamed("RLLabel13").text = prod.cProd;
    r.ControlNamed("RLMemo1").text = danfce::DescricaoItemA4(det);
    // The component's own formats, which a subclass may change.
    r.ControlNamed("RLLabel16").text = d.FormatarQuantidade(prod.qCom.ToDouble(), true) + " " + prod.uCom;
    r.ControlNamed("RLLabel17").text = "R$ " + d.FormatarValorUnitario(prod.vUnCom);
    r.ControlNamed("RLLabel18").text = danfe::Money(prod.vDesc);
    r.ControlNamed("RLLabel19").text = danfce::AcrescimosItemA4(prod);
    // The texts are filled in either case and the setting decides whether the two columns show.
    r.ControlNamed("RLLabel18").visible = r.ControlNamed("RLLabel19").visible = d.ImprimeDescAcrescItem;
    r.ControlNamed("RLLabel20").text = danfe::Reais(prod.vProd);
  });
  // Each total's band prints by its rule and shows its text.
  auto total = [this](const std::string& band, const std::string& label, auto regra, auto texto) {
    // The label and both functions are copied into the handler, because it runs long after this
    // helper and its parameters are gone.
    rlReportA4.SetBeforePrint(band, [this, label, regra, texto](Band&, bool& print) {
      const TICMSTot& t = Nota().Total.ICMSTot;
      print = regra(t);
      rlReportA4.ControlNamed(label).text = texto(t);
    });
  };
  rlReportA4.SetBeforePrint("RLBand5", [this, &r](Band&, bool&) {
    r.ControlNamed("RLLabel22").text = danfce::QuantidadeItensA4(Nota());
    r.ControlNamed("RLLabel23").text = danfe::SignedReais(Nota().Total.ICMSTot.vProd);
  });
  // With no discount and freight of 8, this band is skipped while RLBand13 and RLBand17 print,
  // since freight counts for both of their rules.
  total("RLBand12", "RLLabel39", [](const TICMSTot& t) { return t.vDesc > Currency(); },
        [](const TICMSTot& t) { return danfe::SignedReais(t.vDesc); });
  total("RLBand13", "RLLabel3", [](const TICMSTot& t) { return (t.vFrete + t.vSeg + t.vOutro) > Currency(); },
        danfce::AcrescimosTotalA4);
  total("RLBand17", "RLLabel52", [](const TICMSTot& t) { return t.vFrete > Currency(); },
        [](const TICMSTot& t) { return danfe::SignedReais(t.vFrete); });
  // The note's total has no condition and prints even when it is zero.
  total("RLBand14", "RLLabel41", [](const TICMSTot&) { return true; },
        [](const TICMSTot& t) { return danfe::SignedReais(t.vNF); });
  rlReportA4.SetBeforePrint("RLBand7", [this, &r](Band&, bool& print) {
    // A note may have no payments, so the index is checked before the payment is read.
    print = FNumPag < Nota().pag.Count();
    if (!print) return;
    const TpagCollectionItem& pagto = *Nota().pag.Items(FNumPag);
    r.ControlNamed("RLLabel27").text = TpcnFormaPagamentoAndXPagToDescription(pagto.tPag, pagto.xPag);
    r.ControlNamed("RLLabel28").text = danfe::Reais(pagto.vPag);
  });
  rlReportA4.SetBeforePrint("RLBand8", [this, &r](Band&, bool& print) {
    Currency troco = Nota().pag.vTroco;
    // A zero change in the note falls back to the owner's vTroco; if that is zero as well, the
    // band is skipped.
    if (troco == Currency()) troco = FKespNFeDANFCeFortesA4->vTroco;
    print = troco > Currency();
    r.ControlNamed("RLLabel30").text = danfe::Reais(troco);
  });
  rlReportA4.SetBeforePrint("RLBand9", [this, &r](Band&, bool& print) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    // The tax setting has three outcomes: none skips the band, normal prints one full sentence,
    // and separate amounts print just an opening caption here, with the figures following in
    // RLBand15.
    print = d.ImprimeTributos() != trbNenhum;
    r.ControlNamed("RLLabel31").text = d.ImprimeTributos() == trbSeparadamente ? "Você pagou aproximadamente : "
                                       : d.ImprimeTributos() == trbNormal
                                           ? danfe::ApproximateTaxesSentence(d.vTribFed, d.vTribEst, d.vTribMun)
                                           : "";
  });
  rlReportA4.SetBeforePrint("RLBand15", [this, &r](Band&, bool& print) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    // This band completes the caption of RLBand9, so it prints in the separate mode alone. Its
    // texts are filled in the other modes too, without effect on the page.
    print = d.ImprimeTributos() == trbSeparadamente;
    r.ControlNamed("RLLabel45").text = danfe::Reais(d.vTribFed);
    r.ControlNamed("RLLabel47").text = danfe::Reais(d.vTribEst);
    r.ControlNamed("RLLabel49").text = danfe::Reais(d.vTribMun);
    r.ControlNamed("RlPelosProdutos").text =
        danfce::ValorSemTributosA4(Nota().Total.ICMSTot, d.vTribFed, d.vTribEst, d.vTribMun);
    r.ControlNamed("RLLabel51").text =
        danfe::ApproximateTaxesCaption(d.vTribFed, d.vTribEst, d.vTribMun, "pelos produtos/serviços :");
  });
  rlReportA4.SetBeforePrint("RLBand16", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    // The tax setting is not consulted here, so this information does not depend on the choice
    // made for RLBand9 and RLBand15.
    r.ControlNamed("RLLabel50").text =
        danfe::TotalTaxesInformation(Nota().Total.ICMSTot.vTotTrib, d.FonteTributos, d.ChaveTributos);
  });
  rlReportA4.SetBeforePrint("RLBand10", [this, &r](Band&, bool& print) {
    const std::string texto = danfce::ObservacoesA4(Nota(), FKespNFeDANFCeFortesA4->ImprimeInfContr());
    // The taxpayer's observations print also without complementary information.
    print = !text::Trim(texto).empty();
    r.ControlNamed("RLMemo2").text = texto;
  });
  rlReportA4.SetBeforePrint("RLBand11", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    const TNFe& nfe = Nota();
    const bool contingencia = nfe.Ide.tpEmis != teNormal;
    // Without a mark the design's caption stays.
    if (const std::string marca = danfe::NFCePageStatusLine(nfe); !marca.empty()) r.ControlNamed("RLLabel32").text = marca;
    r.ControlNamed("RLLabel33").text = danfce::NumeroSerieEmissaoA4(nfe.Ide);
    r.ControlNamed("RLLabel35").text = danfce::ConsultePelaChave(danfce::URLConsulta(nfe, d.KespNFe()));
    Control& chave = r.ControlNamed("RLLabel37");
    chave.text = danfce::TextoChaveAcesso(nfe);
    chave.font.color = report::kBlack;
    // The key gives way to the red mark when the emission is normal and no status has been
    // received. A contingency note keeps its key, and the black set just above undoes the red of
    // an earlier note.
    if (!contingencia && nfe.procNFe.cStat == 0) {
      chave.text = danfe::kNFCeNotSentMark;
      chave.font.color = 0xFF0000;
    }
    // Writing an empty text when the note is not cancelled removes a mark left by a previous
    // print.
    r.ControlNamed("lCancelada").text = d.Cancelada ? danfe::kCancelledMark : "";
    r.ControlNamed("rllFisco").text = nfe.procNFe.xMsg;
  });
  rlReportA4.SetBeforePrint("rlbConsumidor", [this, &r](Band&, bool&) {
    const TDest& dest = Nota().Dest;
    const std::string id = danfce::IdentificacaoConsumidorA4(dest);
    r.ControlNamed("lCPF_CNPJ_ID").text = id;
    r.ControlNamed("lEnderecoConsumidor").text = danfce::EnderecoConsumidor(dest);
  });
  rlReportA4.SetBeforePrint("rlbRodape", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    const TNFe& nfe = Nota();
    // The code is made when the footer prints, so it uses the note and component settings of that
    // moment; when there is no text for it, the unavailable notice takes its place.
    danfce::MostrarQRCode(r.ControlNamed("imgQRCode"), danfce::TextoQRCode(nfe, d.KespNFe()));
    r.ControlNamed("lProtocolo").text = danfce::ProtocoloAutorizacao(nfe.procNFe, true);
    // A blank system name leaves the caption that the control already has.
    if (!text::Trim(d.Sistema()).empty()) r.ControlNamed("lSistema").text = d.Sistema();
  });
}

}  // namespace velnor
