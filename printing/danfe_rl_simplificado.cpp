/*
 * Lays out and fills a simplified DANFE for a 90 mm paper roll. The constructor builds the bands
 * with fixed texts and empty named controls, and Preparar attaches the hooks the report calls
 * while printing. The hooks look controls up by name through C and write texts taken from the note
 * in fpNFe and the options in fpDANFe, so a control renamed in the layout must be renamed in its
 * hook too. RLNFeBeforePrint sets up the item columns and the invoice and instalment bands, which
 * have no hook of their own. FNumItem carries the current item from the data hook to the hook that
 * fills the item bands.
 */
#include "printing/danfe_rl_simplificado.h"

#include <algorithm>

#include "fiscal/codes/tax_codes.h"
#include "fiscal/validators/document_formatters.h"
#include "fiscal/validators/text_utils.h"
#include "fiscal/xml/date_time_text.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/nfe.h"
#include "platform/number_format.h"
#include "printing/danfe_layout_builder.h"
#include "printing/danfe_texts.h"
#include "printing/dfe_report_fortes.h"
#include "printing/kesp_nfe_danfe_rl.h"

namespace velnor {

using namespace report;
using danfe::Label;
using danfe::MakeBand;
using danfe::Memo;
using danfe::TextStyle;

namespace {

constexpr Alignment kLeft = Alignment::Left;
constexpr Alignment kCenter = Alignment::Center;
constexpr Alignment kRight = Alignment::Right;
constexpr const char* kTimes = "Times New Roman";
// Right edge the columns are laid against: the last item column ends at 203 + 60 = 263, the
// instalment values at 184 + 80 = 264. RLNFeBeforePrint also uses it to give the product
// description whatever width is left.
constexpr double kLargura = 264;

Control Texto(std::string name, double x, double y, double w, std::string text, double px = 11, bool bold = false,
              Alignment a = kLeft) {
  // The height follows the font, 3 above its pixel size, so the default 11 gives a label 14 high.
  return Label(std::move(name), x, y, w, px + 3, std::move(text), {px, bold, a, 0, kTimes});
}

// A line of the item list: a text that may take several lines.
Control Campo(std::string name, double x, double y, double w, Alignment a = kLeft) {
  Control c = Memo(std::move(name), x, y, w, 12, "", {8, false, a, 0, "Courier New"});
  // Growing only works together with the band: the bands that hold these fields set autoSize as
  // well, so a long description makes its row taller.
  c.autoSize = true;
  return c;
}

// Addresses of the issuer and the recipient.
std::string Endereco(const TAddressFields& e) {
  // Complement and district bring their own comma and are left out when empty, so no doubled
  // separator appears. City and state are appended without a check: district Centro, city Natal
  // and state RN end the line with ", Centro, Natal/ RN".
  std::string texto = danfe::StreetAndNumber(e.xLgr, e.nro);
  if (!e.xCpl.empty()) texto += ", " + e.xCpl;
  if (!e.xBairro.empty()) texto += ", " + e.xBairro;
  return texto + ", " + e.xMun + "/ " + e.UF;
}

// The mask pads to nine digits in three groups: 1234 prints as 000, 001 and 234 with a separator
// between them. The report name and the printed number both use it, so they agree.
std::string Numero(int nNF) { return FormatFloat("000,000,000", nNF); }

}  // namespace

// No note is read here, only the fixed design is set up. Controls created with an empty text are
// placeholders for the hooks.
TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado() {
  ReportLayout& layout = RLNFe.Layout();
  layout.name = "DANFE Simplificado";
  layout.page.widthMm = 90;
  layout.page.heightMm = 0;  // the roll ends with the content
  layout.font = {"Courier New", danfe::Pt(8)};
  Control codigo = danfe::Barcode("RLBarcode1", 2, 20, 260, 34);
  // Blank margin beside the bars, which a scanner needs to find where the code begins and ends.
  codigo.quietZone = 6;
  Band chave = MakeBand("rlb01_Chave", BandType::Title, 112,
                        {Texto("rllTitulo", 0, 2, kLargura, "DANFE Simplificado da NF-e", 13, true, kCenter), codigo,
                         Texto("rllChaveAcesso", 0, 56, kLargura, "CHAVE DE ACESSO", 11, true, kCenter),
                         Texto("rllChave", 0, 69, kLargura, "", 9, false, kCenter),
                         Texto("rllDescricao", 0, 83, kLargura, "Protocolo de Autorização:", 11, true, kCenter),
                         Texto("rllProtocolo", 0, 96, kLargura, "", 11, false, kCenter)});
  chave.autoSize = true;
  Control logo = danfe::Picture("rliLogo", 2, 2, 88, 65);
  logo.fit = ImageFit::Stretch;
  // The issuer text starts at 70, which is 3 below the logo's lower edge (2 + 65 = 67).
  // RLb02_EmitenteBeforePrint keeps the same gap for the enlarged logo and moves the text up when
  // there is no logo.
  Band emitente = MakeBand("rlb02_Emitente", BandType::Title, 150,
                           {logo, Memo("rlmEmitente", 4, 70, 255, 76, "", {11, false, kLeft, 0, kTimes})});
  Control quadrado = danfe::Box("rliEntradaSaida", 200, 20, 22, 22);
  Band dados = MakeBand("rlb03_DadosGerais", BandType::ColumnHeader, 78,
                        {Texto("rllTipoEmissao", 0, 0, kLargura, "EMISSÃO NORMAL", 16, true, kCenter),
                         Texto("rllTipoNF", 4, 24, 190, "0 - ENTRADA / 1 - SAÍDA"), quadrado,
                         Texto("rllEntradaSaida", 200, 24, 22, "", 13, true, kCenter),
                         Texto("lblNumero", 4, 46, kLargura - 4, ""), Texto("rllEmissao", 4, 60, kLargura - 4, "")});
  dados.autoSize = true;
  // Hidden until RLb04_DestinatarioBeforePrint has a status to show. It ends at 16 + 14 = 30, so a
  // one-line message fits above the recipient text at 32.
  Control mensagem = Memo("rllMsgTipoEmissao", 0, 16, kLargura, 14, "", {11, true, kCenter, 0, kTimes});
  mensagem.autoSize = true;
  mensagem.visible = false;
  Band destinatario = MakeBand("rlb04_Destinatario", BandType::ColumnHeader, 110,
                               {Texto("rllDestinatario", 0, 2, kLargura, "DESTINATÁRIO", 11, true, kCenter), mensagem,
                                Memo("rlmDestinatario", 4, 32, 255, 76, "", {11, false, kLeft, 0, kTimes})});
  destinatario.autoSize = true;
  // Headings stand in two rows, at 2 and 15, because each item also prints in two rows. Their left
  // edges repeat those of the fields in the two item bands below, so a column has to be moved in
  // both places.
  auto cab = [](std::string n, double x, double y, double w, std::string t, Alignment a = kLeft) {
    return Label(std::move(n), x, y, w, 12, std::move(t), {8, true, a, 0, "Courier New"});
  };
  Band cabecalho = MakeBand(
      "rlb05a_Cab_Itens", BandType::ColumnHeader, 30,
      {danfe::HLine("rliCabItens", 0, 0, kLargura), cab("rllItem", 0, 2, 30, "Item"),
       cab("rllCodigo", 32, 2, 55, "Codigo"), cab("rllDescricaoProduto", 89, 2, 166, "Descrição do Produto"),
       cab("rllCfop", 0, 15, 30, "Cfop"), cab("rlCST", 32, 15, 40, "Cst"), cab("rllQtd", 64, 15, 45, "Qtd", kRight),
       cab("rllUnd", 111, 15, 30, "Und", kCenter), cab("rllVUnit", 143, 15, 60, "V.Unit. (R$)", kRight),
       cab("rllVItem", 203, 15, 60, "V.Item (R$)", kRight), danfe::HLine("rliCabItens2", 0, 29, kLargura)});
  // Number, code and description get a band of their own, so a description that wraps pushes the
  // row of quantities and prices down instead of running into it.
  Band item = MakeBand("rlb05b_Desc_Itens", BandType::Detail, 13,
                       {Campo("rlmProdutoItem", 0, 0, 30), Campo("rlmProdutoCodigo", 32, 0, 55),
                        Campo("rlmProdutoDescricao", 89, 0, 166)});
  item.autoSize = true;
  Band continua =
      MakeBand("rlb05b_Desc_Itens_Cont", BandType::Detail, 13,
               {Campo("rlmProdutoCFOP", 0, 0, 30), Campo("rlmProdutoCST", 32, 0, 30),
                Campo("rlmProdutoQTDE", 64, 0, 45, kRight), Campo("rlmProdutoUnidade", 111, 0, 30, kCenter),
                Campo("rlmProdutoValor", 143, 0, 60, kRight), Campo("rlmProdutoTotal", 203, 0, 60, kRight)});
  continua.autoSize = true;
  Band sub = MakeBand("subItensBand", BandType::Detail, 0);
  // Both bands print for each item. The name "subItens" ties them to the data hook in Preparar
  // that counts the items, so the two strings must stay equal.
  sub.subReports = {SubReport{"subItens", {item, continua}}};
  Band totais = MakeBand(
      "rlb06a_Totais", BandType::Summary, 36,
      {danfe::HLine("rliTotais", 0, 1, kLargura), Memo("rlmPagDesc", 0, 4, 139, 30, "", {13, false, kLeft, 0, kTimes}),
       Memo("rlmPagValor", 150, 4, 105, 30, "", {13, false, kRight, 0, kTimes})});
  totais.autoSize = true;
  // Only the memos may grow; the separating line keeps its size.
  for (Control& c : totais.controls) c.autoSize = c.kind == ControlKind::Memo;
  auto pequeno = [](std::string n, double x, double y, double w, std::string t, Alignment a = kLeft) {
    return Label(std::move(n), x, y, w, 11, std::move(t), {8, false, a, 0, kTimes});
  };
  Band faturaReal = MakeBand(
      "rlbFaturaReal", BandType::Summary, 40,
      {Texto("rllFaturaTitulo", 0, 0, kLargura, "FATURA", 11, true), pequeno("RLLabelPag", 0, 14, 70, "PAGAMENTO"),
       pequeno("RLLabelNUmero", 70, 14, 50, "NÚMERO"), pequeno("RLLabelValor", 120, 14, 45, "Valor", kRight),
       pequeno("RLLabelDupl", 165, 14, 45, "Desconto", kRight),
       pequeno("RLLabelLIQ", 210, 14, 54, "Valor Liquido", kRight), pequeno("RlbDadoPagamento", 0, 26, 70, ""),
       pequeno("RlbDadoNumero", 70, 26, 50, ""), pequeno("RlbDadoValorOriginal", 120, 26, 45, "", kRight),
       pequeno("RlbDadoValorDesconto", 165, 26, 45, "", kRight),
       pequeno("RlbDadoValorLiquido", 210, 26, 54, "", kRight)});
  // The rows are created up front, and Duplicatas fills them by number and shortens the band to
  // the rows in use.
  std::vector<Control> linhas = {Texto("rllDuplicatas", 0, 0, kLargura, "DUPLICATAS", 11, true),
                                 pequeno("rllCabFatNum", 0, 13, 100, "Nº DUPLICATA"),
                                 pequeno("rllCabFatData", 110, 13, 70, "VENC.", kRight),
                                 pequeno("rllCabFatValor", 184, 13, 80, "VALOR", kRight)};
  for (int i = 1; i <= 15; ++i) {
    // Row 1 stands at 26 and row 15 at 26 + 13 * 14 = 208. With a height of 11 that ends at 219,
    // just inside the band's 220, so a sixteenth row needs a taller band and the higher limit in
    // Duplicatas as well.
    const double y = 26 + 13.0 * (i - 1);
    const std::string n = std::to_string(i);
    linhas.push_back(pequeno("rllFatNum" + n, 0, y, 100, ""));
    linhas.push_back(pequeno("rllFatData" + n, 110, y, 70, "", kRight));
    linhas.push_back(pequeno("rllFatValor" + n, 184, y, 80, "", kRight));
  }
  Band fatura = MakeBand("rlbFatura", BandType::Summary, 220, linhas);
  Band tributos = MakeBand("rlb06b_Tributos", BandType::Summary, 16,
                           {Texto("rllTributos", 0, 2, kLargura, "", 11, false, kCenter)});
  Band linha = MakeBand("rlb05c_Lin_Itens", BandType::Footer, 4, {danfe::HLine("rliLinha", 0, 1, kLargura)});
  // The bands are copied into the layout here, so a change to one of the local variables after
  // this line would not reach the report.
  layout.bands = {chave, emitente, dados, destinatario, cabecalho, sub, totais, faturaReal, fatura, tributos, linha};
}

// The hooks capture this form, which must therefore stay alive until the report has finished. They
// read fpNFe and fpDANFe when they run, so both must be set before printing, not before this call.
void TfrlDANFeRLSimplificado::Preparar() {
  RLNFe.SetBeforePrintReport([this] { RLNFeBeforePrint(); });
  // The main data has a single record, because the items repeat in the sub-report and not here.
  RLNFe.SetDataRecord("", [](int recNo) { return recNo <= 1; });
  RLNFe.SetDataRecord("subItens", [this](int recNo) {
    // Record numbers count from 1 and Items from 0. The index is stored before the end test: with
    // 3 items, record 4 leaves it at 3 and returns false, so it is valid only while a record is
    // being printed.
    FNumItem = recNo - 1;
    return recNo <= fpNFe->Det.Count();
  });
  RLNFe.SetBeforePrint("rlb01_Chave", [this](Band&, bool& print) {
    // The access key heads the first page only; on later pages the band is refused.
    print = RLNFe.PageNumber() == 1;
    rlb01_ChaveBeforePrint();
  });
  RLNFe.SetBeforePrint("rlb02_Emitente", [this](Band& band, bool&) { RLb02_EmitenteBeforePrint(band); });
  RLNFe.SetBeforePrint("rlb03_DadosGerais", [this](Band&, bool&) { RLb03_DadosGeraisBeforePrint(); });
  RLNFe.SetBeforePrint("rlb04_Destinatario", [this](Band&, bool&) { RLb04_DestinatarioBeforePrint(); });
  // This one hook also fills the fields of rlb05b_Desc_Itens_Cont, which prints after it and has
  // no hook.
  RLNFe.SetBeforePrint("rlb05b_Desc_Itens", [this](Band&, bool&) { rlb05b_Desc_ItensBeforePrint(); });
  RLNFe.SetBeforePrint("rlb06a_Totais", [this](Band&, bool&) { RLb06a_TotaisBeforePrint(); });
  RLNFe.SetBeforePrint("rlb06b_Tributos", [this](Band&, bool&) { RLb06b_TributosBeforePrint(); });
}

void TfrlDANFeRLSimplificado::RLNFeBeforePrint() {
  RLNFe.Layout().name = "NF-e: " + Numero(fpNFe->Ide.nNF);
  TDFeReportFortes::AjustarMargem(RLNFe, *fpDANFe);
  // The width of the code column is an option, and the description takes the rest. With 55 the
  // code ends at 32 + 55 = 87, the description starts at 89 and gets 264 - 89 = 175. Its heading
  // is moved along so that both stay aligned.
  Control& codigo = C("rlmProdutoCodigo");
  codigo.width = fpDANFe->LarguraCodProd;
  Control& descricao = C("rlmProdutoDescricao");
  descricao.left = codigo.Right() + 2;
  descricao.width = kLargura - descricao.left;
  Control& cabecalho = C("rllDescricaoProduto");
  cabecalho.left = descricao.left;
  cabecalho.width = descricao.width;
  // These two decide whether their bands are visible and, for the instalments, how high, so they
  // run here before any band is printed.
  FaturaReal();
  Duplicatas();
}

// The text is kept in the component, not in this form, and rlb01_ChaveBeforePrint prefers it to
// the protocol stored in the note.
void TfrlDANFeRLSimplificado::ProtocoloNFE(const std::string& sProtocolo) { fpDANFe->Protocolo = sProtocolo; }

void TfrlDANFeRLSimplificado::rlb01_ChaveBeforePrint() {
  const TNFe& nfe = *fpNFe;
  // The ID carries a letter prefix before the key; barcode and printed key need the digits alone.
  const std::string chave = KeepDigitsOnly(nfe.infNFe.ID);
  C("RLBarcode1").text = chave;
  C("rllChave").text = FormatAccessKey(chave);
  // The heading follows the status only for normal and SCAN emission, for example 151 gives the
  // cancellation heading. A status not listed here leaves the text the label already has.
  if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teSCAN) {
    const int cStat = nfe.procNFe.cStat;
    Control& descricao = C("rllDescricao");
    if (cStat == 100)
      descricao.text = "Protocolo de Autorização";
    else if (cStat == 101 || cStat == 151 || cStat == 155)
      descricao.text = "Protocolo de Homologação de Cancelamento";
    else if (cStat == 110)
      descricao.text = "Protocolo de Denegação de Uso";
  }
  const TProcNFe& prot = nfe.procNFe;
  // A protocol given by the caller wins. Otherwise the note's number and time of receipt are
  // joined, and a receipt time of 0 counts as absent and prints no date.
  C("rllProtocolo").text =
      !fpDANFe->Protocolo.empty()
          ? fpDANFe->Protocolo
          : prot.nProt + " " + (prot.dhRecbto == 0 ? "" : FormatDateTimeWithSlashes(prot.dhRecbto));
}

