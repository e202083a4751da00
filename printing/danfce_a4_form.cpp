// The A4 page of the DANFCe (rlReportA4).

#include "fiscal/codes/number_utils.h"
#include "fiscal/validators/document_formatters.h"
#include "fiscal/validators/text_utils.h"
#include "fiscal/xml/date_time_text.h"
#include "nfe/model/nfe.h"
#include "platform/datetime.h"
#include "platform/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "printing/danfce_fortes_a4.h"
#include "printing/dfe_report_fortes.h"

namespace velnor {

using danfce::Fonte;
using danfce::Linha;
using danfce::Posicao;
using danfce::Texto;
using report::Alignment;
using report::Band;
using report::BandType;
using report::Control;
using report::ControlKind;

namespace {

// Width in pixels on which the bands are laid out. The last item column ends exactly here and
// Montar measures right-hand distances from it, so a change must be carried into kColunas and the
// column widths in Montar.
constexpr double kLargura = 718;
constexpr Alignment kEsq = Alignment::Left;
constexpr Alignment kDir = Alignment::Right;
constexpr ControlKind kLabel = ControlKind::Label;

// Columns of the item table: left and right edges.
struct ColunaItem {
  // titulo names the heading control in RLBand3 and valor the value control in RLBand4. Montar
  // creates both from one entry, which keeps a heading above its values.
  const char* titulo;
  const char* valor;
  double x0, x1;
  Alignment alignment;
};
// Neighbouring columns leave a gap of 2 pixels: 90 to 92, 340 to 342, and so on. The band handlers
// find these controls by name, so renaming one here means renaming it there too.
constexpr ColunaItem kColunas[] = {
    {"RLLabel6", "RLLabel13", 0, 90, Alignment::Left},     {"RLLabel7", "RLMemo1", 92, 340, Alignment::Left},
    {"RLLabel8", "RLLabel16", 342, 432, Alignment::Right}, {"RLLabel9", "RLLabel17", 434, 514, Alignment::Right},
    {"RLLabel14", "RLLabel18", 516, 574, Alignment::Right}, {"RLLabel15", "RLLabel19", 576, 644, Alignment::Right},
    {"RLLabel10", "RLLabel20", 646, 718, Alignment::Right},
};

// The masks passed here group thousands and keep two decimals, so 1234.5 with ",0.00" gives
// 1.234,50.
std::string Mascara(double v, const char* mask) { return FormatFloatCommaDecimal(v, mask); }

}  // namespace

// The steps depend on each other: Montar creates the controls, the receipt sentence can be read
// only after that, and Handlers attaches the code that fills them. No note data is put on the page
// yet; that happens as the bands print.
TfrmKespDANFCeFortesFrA4::TfrmKespDANFCeFortesFrA4(TKespNFeDANFCeFortesA4& AOwner)
    : FKespNFeDANFCeFortesA4(&AOwner), pagina_(rlReportA4) {
  RLPDFFilter1.info.creator = "Projeto Kesp";
  Montar();
  TDFeReportFortes::AjustarMargem(rlReportA4, AOwner);
  // Saved before any band prints, because the rlbReciboHeader handler overwrites this control's
  // text and the %s mark would be lost with it.
  FRecebemoDe = rlReportA4.ControlNamed("rllRecebemosDe").text;
  pagina_.SetLargura(kLargura);
  Handlers();
}

// Follows the component's pointer on each call, so SelectDocument must have run before a handler
// uses it. The pointer is not checked for null here.
const TNFe& TfrmKespDANFCeFortesFrA4::Nota() const { return *FKespNFeDANFCeFortesA4->FpNFe; }

// The mask's second section serves negative amounts and puts the minus sign after the currency: -5
// gives "R$ -5,00".
std::string TfrmKespDANFCeFortesFrA4::ValorReais(double AValor) { return Mascara(AValor, "R$ ,0.00;R$ -,0.00"); }

// Each optional part brings its own separator, so an empty one leaves no stray dash or comma
// behind.
std::string TfrmKespDANFCeFortesFrA4::BuildIssuerAddress() const {
  const TenderEmit& e = Nota().Emit.EnderEmit;
  std::string out = e.xLgr;
  if (!e.nro.empty()) out += ", " + e.nro;
  for (const std::string* part : {&e.xCpl, &e.xBairro, &e.xMun, &e.UF})
    if (!part->empty()) out += " - " + *part;
  // Zero means no postal code. Padding to 8 digits restores a leading zero lost in the integer and
  // guarantees that both substr calls find their digits: 1310100 becomes 01310100 and prints as
  // 01310-100.
  if (e.CEP != 0) {
    const std::string cep = IntToZeroPaddedStr(e.CEP, 8);
    out += " - " + cep.substr(0, 5) + "-" + cep.substr(5, 3);
  }
  if (!e.fone.empty()) out += " - TEL: " + FormatPhone(e.fone);
  return out;
}

// Builds the one-sentence tax text used by RLBand9 when the mode is trbNormal. A total of zero or
// less gives an empty string, and a part that is not positive is left out along with its words.
std::string TfrmKespDANFCeFortesFrA4::BuildTaxesText(Currency AFederal, Currency AEstadual, Currency AMunicipal) {
  if (AFederal + AEstadual + AMunicipal <= Currency()) return "";
  // Chooses the joining words. With 10, 5 and 2 they are " Federal, ", " Estadual e " and "
  // municipal"; with a municipal amount of 0 they become " Federal e " and " Estadual".
  const bool ambos = AEstadual > Currency() && AMunicipal > Currency();
  const struct {
    Currency valor;
    const char* palavras;
  } partes[] = {{AFederal, ambos ? " Federal, " : " Federal e "},
                {AEstadual, ambos ? " Estadual e " : " Estadual"},
                {AMunicipal, " municipal"}};
  std::string out = "Tributos aproxidamente R$:";
  for (const auto& parte : partes)
    if (parte.valor > Currency()) out += " " + Mascara(parte.valor.ToDouble(), ",0.00") + parte.palavras;
  return out;
}

// Picks the caption from which taxes are present: 10, 5, 2 gives products and services, 10, 0, 2
// gives services, and 10, 5, 0 gives products. Other combinations, such as federal tax alone or no
// tax, return ADesign unchanged.
std::string TfrmKespDANFCeFortesFrA4::TextoPelos(Currency AFederal, Currency AEstadual, Currency AMunicipal,
                                                 const std::string& ADesign) {
  const Currency zero;
  if (AFederal > zero && AEstadual > zero && AMunicipal > zero) return "pelos produtos/serviços :";
  if (AFederal > zero && AMunicipal > zero && AEstadual == zero) return "pelos serviços :";
  if (AFederal > zero && AEstadual > zero && AMunicipal == zero) return "pelos produtos :";
  return ADesign;
}

// Builds the page in code: first the controls, then the bands that hold them, then the placement
// rules given to pagina_. The rules refer to controls by name, so a name must match in the band
// list, in the placement and in the handler that fills it.
void TfrmKespDANFCeFortesFrA4::Montar() {
  report::ReportLayout& layout = rlReportA4.Layout();
  layout.name = "rlReportA4";
  // 794 by 1123 pixels is A4 at 96 pixels per inch: 794 / 96 × 25.4 is about 210 mm.
  layout.page.widthMm = report::PixelsToMm(794);
  layout.page.heightMm = report::PixelsToMm(1123);
  layout.font = Fonte(13);
  const auto f7 = Fonte(7), f8 = Fonte(8), f8b = Fonte(8, true), f9 = Fonte(9), f9b = Fonte(9, true),
             f11 = Fonte(11), f11b = Fonte(11, true), f13b = Fonte(13, true);

  Control logo = danfce::Imagem("imgLogo", 70, ControlKind::Image);
  std::vector<Control> colunasTitulo, colunasItem;
  const char* titulos[] = {"Produto", "Descrição do Produto", "Quantidade", "Vlr.Unitário", "Desconto",
                           "Acrésc/Frete", "Valor Total"};
  std::vector<Posicao> linhaTitulo, linhaItem;
  for (std::size_t i = 0; i < std::size(kColunas); ++i) {
    const ColunaItem& c = kColunas[i];
    colunasTitulo.push_back(Texto(c.titulo, titulos[i], f9b, c.alignment, kLabel));
    // The third character of the name decides the control kind: RLMemo1 has an M there and becomes
    // a memo for the long description, while the RLLabel names become labels.
    colunasItem.push_back(Texto(c.valor, "", f11, c.alignment, c.valor[2] == 'M' ? ControlKind::Memo : kLabel));
    // The right edge is turned into a distance from the right side of the band. The first column,
    // 0 to 90, becomes 0 and 628; the last, 646 to 718, becomes 646 and 0.
    linhaTitulo.push_back({c.titulo, c.x0, kLargura - c.x1});
    linhaItem.push_back({c.valor, c.x0, kLargura - c.x1});
  }
  // Makes a caption and value pair, naming the caption "lTit" plus the value's name. colunaValor
  // rebuilds the same two names to place them, so the prefix has to be the same in both.
  auto parValor = [&](const std::string& titulo, const std::string& nome, const report::FontSpec& fv) {
    return std::vector<Control>{Texto("lTit" + nome, titulo, f9, kDir, kLabel), Texto(nome, "", fv, kDir, kLabel)};
  };
  auto colunaValor = [](const std::string& nome) {
    return std::vector<Posicao>{{"lTit" + nome, 0, 110}, {nome, -100, 0}};
  };
  Control pagTitulo = Texto("RLLabel25", "Forma de Pagamento", f9b, kEsq, kLabel);
  pagTitulo.font.underline = true;
  Control pagValor = Texto("RLLabel26", "Valor Pago", f9b, kDir, kLabel);
  pagValor.font.underline = true;

  std::vector<Control> totais = parValor("Quantidade Total de Itens:", "RLLabel22", f9);
  for (Control& c : parValor("Subtotal :", "RLLabel23", f9b)) totais.push_back(c);
  std::vector<Control> federais;
  for (const auto& [t, n] : {std::pair{"Tributos Federais :", "RLLabel45"}, std::pair{"Tributos Estaduais :", "RLLabel47"},
                             std::pair{"Tributos Municipais :", "RLLabel49"}})
    for (Control& c : parValor(t, n, f9)) federais.push_back(c);
  // This row is not made with parValor because its caption is no "lTit" control: the RLBand15
  // handler rewrites RLLabel51 to suit the taxes present.
  federais.push_back(Texto("RLLabel51", "pelos produtos/serviços :", f9, kDir, kLabel));
  federais.push_back(Texto("RlPelosProdutos", "", f9, kDir, kLabel));

  // Default credit, which stays on the page when the component's Sistema is blank.
  Control sistema = Texto("lSistema", "Projeto Kesp", Fonte(8, true, true), kDir, kLabel);
  // The order of this list is the order of the page. The totals are headers of RLSubDetail1, whose
  // records are the payments, so they come before the payment lines, and the change band follows
  // as its footer.
  layout.bands = {
      danfce::Banda("rlbReciboHeader", BandType::Title,
              {Texto("rllRecebemosDe",
                     "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO", f7, kEsq),
               Texto("rllResumo", "", f8), Linha("RLDraw1"),
               Texto("RLLabel11", "DATA DE RECEBIMENTO", f7, kEsq, kLabel),
               Texto("RLLabel12", "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", f7, kEsq, kLabel),
               Texto("RLLabel16A", "NFC-e", Fonte(15), Alignment::Center, kLabel),
               Texto("rllNumNF0", "", f13b, Alignment::Center, kLabel), Texto("rllSERIE0", "", f9, Alignment::Center, kLabel)}),
      danfce::Banda("rlbDivisaoRecibo", BandType::Title, {Linha("RLDraw2")}),
      danfce::Banda("RLBand1", BandType::Title,
              {logo, Texto("lNomeFantasia", "", Fonte(15, true)), Texto("RLLabel1", "", f11),
               Texto("RLLabel2", "", f9, kEsq, kLabel), Texto("RLLabel4", "", f9, Alignment::Center, kLabel),
               Texto("RLLabel5", "", f9, kDir, kLabel), Texto("RLMemo3", "", f9)}),
      danfce::Banda("RLBand2", BandType::Title,
              {Texto("RLLabel3A", "DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", f11b),
               Texto("RLLabel3B", "Não permite aproveitamento de crédito de ICMS", f11b)}),
      danfce::Banda("RLBand3", BandType::ColumnHeader, colunasTitulo),
      danfce::SubRelatorio("subItens", {danfce::Banda("RLBand4", BandType::Detail, colunasItem)}),
      danfce::SubRelatorio("RLSubDetail1",
          {danfce::Banda("RLBand5", BandType::Header, totais),
           danfce::Banda("RLBand12", BandType::Header, parValor("Valor Desconto :", "RLLabel39", f9)),
           danfce::Banda("RLBand13", BandType::Header, parValor("Valor Acréscimo :", "RLLabel3", f9)),
           danfce::Banda("RLBand17", BandType::Header, parValor("Valor Frete :", "RLLabel52", f9)),
           danfce::Banda("RLBand14", BandType::Header, parValor("VALOR TOTAL :", "RLLabel41", f11b)),
           danfce::Banda("RLBand6", BandType::Header, {pagTitulo, pagValor}),
           danfce::Banda("RLBand7", BandType::Detail,
                   {Texto("RLLabel27", "", f9, kEsq, kLabel), Texto("RLLabel28", "", f9, kDir, kLabel)}),
           danfce::Banda("RLBand8", BandType::Footer, parValor("Troco :", "RLLabel30", f9b))}),
      danfce::SubRelatorio("RLSubDetail2",
          {danfce::Banda("RLBand9", BandType::Detail, {Texto("RLLabel31", "", f9, kDir, kLabel)}),
           danfce::Banda("RLBand15", BandType::Detail, federais),
           danfce::Banda("RLBand16", BandType::Detail, {Texto("RLLabel50", "", f9, kDir)}),
           danfce::Banda("RLBand10", BandType::Detail,
                   {Texto("RLLabel29", "ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", f9b, kEsq, kLabel),
                    Texto("RLMemo2", "", f9, kEsq)}),
           danfce::Banda("RLBand11", BandType::Detail,
                   {Texto("RLLabel32", "ÁREA DE MENSAGEM FISCAL", f9b), Texto("RLLabel33", "", f9),
                    Texto("RLLabel35", "", f9), Texto("RLLabel36", "CHAVE DE ACESSO", f9b),
                    Texto("RLLabel37", "", f9), Texto("lCancelada", "", f9b), Texto("rllFisco", "", f9)}),
           danfce::Banda("rlbConsumidor", BandType::Detail,
                   {Texto("RLLabel34", "CONSUMIDOR", f9b), Texto("lCPF_CNPJ_ID", "", f9),
                    Texto("lEnderecoConsumidor", "", f9)}),
           danfce::Banda("rlbRodape", BandType::Summary,
                   {Texto("RLLabel38", "Consulta via leitor de QR Code", f9),
                    danfce::Imagem("imgQRCode", 133, ControlKind::QRMatrix), Texto("lProtocolo", "", f8b), sistema})}),
  };

  using danfce::Coluna;
  using danfce::Empilhado;
  // Gives each control of a band a row of its own, in the order the band lists them. It reads the
  // finished layout, so it must run after layout.bands is assigned, and the band must exist
  // because the result of FindBand is used unchecked.
  auto umaPorLinha = [&](const char* band) {
    danfce::Linhas rows;
    for (const Control& c : rlReportA4.FindBand(band)->controls) rows.push_back({{c.name}});
    pagina_.Definir(band, Empilhado(rows, 0, 4));
  };
  // The stub has two columns side by side: the text from 4 to 594 and the number block from 600 to
  // 718, the full width.
  pagina_.Definir("rlbReciboHeader",
                  {{Coluna{4, 590, {{{"rllRecebemosDe"}}, {{"rllResumo"}}, {{"RLDraw1"}},
                                    {{"RLLabel11", 0, 0}, {"RLLabel12", 150, 0}}}},
                    Coluna{600, 118, {{{"RLLabel16A"}}, {{"rllNumNF0"}}, {{"rllSERIE0"}}}}},
                   0});
  pagina_.Definir("RLBand1", {{Coluna{4, 75, {{{"imgLogo"}}}},
                               Coluna{84, 630,
                                      {{{"lNomeFantasia"}}, {{"RLLabel1"}},
                                       {{"RLLabel2"}, {"RLLabel4"}, {"RLLabel5"}}, {{"RLMemo3"}}}}},
                              0});
  pagina_.Definir("RLBand3", {{Coluna{0, 0, {linhaTitulo}}}, 0});
  pagina_.Definir("RLBand4", {{Coluna{0, 0, {linhaItem}}}, 0});
  for (const char* band : {"rlbDivisaoRecibo", "RLBand2", "RLBand9", "RLBand16", "RLBand10", "RLBand11",
                           "rlbConsumidor", "rlbRodape"})
    umaPorLinha(band);
  // The names given to colunaValor must be the ones passed to parValor above, since each stands
  // for two controls.
  pagina_.Definir("RLBand5", Empilhado({colunaValor("RLLabel22"), colunaValor("RLLabel23")}));
  pagina_.Definir("RLBand12", Empilhado({colunaValor("RLLabel39")}));
  pagina_.Definir("RLBand13", Empilhado({colunaValor("RLLabel3")}));
  pagina_.Definir("RLBand17", Empilhado({colunaValor("RLLabel52")}));
  pagina_.Definir("RLBand14", Empilhado({colunaValor("RLLabel41")}));
  pagina_.Definir("RLBand8", Empilhado({colunaValor("RLLabel30")}));
  pagina_.Definir("RLBand6", Empilhado({{{"RLLabel25", 4, 0}, {"RLLabel26", 0, 0}}}));
  pagina_.Definir("RLBand7", Empilhado({{{"RLLabel27", 4, 0}, {"RLLabel28", 0, 0}}}));
  pagina_.Definir("RLBand15", Empilhado({colunaValor("RLLabel45"), colunaValor("RLLabel47"),
                                         colunaValor("RLLabel49"), {{"RLLabel51", 0, 110}, {"RlPelosProdutos", -100, 0}}}));
}

// Attaches the record counters and the code that runs as each band prints. The lambdas outlive
// this call and read the note and settings only when they run, so the form, its component and the
// note must all exist until the output is done. A handler that sets print to false drops its band.
void TfrmKespDANFCeFortesFrA4::Handlers() {
  report::Report& r = rlReportA4;
  // Record numbers start at 1 and item indexes at 0. With 3 items, record 4 returns false but
  // still leaves FNumItem at 3, so the index is valid only while a record has been accepted.
  rlReportA4.SetDataRecord("subItens", [this](int recNo) {
    FNumItem = recNo - 1;
    return recNo <= Nota().Det.Count();
  });
  rlReportA4.SetDataRecord("RLSubDetail1", [this](int recNo) {
    FNumPag = recNo - 1;
    return recNo <= Nota().pag.Count();
  });
  // These two bands carry fixed text only, so they are registered without a handler.
  for (const char* band : {"RLBand2", "RLBand6"}) pagina_.AoImprimir(band);
  // The stub prints only when the recipient has a name. rlbDivisaoRecibo repeats this test, and
  // the two must agree or the dividing line would appear without its stub.
  pagina_.AoImprimir("rlbReciboHeader", [this, &r](Band&, bool& print) {
    const TNFe& nfe = Nota();
    print = !text::Trim(nfe.Dest.xNome).empty();
    // Starts from the saved template, not from the control, so the %s mark is there however often
    // the band prints.
    r.ControlNamed("rllRecebemosDe").text = text::ReplaceAll(FRecebemoDe, "%s", nfe.Emit.xNome);
    r.ControlNamed("rllResumo").text = "EMISSÃO: " + FormatDateWithSlashes(nfe.Ide.dEmi) + "  -  " +
                                       "DEST. / REM.: " + nfe.Dest.xNome + "  -  " + "VALOR TOTAL: R$ " +
                                       Mascara(nfe.Total.ICMSTot.vNF.ToDouble(), ",0.00");
    r.ControlNamed("rllNumNF0").text = "Nº " + FormatFloat(",0", nfe.Ide.nNF);
    r.ControlNamed("rllSERIE0").text = " Série " + FormatFloat("000", nfe.Ide.serie);
  });
  pagina_.AoImprimir("rlbDivisaoRecibo", [this](Band&, bool& print) { print = !text::Trim(Nota().Dest.xNome).empty(); });
  pagina_.AoImprimir("RLBand1", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    const TEmit& emitente = Nota().Emit;
    Control& logo = r.ControlNamed("imgLogo");
    // CarregarLogo is called only when a logo is configured, and its result also decides
    // visibility, so a logo that fails to load is hidden.
    logo.visible = !d.Logo().empty() && TDFeReportFortes::CarregarLogo(logo, d.Logo());
    Control& fantasia = r.ControlNamed("lNomeFantasia");
    fantasia.visible = d.ImprimeNomeFantasia();
    fantasia.text = d.ImprimeNomeFantasia() ? emitente.xFant : "";
    r.ControlNamed("RLLabel1").text = emitente.xNome;
    r.ControlNamed("RLLabel2").text = "CNPJ: " + FormatCNPJ(emitente.CNPJCPF);
    // A blank registration hides the whole label; otherwise the caption would print with nothing
    // after it. The state registration below follows the same rule.
    r.ControlNamed("RLLabel4").visible = !text::Trim(emitente.IM).empty();
    r.ControlNamed("RLLabel4").text = "Inscrição Municipal: " + emitente.IM;
    r.ControlNamed("RLLabel5").visible = !text::Trim(emitente.IE).empty();
    r.ControlNamed("RLLabel5").text = "Inscrição Estadual: " + emitente.IE;
    r.ControlNamed("RLMemo3").text = BuildIssuerAddress();
  });
  pagina_.AoImprimir("RLBand3", [this, &r](Band&, bool&) {
    // RLBand4 applies the same setting to the values in these columns. Change both together, or
    // headings and amounts will no longer match.
    const bool colunas = FKespNFeDANFCeFortesA4->ImprimeDescAcrescItem;
    r.ControlNamed("RLLabel14").visible = colunas;
    r.ControlNamed("RLLabel15").visible = colunas;
  });
  pagina_.AoImprimir("RLBand4", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    // FNumItem was set by the subItens record counter just before this detail band, which keeps it
    // within the item list.
    const TDetCollectionItem& det = *Nota().Det.Items(FNumItem);
    const TProd& prod = det.Prod;
    r.ControlNamed("RLLabel13").text = prod.cProd;
    r.ControlNamed("RLMemo1").text =
        det.infAdProd.empty() ? prod.xProd : prod.xProd + " - " + danfce::QuebrarNoPontoEVirgula(det.infAdProd);
    r.ControlNamed("RLLabel16").text = d.FormatarQuantidade(prod.qCom.ToDouble(), true) + " " + prod.uCom;
    r.ControlNamed("RLLabel17").text = "R$ " + d.FormatarValorUnitario(prod.vUnCom);
    r.ControlNamed("RLLabel18").text = Mascara(prod.vDesc.ToDouble(), ",0.00");
    // Three amounts share the one "Acrésc/Frete" column: 5.00, 1.00 and 2.00 print as 8,00.
    r.ControlNamed("RLLabel19").text = Mascara((prod.vFrete + prod.vSeg + prod.vOutro).ToDouble(), ",0.00");
    r.ControlNamed("RLLabel18").visible = r.ControlNamed("RLLabel19").visible = d.ImprimeDescAcrescItem;
    r.ControlNamed("RLLabel20").text = Mascara(prod.vProd.ToDouble(), "R$ ,0.00");
  });
  // Registers a totals band that shows one amount. regra writes the amount into its second
  // argument and returns whether the band prints. Band, label and rule are captured by value
  // because the handler runs long after this function's arguments are gone.
  auto total = [this](const std::string& band, const std::string& label, auto regra) {
    pagina_.AoImprimir(band, [this, label, regra](Band&, bool& print) {
      const TICMSTot& t = Nota().Total.ICMSTot;
      Currency valor;
      print = regra(t, valor);
      rlReportA4.ControlNamed(label).text = ValorReais(valor.ToDouble());
    });
  };
  pagina_.AoImprimir("RLBand5", [this, &r](Band&, bool&) {
    r.ControlNamed("RLLabel22").text = FormatFloat(",0", Nota().Det.Count());
    r.ControlNamed("RLLabel23").text = ValorReais(Nota().Total.ICMSTot.vProd.ToDouble());
  });
  // A discount of zero hides the line.
  total("RLBand12", "RLLabel39", [](const TICMSTot& t, Currency& v) { v = t.vDesc; return t.vDesc > Currency(); });
  total("RLBand13", "RLLabel3", [](const TICMSTot& t, Currency& v) {
    v = t.vSeg + t.vOutro;
    return (t.vFrete + t.vSeg + t.vOutro) > Currency();
  });
  total("RLBand17", "RLLabel52", [](const TICMSTot& t, Currency& v) { v = t.vFrete; return t.vFrete > Currency(); });
  // The grand total prints even when it is zero.
  total("RLBand14", "RLLabel41", [](const TICMSTot& t, Currency& v) { v = t.vNF; return true; });
  pagina_.AoImprimir("RLBand7", [this, &r](Band&, bool& print) {
    // With no payments both FNumPag and the count are 0, so the band is dropped before an item is
    // read.
    print = FNumPag < Nota().pag.Count();
    if (!print) return;
    const TpagCollectionItem& pagto = *Nota().pag.Items(FNumPag);
    r.ControlNamed("RLLabel27").text = TpcnFormaPagamentoAndXPagToDescription(pagto.tPag, pagto.xPag);
    r.ControlNamed("RLLabel28").text = Mascara(pagto.vPag.ToDouble(), "R$ ,0.00");
  });
  pagina_.AoImprimir("RLBand8", [this, &r](Band&, bool& print) {
    // Change recorded in the note comes first, and the component's vTroco is used only when that
    // is zero. With 0 in the note and 5 in the component the line shows R$ 5,00; if both are zero
    // the band is dropped.
    Currency troco = Nota().pag.vTroco;
    if (troco == Currency()) troco = FKespNFeDANFCeFortesA4->vTroco;
    print = troco > Currency();
    r.ControlNamed("RLLabel30").text = Mascara(troco.ToDouble(), "R$ ,0.00");
  });
  pagina_.AoImprimir("RLBand9", [this, &r](Band&, bool& print) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    // In trbSeparadamente mode this band is only the lead-in and RLBand15 lists the amounts. In
    // trbNormal mode the whole statement is one sentence here, and trbNenhum drops the band.
    print = d.ImprimeTributos() != trbNenhum;
    r.ControlNamed("RLLabel31").text = d.ImprimeTributos() == trbSeparadamente ? "Você pagou aproximadamente : "
                                       : d.ImprimeTributos() == trbNormal
                                           ? BuildTaxesText(d.vTribFed, d.vTribEst, d.vTribMun)
                                           : "";
  });
  pagina_.AoImprimir("RLBand15", [this, &r](Band&, bool& print) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    print = d.ImprimeTributos() == trbSeparadamente;
    r.ControlNamed("RLLabel45").text = Mascara(d.vTribFed.ToDouble(), "R$ ,0.00");
    r.ControlNamed("RLLabel47").text = Mascara(d.vTribEst.ToDouble(), "R$ ,0.00");
    r.ControlNamed("RLLabel49").text = Mascara(d.vTribMun.ToDouble(), "R$ ,0.00");
    // What remains for the goods once the three taxes are taken off. With vProd 100, vDesc 10,
    // vOutro 5 and vFrete 5 the base is 100; taxes of 10, 5 and 0 leave R$ 85,00, under the
    // caption "pelos produtos :".
    const TICMSTot& t = Nota().Total.ICMSTot;
    r.ControlNamed("RlPelosProdutos").text = Mascara(
        ((t.vProd - t.vDesc + t.vOutro + t.vFrete) - (d.vTribFed + d.vTribEst + d.vTribMun)).ToDouble(), "R$ ,0.00");
    r.ControlNamed("RLLabel51").text =
        TextoPelos(d.vTribFed, d.vTribEst, d.vTribMun, "pelos produtos/serviços :");
  });
  pagina_.AoImprimir("RLBand16", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    // This total comes from the note itself, while RLBand9 and RLBand15 use the component's
    // vTribFed, vTribEst and vTribMun. The source line below does not depend on it and appears
    // whenever FonteTributos is filled in.
    const Currency vTotTrib = Nota().Total.ICMSTot.vTotTrib;
    std::string texto;
    if (vTotTrib > Currency())
      texto = "Informação dos Tributos Totais (Lei Federal 12.741/2012 ) " + Mascara(vTotTrib.ToDouble(), "R$ ,0.00");
    if (!text::Trim(d.FonteTributos).empty()) texto += "Fonte : " + d.FonteTributos + "  " + d.ChaveTributos + " ";
    r.ControlNamed("RLLabel50").text = texto;
  });
  pagina_.AoImprimir("RLBand10", [this, &r](Band&, bool& print) {
    const TNFe& nfe = Nota();
    const std::string infCpl = danfce::QuebrarNoPontoEVirgula(nfe.InfAdic.infCpl);
    std::string texto;
    if (FKespNFeDANFCeFortesA4->ImprimeInfContr())
      for (const auto* obs : nfe.InfAdic.obsCont)
        texto += obs->xCampo + ": " + danfce::QuebrarNoPontoEVirgula(obs->xTexto) + "\r";
    // The text ends in a line break even when there is nothing to say, which is why the test for
    // printing trims first and the memo receives the text with its right end trimmed.
    texto += infCpl + "\r";
    // The taxpayer's observations print also without complementary information.
    print = !text::Trim(infCpl).empty() || !text::Trim(texto).empty();
    r.ControlNamed("RLMemo2").text = text::TrimRight(texto);
  });
  pagina_.AoImprimir("RLBand11", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    const TNFe& nfe = Nota();
    const bool contingencia = nfe.Ide.tpEmis != teNormal;
    Control& titulo = r.ControlNamed("RLLabel32");
    // For a normal issue in production neither branch applies and the heading keeps the text given
    // in Montar.
    if (nfe.Ide.tpAmb == taHomologacao)
      titulo.text = contingencia ? "EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL"
                                 : "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
    else if (contingencia)
      titulo.text = "EMITIDA EM CONTINGÊNCIA";
    r.ControlNamed("RLLabel33").text = "Número " + FormatFloat(",0", nfe.Ide.nNF) + " Série " +
                                       FormatFloat("000", nfe.Ide.serie) + " Emissão " +
                                       FormatDateTime("dd/mm/yyyy hh:nn:ss", nfe.Ide.dEmi);
    r.ControlNamed("RLLabel35").text = "Consulte pela Chave de Acesso em " + danfce::URLConsulta(nfe, d.KespNFe());
    Control& chave = r.ControlNamed("RLLabel37");
    chave.text = danfce::TextoChaveAcesso(nfe);
    chave.font.color = report::kBlack;
    // A status of 0 outside contingency means no answer is recorded for the note, so a notice
    // takes the place of the access key. In contingency the key stays, since such a note is issued
    // before it is authorised.
    if (!contingencia && nfe.procNFe.cStat == 0) {
      chave.text = "NFC-E NÃO ENVIADA PARA SEFAZ";
      chave.font.color = 0xFF0000;
    }
    // Follows the component's flag, as the job title does; the note's own status is not consulted.
    r.ControlNamed("lCancelada").text = d.Cancelada ? "NF-e CANCELADA" : "";
    r.ControlNamed("rllFisco").text = nfe.procNFe.xMsg;
  });
  pagina_.AoImprimir("rlbConsumidor", [this, &r](Band&, bool&) {
    const TDest& dest = Nota().Dest;
    const std::string id = danfce::IdentificacaoConsumidorA4(dest);
    r.ControlNamed("lCPF_CNPJ_ID").text = id;
    r.ControlNamed("lEnderecoConsumidor").text = danfce::EnderecoConsumidor(dest);
  });
  pagina_.AoImprimir("rlbRodape", [this, &r](Band&, bool&) {
    const TKespNFeDANFCeFortesA4& d = *FKespNFeDANFCeFortesA4;
    const TNFe& nfe = Nota();
    danfce::MostrarQRCode(r.ControlNamed("imgQRCode"), danfce::TextoQRCode(nfe, d.KespNFe()));
    // A receipt time of zero means none is recorded, so the line ends after the protocol number
    // instead of showing a meaningless date.
    r.ControlNamed("lProtocolo").text =
        "Protocolo de Autorização: " + nfe.procNFe.nProt + " " +
        (nfe.procNFe.dhRecbto != 0 ? danfce::DataHora(nfe.procNFe.dhRecbto) : "");
    // A blank Sistema leaves the default credit from Montar.
    if (!text::Trim(d.Sistema()).empty()) r.ControlNamed("lSistema").text = d.Sistema();
  });
}

}  // namespace velnor
