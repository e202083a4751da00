// The sale receipt of the roll DANFCe (rlVenda).

#include "nfe/danfe_texts/consumer_texts.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/issuer_texts.h"
#include "nfe/danfe_texts/receipt_values.h"
#include "nfe/danfe_texts/status_marks.h"
#include "nfe/danfe_texts/tax_texts.h"
#include "nfe/model/nfe.h"
#include "platform/report/report_model.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "printing/danfce/kesp_nfe_danfce_fortes.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_fr.h"
#include "printing/reports/dfe_report_fortes.h"

#include <vector>

namespace velnor {

using report::Alignment;
using report::Band;
using report::Control;

namespace {

// Room kept at the right of an item's second line for its total.
constexpr double kLarguraTotalItem = 70;
constexpr report::Color kVermelho = 0xFF0000;
// The consultation address's design size, before it shrinks to fit.
constexpr double kFonteURLConsulta = 9.75;

}  // namespace

// Registers what runs while the report prints: the record callbacks move fNumItem and fNumPagto,
// and the band handlers then read the item or payment at that index. Nothing is read from the note
// here, so the same handlers serve whichever note Nota() returns at print time.
void TKespNFeDANFCeFortesFr::HandlersVenda() {
  // One record for the report and its header; items and payments by count.
  rlVenda.SetDataRecord("rlsbDetItem", [this](int recNo) {
    // Records count from 1 and the note's items from 0. With three items, records 1 to 3 set the
    // index to 0, 1 and 2; a request for record 4 sets it to 3 and returns false, so after the
    // last item the index lies past the end.
    fNumItem = recNo - 1;
    return recNo <= Nota().Det.Count();
  });
  rlVenda.SetDataRecord("rlsbPagamentos", [this](int recNo) {
    fNumPagto = recNo - 1;
    return recNo <= Nota().pag.Count();
  });

  rlVenda.SetBeforePrint("rlbMsgContingencia", [this](Band&, bool& print) {
    const TNFe& nfe = Nota();
    // Either condition is enough: a normal emission in the homologation environment still prints
    // the notice, and so does a contingency emission in production.
    print = nfe.Ide.tpEmis != teNormal || nfe.Ide.tpAmb == taHomologacao;
    rlVenda.ControlNamed("lMsgContingencia").text = danfe::RollNotice(nfe);
  });
  rlVenda.SetBeforePrint("rlbLegenda", [this](Band&, bool& print) {
    print = !fResumido;
    Control& legenda = rlVenda.ControlNamed("lLegendaItens");
    // The bars part the columns, which are spread over the band's width less 10 in the legend's
    // own font, so the width must have been set by PrepararVenda first.
    legenda.text = TDFeReportFortes::EspacejarTextoGrafico(
        "#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total", static_cast<int>(rlVenda.Layout().bandWidth) - 10, legenda.font);
  });
  rlVenda.SetBeforePrint("rlbDetItem", [this](Band&, bool& print) {
    print = !fResumido;
    // The summary receipt skips the item's texts altogether, since its band will not print.
    if (print) LinhaDoItem();
  });
  rlVenda.SetBeforePrint("rlbGap", [this](Band&, bool& print) { print = !fResumido; });
  AdicoesDoItem();
  TotaisEPagamentos();
  ChaveConsumidorEMensagem();
  Rodape();
}

// Fills what stays the same for the whole receipt and chooses the layout. It has to run before the
// report prints, because the handlers measure their texts against the band width and the item
// fonts set here.
void TKespNFeDANFCeFortesFr::PrepararVenda() {
  TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
  const TNFe& nfe = Nota();
  const report::PageSetup& page = rlVenda.Layout().page;
  rlVenda.Layout().bandWidth = d.LarguraBobina - report::MmToPixels(page.marginLeftMm + page.marginRightMm);
  fNumItem = 0;
  fNumPagto = 0;
  rlVenda.ControlNamed("pGapEspacofinalVenda").height = d.EspacoFinal;
  // The item fonts are set before any item is laid out: LinhaDoItem fits its texts with the font
  // it finds in each control.
  for (const char* name : kLinhasDoItem) rlVenda.ControlNamed(name).font = d.FonteLinhaItem;
  // On a single line the total is part of the item's text, so the second line and its total
  // control are hidden; LinhaDoItem leaves both empty in that form.
  rlVenda.ControlNamed("mLinhaTotalItem").visible = !d.ImprimeEmUmaLinha();
  rlVenda.ControlNamed("lTotalItem").visible = !d.ImprimeEmUmaLinha();

  Control& fantasia = rlVenda.ControlNamed("lNomeFantasia");
  fantasia.visible = d.ImprimeNomeFantasia();
  fantasia.text = d.ImprimeNomeFantasia() ? nfe.Emit.xFant : "";
  rlVenda.ControlNamed("lRazaoSocial").text = danfe::IssuerCnpjAndName(nfe.Emit);
  rlVenda.ControlNamed("lEndereco").text = danfe::IssuerAddressOnRoll(nfe.Emit);

  Control& logo = rlVenda.ControlNamed("imgLogo");
  // A logo that cannot be loaded hides its control, and the size and column settings below are
  // then skipped.
  logo.visible = TDFeReportFortes::CarregarLogo(logo, d.Logo());
  if (logo.visible) {
    if (d.ExpandeLogoMarca()) TDFeReportFortes::AjustarLogo(logo, d.ExpandeLogoMarcaConfig());
    // The configured height is set after AjustarLogo, so it holds whatever height that call may
    // have left.
    logo.height = d.TamanhoLogoHeight;
    if (d.ImprimeLogoLateral) {
      // The logo takes a column of its own and the texts stand beside it.
      const double w = d.TamanhoLogoWidth;
      std::vector<std::vector<report::StackSlot>> textos;
      for (const char* name : {"lNomeFantasia", "lRazaoSocial", "lEndereco"}) {
        textos.push_back({{name}});
        rlVenda.ControlNamed(name).alignment = Alignment::Left;
      }
      // The band's stack is replaced by two columns: the logo's starts at 0 and is w wide, and the
      // one with the three texts starts at w.
      rlVenda.FindBand("rlbDadosCliche")->stack = {{{0, w, {{{"imgLogo"}}}}, {w, 0, std::move(textos)}}, 0};
    }
  }

  const std::string qr = danfce::TextoQRCode(nfe, d.KespNFe());
  const bool lateral = d.ImprimeQRCodeLateral;
  // The consumer and the QR code either take two bands, one under the other, or share
  // rlbQRLateral. Exactly one arrangement is visible, and just its image control receives the
  // code.
  rlVenda.FindBand("rlbConsumidor")->visible = !lateral;
  rlVenda.FindBand("rlbQRCode")->visible = !lateral;
  rlVenda.FindBand("rlbQRLateral")->visible = lateral;
  danfce::MostrarQRCode(rlVenda.ControlNamed(lateral ? "imgQRCodeLateral" : "imgQRCode"), qr);
  ConsumidorVenda(lateral);
}

void TKespNFeDANFCeFortesFr::ConsumidorVenda(bool lateral) {
  const TNFe& nfe = Nota();
  const TDest& dest = nfe.Dest;
  // The side-by-side band has its own copies of the consumer controls, with the same names ending
  // in "1". With lateral set, "lProtocolo" becomes "lProtocolo1", so one body fills either set.
  const std::string s = lateral ? "1" : "";
  Control& consumidor = rlVenda.ControlNamed("lConsumidor" + s);
  Control& nome = rlVenda.ControlNamed("lNomeConsumidor" + s);
  Control& endereco = rlVenda.ControlNamed("lEnderecoConsumidor" + s);
  Control& protocolo = rlVenda.ControlNamed("lProtocolo" + s);
  Control& autorizacao = rlVenda.ControlNamed("lDataAutorizacao" + s);
  consumidor.text = danfce::IdentificacaoConsumidorVenda(dest);
  nome.text = dest.xNome;
  // A name shows when it is not blank and the consumer also has a CNPJ, a CPF or a foreign
  // identification; a name without any of these is stored in the control but stays hidden.
  nome.visible = !(dest.idEstrangeiro.empty() && dest.CNPJCPF.empty()) && !text::Trim(dest.xNome).empty();
  endereco.text = danfce::EnderecoConsumidor(dest);
  endereco.visible = !endereco.text.empty();
  const std::string nProt = text::Trim(nfe.procNFe.nProt);
  // Without a protocol number the authorisation date goes too, even if a receipt time is present.
  if (nProt.empty()) {
    protocolo.text.clear();
    autorizacao.text.clear();
    protocolo.visible = autorizacao.visible = false;
  } else {
    protocolo.text = danfce::ProtocoloAutorizacao(nfe.procNFe, false);
    // A dhRecbto of 0 stands for no time received; it hides the date instead of printing the one
    // that zero would format to.
    autorizacao.visible = nfe.procNFe.dhRecbto != 0;
    autorizacao.text = autorizacao.visible ? danfce::DataAutorizacao(nfe.procNFe) : "";
  }
}

// Writes the item at fNumItem into up to three controls: the description line, the quantity and
// unit price line, and the total. It relies on the record callback of rlsbDetItem having set a
// valid index.
void TKespNFeDANFCeFortesFr::LinhaDoItem() {
  TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
  const TNFe& nfe = Nota();
  Control& linha = rlVenda.ControlNamed("mLinhaItem");
  Control& linhaTotal = rlVenda.ControlNamed("mLinhaTotalItem");
  Control& total = rlVenda.ControlNamed("lTotalItem");
  // The three texts are emptied first because the single-line form returns before it fills the
  // last two, and the controls would otherwise repeat the previous item.
  linha.text.clear();
  linhaTotal.text.clear();
  total.text.clear();
  const TProd& prod = nfe.Det.Items(fNumItem)->Prod;
  // One line wins when both settings are on; with neither, the item takes the layout's own line.
  const danfce::FormaItemRolo forma = d.ImprimeEmUmaLinha()     ? danfce::FormaItemRolo::kUmaLinha
                                      : d.ImprimeEmDuasLinhas() ? danfce::FormaItemRolo::kDuasLinhas
                                                                : danfce::FormaItemRolo::kLinhaDoLayout;
  const std::string codigo = d.ManterCodigo(prod.cEAN, prod.cProd);
  const std::string quantidade = d.FormatarQuantidade(prod.qCom.ToDouble(), false);
  const std::string unitario = d.FormatarValorUnitario(prod.vUnCom);
  // The item's additional information is fetched just for the layout's form; the one-line and
  // two-line forms pass an empty text.
  const std::string adicional =
      forma == danfce::FormaItemRolo::kLinhaDoLayout ? d.ManterinfAdProd(nfe, fNumItem) : std::string();
  const danfce::TextosItemRolo textos = danfce::ItemRolo(prod, forma, codigo, quantidade, unitario, adicional);
  const double largura = rlVenda.Layout().bandWidth;
  // The layout's form keeps its line as built, while the other two are fitted to the band with 40
  // kept free. In a band 300 wide, the description line is fitted to 260 and the quantity line
  // below to 300 - 70 - 10 = 220.
  linha.text = forma == danfce::FormaItemRolo::kLinhaDoLayout
                   ? textos.linha
                   : FitItemDescription(textos.linha, prod.xProd, largura - 40, linha.font);
  if (forma == danfce::FormaItemRolo::kUmaLinha) return;
  linhaTotal.text = TDFeReportFortes::EspacejarTextoGrafico(
      textos.quantidadeValor, static_cast<int>(largura - kLarguraTotalItem - 10), linhaTotal.font);
  total.text = textos.total;
}

// Registers the discount, freight and other-charges bands that may follow an item. They form a
// chain in which the net value belongs to the last band that applies, so the discount band looks
// ahead at freight, insurance and other charges, and the freight band at the latter two.
void TKespNFeDANFCeFortesFr::AdicoesDoItem() {
  auto adicao = [this](const std::string& band, auto regra) {
    rlVenda.SetBeforePrint(band, [this, band, regra](Band&, bool& print) {
      const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
      print = !fResumido && d.ImprimeDescAcrescItem;
      // The rule runs when the shared conditions already allow the band, and may still turn it
      // off. Skipping it otherwise also avoids calculating for a band that will not print.
      if (print) regra(print, *Nota().Det.Items(fNumItem));
    });
  };
  // Hides the net-value pair and makes the band 12 high, or shows it 24 high.
  auto liquido = [this](const std::string& band, const std::string& titulo, const std::string& valor, bool mostra,
                        double liq) {
    rlVenda.ControlNamed(titulo).visible = mostra;
    rlVenda.ControlNamed(valor).visible = mostra;
    rlVenda.ControlNamed(valor).text = mostra ? danfe::Money(liq) : "";
    // The height follows the net-value pair: 24 makes room for two rows, 12 for one. Both cases
    // are set because the same band is used again for the next item.
    rlVenda.FindBand(band)->stack.height = mostra ? 24 : 12;
  };
  adicao("rlbDescItem", [this, liquido](bool& print, const TDetCollectionItem& det) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const double desconto = d.CalcularValorDescontoItem(Nota(), fNumItem);
    print = desconto > 0;
    if (!print) return;
    rlVenda.ControlNamed("lDesconto").text = danfce::DescontoItemRolo(desconto);
    // With a discount of 10 and freight of 5, this is true: the discount band hides its net value
    // and is 12 high, and the freight band shows the net value that counts both.
    const bool outros = (det.Prod.vFrete + det.Prod.vSeg + det.Prod.vOutro) > Currency();
    liquido("rlbDescItem", "lTitDescValLiq", "lDescValLiq", !outros,
            d.CalcularValorLiquidoItem(Nota(), fNumItem, {TVLDesconto}));
  });
  adicao("rlbFreteItem", [this, liquido](bool& print, const TDetCollectionItem& det) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    print = det.Prod.vFrete > Currency();
    if (!print) return;
    rlVenda.ControlNamed("lFreteItem").text = danfce::FreteItemRolo(det.Prod);
    const bool outros = (det.Prod.vSeg + det.Prod.vOutro) > Currency();
    // The discount stays in the set although it has its own band, since the net value here
    // replaces the one that band left out.
    liquido("rlbFreteItem", "lTitFreteValLiq", "lFreteItemValLiq", !outros,
            d.CalcularValorLiquidoItem(Nota(), fNumItem, {TVLFrete, TVLDesconto}));
  });
  adicao("rlbOutroItem", [this](bool& print, const TDetCollectionItem& det) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const Currency acrescimo = det.Prod.vSeg + det.Prod.vOutro;
    print = acrescimo > Currency();
    if (!print) return;
    rlVenda.ControlNamed("lOutro").text = danfce::OutrosItemRolo(det.Prod);
    // As the last of the chain, this band shows the net value whenever it prints, with all three
    // kinds of adjustment counted.
    rlVenda.ControlNamed("lOutroValLiq").text =
        danfe::Money(d.CalcularValorLiquidoItem(Nota(), fNumItem, {TVLFrete, TVLDesconto, TVLOutros}));
  });
}

