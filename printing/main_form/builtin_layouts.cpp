// The layouts compiled into the main form's four editable reports.

#include <string>

#include "printing/main_form/editable_printing.h"

namespace velnor {
namespace {

using report::BandType;
using report::Control;
using report::ControlKind;
using report::MmToPixels;

struct Cell {
  const char* caption;
  const char* value;  // "{Field}" texts
  double left, top, width;
};

Control Text(std::string text, double left, double top, double width, double size, bool bold = false,
             report::Alignment align = report::Alignment::Left) {
  Control c;
  c.kind = ControlKind::Label;
  c.text = std::move(text);
  c.left = MmToPixels(left);
  c.top = MmToPixels(top);
  c.width = MmToPixels(width);
  c.height = MmToPixels(size * 0.45);
  c.font.size = size;
  c.font.bold = bold;
  c.alignment = align;
  return c;
}

Control Box(double left, double top, double width, double height) {
  Control c;
  c.kind = ControlKind::Rectangle;
  c.left = MmToPixels(left);
  c.top = MmToPixels(top);
  c.width = MmToPixels(width);
  c.height = MmToPixels(height);
  return c;
}

void AddCells(std::vector<Control>& controls, const std::vector<Cell>& cells, double height = 7) {
  for (const Cell& cell : cells) {
    controls.push_back(Box(cell.left, cell.top, cell.width, height));
    controls.push_back(Text(cell.caption, cell.left + 0.5, cell.top + 0.3, cell.width - 1, 5));
    controls.push_back(Text(cell.value, cell.left + 0.5, cell.top + 3.2, cell.width - 1, 8));
  }
}

report::Band MakeBand(std::string name, BandType type, double height) {
  report::Band b;
  b.name = std::move(name);
  b.type = type;
  b.height = MmToPixels(height);
  return b;
}

Control Code128(std::string text, double left, double top, double width, double height) {
  Control c = Box(left, top, width, height);
  c.kind = ControlKind::Barcode128;
  c.text = std::move(text);
  return c;
}

Control Memo(std::string text, double left, double top, double width, double size) {
  Control c = Text(std::move(text), left, top, width, size);
  c.kind = ControlKind::Memo;
  c.autoSize = true;
  return c;
}

report::Band PageFooter(std::string name) {
  report::Band footer = MakeBand(std::move(name), BandType::Footer, 36.2);
  AddCells(footer.controls, {{"INSCRIÇÃO MUNICIPAL", "", 0, 4, 50},
                             {"VALOR TOTAL DOS SERVIÇOS", "", 50, 4, 50},
                             {"BASE DE CÁLCULO ISSQN", "", 100, 4, 50},
                             {"VALOR DO ISSQN", "", 150, 4, 50.6}});
  footer.controls.push_back(Text("CÁLCULO DO ISSQN", 0, 1, 80, 6, true));
  footer.controls.push_back(Text("DADOS ADICIONAIS", 0, 12, 80, 6, true));
  footer.controls.push_back(Box(0, 14.5, 120, 17.5));
  footer.controls.push_back(Text("INFORMAÇÕES COMPLEMENTARES", 0.5, 14.8, 80, 5));
  footer.controls.push_back(Memo("{InfAdic}", 0.5, 17.5, 118, 8));
  footer.controls.push_back(Box(120, 14.5, 80.6, 17.5));
  Control page = Text("Página ", 85, 32.5, 15, 7, false, report::Alignment::Right);
  page.kind = ControlKind::SystemInfo;
  page.info = report::SystemInfoKind::PageNumber;
  footer.controls.push_back(page);
  Control last = Text("de ", 100, 32.5, 15, 7);
  last.kind = ControlKind::SystemInfo;
  last.info = report::SystemInfoKind::LastPageNumber;
  footer.controls.push_back(last);
  return footer;
}

const std::vector<Cell> kNoteHeaderCells = {
    {"NATUREZA DA OPERAÇÃO", "{NaturezaOperacao}", 0, 29.1, 110},
    {"PROTOCOLO DE AUTORIZAÇÃO DE USO", "{NumProtocolo}  {DataAutorizacao}", 110, 29.1, 90.6},
    {"INSCRIÇÃO ESTADUAL", "{EmitIE}", 0, 36.3, 50},
    {"INSC. ESTADUAL DO SUBST. TRIBUTÁRIO", "", 50, 36.3, 50},
    {"CNPJ", "{EmitCNPJ:##.###.###/####-##;0}", 100, 36.3, 35},
    {"CHAVE DE ACESSO - consulta em www.nfe.fazenda.gov.br/portal", "{ChaveDeAcesso}", 135, 36.3, 65.6},
};

void AddDanfeHeading(std::vector<Control>& c, double top) {
  c.push_back(Box(0, top, 80, 29));
  c.push_back(Text("{EmitRazaoSocial}", 1, top + 12, 78, 8, true, report::Alignment::Center));
  c.push_back(Text("{EmitLogradouro}, {EmitNumero} {EmitFone}", 1, top + 17, 78, 7));
  c.push_back(Text("{EmitNmMunicipio} - {EmitUF}", 1, top + 21, 78, 7));
  c.push_back(Box(80, top, 40, 29));
  c.push_back(Text("DANFE", 80, top + 1, 40, 14, true, report::Alignment::Center));
  c.push_back(Text("Documento Auxiliar da", 80, top + 7, 40, 7, false, report::Alignment::Center));
  c.push_back(Text("Nota Fiscal Eletrônica", 80, top + 10, 40, 7, false, report::Alignment::Center));
  c.push_back(Text("0 - ENTRADA", 82, top + 14, 25, 7));
  c.push_back(Text("1 - SAÍDA", 82, top + 17, 25, 7));
  c.push_back(Box(108, top + 14, 6, 6));
  c.push_back(Text("{tpNF}", 108.5, top + 14.8, 5, 10, false, report::Alignment::Center));
  c.push_back(Text("N.º {NumeroNota}  SÉRIE {serie}", 81, top + 23, 38, 7, true));
  c.push_back(Box(120, top, 80.6, 29));
  c.push_back(Text("CONTROLE DO FISCO", 121, top + 1, 78, 6));
  c.push_back(Code128("{ChaveDeAcesso}", 127.5, top + 5, 65.6, 21.7));
  std::vector<Cell> cells = kNoteHeaderCells;
  for (Cell& cell : cells) cell.top += top;
  AddCells(c, cells);
}

void AddItemCaptions(std::vector<Control>& c, double top) {
  c.push_back(Text("DADOS DO PRODUTO / SERVIÇOS", 0, top, 80, 6, true));
  const std::pair<const char*, double> columns[] = {
      {"Código", 0},    {"DESCRIÇÃO DO PRODUTO/ SERVIÇOS", 18}, {"NCM/SH", 82}, {"CST", 96},
      {"CFOP", 103},    {"UND.", 111}, {"QTD", 120}, {"V. UNITÁRIO", 134}, {"V. TOTAL", 152},
      {"BC ICMS", 169}, {"V. ICMS", 180}, {"ALIQ. ICMS", 191}};
  for (const auto& [caption, left] : columns) c.push_back(Text(caption, left + 0.5, top + 3, 18, 5));
  c.push_back(Box(0, top + 2.5, 200.6, 3.5));
}

report::ReportLayout DanfeLayout() {
  report::ReportLayout l;
  l.name = "ppReport1";
  l.page = {210, 297, 3, 17, 3, 6.35};
  report::Band title = MakeBand("TitleBand", BandType::Title, 153.7);
  auto& c = title.controls;
  c.push_back(Box(0, 0, 160, 18));
  c.push_back(Text("RECEBEMOS DE {EmitRazaoSocial} OS PRODUTOS CONSTANTES DA NOTA FISCAL INDICADA AO LADO",
                   1, 1, 158, 6));
  AddCells(c, {{"DATA DE RECEBIMENTO", "", 0, 9, 40}, {"IDENTIFICAÇÃO E ASSSINATURA DO RECEBEDOR", "", 40, 9, 120}}, 9);
  c.push_back(Box(160, 0, 40.6, 18));
  c.push_back(Text("NF-e", 160, 1, 40.6, 10, true, report::Alignment::Center));
  c.push_back(Text("{NumeroNota}", 160, 6, 40.6, 10, true, report::Alignment::Center));
  c.push_back(Text("SÉRIE {serie}", 160, 11, 40.6, 10, true, report::Alignment::Center));
  Control line = Box(0, 18.8, 200.6, 0);
  line.kind = ControlKind::Line;
  line.penWidth = 2;
  c.push_back(line);
  Control l1 = Text("", 72.49, 19.84, 60, 10);
  l1.name = "ppLabel1";
  Control l2 = l1, l3 = l1;
  l2.name = "ppLabel2";
  l3.name = "ppLabel3";
  for (Control* label : {&l1, &l2, &l3}) c.push_back(*label);
  AddDanfeHeading(c, 20.6);
  c.push_back(Text("DESTINATÁRIO / REMETENTE", 0, 65.6, 80, 6, true));
  AddCells(c, {{"NOME / RAZÃO SOCIAL", "{DestNome}", 0, 68.3, 120},
               {"CNPJ / CPF", "{DestCNPJCPF}", 120, 68.3, 45},
               {"DATA DA EMISSÃO", "{Emissao}", 165, 68.3, 35.6},
               {"ENDEREÇO", "{DestLogradouro}, {DestNumero}", 0, 75.4, 100},
               {"BAIRRO / DISTRITO", "{DestBairro}", 100, 75.4, 45},
               {"CEP", "{DestCEP}", 145, 75.4, 20},
               {"DATA DA ENTRADA/SAÍDA", "", 165, 75.4, 35.6},
               {"MUNICÍPIO", "{DestNmMunicipio}", 0, 82.5, 80},
               {"FONE / FAX", "{DestFone}", 80, 82.5, 35},
               {"UF", "{DestUF}", 115, 82.5, 10},
               {"INSCRIÇÃO ESTADUAL", "{DestIE}", 125, 82.5, 40},
               {"HORA DE ENTRADA/SAÍDA", "", 165, 82.5, 35.6}});
  c.push_back(Text("FATURA", 0, 91, 80, 6, true));
  c.push_back(Box(0, 93.5, 200.6, 8));
  for (int i = 1; i <= 7; ++i) {
    const std::string n = std::to_string(i);
    c.push_back(Text("{Parc" + n + "Data}", (i - 1) * 28.6 + 1, 94, 27, 7));
    c.push_back(Text("{Parc" + n + "Valor:###,##0.00}", (i - 1) * 28.6 + 1, 97.5, 27, 7));
  }
  c.push_back(Text("CÁLCULO DO IMPOSTO", 0, 102.1, 80, 6, true));
  AddCells(c, {{"BASE DE CÁLCULO DO ICMS", "{TotBCICMS:###,##0.00}", 0, 104.8, 40},
               {"VALOR DO ICMS", "{TotValICMS:###,##0.00}", 40, 104.8, 40},
               {"BASE DE CÁLCULO DO ICMS SUBSTITUIÇÃO", "{TotBCICMSST:###,##0.00}", 80, 104.8, 40},
               {"VALOR DO ICMS SUIBSTITUIÇÃO", "{TotValICMSST:###,##0.00}", 120, 104.8, 40},
               {"VALOR TOTAL DOS PRODUTOS", "{TotValProd:###,##0.00}", 160, 104.8, 40.6},
               {"VALOR DO FRETE", "{TotValFrete:###,##0.00}", 0, 111.9, 33},
               {"VALOR DO SEGURO", "{TotValSeguro:###,##0.00}", 33, 111.9, 33},
               {"DESCONTO", "{TotValDesc:###,##0.00}", 66, 111.9, 33},
               {"OUTRAS DESPESAS ACESSÓRIAS", "{TotValOutDesp:###,##0.00}", 99, 111.9, 34},
               {"VALOR DO IPI", "{TotValIPI:###,##0.00}", 133, 111.9, 33},
               {"VALOR TOTAL DA NOTA", "{TotValNota:###,##0.00}", 166, 111.9, 34.6}});
  c.push_back(Text("TRANSPORTADOR / PRODUTOS TRANSPORTADOS", 0, 120.7, 80, 6, true));
  AddCells(c, {{"RAZÃO SOCIAL", "{TranspNome}", 0, 123.3, 80},
               {"FRETE POR CONTA", "{TransFrete}", 80, 123.3, 30},
               {"CÓDIGO ANTT", "", 110, 123.3, 20},
               {"PLACA DO VEÍCULO", "{TranspPlaca}", 130, 123.3, 20},
               {"UF", "{TranspPlacaUF}", 150, 123.3, 10},
               {"CNPJ / CPF", "{TranspCNPJCPF}", 160, 123.3, 40.6},
               {"QUANTIDADE", "{TranspVolumes}", 0, 137.6, 30},
               {"ESPÉCIE", "{TranspEspecie}", 30, 137.6, 35},
               {"MARCA", "{TranspMarca}", 65, 137.6, 35},
               {"NUMERAÇÃO", "{TranspNumeracao}", 100, 137.6, 30},
               {"PESO BRUTO", "{TranspPesoB}", 130, 137.6, 35},
               {"PESO LÍQUIDO", "{TranspPesoL}", 165, 137.6, 35.6}});
  AddItemCaptions(c, 145.5);
  l.bands.push_back(std::move(title));

  report::Band header = MakeBand("HeaderBand", BandType::Header, 55.0);
  AddDanfeHeading(header.controls, 0);
  AddItemCaptions(header.controls, 46);
  l.bands.push_back(std::move(header));

  report::Band detail = MakeBand("DetailBand", BandType::Detail, 6.0);
  detail.autoSize = true;
  auto& d = detail.controls;
  d.push_back(Text("{Codigo}", 0.5, 0.5, 17, 7));
  d.push_back(Memo("{Descricao}\n{DescAdicional}", 18.5, 0.5, 63, 7));
  d.push_back(Text("{NCM}", 82, 0.5, 14, 7, false, report::Alignment::Center));
  d.push_back(Text("{CST}", 96, 0.5, 7, 7, false, report::Alignment::Center));
  d.push_back(Text("{CFOP}", 103, 0.5, 8, 7, false, report::Alignment::Center));
  d.push_back(Text("{Unidade}", 111.5, 0.5, 8, 7));
  d.push_back(Text("{Quantidade}", 120, 0.5, 13.5, 7, false, report::Alignment::Right));
  d.push_back(Text("{ValorUnit:#,###,##0.00}", 134, 0.5, 17.5, 7, false, report::Alignment::Right));
  d.push_back(Text("{ValorTotal:###,###,##0.00}", 152, 0.5, 16.5, 7, false, report::Alignment::Right));
  d.push_back(Text("{BaseICMS:###0.00}", 169, 0.5, 10.5, 7, false, report::Alignment::Right));
  d.push_back(Text("{ValorICMS:###0.00}", 180, 0.5, 10.5, 7, false, report::Alignment::Right));
  d.push_back(Text("{AliqICMS}", 191, 0.5, 9, 7, false, report::Alignment::Right));
  l.bands.push_back(std::move(detail));
  l.bands.push_back(PageFooter("FooterBand"));
  return l;
}

report::ReportLayout NfceLayout(std::string name, double width, std::string qrName) {
  report::ReportLayout l;
  l.name = name;
  l.page = {width == 79 ? 79.0 : 210.0, 297, 4, 0, 0, 0};
  const double w = width == 79 ? 68.3 : 190;
  const double x = width == 79 ? 3.2 : 6.35;
  report::Band header = MakeBand("HeaderBand", BandType::Header, 40);
  auto& h = header.controls;
  h.push_back(Text("{EmitRazaoSocial}", x, 1, w, 9, true, report::Alignment::Center));
  h.push_back(Text("CNPJ: {EmitCNPJ:##.###.###/####-##;0}  IE: {EmitIE}", x, 6, w, 7));
  h.push_back(Text("{EmitLogradouro}, {EmitNumero}, {EmitBairro}", x, 10, w, 7));
  h.push_back(Text("{EmitNmMunicipio} - {EmitUF} - {EmitCEP}", x, 14, w, 7));
  h.push_back(Text("DANFE NFC-e - Documento Auxiliar", x, 19, w, 8, false, report::Alignment::Center));
  h.push_back(Text("da Nota Fiscal Eletrônica para Consumidor Final", x, 23, w, 8, false, report::Alignment::Center));
  h.push_back(Text("Não permite aproveitamento de crédito de ICMS", x, 27, w, 8, false, report::Alignment::Center));
  h.push_back(Text("COD   DESCRIÇÃO   UN   QTD   VL UN   VL TOT", x, 33, w, 7));
  l.bands.push_back(std::move(header));
  report::Band detail = MakeBand("DetailBand", BandType::Detail, 5);
  detail.autoSize = true;
  detail.controls.push_back(Memo("{Codigo} {Descricao} {Unidade} {Quantidade} x {ValorUnit:#,##0.00} = {ValorTotal:#,##0.00}", x, 0.5, w, 6));
  l.bands.push_back(std::move(detail));
  report::Band summary = MakeBand("SummaryBand", BandType::Summary, 110.3);
  auto& s = summary.controls;
  s.push_back(Text("QTD. TOTAL DE ITENS {TotNumItens}", x, 0, w, 7));
  s.push_back(Text("VALOR TOTAL R$ {TotValNota:###,##0.00}", x, 3, w, 8, true));
  s.push_back(Text("FORMA DE PAGAMENTO          Valor Pago", x, 7, w, 7, true));
  s.push_back(Memo("{DbPagamentos}", x, 10.2, w, 7));
  s.push_back(Text("Informação dos Tributos Totais Incidentes (Lei Federal 12.741 / 2012) {TotValTributos:###,##0.00}", x, 14, w, 6));
  Control msg = Text("", x, 19, w, 7, true, report::Alignment::Center);
  msg.name = width == 79 ? "ppLabel188" : "pplabelMsgFiscal";
  s.push_back(msg);
  s.push_back(Text("Número: {NumeroNota}  Série: {serie}  Emissão: {_DataHoraEmissao}", x, 24, w, 7));
  s.push_back(Text("Via - Consumidor", x, 28, w, 7, true, report::Alignment::Center));
  s.push_back(Text("Consulte pela Chave de Acesso em:", x, 32, w, 7, false, report::Alignment::Center));
  Control ws = Text("", x, 36, w, 7, false, report::Alignment::Center);
  ws.name = width == 79 ? "ppLabel194" : "ppLabelWebService";
  s.push_back(ws);
  s.push_back(Text("{ChaveDeAcesso:9999 9999 9999 9999 9999 9999 9999 9999 9999 9999 9999;0}", x, 40, w, 7, false, report::Alignment::Center));
  Control doc = Text("CPF: ", x, 45, 12, 7, true);
  doc.name = width == 79 ? "ppLabel184" : "ppLabelCNPJ";
  s.push_back(doc);
  s.push_back(Text("{DestCNPJCPF} {DestNome}", x + 12, 45, w - 12, 7));
  s.push_back(Text("Consulta via leitor de QR Code", x, 50, w, 7, false, report::Alignment::Center));
  Control qr = Box(x + (w - 33.07) / 2, 54, 33.07, 33.07);
  qr.kind = ControlKind::QRCode;
  qr.name = qrName;
  qr.text = "{URLQrCode}";
  s.push_back(qr);
  s.push_back(Text("Protocolo de Autorização: {NumProtocolo}", x, 89, w, 7, true));
  s.push_back(Text("{DataAutorizacao}", x, 93, w, 7, false, report::Alignment::Center));
  l.bands.push_back(std::move(summary));
  return l;
}

report::ReportLayout CorrectionLetterLayout() {
  report::ReportLayout l;
  l.name = "ppReport2";
  l.page = {210, 297, 6.35, 6.35, 6.35, 6.35};
  report::Band header = MakeBand("HeaderBand", BandType::Header, 179.1);
  auto& c = header.controls;
  c.push_back(Text("Carta de Correção Eletrônica - CC-e", 0, 1, 197, 16, true, report::Alignment::Center));
  c.push_back(Text("Chave de Acesso da NF-e: {ChaveDeAcesso}", 2, 12, 190, 10));
  c.push_back(Text("Número da NF-e: {NroNFe}   Série da NF-e: {SerieNFe}", 2, 18, 190, 10));
  c.push_back(Text("Número da CC-e: {NumeroCCe}   Data da CC-e: {DataEmissao}   Protocolo da CC-e: {NumProtocolo}", 2, 24, 190, 10));
  c.push_back(Text("CNPJ: {EmitCNPJ:99\\.999\\.999\\/9999\\-99;0}", 2, 34, 90, 10, true));
  c.push_back(Text("CHAVE DA NF-E", 100, 32, 90, 8));
  c.push_back(Code128("{ChaveDeAcesso}", 100, 36, 86.3, 16.4));
  Control dest = Text("CNPJ Destinatário: {DestCNPJCPF}", 2, 56, 120, 9);
  dest.name = "ppDBText89";
  c.push_back(dest);
  c.push_back(Text("Consulta de autenticidade no portal nacional", 100, 56, 97, 10, false, report::Alignment::Center));
  c.push_back(Text("www.nfe.fazenda.gov.br/portal ou", 100, 61, 97, 10, false, report::Alignment::Center));
  c.push_back(Text("no site da SEFAZ Autorizadora", 100, 66, 97, 10, false, report::Alignment::Center));
  c.push_back(Box(0, 73, 197, 70));
  c.push_back(Text("Texto da Correção da NF-e", 2, 74, 100, 8, true));
  c.push_back(Memo("{Correcao}", 2, 79, 193, 10));
  Control mark = Text("CC-e Emitida em Ambiente de Homologação - Testes", 30, 100, 150, 15, true);
  mark.name = "ppLabel143";
  c.push_back(mark);
  c.push_back(Memo("A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de "
                   "dezembro de 1970 e pode ser utilizada para regularização de erro ocorrido na emissão "
                   "de documento fiscal, desde que o erro não esteja relacionado com: I - as variáveis que "
                   "determinam o valor do imposto tais como: base de cálculo, alíquota, diferença de preço, "
                   "quantidade, valor da operação ou da prestação; II - a correção de dados cadastrais que "
                   "implique mudança do remetente ou do destinatário; III - a data de emissão ou de saída.",
                   2, 146, 193, 10));
  l.bands.push_back(std::move(header));
  return l;
}

}  // namespace

report::ReportLayout EditableReport::BuiltIn(std::string_view reportName) {
  if (reportName == "ppImpNFCe") return NfceLayout("ppImpNFCe", 210, "ppQrCode");
  if (reportName == "ppImpNfCeRed") return NfceLayout("ppImpNfCeRed", 79, "ppQrCodeRed");
  if (reportName == "ppReport2") return CorrectionLetterLayout();
  return DanfeLayout();
}

}  // namespace velnor
