// The sale receipt of the roll DANFCe (rlVenda).

#include "fiscal/codes/number_utils.h"
#include "fiscal/validators/document_formatters.h"
#include "fiscal/validators/text_utils.h"
#include "nfe/model/nfe.h"
#include "platform/report/report_model.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "printing/danfce_fortes.h"
#include "printing/danfce_fortes_form.h"
#include "printing/dfe_report_fortes.h"

namespace velnor {

using danfce::Banda;
using danfce::Espaco;
using danfce::SubRelatorio;
using danfce::Fonte;
using danfce::Imagem;
using danfce::Linha;
using danfce::Texto;
using report::Alignment;
using report::Band;
using report::BandType;
using report::Control;
using report::ControlKind;

namespace {

constexpr Alignment kEsq = Alignment::Left;
constexpr Alignment kDir = Alignment::Right;
constexpr ControlKind kLabel = ControlKind::Label;
// Width in pixels of the strip at the right that holds the item total. In a column 280 wide,
// mLinhaTotalItem covers 0 to 210 and lTotalItem 210 to 280. LinhaDoItem spaces its text by the
// same constant, so both follow a change here.
constexpr double kLarguraTotalItem = 70;
constexpr report::Color kPrata = 0xC0C0C0;
constexpr report::Color kVermelho = 0xFF0000;

std::string Valor(Currency v) { return FormatFloatCommaDecimal(v.ToDouble()); }
std::string Valor(double v) { return FormatFloatCommaDecimal(v); }

}  // namespace

// Builds the bands, gives each its arrangement of rows and registers the handlers. The handlers
// read Nota() and the options at print time, so no invoice data is needed yet, but
// fKespNFeDANFCeFortes must be set because the logo height and the item font are read from it.
// Controls, arrangements and handlers are tied together only by name, so a renamed control has to
// be changed in all three places.
void TKespNFeDANFCeFortesFr::MontarVenda() {
  report::ReportLayout& layout = rlVenda.Layout();
  layout.name = "rlVenda";
  layout.page = {80, 400, 2, 20, 1, 1};
  layout.font = Fonte(9);
  const auto f9 = Fonte(9), f9b = Fonte(9, true), f8 = Fonte(8), f8b = Fonte(8, true);

  // The control has to be opaque for its grey background to be painted.
  Control msgContingencia = Texto("lMsgContingencia", "", f9b);
  msgContingencia.transparent = false;
  msgContingencia.background = kPrata;
  Band cabecalho = SubRelatorio(
      "rlbsCabecalho",
      {Banda("rlbDadosCliche", BandType::Detail,
             {Imagem("imgLogo", fKespNFeDANFCeFortes->TamanhoLogoHeight, ControlKind::Image),
              Texto("lNomeFantasia", "", Fonte(12, true)), Texto("lRazaoSocial", "", f9),
              Texto("lEndereco", "", f9)}, 40),
       Banda("rlbMsgDANFe", BandType::Detail,
             {Texto("lMsgDANFe", "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", Fonte(7, true))}, 8),
       Banda("rlbMsgContingencia", BandType::Detail, {msgContingencia}, 22),
       Banda("rlbLegenda", BandType::Detail, {Texto("lLegendaItens", "", f9b, kDir, kLabel)}, 12)});

  // This is only the font at build time; PrepararVenda assigns FonteLinhaItem again before a
  // print, so a later change of the option still takes effect on the controls it lists.
  const report::FontSpec item = fKespNFeDANFCeFortes->FonteLinhaItem;
  // Makes the two title and value pairs of an item adjustment: the amount itself and the net value
  // after it. The title's name is built from the prefix, so "Frete" gives lTitFrete, while the
  // other three names are passed in full.
  auto par = [](const std::string& prefix, const std::string& titulo, const std::string& valor,
                const std::string& tituloLiq, const std::string& valorLiq, const report::FontSpec& f) {
    return std::vector<Control>{Texto("lTit" + prefix, titulo, f, kEsq, kLabel), Texto(valor, "", f, kDir, kLabel),
                                Texto(tituloLiq, "Valor Líquido", f, kEsq, kLabel),
                                Texto(valorLiq, "", f, kDir, kLabel)};
  };
  Band itens = SubRelatorio(
      "rlsbDetItem",
      {Banda("rlbDetItem", BandType::Detail,
             {Texto("mLinhaItem", "", item, kEsq), Texto("mLinhaTotalItem", "", item, kEsq),
              Texto("lTotalItem", "", item, kDir, kLabel)}, 24),
       Banda("rlbDescItem", BandType::Detail,
             par("Desconto", "Desconto", "lDesconto", "lTitDescValLiq", "lDescValLiq", item), 24),
       Banda("rlbFreteItem", BandType::Detail,
             par("Frete", "Frete", "lFreteItem", "lTitFreteValLiq", "lFreteItemValLiq", f9), 24),
       Banda("rlbOutroItem", BandType::Detail,
             par("Outro", "Acréscimo", "lOutro", "lTitOutroValLiq", "lOutroValLiq", item), 24),
       Banda("rlbGap", BandType::Summary, {}, 2)});

  // The title is named by putting "lTit" before the full name of the value, so lTotal is paired
  // with lTitlTotal. The arrangements further down rely on this spelling.
  auto linhaValor = [](const std::string& titulo, const std::string& nome, const report::FontSpec& ft,
                       const report::FontSpec& fv) {
    return std::vector<Control>{Texto("lTit" + nome, titulo, ft, kEsq, kLabel), Texto(nome, "", fv, kDir, kLabel)};
  };
  std::vector<Control> total = linhaValor("QTD. TOTAL DE ITENS", "lQtdTotalItensVal", f9b, f9b);
  for (Control& c : linhaValor("VALOR TOTAL R$", "lTotal", f9b, f9b)) total.push_back(c);
  // The payment row is the single Detail band here and is filled once per payment through
  // fNumPagto. The totals and the change sit in Header and Footer bands around it, so they are not
  // tied to a payment.
  Band pagamentos = SubRelatorio(
      "rlsbPagamentos",
      {Banda("rlbTotal", BandType::Header, total, 24),
       Banda("rlbTotalDesconto", BandType::Header, linhaValor("Descontos R$", "lTotalDesconto", f9, f9b), 12),
       Banda("rlbTotalFrete", BandType::Header, linhaValor("Frete R$", "lTotalFrete", f9, f9b), 12),
       Banda("rlbTotalAcrescimo", BandType::Header, linhaValor("Acréscimos R$", "lTotalAcrescimo", f9, f9b), 12),
       Banda("rlbTotalAPagar", BandType::Header, linhaValor("VALOR A PAGAR R$", "lTotalAPagar", f9b, f9b), 11),
       Banda("rlbPagamentoTitulo", BandType::Header,
             {Texto("lTitFormaPagto", "FORMA DE PAGAMENTO", f9, kEsq, kLabel),
              Texto("lTitValorPago", "Valor Pago", f9, kDir, kLabel)}, 12),
       Banda("rlbPagamento", BandType::Detail,
             {Texto("lMeioPagamento", "", f9, kEsq, kLabel), Texto("lPagamento", "", f9, kDir, kLabel)}, 12),
       Banda("rlbTroco", BandType::Footer, linhaValor("Troco R$", "lTroco", f9, f9), 12)});

  Control sistema = Texto("lSistema", "Projeto Kesp  ", Fonte(8, true, true), kDir, kLabel);
  // The names ending in 1 are the copies used beside the lateral QR code. PrepararVenda shows
  // either rlbConsumidor and rlbQRCode or rlbQRLateral. rlbChaveDeAcesso has to stay ahead of
  // rlbQRLateral, because its handler fills the series, message and contingency texts that
  // rlbQRLateral prints without a fill of its own.
  layout.bands = {
      cabecalho,
      itens,
      pagamentos,
      Banda("rlbChaveDeAcesso", BandType::Summary,
            {Texto("lTitConsulteChave", "", f9b), Texto("lURLConsulta", "", Fonte(13)),
             Texto("lChaveDeAcesso", "", f9)}, 39),
      Banda("rlbConsumidor", BandType::Summary,
            {Texto("lConsumidor", "", f9b), Texto("lNomeConsumidor", "", f9), Texto("lEnderecoConsumidor", "", f9),
             Texto("lNumeroSerie", "", f9b), Texto("lProtocolo", "", f9), Texto("lDataAutorizacao", "", f9),
             Texto("lContingencia", "", f9b)}, 81),
      Banda("rlbMensagemFiscal", BandType::Summary,
            {Texto("lCancelada", "", f9b, Alignment::Center, kLabel), Texto("lMensagemFiscal", "", f9)}, 23),
      Banda("rlbQRCode", BandType::Summary, {Imagem("imgQRCode", 137, ControlKind::QRMatrix)}, 137),
      Banda("rlbQRLateral", BandType::Summary,
            {Imagem("imgQRCodeLateral", 120, ControlKind::QRMatrix), Texto("lConsumidor1", "", f8b, kEsq),
             Texto("lNomeConsumidor1", "", f8b, kEsq), Texto("lEnderecoConsumidor1", "", f8, kEsq),
             Texto("lNumeroSerie1", "", f8b, kEsq), Texto("lProtocolo1", "", f8b, kEsq),
             Texto("lDataAutorizacao1", "", f8b, kEsq), Texto("lContingencia1", "", f8b, kEsq),
             Texto("lMensagemFiscal1", "", f8, kEsq)}, 120),
      Banda("rlbRodape", BandType::Summary,
            {Texto("lObservacoes", "", f9), Texto("lTitLei12741", "", f9), sistema,
             Espaco("pGapEspacofinalVenda", 38)}, 72),
  };

  using danfce::Empilhado;
  // Both controls span the whole column and lie on top of each other; what keeps them apart is
  // that the title is aligned left and the value right. Two long texts would therefore overlap
  // instead of wrapping.
  auto dois = [](const std::string& a, const std::string& b) {
    return std::vector<danfce::Posicao>{{a}, {b}};
  };
  venda_.Definir("rlbDadosCliche", Empilhado({{{"imgLogo"}}, {{"lNomeFantasia"}}, {{"lRazaoSocial"}}, {{"lEndereco"}}}));
  venda_.Definir("rlbMsgDANFe", Empilhado({{{"lMsgDANFe"}}}));
  venda_.Definir("rlbMsgContingencia", Empilhado({{{"lMsgContingencia"}}}));
  venda_.Definir("rlbLegenda", Empilhado({{{"lLegendaItens"}}}, 12));
  // The first row is as high as its wrapped text, and the second starts below it. When
  // PrepararVenda hides both controls of the second row, that row takes no height.
  venda_.Definir("rlbDetItem", Empilhado({{{"mLinhaItem"}},
                                          {{"mLinhaTotalItem", 0, kLarguraTotalItem}, {"lTotalItem", -kLarguraTotalItem}}}));
  // The 24 is two rows of 12. The `liquido` helper in AdicoesDoItem rewrites this height before
  // the band is stacked, so that the band shrinks to 12 when the net value is hidden.
  venda_.Definir("rlbDescItem", Empilhado({dois("lTitDesconto", "lDesconto"), dois("lTitDescValLiq", "lDescValLiq")}, 24, 3));
  venda_.Definir("rlbFreteItem", Empilhado({dois("lTitFrete", "lFreteItem"), dois("lTitFreteValLiq", "lFreteItemValLiq")}, 24, 3));
  venda_.Definir("rlbOutroItem", Empilhado({dois("lTitOutro", "lOutro"), dois("lTitOutroValLiq", "lOutroValLiq")}, 24, 3));
  // With no rows the content height is 0, so the fixed 2 is what keeps this spacer open.
  venda_.Definir("rlbGap", Empilhado({}, 2));
  venda_.Definir("rlbTotal", Empilhado({dois("lTitlQtdTotalItensVal", "lQtdTotalItensVal"), dois("lTitlTotal", "lTotal")}, 24));
  // These bands hold one pair each, and the title's name is rebuilt here in the same way as in
  // linhaValor: lTroco is paired with lTitlTroco.
  for (const auto& [band, name, h] : std::initializer_list<std::tuple<const char*, const char*, double>>{
           {"rlbTotalDesconto", "lTotalDesconto", 12},
           {"rlbTotalFrete", "lTotalFrete", 12},
           {"rlbTotalAcrescimo", "lTotalAcrescimo", 12},
           {"rlbTotalAPagar", "lTotalAPagar", 11},
           {"rlbTroco", "lTroco", 12}})
    venda_.Definir(band, Empilhado({dois(std::string("lTit") + name, name)}, h));
  venda_.Definir("rlbPagamentoTitulo", Empilhado({dois("lTitFormaPagto", "lTitValorPago")}, 12));
  venda_.Definir("rlbPagamento", Empilhado({dois("lMeioPagamento", "lPagamento")}, 12));
  venda_.Definir("rlbChaveDeAcesso", Empilhado({{{"lTitConsulteChave"}}, {{"lURLConsulta"}}, {{"lChaveDeAcesso"}}}));
  venda_.Definir("rlbConsumidor", Empilhado({{{"lConsumidor"}}, {{"lNomeConsumidor"}}, {{"lEnderecoConsumidor"}},
                                             {{"lNumeroSerie"}}, {{"lProtocolo"}}, {{"lDataAutorizacao"}},
                                             {{"lContingencia"}}}));
  venda_.Definir("rlbMensagemFiscal", Empilhado({{{"lCancelada"}}, {{"lMensagemFiscal"}}}));
  venda_.Definir("rlbQRCode", Empilhado({{{"imgQRCode"}}}));
  // Two columns side by side: the code in the first 144 px and the texts from there to the right
  // edge. The 120 px code is centred in its column with 12 px on either side. The band takes the
  // height of the taller column, so long texts extend it past the code.
  venda_.Definir("rlbQRLateral",
                 {{danfce::Coluna{0, 144, {{{"imgQRCodeLateral"}}}},
                   danfce::Coluna{144, 0,
                                  {{{"lConsumidor1"}}, {{"lNomeConsumidor1"}}, {{"lEnderecoConsumidor1"}},
                                   {{"lNumeroSerie1"}}, {{"lProtocolo1"}}, {{"lDataAutorizacao1"}},
                                   {{"lContingencia1"}}, {{"lMensagemFiscal1"}}}}},
                  0});
  venda_.Definir("rlbRodape", Empilhado({{{"lObservacoes"}}, {{"lTitLei12741"}}, {{"lSistema"}},
                                         {{"pGapEspacofinalVenda"}}}));

  // One record for the report and its header; items and payments by count.
  rlVenda.SetDataRecord("rlsbDetItem", [this](int recNo) {
    // Records count from 1 and the item list from 0. With three items, records 1 to 3 give indexes
    // 0 to 2; record 4 returns false but leaves fNumItem at 3, so a handler that runs after the
    // last item must not use it to read Det.
    fNumItem = recNo - 1;
    return recNo <= Nota().Det.Count();
  });
  rlVenda.SetDataRecord("rlsbPagamentos", [this](int recNo) {
    // Same conversion as for the items. With no payments the first call already returns false and
    // fNumPagto is 0, an index that does not exist, which is why the rlbPagamento handler checks
    // the range itself.
    fNumPagto = recNo - 1;
    return recNo <= Nota().pag.Count();
  });

  // Without a fill, the handler only stacks the rows. The issuer texts, the logo and the QR code
  // come from PrepararVenda, and the lateral texts from ConsumidorVenda and the handler of
  // rlbChaveDeAcesso.
  for (const char* band : {"rlbDadosCliche", "rlbMsgDANFe", "rlbGap", "rlbTotal", "rlbPagamentoTitulo",
                           "rlbQRCode", "rlbQRLateral"})
    venda_.AoImprimir(band);
  venda_.AoImprimir("rlbMsgContingencia", [this](Band&, bool& print) {
    const TNFe& nfe = Nota();
    const bool homologacao = nfe.Ide.tpAmb == taHomologacao;
    const bool contingencia = nfe.Ide.tpEmis != teNormal;
    print = contingencia || homologacao;
    std::string texto;
    if (homologacao) texto = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\rSEM VALOR FISCAL";
    // The pending notice goes away once a protocol number is present. A note in homologation and
    // contingency without a protocol gets both notices, homologation first, as four lines
    // separated by \r.
    if (contingencia && nfe.procNFe.nProt.empty())
      texto += std::string(texto.empty() ? "" : "\r") + "EMITIDA EM CONTINGÊNCIA\rPendente de Autorização";
    rlVenda.ControlNamed("lMsgContingencia").text = texto;
  });
  venda_.AoImprimir("rlbLegenda", [this](Band&, bool& print) {
    print = !fResumido;
    Control& legenda = rlVenda.ControlNamed("lLegendaItens");
    // The spacing depends on the roll width, which is known only after PrepararVenda has called
    // SetLargura, so the legend is worked out at print time and not when the layout is built.
    legenda.text = TDFeReportFortes::EspacejarTextoGrafico("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total",
                                                           static_cast<int>(venda_.Largura()) - 10, legenda.font);
  });
  venda_.AoImprimir("rlbDetItem", [this](Band&, bool& print) {
    print = !fResumido;
    // Runs before the rows are stacked, since the height of the item memo comes from the text
    // written here. It reads the item at fNumItem, which the data record handler has just set.
    if (print) LinhaDoItem();
  });
  // Set directly on the report and not through AoImprimir, so this handler has to call Empilhar
  // itself to get the height of 2.
  rlVenda.SetBeforePrint("rlbGap", [this](Band& band, bool& print) {
    print = !fResumido;
    venda_.Empilhar(band);
  });
  AdicoesDoItem();
  TotaisEPagamentos();
  ChaveConsumidorEMensagem();
  Rodape();
}

// Applies the current note and options to the layout built by MontarVenda, and so has to run after
// it and before each print. The width comes first in importance: until it is set, Largura() is 0
// and the stacked columns have no room. Texts that change per item or payment are left to the
// handlers.
void TKespNFeDANFCeFortesFr::PrepararVenda() {
  TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
  const TNFe& nfe = Nota();
  const report::PageSetup& page = rlVenda.Layout().page;
  venda_.SetLargura(d.LarguraBobina - report::MmToPixels(page.marginLeftMm + page.marginRightMm));
  fNumItem = 0;
  fNumPagto = 0;
  rlVenda.ControlNamed("pGapEspacofinalVenda").height = d.EspacoFinal;
  for (const char* name : {"mLinhaItem", "mLinhaTotalItem", "lTotalItem", "lTitDesconto", "lDesconto",
                           "lTitDescValLiq", "lDescValLiq", "lTitOutro", "lOutro", "lTitOutroValLiq", "lOutroValLiq"})
    rlVenda.ControlNamed(name).font = d.FonteLinhaItem;
  // In one-line mode mLinhaItem carries quantity, unit price and total as well, so the second row
  // is hidden and Empilhar gives it no height.
  rlVenda.ControlNamed("mLinhaTotalItem").visible = !d.ImprimeEmUmaLinha();
  rlVenda.ControlNamed("lTotalItem").visible = !d.ImprimeEmUmaLinha();

  Control& fantasia = rlVenda.ControlNamed("lNomeFantasia");
  fantasia.visible = d.ImprimeNomeFantasia();
  fantasia.text = d.ImprimeNomeFantasia() ? nfe.Emit.xFant : "";
  rlVenda.ControlNamed("lRazaoSocial").text = "CNPJ: " + FormatCNPJ(nfe.Emit.CNPJCPF) + " " + nfe.Emit.xNome;
  rlVenda.ControlNamed("lEndereco").text = BuildIssuerAddress();

  Control& logo = rlVenda.ControlNamed("imgLogo");
  // The result of loading decides whether the logo is shown. Without one the control is hidden,
  // takes no height, and the settings below are skipped.
  logo.visible = TDFeReportFortes::CarregarLogo(logo, d.Logo());
  if (logo.visible) {
    if (d.ExpandeLogoMarca()) TDFeReportFortes::AjustarLogo(logo, d.ExpandeLogoMarcaConfig());
    // Set after AjustarLogo, so that TamanhoLogoHeight decides the height that Empilhar uses for
    // the row.
    logo.height = d.TamanhoLogoHeight;
    if (d.ImprimeLogoLateral) {
      const double w = d.TamanhoLogoWidth;
      // Replaces the stacked arrangement by two columns: with w at 80 and a width of 280, the logo
      // gets 0 to 80 and the issuer texts the remaining 200. The value of w must be above 0,
      // because a column width of 0 means up to the right edge. The texts are then aligned left to
      // sit next to the logo.
      venda_.Definir("rlbDadosCliche", {{danfce::Coluna{0, w, {{{"imgLogo"}}}},
                                         danfce::Coluna{w, 0, {{{"lNomeFantasia"}}, {{"lRazaoSocial"}}, {{"lEndereco"}}}}},
                                        0});
      for (const char* name : {"lNomeFantasia", "lRazaoSocial", "lEndereco"})
        rlVenda.ControlNamed(name).alignment = Alignment::Left;
    }
  }

  const std::string qr = danfce::TextoQRCode(nfe, d.KespNFe());
  const bool lateral = d.ImprimeQRCodeLateral;
  // Exactly one of the two designs is visible. The QR code and the consumer texts are written only
  // to the controls of that design, so the three flags and the two calls below must follow the
  // same option.
  rlVenda.FindBand("rlbConsumidor")->visible = !lateral;
  rlVenda.FindBand("rlbQRCode")->visible = !lateral;
  rlVenda.FindBand("rlbQRLateral")->visible = lateral;
  danfce::MostrarQRCode(rlVenda.ControlNamed(lateral ? "imgQRCodeLateral" : "imgQRCode"), qr);
  ConsumidorVenda(lateral);
}

// Fills the consumer and protocol texts of the chosen design by adding the suffix to the control
// names: lateral turns lProtocolo into lProtocolo1. Controls without content are hidden, so that
// they leave no empty row.
void TKespNFeDANFCeFortesFr::ConsumidorVenda(bool lateral) {
  const TNFe& nfe = Nota();
  const TDest& dest = nfe.Dest;
  const std::string s = lateral ? "1" : "";
  Control& consumidor = rlVenda.ControlNamed("lConsumidor" + s);
  Control& nome = rlVenda.ControlNamed("lNomeConsumidor" + s);
  Control& endereco = rlVenda.ControlNamed("lEnderecoConsumidor" + s);
  Control& protocolo = rlVenda.ControlNamed("lProtocolo" + s);
  Control& autorizacao = rlVenda.ControlNamed("lDataAutorizacao" + s);
  consumidor.text = danfce::IdentificacaoConsumidorVenda(dest);
  nome.text = dest.xNome;
  // The name needs an identified consumer: it stays hidden when both the foreign id and CNPJCPF
  // are empty, even if xNome is filled in, and also when xNome is blank.
  nome.visible = !(dest.idEstrangeiro.empty() && dest.CNPJCPF.empty()) && !text::Trim(dest.xNome).empty();
  endereco.text = danfce::EnderecoConsumidor(dest);
  endereco.visible = !endereco.text.empty();
  const std::string nProt = text::Trim(nfe.procNFe.nProt);
  // Without a protocol there is no authorization to report, so both lines go. With one, the date
  // line is still dropped when dhRecbto is 0.
  if (nProt.empty()) {
    protocolo.text.clear();
    autorizacao.text.clear();
    protocolo.visible = autorizacao.visible = false;
  } else {
    protocolo.text = "Protocolo de Autorização: " + nfe.procNFe.nProt;
    autorizacao.visible = nfe.procNFe.dhRecbto != 0;
    autorizacao.text = autorizacao.visible ? "Data de Autorização " + danfce::DataHora(nfe.procNFe.dhRecbto) : "";
  }
}

// Writes the texts of the item at fNumItem in one of three forms: everything on one line, a fitted
// description with the amounts below, or the full description with the amounts below. The texts
// are cleared first because the same controls serve every item, and one-line mode returns before
// setting the last two.
void TKespNFeDANFCeFortesFr::LinhaDoItem() {
  TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
  const TNFe& nfe = Nota();
  Control& linha = rlVenda.ControlNamed("mLinhaItem");
  Control& linhaTotal = rlVenda.ControlNamed("mLinhaTotalItem");
  Control& total = rlVenda.ControlNamed("lTotalItem");
  linha.text.clear();
  linhaTotal.text.clear();
  total.text.clear();
  const TDetCollectionItem& det = *nfe.Det.Items(fNumItem);
  const TProd& prod = det.Prod;
  const std::string numero = IntToZeroPaddedStr(prod.nItem, 3);
  const std::string codigo = d.ManterCodigo(prod.cEAN, prod.cProd);
  const std::string quantidade = d.FormatarQuantidade(prod.qCom.ToDouble(), false);
  const std::string unitario = d.FormatarValorUnitario(prod.vUnCom);
  const std::string unidade = text::Trim(prod.uCom);
  const double largura = venda_.Largura();
  const double limite = largura - 40;
  if (d.ImprimeEmUmaLinha()) {
    // [DesProd] marks the place of the description, which is passed separately so that it can be
    // fitted to the limit. Code, quantity and prices are part of the fixed text around it.
    linha.text = FitItemDescription(numero + " " + codigo + " [DesProd] " + quantidade + " " + unidade + " X " +
                                        unitario + " " + Valor(prod.vProd),
                                    prod.xProd, limite, linha.font);
    return;
  }
  if (d.ImprimeEmDuasLinhas()) {
    linha.text = FitItemDescription(numero + " " + codigo + " [DesProd]", prod.xProd, limite, linha.font);
  } else {
    // The description is not fitted here: the memo wraps and Empilhar moves the amounts down. The
    // additional product information is appended directly, with no separator added by this code.
    linha.text = numero + " " + codigo + " " + text::Trim(prod.xProd);
    const std::string adicional = d.ManterinfAdProd(nfe, fNumItem);
    if (!text::Trim(adicional).empty()) linha.text += adicional;
  }
  // Quantity and unit price are spread over the space left of the total, less 10 px: with a width
  // of 280 that is 280 - 70 - 10 = 200.
  linhaTotal.text = TDFeReportFortes::EspacejarTextoGrafico(
      "| " + quantidade + "|" + unidade + " X " + unitario + "|",
      static_cast<int>(largura - kLarguraTotalItem - 10), linhaTotal.font);
  total.text = Valor(prod.vProd);
}

// Registers the bands for discount, freight and other charges under an item. The net value is
// printed once per item, in the last of these bands that applies: a discount of 5 and freight of
// 10 give a discount band without it and a freight band with it. Each set of TVL flags therefore
// includes the adjustments printed above.
void TKespNFeDANFCeFortesFr::AdicoesDoItem() {
  // Holds the conditions the three bands share. The rule is called with print already true and can
  // only withdraw it. It is not called when the items are not printed, so it may count on fNumItem
  // pointing to the current item.
  auto adicao = [this](const std::string& band, auto regra) {
    venda_.AoImprimir(band, [this, band, regra](Band&, bool& print) {
      const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
      print = !fResumido && d.ImprimeDescAcrescItem;
      if (print) regra(print, *Nota().Det.Items(fNumItem));
    });
  };
  // Hides the net-value pair and makes the band 12 high, or shows it 24 high.
  auto liquido = [this](const std::string& band, const std::string& titulo, const std::string& valor, bool mostra,
                        double liq) {
    rlVenda.ControlNamed(titulo).visible = mostra;
    rlVenda.ControlNamed(valor).visible = mostra;
    rlVenda.ControlNamed(valor).text = mostra ? Valor(liq) : "";
    venda_.Arranjo_(band).height = mostra ? 24 : 12;
  };
  adicao("rlbDescItem", [this, liquido](bool& print, const TDetCollectionItem& det) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const double desconto = d.CalcularValorDescontoItem(Nota(), fNumItem);
    print = desconto > 0;
    if (!print) return;
    rlVenda.ControlNamed("lDesconto").text = FormatFloatCommaDecimal(desconto, "-,0.00");
    // Any freight, insurance or other charge means that a later band follows, and the net value is
    // left to that one.
    const bool outros = (det.Prod.vFrete + det.Prod.vSeg + det.Prod.vOutro) > Currency();
    liquido("rlbDescItem", "lTitDescValLiq", "lDescValLiq", !outros,
            d.CalcularValorLiquidoItem(Nota(), fNumItem, {TVLDesconto}));
  });
  adicao("rlbFreteItem", [this, liquido](bool& print, const TDetCollectionItem& det) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    print = det.Prod.vFrete > Currency();
    if (!print) return;
    rlVenda.ControlNamed("lFreteItem").text = FormatFloatCommaDecimal(det.Prod.vFrete.ToDouble(), "+,0.00");
    // Freight has already been dealt with here, so only insurance and other charges can still push
    // the net value further down.
    const bool outros = (det.Prod.vSeg + det.Prod.vOutro) > Currency();
    liquido("rlbFreteItem", "lTitFreteValLiq", "lFreteItemValLiq", !outros,
            d.CalcularValorLiquidoItem(Nota(), fNumItem, {TVLFrete, TVLDesconto}));
  });
  adicao("rlbOutroItem", [this](bool& print, const TDetCollectionItem& det) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    // Insurance and other charges share one line: 2.00 and 3.00 print as 5.00. Since no adjustment
    // comes after this band, its net value is always shown and the height stays at 24.
    const Currency acrescimo = det.Prod.vSeg + det.Prod.vOutro;
    print = acrescimo > Currency();
    if (!print) return;
    rlVenda.ControlNamed("lOutro").text = FormatFloatCommaDecimal(acrescimo.ToDouble(), "+,0.00");
    rlVenda.ControlNamed("lOutroValLiq").text =
        Valor(d.CalcularValorLiquidoItem(Nota(), fNumItem, {TVLFrete, TVLDesconto, TVLOutros}));
  });
}