// Registers the totals, the payments and the change. The local helper gives each totals band the
// note's ICMSTot at print time; a rule that does not touch print leaves its band printing as the
// report decided.
void TKespNFeDANFCeFortesFr::TotaisEPagamentos() {
  auto total = [this](const std::string& band, auto fill) {
    rlVenda.SetBeforePrint(band, [this, fill](Band&, bool& print) { fill(print, Nota().Total.ICMSTot); });
  };
  total("rlbTotal", [this](bool&, const TICMSTot&) {
    rlVenda.ControlNamed("lQtdTotalItensVal").text = danfce::QuantidadeItensRolo(Nota());
    rlVenda.ControlNamed("lTotal").text = danfce::TotalRolo(Nota());
  });
  total("rlbTotalDesconto", [this](bool& print, const TICMSTot&) {
    const double desconto = fKespNFeDANFCeFortes->CalcularValorDescontoTotal(Nota());
    print = desconto > 0;
    rlVenda.ControlNamed("lTotalDesconto").text = danfce::DescontoTotalRolo(desconto);
  });
  total("rlbTotalFrete", [this](bool& print, const TICMSTot& t) {
    print = t.vFrete > Currency();
    rlVenda.ControlNamed("lTotalFrete").text = danfce::FreteTotalRolo(t);
  });
  total("rlbTotalAcrescimo", [this](bool& print, const TICMSTot& t) {
    print = (t.vSeg + t.vOutro) > Currency();
    rlVenda.ControlNamed("lTotalAcrescimo").text = danfce::AcrescimosTotalRolo(t);
  });
  total("rlbTotalAPagar", [this](bool& print, const TICMSTot& t) {
    // The amount to pay has its own line when a charge or a discount applies. Freight of 5 is
    // enough to print it; with all four values at zero the band is skipped.
    print = (t.vFrete + t.vSeg + t.vOutro) > Currency() || t.vDesc > Currency();
    rlVenda.ControlNamed("lTotalAPagar").text = danfe::Money(t.vNF);
  });
  rlVenda.SetBeforePrint("rlbPagamento", [this](Band&, bool& print) {
    // The index may lie past the end, as with a note without payments, so it is checked before the
    // payment is read.
    print = fNumPagto < Nota().pag.Count();
    if (!print) return;
    const TpagCollectionItem& pagto = *Nota().pag.Items(fNumPagto);
    rlVenda.ControlNamed("lMeioPagamento").text = fKespNFeDANFCeFortes->ManterDescricaoPagamentos(pagto);
    rlVenda.ControlNamed("lPagamento").text = danfe::Money(pagto.vPag);
  });
  rlVenda.SetBeforePrint("rlbTroco", [this](Band&, bool& print) {
    Currency troco = Nota().pag.vTroco;
    // The note's own change comes first and the component's value fills in for a zero: 0 in the
    // note and 2.50 in the component print 2.50. When both are zero the band is skipped.
    if (troco == Currency()) troco = fKespNFeDANFCeFortes->vTroco;
    print = troco > Currency();
    rlVenda.ControlNamed("lTroco").text = danfe::Money(troco);
  });
}