void TfrlDANFeRLSimplificado::RLb02_EmitenteBeforePrint(Band& band) {
  Control& logo = C("rliLogo");
  Control& memo = C("rlmEmitente");
  // The enlarged logo must be placed before the picture is loaded, because the branch for a
  // missing logo takes its position from logo.top.
  if (fpDANFe->ExpandeLogoMarca()) {
    logo.top = 13;
    logo.left = 2;
    logo.height = 108;
    logo.width = 284;
    TDFeReportFortes::AjustarLogo(logo, fpDANFe->ExpandeLogoMarcaConfig());
    band.height = 188;
    memo.top = logo.Bottom() + 3;
  }
  // Without a picture the text moves into the logo's place and the band shrinks. In the normal
  // layout the memo then runs from 2 to 78 within a height of 80.
  if (!TDFeReportFortes::CarregarLogo(logo, fpDANFe->Logo())) {
    band.height = 80;
    memo.top = logo.top;
  }
  const TEmit& emitente = fpNFe->Emit;
  memo.text = fpDANFe->ManterNomeImpresso(emitente.xNome, emitente.xFant) + "\n" + Endereco(emitente.EnderEmit) + "\n" +
              "CNPJ: " + FormatCNPJOrCPF(emitente.CNPJCPF) + " IE: " + emitente.IE;
}