// Registers the handlers of the totals, the payments and the change. The `total` helper fetches
// ICMSTot when the band prints, so the handlers follow whatever note is current then.
void TKespNFeDANFCeFortesFr::TotaisEPagamentos() {
  auto total = [this](const std::string& band, auto fill) {
    venda_.AoImprimir(band, [this, fill](Band&, bool& print) { fill(print, Nota().Total.ICMSTot); });
  };
  total("rlbTotal", [this](bool&, const TICMSTot& t) {
    // Counts the entries of the note, not the units sold: one item with a quantity of 5 prints
    // 001.
    rlVenda.ControlNamed("lQtdTotalItensVal").text = IntToZeroPaddedStr(Nota().Det.Count(), 3);
    // Products and services are added together before any adjustment: 100.00 of products and 50.00
    // of services print as 150,00.
    rlVenda.ControlNamed("lTotal").text = Valor(t.vProd + Nota().Total.ISSQNtot.vServ);
  });
  total("rlbTotalDesconto", [this](bool& print, const TICMSTot&) {
    const double desconto = fKespNFeDANFCeFortes->CalcularValorDescontoTotal(Nota());
    print = desconto > 0;
    rlVenda.ControlNamed("lTotalDesconto").text = "-" + Valor(desconto);
  });
  total("rlbTotalFrete", [this](bool& print, const TICMSTot& t) {
    print = t.vFrete > Currency();
    rlVenda.ControlNamed("lTotalFrete").text = "+" + Valor(t.vFrete);
  });
  total("rlbTotalAcrescimo", [this](bool& print, const TICMSTot& t) {
    print = (t.vSeg + t.vOutro) > Currency();
    rlVenda.ControlNamed("lTotalAcrescimo").text = "+" + Valor(t.vSeg + t.vOutro);
  });
  total("rlbTotalAPagar", [this](bool& print, const TICMSTot& t) {
    // The amount to pay appears only if freight, insurance, other charges or a discount is above
    // zero. The value is the note's own vNF and is not recalculated from the lines above.
    print = (t.vFrete + t.vSeg + t.vOutro) > Currency() || t.vDesc > Currency();
    rlVenda.ControlNamed("lTotalAPagar").text = Valor(t.vNF);
  });
  venda_.AoImprimir("rlbPagamento", [this](Band&, bool& print) {
    // Keeps Items from being called with an index past the end, as would happen on a note without
    // payments.
    print = fNumPagto < Nota().pag.Count();
    if (!print) return;
    const TpagCollectionItem& pagto = *Nota().pag.Items(fNumPagto);
    rlVenda.ControlNamed("lMeioPagamento").text = fKespNFeDANFCeFortes->ManterDescricaoPagamentos(pagto);
    rlVenda.ControlNamed("lPagamento").text = Valor(pagto.vPag);
  });
  venda_.AoImprimir("rlbTroco", [this](Band&, bool& print) {
    Currency troco = Nota().pag.vTroco;
    // The change recorded in the note has priority, and the component's own value is used only
    // when that is zero. If both are zero the band is dropped.
    if (troco == Currency()) troco = fKespNFeDANFCeFortes->vTroco;
    print = troco > Currency();
    rlVenda.ControlNamed("lTroco").text = Valor(troco);
  });
}