// One handler serves three bands, because which of them print depends on the layout. It may run
// several times for one receipt, so it sets every text outright and adds nothing to what is there.
void TKespNFeDANFCeFortesFr::ChaveConsumidorEMensagem() {
  auto textos = [this](Band&, bool& print) {
    print = true;
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const TNFe& nfe = Nota();
    const bool lateral = d.ImprimeQRCodeLateral;
    const std::string s = lateral ? "1" : "";
    // Both sets of messages are emptied first, so the set the current layout does not use cannot
    // keep texts from an earlier receipt.
    for (const char* name : {"lMensagemFiscal", "lContingencia", "lMensagemFiscal1", "lContingencia1"})
      rlVenda.ControlNamed(name).text.clear();
    Control& mensagem = rlVenda.ControlNamed("lMensagemFiscal" + s);
    Control& contingencia = rlVenda.ControlNamed("lContingencia" + s);
    mensagem.text = danfce::MensagemFiscalVenda(nfe);
    contingencia.text = danfe::RollPendingContingencyLines(nfe);
    // A blank message is hidden along with its control.
    for (Control* memo : {&mensagem, &contingencia}) memo->visible = !text::Trim(memo->text).empty();

    rlVenda.ControlNamed(lateral ? "lNumeroSerie1" : "lNumeroSerie").text =
        danfce::NumeroSerieVenda(nfe, lateral, d.ViaConsumidor);

    rlVenda.ControlNamed("lTitConsulteChave").text = danfce::kConsultePelaChave;
    Control& url = rlVenda.ControlNamed("lURLConsulta");
    url.text = danfce::URLConsulta(nfe, d.KespNFe());
    // The address starts again from its design size and the full band width, since the shrink
    // below changes the font of this same control.
    url.font.size = kFonteURLConsulta;
    url.width = rlVenda.Layout().bandWidth;
    TDFeReportFortes::DiminuirFonteSeNecessario(url, 5);
    Control& chave = rlVenda.ControlNamed("lChaveDeAcesso");
    chave.font.color = report::kBlack;
    chave.text = danfce::TextoChaveAcesso(nfe);
    // The mark is for a normal emission without an answer. A contingency note with a cStat of 0
    // keeps its key in black.
    if (nfe.Ide.tpEmis == teNormal && nfe.procNFe.cStat == 0) {
      chave.text = danfe::kNFCeNotSentMark;
      chave.font.color = kVermelho;
    }
    Control& cancelada = rlVenda.ControlNamed("lCancelada");
    cancelada.visible = d.Cancelada;
    cancelada.text = d.Cancelada ? danfe::kNFCeCancelledMark : "";
  };
  for (const char* band : {"rlbChaveDeAcesso", "rlbConsumidor", "rlbMensagemFiscal"})
    rlVenda.SetBeforePrint(band, textos);
}

void TKespNFeDANFCeFortesFr::Rodape() {
  rlVenda.SetBeforePrint("rlbRodape", [this](Band&, bool&) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const TNFe& nfe = Nota();
    // No tax setting gives an empty text, which hides the line below. Otherwise the flag selects
    // separate amounts, and any other setting uses the same function's general form.
    const std::string tributos =
        d.ImprimeTributos() == trbNenhum
            ? ""
            : danfe::RollTaxesLine(d.ImprimeTributos() == trbSeparadamente, d.vTribFed, d.vTribEst, d.vTribMun,
                                   nfe.Total.ICMSTot.vTotTrib);
    Control& lei = rlVenda.ControlNamed("lTitLei12741");
    lei.visible = !tributos.empty();
    lei.text = tributos;
    const std::string observacoes = danfce::ObservacoesVenda(nfe, d.ImprimeInfContr());
    Control& obs = rlVenda.ControlNamed("lObservacoes");
    obs.text = observacoes;
    // Blank observations hide their control while the rest of the footer still prints.
    obs.visible = !observacoes.empty();
    CreditoSistema(rlVenda, "lSistema", "Projeto Kesp  ");
  });
}

}  // namespace velnor