void TfrlDANFeRLSimplificado::RLb03_DadosGeraisBeforePrint() {
  const TIde& ide = fpNFe->Ide;
  if (ide.tpEmis == teContingencia || ide.tpEmis == teFSDA) C("rllTipoEmissao").text = "CONTINGENCIA FS-DA";
  C("rllEntradaSaida").text = TpcnTipoNFeToStr(ide.tpNF);
  // The series is padded to three digits, so series 1 prints as 001.
  C("lblNumero").text = "Número: " + Numero(ide.nNF) + " - Série: " + FormatFloat("000", ide.serie);
  C("rllEmissao").text = "Emissão: " + FormatDateTimeWithSlashes(ide.dEmi);
}

void TfrlDANFeRLSimplificado::RLb04_DestinatarioBeforePrint() {
  const TDest& dest = fpNFe->Dest;
  C("rlmDestinatario").text = dest.xNome + "\n" + Endereco(dest.EnderDest) + "\n" +
                              "CPF/CNPJ: " + FormatCNPJOrCPF(dest.CNPJCPF) + " IE: " + dest.IE;
  Control& mensagem = C("rllMsgTipoEmissao");
  // Cleared first, so that a message from an earlier call does not remain.
  mensagem.visible = false;
  // Each call replaces the text before it, so the order of the tests below is their priority,
  // lowest first. A test-environment note with status 101 shows the cancellation, and contingency
  // emission overrides them all.
  auto mostrar = [&](const std::string& texto) {
    mensagem.visible = true;
    mensagem.text = texto;
  };
  if (fpNFe->Ide.tpAmb == taHomologacao) mostrar("HOMOLOGAÇÂO - SEM VALOR FISCAL");
  const int cStat = fpNFe->procNFe.cStat;
  // Status 0 means no answer is recorded, and the whole block is skipped, the Cancelada option
  // included.
  if (cStat > 0) {
    if (fpDANFe->Cancelada || cStat == 101 || cStat == 151 || cStat == 155) mostrar("NF-e CANCELADA");
    if (cStat == 110) mostrar("NF-e DENEGADA");
    if (cStat != 100 && cStat != 101 && cStat != 110 && cStat != 151 && cStat != 155) mostrar(fpNFe->procNFe.xMotivo);
  }
  if (fpNFe->Ide.tpEmis == teContingencia || fpNFe->Ide.tpEmis == teFSDA)
    mostrar("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");
  // A status line of two lines pushes the recipient down.
  C("rlmDestinatario").top =
      mensagem.visible ? std::max(32.0, mensagem.top + danfe::MemoTextHeight(mensagem) + 2) : 32.0;
}