// Registers one shared handler for three bands. It fills all their texts each time it runs, so it
// must give the same result when repeated; that is why it assigns or clears texts before adding to
// them. With the lateral code rlbConsumidor is hidden, and the other two bands still fill the
// texts of rlbQRLateral.
void TKespNFeDANFCeFortesFr::ChaveConsumidorEMensagem() {
  auto textos = [this](Band&, bool& print) {
    print = true;
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const TNFe& nfe = Nota();
    const bool semProtocolo = nfe.procNFe.nProt.empty();
    // The copy is named only while there is no protocol. The leading space separates it from the
    // issue date on the single-line version.
    const std::string via = semProtocolo ? std::string(" Via ") + (d.ViaConsumidor ? "Consumidor" : "Empresa") : "";
    const bool lateral = d.ImprimeQRCodeLateral;
    const std::string s = lateral ? "1" : "";
    // Both designs are cleared, not just the chosen one, so nothing is left from a print with the
    // other option. It also keeps the += below from repeating the message on the second and third
    // run.
    for (const char* name : {"lMensagemFiscal", "lContingencia", "lMensagemFiscal1", "lContingencia1"})
      rlVenda.ControlNamed(name).text.clear();
    Control& mensagem = rlVenda.ControlNamed("lMensagemFiscal" + s);
    Control& contingencia = rlVenda.ControlNamed("lContingencia" + s);
    if (nfe.Ide.tpAmb == taHomologacao) mensagem.text = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\rSEM VALOR FISCAL";
    if (!nfe.procNFe.xMsg.empty()) mensagem.text += (mensagem.text.empty() ? "" : "\r") + nfe.procNFe.xMsg;
    if (nfe.Ide.tpEmis != teNormal && semProtocolo) contingencia.text = "EMITIDA EM CONTINGÊNCIA\rPendente de Autorização";
    for (Control* memo : {&mensagem, &contingencia}) memo->visible = !text::Trim(memo->text).empty();

    const std::string numero = IntToZeroPaddedStr(nfe.Ide.nNF, 9);
    const std::string serie = IntToZeroPaddedStr(nfe.Ide.serie, 3);
    const std::string emissao = danfce::DataHora(nfe.Ide.dEmi);
    // The column beside the code is narrow, so number, series, date and copy go on separate lines
    // there. Below the code they share one text, such as "NFC-e nº 000000123 Série 001" followed
    // by the date.
    if (lateral)
      rlVenda.ControlNamed("lNumeroSerie1").text =
          "NFC-e nº " + numero + " \rSérie " + serie + " \r" + emissao + "\r" + via;
    else
      rlVenda.ControlNamed("lNumeroSerie").text =
          "NFC-e nº " + numero + " Série " + serie + " " + emissao + via;

    rlVenda.ControlNamed("lTitConsulteChave").text = "Consulte pela Chave de Acesso em";
    Control& url = rlVenda.ControlNamed("lURLConsulta");
    url.text = danfce::URLConsulta(nfe, d.KespNFe());
    // Size and width are set again before measuring: the size so that an earlier reduction does
    // not stay, the width because Empilhar assigns it only after this handler.
    url.font.size = danfce::Fonte(13).size;
    url.width = venda_.Largura();
    TDFeReportFortes::DiminuirFonteSeNecessario(url, 5);
    Control& chave = rlVenda.ControlNamed("lChaveDeAcesso");
    chave.font.color = report::kBlack;
    chave.text = danfce::TextoChaveAcesso(nfe);
    // Only a normal emission without a status counts as not sent. A contingency receipt is printed
    // before transmission, so it keeps its access key, and the contingency text reports the
    // pending state.
    if (nfe.Ide.tpEmis == teNormal && nfe.procNFe.cStat == 0) {
      chave.text = "NFC-E NÃO ENVIADA PARA SEFAZ";
      chave.font.color = kVermelho;
    }
    Control& cancelada = rlVenda.ControlNamed("lCancelada");
    cancelada.visible = d.Cancelada;
    cancelada.text = d.Cancelada ? "NFC-e CANCELADA" : "";
  };
  for (const char* band : {"rlbChaveDeAcesso", "rlbConsumidor", "rlbMensagemFiscal"}) venda_.AoImprimir(band, textos);
}

void TKespNFeDANFCeFortesFr::Rodape() {
  venda_.AoImprimir("rlbRodape", [this](Band&, bool&) {
    const TKespNFeDANFCeFortes& d = *fKespNFeDANFCeFortes;
    const TNFe& nfe = Nota();
    std::string tributos;
    if (d.ImprimeTributos() != trbNenhum) {
      const Currency soma = d.vTribFed + d.vTribEst + d.vTribMun;
      // Separate amounts need a sum above zero. If all three are 0, even this option falls back to
      // the single total vTotTrib, and if that is 0 too, the line is hidden.
      if (d.ImprimeTributos() == trbSeparadamente && soma > Currency())
        tributos = "Tributos Incidentes Lei Federal 12.741/12 - Total R$ " + Valor(soma) + " Federal R$ " +
                   Valor(d.vTribFed) + " Estadual R$ " + Valor(d.vTribEst) + " Municipal R$ " + Valor(d.vTribMun);
      else if (nfe.Total.ICMSTot.vTotTrib > Currency())
        tributos = "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " + Valor(nfe.Total.ICMSTot.vTotTrib);
    }
    Control& lei = rlVenda.ControlNamed("lTitLei12741");
    lei.visible = !tributos.empty();
    lei.text = tributos;
    std::string observacoes;
    // Puts a line break between entries but none before the first, so the memo starts without an
    // empty line.
    auto linha = [&observacoes](const std::string& texto) {
      if (!observacoes.empty()) observacoes += "\n";
      observacoes += danfce::QuebrarNoPontoEVirgula(texto);
    };
    if (d.ImprimeInfContr())
      for (const auto* obs : nfe.InfAdic.obsCont) linha(obs->xCampo + ": " + obs->xTexto);
    // The complementary information follows the obsCont entries and does not depend on
    // ImprimeInfContr, which governs only those entries.
    if (!nfe.InfAdic.infCpl.empty()) linha(nfe.InfAdic.infCpl);
    Control& obs = rlVenda.ControlNamed("lObservacoes");
    obs.text = observacoes;
    obs.visible = !observacoes.empty();
    CreditoSistema(rlVenda, "lSistema", "Projeto Kesp  ");
  });
}

}  // namespace velnor