void TfrlDANFeRLSimplificado::rlb05b_Desc_ItensBeforePrint() {
  // FNumItem comes from the "subItens" data hook, which must have accepted the record before this
  // runs.
  const TDetCollectionItem& det = *fpNFe->Det.Items(FNumItem);
  const TProd& prod = det.Prod;
  C("rlmProdutoItem").text = FormatFloat("000", FNumItem + 1);
  C("rlmProdutoCodigo").text = fpDANFe->ManterCodigo(prod.cEAN, prod.cProd);
  // Additional information follows after an empty line in the same memo, which grows to hold it.
  C("rlmProdutoDescricao").text = prod.xProd + (det.infAdProd.empty() ? "" : "\n\n InfAd: " + det.infAdProd);
  C("rlmProdutoQTDE").text = fpDANFe->FormatarQuantidade(prod.qCom.ToDouble(), true);
  C("rlmProdutoCFOP").text = prod.CFOP;
  const TICMS& icms = det.Imposto.ICMS;
  // Issuers under Simples Nacional classify ICMS by CSOSN, others by CST. The origin digit goes in
  // front in both cases: origin 0 with CSOSN 102 reads 0102, origin 0 with CST 00 reads 000.
  if (fpNFe->Emit.CRT == crtSimplesNacional) {
    C("rlmProdutoCST").text = TpcnOrigemMercadoriaToStr(icms.orig) + TpcnCSOSNIcmsToStr(icms.CSOSN);
    C("rlCST").text = "Csosn/Cst";
  } else {
    C("rlmProdutoCST").text = TpcnOrigemMercadoriaToStr(icms.orig) + TpcnCSTIcmsToStr(icms.CST);
    C("rlCST").text = "Cst";
  }
  C("rlmProdutoValor").text = fpDANFe->FormatarValorUnitario(prod.vUnCom);
  C("rlmProdutoUnidade").text = prod.uCom;
  C("rlmProdutoTotal").text = danfe::Money(prod.vProd);
}

void TfrlDANFeRLSimplificado::RLb06a_TotaisBeforePrint() {
  // Captions and values sit in two memos side by side and match line by line, so a line added to
  // one needs its partner in the other. The count is of item lines, not units: one line of 10
  // pieces counts as 1.
  C("rlmPagDesc").text = "Qtde Total de Itens\nValor Total";
  C("rlmPagValor").text = std::to_string(fpNFe->Det.Count()) + "\n" + danfe::Money(fpNFe->Total.ICMSTot.vNF);
}

void TfrlDANFeRLSimplificado::RLb06b_TributosBeforePrint() {
  const TICMSTot& t = fpNFe->Total.ICMSTot;
  // The test for a positive total avoids a division by zero and prints 0 percent instead. Taxes of
  // 30 on a total of 200 give 30 / 200 * 100 = 15.
  const double percentual = t.vNF.ToDouble() > 0 ? t.vTotTrib.ToDouble() / t.vNF.ToDouble() * 100 : 0;
  C("rllTributos").text =
      "Valor aprox. dos tributos: " + danfe::Money(t.vTotTrib) + "(" + danfe::Money(percentual) + "%)(Fonte: IBPT)";
}

void TfrlDANFeRLSimplificado::FaturaReal() {
  const TNFe& nfe = *fpNFe;
  const TFat& fat = nfe.Cobr.Fat;
  Band& band = *RLNFe.FindBand("rlbFaturaReal");
  // The option alone decides only for a note below version 4.0 with ipNenhum; the two branches
  // below also demand an invoice number.
  band.visible = fpDANFe->ExibeCampoFatura;
  const bool comFatura = !fat.nFat.empty() && fpDANFe->ExibeCampoFatura;
  if (nfe.infNFe.Versao() >= 4.0) {
    C("RlbDadoPagamento").text = "Fatura";
    band.visible = comFatura;
  } else if (nfe.Ide.indPag != ipNenhum) {
    // The payment kind is used as the index, so its values 0, 1 and 2 must keep this order, and
    // ipNenhum has to be kept out by the test above.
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
    for (const char* n : {"RLLabelNUmero", "RLLabelValor", "RLLabelLIQ", "RlbDadoNumero", "RlbDadoValorOriginal",
                          "RlbDadoValorDesconto", "RlbDadoValorLiquido"})
      C(n).text.clear();
  }
}

void TfrlDANFeRLSimplificado::Duplicatas() {
  const TDupCollection& dups = fpNFe->Cobr.Dup;
  Band& band = *RLNFe.FindBand("rlbFatura");
  band.visible = dups.Count() > 0;
  // All fifteen rows are emptied first, so a note with fewer instalments shows nothing from an
  // earlier fill.
  for (int i = 1; i <= 15; ++i)
    for (const char* p : {"rllFatNum", "rllFatData", "rllFatValor"}) C(p + std::to_string(i)).text.clear();
  C("rllFatNum1").autoSize = true;
  // The layout has fifteen rows, so instalments beyond that are not printed. The count also sets
  // the band height: 2 rows give max(44, 52) = 52, 3 rows give max(66, 65) = 66.
  const int linhas = std::min(dups.Count(), 15);
  for (int i = 0; i < linhas; ++i) {
    const TDupCollectionItem& d = *dups.Items(i);
    const std::string n = std::to_string(i + 1);
    C("rllFatNum" + n).text = d.nDup;
    C("rllFatData" + n).text = FormatDateWithSlashes(d.dVenc);
    C("rllFatValor" + n).text = danfe::Money(d.vDup);
  }
  // Rows start at 26 and are 13 apart: one or two rows need more than 22 each.
  band.height = std::max(22.0 * linhas, 26.0 + 13.0 * linhas);
}

}  // namespace velnor
