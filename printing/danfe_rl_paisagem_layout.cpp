// The design of the landscape DANFE.

#include <string_view>

#include "printing/danfe_layout_builder.h"
#include "printing/danfe_portal.h"
#include "printing/danfe_rl_paisagem.h"

namespace velnor {

using namespace report;
using danfe::AddRow;
using danfe::Box;
using danfe::Caption;
using danfe::Cell;
using danfe::HLine;
using danfe::Label;
using danfe::MakeBand;
using danfe::Memo;
using danfe::Shade;
using danfe::TextStyle;
using danfe::VLine;

namespace {

constexpr Alignment kLeft = Alignment::Left;
constexpr Alignment kCenter = Alignment::Center;
constexpr Alignment kRight = Alignment::Right;
// Base style of the cell values. AddRow replaces its alignment with the cell's own, so the left
// alignment here matters just where the style is used directly.
constexpr TextStyle kValor{9, false, kLeft, 70};
// Design width of the bands. Frames are one pixel narrower, so their right edge falls on 997: a
// box starting at 32 is 998 - 32 - 1 = 965 px wide. The cell tables below are written to end on
// the same 997.
constexpr double kLargura = 998;
// The rotated titles stand in this column at the boxes' left.
constexpr double kColunaTitulo = 32;

// Width and height describe the upright strip on the page and not the text's own run: a title of
// width 13 and height 89 is a narrow column whose text has 89 px to run along.
Control Girado(std::string name, double x, double top, double width, double height, std::string text,
               TextStyle style = {8, true, kCenter, 30}) {
  Control c = Label(std::move(name), x, top, width, height, std::move(text), style);
  c.angle = 90;
  return c;
}

// A box title in two rotated lines.
void Titulo(std::vector<Control>& c, const std::string& prefix, double height, const char* a, const char* b) {
  // The two strips cover 2 to 15 and 15 to 28, which stays inside the 32 px title column. An empty
  // second text adds no control, so code looking for the name ending in 2 cannot count on finding
  // it.
  c.push_back(Girado(prefix + "1", 2, 1, 13, height - 3, a));
  if (*b) c.push_back(Girado(prefix + "2", 15, 1, 13, height - 3, b));
}

// Three blocks stand side by side above 105: the issuer up to 465, the document type and number up
// to 636, and the access key up to 997. Two rows of 30 px follow in a box below. Labels with an
// empty text are reserved places that need their value before printing.
std::vector<Control> DesenhoEmitente() {
  std::vector<Control> c;
  c.push_back(Box("rliEmitente", 0, 0, 465, 105));
  c.push_back(Label("rllEmitente", 0, 2, 465, 9, "IDENTIFICAÇAO DO EMITENTE", {7, false, kCenter}));
  c.push_back(danfe::Picture("rliLogo", 8, 16, 89, 81));
  c.push_back(Memo("rlmEmitente", 116, 12, 342, 26, "", {13, true, kCenter, 4}));
  c.push_back(Memo("rlmEndereco", 116, 38, 342, 60, "", {11, false, kLeft, 3}));
  c.push_back(Label("rllDANFE", 465, 3, 171, 19, "DANFE", {16, true, kCenter}));
  c.push_back(Label("rllDocumento1", 465, 22, 171, 11, "DOCUMENTO AUXILIAR DA", {9, true, kCenter}));
  c.push_back(Label("rllDocumento2", 465, 32, 171, 11, "NOTA FISCAL ELETRÔNICA", {9, true, kCenter}));
  c.push_back(Label("rllTipoEntrada", 478, 46, 90, 12, "0 - ENTRADA", {11}));
  c.push_back(Label("rllTipoSaida", 478, 58, 90, 12, "1 - SAÍDA", {11}));
  c.push_back(Box("rliTipoEntrada", 590, 47, 22, 22));
  c.push_back(Label("rllEntradaSaida", 590, 49, 22, 18, "", {16, true, kCenter}));
  c.push_back(Label("rllNumNF1", 465, 72, 171, 15, "", {13, true, kCenter}));
  c.push_back(Label("rllSERIE1", 472, 88, 72, 14, "", {11}));
  Control page = Label("rllPageNumber", 540, 88, 50, 14, "FL. ", {11, false, kRight});
  // Label makes an ordinary label, so the kind is changed afterwards to have the report supply the
  // number. This one ends at 590 aligned right and the total starts at 590 aligned left, so page
  // and page count read as one text.
  page.kind = ControlKind::SystemInfo;
  c.push_back(page);
  Control last = Label("rllLastPage", 590, 88, 40, 14, "/", {11});
  last.kind = ControlKind::SystemInfo;
  last.info = SystemInfoKind::LastPageNumber;
  c.push_back(last);
  c.push_back(Box("rliChave", 636, 0, 361, 105));
  // 132 px would give modules of 0.13 mm, finer than readers resolve: the
  // symbol takes the frame's width.
  Control codigo = danfe::Barcode("rlbCodigoBarras", 646, 3, 340, 35);
  c.push_back(codigo);
  c.push_back(HLine("rliChave2", 636, 40, 361));
  c.push_back(Caption("rllChaveAcesso", 639, 41, "CHAVE DE ACESSO"));
  c.push_back(Label("rllChave", 640, 51, 354, 15, "", {11, true, kCenter}));
  c.push_back(HLine("rliChave3", 636, 68, 361));
  c.push_back(Label("rllDadosVariaveis1a", 640, 72, 354, 13, "Consulta de autenticidade no portal nacional da NF-e",
                    {11, false, kCenter}));
  c.push_back(Label("rllDadosVariaveis1b", 640, 86, 354, 13,
                    std::string(kPortalNacionalNFe) + " ou no site da Sefaz autorizadora", {11, false, kCenter}));
  // Lies over the area of the main bar code, which spans 646 to 986 and 3 to 38. The two cannot
  // both be shown legibly.
  c.push_back(Label("rllXmotivo", 766, 9, 100, 22, "", {19, true, kCenter}));
  // Occupies 70 to 103, the same area as the two consultation lines at 72 and 86, so it is an
  // alternative to them. At 144 px it is much narrower than the main symbol, and its quiet zone is
  // cut from the builder's 8 to 3.
  Control fs = danfe::Barcode("rlbCodigoBarrasFS", 744, 70, 144, 33);
  fs.quietZone = 3;
  c.push_back(fs);
  c.push_back(Box("rliNatOpe", 0, 105, 997, 61));
  c.push_back(HLine("rliNatOpe1", 0, 135, 997));
  c.push_back(VLine("rliNatOpeV1", 636, 105, 31));
  c.push_back(Caption("RLLabel28", 3, 106, "NATUREZA DE OPERAÇÃO"));
  c.push_back(Label("rllNatOperacao", 3, 121, 620, 14, "", kValor));
  c.push_back(Caption("rllDadosVariaveis3_Descricao", 639, 106, "", 300));
  TextStyle centro = kValor;
  centro.align = kCenter;
  c.push_back(Label("rllDadosVariaveis3", 639, 121, 355, 14, "", centro));
  // The row starts at 135, directly on the rule drawn above, so its captions stand at 136 and its
  // values at 151. The dividers at 332 and 664 are named rliNatOpeV2_1 and rliNatOpeV2_2.
  AddRow(c, 135, 30,
         {{"RLLabel29", "INSCRIÇÃO ESTADUAL", "rllInscricaoEstadual", 0, 332, kLeft},
          {"RLLabel30", "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", "rllInscrEstSubst", 332, 332, kLeft},
          {"RLLabel31", "CNPJ", "rllCNPJ", 664, 333, kCenter}},
         "rliNatOpeV2_", kValor);
  return c;
}

// Three rows of 30 px, with rules at 30 and 60. In the cell tables a cell's left edge plus its
// width gives the next left edge: 32 + 588 = 620, 620 + 180 = 800, 800 + 197 = 997. Keep that sum
// when changing a width, since AddRow does not check for gaps or overlaps. The last column starts
// at 800 in the three rows, which lines up the dates and the time.
std::vector<Control> DesenhoDestinatario() {
  std::vector<Control> c;
  Titulo(c, "rllTituloDest", 92, "DESTINATÁRIO", "/ REMETENTE");
  c.push_back(Box("quadroDestinatarioExterno", kColunaTitulo, 0, kLargura - kColunaTitulo - 1, 91));
  c.push_back(VLine("RLDraw13", kColunaTitulo, 0, 91));
  c.push_back(HLine("RLDrawDestL1", kColunaTitulo, 30, kLargura - kColunaTitulo - 1));
  c.push_back(HLine("RLDrawDestL2", kColunaTitulo, 60, kLargura - kColunaTitulo - 1));
  AddRow(c, 0, 30,
         {{"RLLabel32", "NOME / RAZÃO SOCIAL", "rllDestNome", 32, 588, kLeft},
          {"RLLabel33", "CNPJ / CPF", "rllDestCNPJ", 620, 180, kCenter},
          {"RLLabel34", "DATA DA EMISSÃO", "rllEmissao", 800, 197, kCenter}},
         "RLDrawDest1_", kValor);
  AddRow(c, 30, 30,
         {{"RLLabel35", "ENDEREÇO", "rllDestEndereco", 32, 448, kLeft},
          {"RLLabel36", "BAIRRO / DISTRITO", "rllDestBairro", 480, 220, kLeft},
          {"RLLabel37", "CEP", "rllDestCEP", 700, 100, kCenter},
          {"RLLabel38", "DATA SAÍDA / ENTRADA", "rllSaida", 800, 197, kCenter}},
         "RLDrawDest2_", kValor);
  AddRow(c, 60, 30,
         {{"RLLabel39", "MUNICÍPIO", "rllDestCidade", 32, 368, kLeft},
          {"RLLabel40", "FONE / FAX", "rllDestFone", 400, 160, kLeft},
          {"RLLabel41", "UF", "rllDestUF", 560, 40, kCenter},
          {"RLLabel42", "INSCRIÇÃO ESTADUAL", "rllDestIE", 600, 200, kLeft},
          {"RLLabel43", "HORA DA SAÍDA", "rllHoraSaida", 800, 197, kCenter}},
         "RLDrawDest3_", kValor);
  return c;
}

// One design serves both the pickup and the delivery address; p goes into the control names and
// keeps the two sets apart. The name ending of the postal code field is a parameter because the
// sets spell it differently: RLLquadroRetiradaCEP but RLLquadroEntregaCep.
std::vector<Control> DesenhoLocal(const std::string& p, const char* titulo, const char* cep) {
  std::vector<Control> c;
  Titulo(c, "rllTitulo" + p, 62, "INFORMAÇÕES", titulo);
  c.push_back(Box("RLDraw" + p, kColunaTitulo, 0, kLargura - kColunaTitulo - 1, 61));
  c.push_back(HLine("RLDraw" + p + "L1", kColunaTitulo, 30, kLargura - kColunaTitulo - 1));
  const std::string n = "RLLquadro" + p;
  AddRow(c, 0, 30,
         {{"RLLabel" + p + "1", "NOME / RAZÃO SOCIAL", n + "Nome", 32, 500, kLeft},
          {"RLLabel" + p + "2", "CNPJ / CPF", n + "Documento", 532, 160, kCenter},
          {"RLLabel" + p + "3", "INSCRIÇÃO ESTADUAL", n + "IE", 692, 150, kLeft},
          {"RLLabel" + p + "4", "TELEFONE / FAX", n + "Telefone", 842, 155, kLeft}},
         "RLDraw" + p + "V1_", kValor);
  AddRow(c, 30, 30,
         {{"RLLabel" + p + "5", "ENDEREÇO", n + "Endereco", 32, 400, kLeft},
          {"RLLabel" + p + "6", "BAIRRO / DISTRITO", n + "Bairro", 432, 200, kLeft},
          {"RLLabel" + p + "7", "CEP", n + cep, 632, 100, kCenter},
          {"RLLabel" + p + "8", "MUNICÍPIO", n + "Municipio", 732, 215, kLeft},
          {"RLLabel" + p + "9", "UF", n + "UF", 947, 50, kCenter}},
         "RLDraw" + p + "V2_", kValor);
  return c;
}

// A grey caption strip of 9 px above a single line of values. The shade is opaque, so it is added
// ahead of the captions that stand on it.
std::vector<Control> DesenhoFaturaReal() {
  std::vector<Control> c;
  Titulo(c, "rllTituloFatura", 36, "FATURA", "");
  c.push_back(Box("RLDrawFaturareal", kColunaTitulo, 0, kLargura - kColunaTitulo - 1, 34));
  c.push_back(VLine("RLDraw8", kColunaTitulo, 0, 34));
  c.push_back(Shade("RLLabel5", kColunaTitulo + 1, 1, kLargura - kColunaTitulo - 3, 9));
  c.push_back(HLine("RLDraw27", kColunaTitulo, 10, kLargura - kColunaTitulo - 1));
  c.push_back(Caption("RLLabelPag", 35, 1, "PAGAMENTO", 200));
  c.push_back(Caption("RLLabelNUmero", 264, 1, "NÚMERO", 170));
  c.push_back(Caption("RLLabelValor", 439, 1, "VALOR ORIGINAL", 100));
  c.push_back(Caption("RLLabelDupl", 541, 1, "VALOR DESCONTO", 108));
  c.push_back(Caption("RLLabelLIQ", 652, 1, "VALOR LÍQUIDO", 86));
  // The value fields repeat the left edges of the captions above, except that the payment text is
  // wider, 225 px against 200, and uses the room up to the next column at 264.
  for (auto [n, x, w, a] : {std::tuple{"RlbDadoPagamento", 35.0, 225.0, kLeft},
                            {"RlbDadoNumero", 264.0, 170.0, kLeft},
                            {"RlbDadoValorOriginal", 439.0, 98.0, kRight},
                            {"RlbDadoValorDesconto", 541.0, 106.0, kRight},
                            {"RlbDadoValorLiquido", 652.0, 84.0, kRight}})
    c.push_back(Label(n, x, 20, w, 12, "", {9, false, a}));
  return c;
}

// Duplicates or payments: 15 cells, 5 per row.
std::vector<Control> DesenhoGrade(bool duplicatas) {
  std::vector<Control> c;
  const std::string frame = duplicatas ? "rliFatura" : "rliPagamentoReal";
  c.push_back(Girado(duplicatas ? "rllFatura" : "rllPagamento", 2, 1, 28, 60, duplicatas ? "DUPLICATA" : "PAGAMENTO"));
  c.push_back(Box(frame, kColunaTitulo, 0, kLargura - kColunaTitulo - 1, 51));
  // Comes to (998 - 32 - 1) / 5 = 193 px per column.
  const double largura = (kLargura - kColunaTitulo - 1) / 5;
  for (int col = 0; col < 5; ++col) {
    const double x = kColunaTitulo + largura * col;
    // The divider names count from 1 for duplicates and from 0 for payments. The cell names
    // further down differ in the same way, so an index cannot be carried from one grid to the
    // other without the shift.
    c.push_back(VLine(frame + std::to_string(duplicatas ? col + 1 : col), x, 0, 51));
    const std::string n = std::to_string(col + 1);
    if (duplicatas) {
      c.push_back(Caption("rllCabFatNum" + n, x + 3, 1, "Nº DUPLICATA", 66));
      c.push_back(Caption("rllCabFatData" + n, x + 70, 1, "VENC.", 55));
      c.push_back(Caption("rllCabFatValor" + n, x + 127, 1, "VALOR", 62));
    } else {
      c.push_back(Caption("rllCabPagDescricao" + n, x + 3, 1, "DESCRIÇÃO", 120));
      c.push_back(Caption("rllCabPagValor" + n, x + 127, 1, "VALOR", 62));
    }
    // Relies on the value caption being the last control added in both branches. A control pushed
    // after it would be aligned right in its place.
    c.back().alignment = kRight;
  }
  // The cells fill row by row. Cell 7 has column 7 % 5 = 2 and row 7 / 5 = 1 by integer division,
  // so x is 32 + 2 * 193 = 418 and y is 13 + 12 = 25. It is named rllFatNum8 among the duplicates
  // and RLPagDescricao7 among the payments. The third row ends at 49, inside the 51 px frame.
  for (int i = 0; i < 15; ++i) {
    const double x = kColunaTitulo + largura * (i % 5);
    const double y = 13 + 12.0 * (i / 5);
    if (duplicatas) {
      const std::string n = std::to_string(i + 1);
      c.push_back(Label("rllFatNum" + n, x + 3, y, 66, 12, "", {9}));
      c.push_back(Label("rllFatData" + n, x + 70, y, 55, 12, "", {9, false, kRight}));
      c.push_back(Label("rllFatValor" + n, x + 127, y, 62, 12, "", {9, false, kRight}));
    } else {
      const std::string n = std::to_string(i);
      c.push_back(Label("RLPagDescricao" + n, x + 3, y, 120, 12, "", {9}));
      c.push_back(Label("RLPagValor" + n, x + 127, y, 62, 12, "", {9, false, kRight}));
    }
  }
  return c;
}

// Two rows of six amounts. The upper one is built by hand, with values starting 7 px into the cell
// instead of AddRow's 3; both rows still end their values 3 px before the next edge.
std::vector<Control> DesenhoImposto() {
  std::vector<Control> c;
  Titulo(c, "rllTituloImposto", 62, "CÁLCULO", "DO IMPOSTO");
  c.push_back(Box("RLDraw29", kColunaTitulo, 0, kLargura - kColunaTitulo - 1, 61));
  c.push_back(VLine("rliDivImposto0", kColunaTitulo, 0, 61));
  c.push_back(HLine("RLDraw30", kColunaTitulo, 30, kLargura - kColunaTitulo - 1));
  const double x1[] = {32, 182, 334, 486, 638, 826};
  const char* caps1[][3] = {{"RLLabel1", "BASE DE CÁLCULO DO ICMS", "rllBaseICMS"},
                            {"RLLabel2", "VALOR DO ICMS", "rllValorICMS"},
                            {"RLLabel3", "BASE CÁLC. ICMS SUBSTITUIÇÃO", "rllBaseICMSST"},
                            {"RLLabel4", "VALOR DO ICMS SUBSTITUIÇÃO", "rllValorICMSST"},
                            {"RLLabelTributos", "VALOR APROXIMADO DOS TRIBUTOS", "rllTotalTributos"},
                            {"RLLabel5", "VALOR TOTAL DOS PRODUTOS", "rllTotalProdutos"}};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) c.push_back(VLine("rliDivImposto" + std::to_string(i), x1[i], 0, 30));
    // The last cell has no successor and runs to the frame's right edge at 997. For the first
    // cell, next is 182, so the value starts at 39, is 140 px wide and ends at 179.
    const double next = i < 5 ? x1[i + 1] : kLargura - 1;
    c.push_back(Caption(caps1[i][0], x1[i] + 3, 1, caps1[i][1], next - x1[i] - 4));
    TextStyle v = kValor;
    v.align = kRight;
    c.push_back(Label(caps1[i][2], x1[i] + 7, 16, next - x1[i] - 10, 14, "", v));
  }
  AddRow(c, 30, 30,
         {{"RLLabel6", "VALOR DO FRETE", "rllValorFrete", 32, 161, kRight},
          {"RLLabel7", "VALOR DO SEGURO", "rllValorSeguro", 193, 161, kRight},
          {"RLLabel8", "DESCONTO", "rllDescontos", 354, 161, kRight},
          {"RLLabel9", "OUTRAS DESPESAS ACESSÓRIAS", "rllAcessorias", 515, 161, kRight},
          {"RLLabel10", "VALOR DO IPI", "rllValorIPI", 676, 160, kRight},
          {"RLLabel11", "VALOR TOTAL DA NOTA", "rllTotalNF", 836, 161, kRight}},
         "rliDivImpostoR2_", kValor);
  // Put at the front of the list so that the opaque grey lies under the caption and value of the
  // invoice total and does not cover them. It fills 837 to 996 and 31 to 60, inside the cell that
  // starts at 836 and 30, leaving the surrounding rules visible.
  c.insert(c.begin(), Shade("RLLabel25", 837, 31, 159, 29));
  return c;
}

// Carrier, address and volumes in three rows that share the title column and frame width of the
// other boxes. The first two rows have common edges at 562, 782 and 822; the volume row has its
// own division.
std::vector<Control> DesenhoTransporte() {
  std::vector<Control> c;
  Titulo(c, "rllTituloTransp", 92, "TRANSPORTADOR", "VOL. TRANSP.");
  c.push_back(Box("rliTransp", kColunaTitulo, 0, kLargura - kColunaTitulo - 1, 92));
  c.push_back(HLine("rliTransp1", kColunaTitulo, 30, kLargura - kColunaTitulo - 1));
  c.push_back(HLine("rliTransp2", kColunaTitulo, 60, kLargura - kColunaTitulo - 1));
  AddRow(c, 0, 30,
         {{"RLLabel44", "RAZÃO SOCIAL", "rllTransNome", 32, 370, kLeft},
          {"RLLabel45", "FRETE POR CONTA", "rllTransModFrete", 402, 160, kLeft},
          {"RLLabel46", "CÓDIGO ANTT", "rllTransCodigoANTT", 562, 110, kLeft},
          {"RLLabel47", "PLACA DO VEÍCULO", "rllTransPlaca", 672, 110, kLeft},
          {"RLLabel48", "UF", "rllTransUFPlaca", 782, 40, kCenter},
          {"RLLabel49", "CNPJ / CPF", "rllTransCNPJ", 822, 175, kCenter}},
         "rliTranspR1_", kValor);
  AddRow(c, 30, 30,
         {{"RLLabel50", "ENDEREÇO", "rllTransEndereco", 32, 530, kLeft},
          {"RLLabel51", "MUNICÍPIO", "rllTransCidade", 562, 220, kLeft},
          {"RLLabel52", "UF", "rllTransUF", 782, 40, kCenter},
          {"RLLabel53", "INSCRIÇÃO ESTADUAL", "rllTransIE", 822, 175, kLeft}},
         "rliTranspR2_", kValor);
  AddRow(c, 60, 30,
         {{"RLLabel54", "QUANTIDADE", "rllTransQTDE", 32, 110, kRight},
          {"RLLabel55", "ESPÉCIE", "rllTransEspecie", 142, 170, kLeft},
          {"RLLabel56", "MARCA", "rllTransMarca", 312, 170, kLeft},
          {"RLLabel57", "NUMERAÇÃO", "rllTransNumeracao", 482, 170, kLeft},
          {"RLLabel58", "PESO BRUTO", "rllTransPesoBruto", 652, 172, kRight},
          {"RLLabel59", "PESO LÍQUIDO", "rllTransPesoLiq", 824, 173, kRight}},
         "rliTranspR3_", kValor);
  c.push_back(VLine("rliTransp5", 996, 0, 92));
  c.push_back(VLine("rliTransp6", 997, 0, 92));
  return c;
}

// Columns of the right item panel: left edge, header captions, field.
struct Coluna {
  // Name of the rule left of the column in the header; linha names the matching rule in the item
  // row.
  const char* divisor;
  const char* linha;
  // Counted from the left edge of the right panel, which itself starts at 364 on the band: column
  // 180 is at 544 there.
  double x;
  // Upper caption line. When it is empty the lower caption moves up to the middle of the header.
  const char* superior;
  const char* inferior;
  const char* nomeSuperior;
  const char* nomeInferior;
  const char* campo;
  // Width of the item field. The header captions get 2 px more.
  double largura;
};
// Both the header and the item row are built from this table, so a changed edge or width moves the
// two together. Some of the numbers are repeated in FColunaDesconto at the end of the constructor
// and have to be changed there as well. The first column starts at 0 and gets no rule of its own.
constexpr Coluna kColunas[] = {
    {"rlsNCM", "LinhaNCM1", 0, "", "NCM / SH", "lblNCMSup", "lblNCM", "txtNCM", 45},
    {"rlsCST", "LinhaCST", 45, "", "", "lblCST1", "lblCST2", "txtCST", 27},
    {"rlsCFOP", "LinhaCFOP", 72, "", "CFOP", "lblCFOPSup", "lblCFOP", "txtCFOP", 28},
    {"rlsUnidade", "LinhaUnidade", 100, "", "UNID.", "lblUnidadeSup", "lblUnidade", "txtUnidade", 27},
    {"rlsQuantidade", "LinhaQuantidade", 127, "", "QUANTIDADE", "lblqtdSup", "lblqtd", "txtQuantidade", 51},
    {"rlsValorUnitario", "LinhaValorUnitario", 180, "VALOR", "UNITÁRIO", "lblValorUnit", "lblValorUnitarioInf",
     "txtValorUnitario", 62},
    {"rlsValorTotal", "LinhaValorTotal", 244, "VALOR", "TOTAL", "lblValorTotalSup", "lblValorTotal", "txtValorTotal",
     43},
    {"rlsDesconto", "LinhaDesconto", 290, "VALOR", "DESC.", "lblPercValorDesc", "lblPercValorDesc1", "txtValorDesconto",
     40},
    {"rlsBaseICMS", "LinhaBaseICMS", 334, "BASE", "CÁLC. ICMS", "lblBaseICMS", "lblBaseICMS1", "txtBaseICMS", 54},
    {"rlsValorICMS", "LinhaValorICMS", 390, "VALOR", "I.C.M.S.", "lblValorICMS", "lblValorICMS1", "txtValorICMS", 48},
    {"rlsBaseICMSST", "LinhaBaseICMSST", 440, "BASE CALC", "ICMS S.T.", "lblBaseICMSST", "lblBaseICMSST1",
     "txtBaseICMSST", 54},
    {"rlsValorICMSST", "LinhaValorICMSST", 496, "VALOR", "ICMS S.T.", "lblValorICMSST", "lblValorICMSST1",
     "txtValorICMSST", 48},
    {"rlsValorIPI", "LinhaValorIPI", 546, "VALOR", "I.P.I.", "lblValorIPI", "lblValorIPI1", "txtValorIPI", 42},
    {"rlsAliqICMS", "LinhaAliqICMS", 590, "", "ICMS", "lblAliqICMSSup", "lblAliqICMS", "txtAliqICMS", 20},
    {"rlsAliqIPI", "LinhaAliqIPI", 612, "", "IPI", "lblAliqIPISup", "lblAliqIPI", "txtAliqIPI", 20},
};

// Children are placed relative to the panel. The top is not a parameter and keeps its default, so
// a panel that starts lower on its band has it set afterwards.
Control Panel(std::string name, double left, double width, double height, std::vector<Control> children) {
  Control p;
  p.kind = ControlKind::Panel;
  p.name = std::move(name);
  p.left = left;
  p.width = width;
  p.height = height;
  p.children = std::move(children);
  return p;
}

// Builds two panels, for the columns up to the description and for those of kColunas, over a grey
// field and a frame. The fixed rules at 56, 130 and 362 in the left panel stand at the same places
// in DesenhoItens and must be moved in both.
std::vector<Control> DesenhoCabecalhoItens() {
  auto cap = [](std::string n, double x, double y, double w, std::string t) {
    return Label(std::move(n), x, y, w, 8, std::move(t), {7, false, kCenter, 10});
  };
  std::vector<Control> esquerda = {Memo("rlmCodProd", 2, 3, 54, 14, "", {7, false, kCenter, 10}),
                                   VLine("rlsProd", 56, 0, 24),
                                   cap("rllEAN", 58, 8, 70, "EAN"),
                                   VLine("rlsProdEAN", 130, 0, 24),
                                   Memo("rlmDescricaoProduto", 132, 8, 228, 7, "", {7, false, kCenter, 10}),
                                   VLine("rlsMcm", 362, 0, 24)};
  std::vector<Control> direita;
  // The rates' columns part below their common caption, which no rule crosses.
  constexpr double kAbaixoAliquotas = 10;
  for (const Coluna& col : kColunas) {
    // Recognises the ICMS and IPI rate columns by their rule names, which share this prefix.
    // Renaming those rules would lose their special caption height.
    const bool aliquota = std::string_view(col.divisor).starts_with("rlsAliq");
    if (col.x > 0)
      direita.push_back(std::string_view(col.divisor) == "rlsAliqIPI"
                            ? VLine(col.divisor, col.x, kAbaixoAliquotas, 24 - kAbaixoAliquotas)
                            : VLine(col.divisor, col.x, 0, 24));
    const double w = col.largura + 2;
    direita.push_back(cap(col.nomeSuperior, col.x + 1, 2, w, col.superior));
    // The lower caption stands at 13 for the rates, beneath the rule at 10; at 11 under a filled
    // upper caption, as with VALOR and UNITÁRIO; and at 8 when it is alone, as with CFOP. The test
    // reads the first character, which is the terminator in an empty text.
    direita.push_back(cap(col.nomeInferior, col.x + 1, aliquota ? 13 : *col.superior ? 11 : 8, w, col.inferior));
  }
  direita.push_back(cap("lblAliquotas", 590, 1, 44, "ALÍQUOTAS"));
  direita.push_back(HLine("rlsLinhaAliquotas", 590, kAbaixoAliquotas, 44));
  std::vector<Control> c;
  c.push_back(danfe::Title("lblDadosDoProduto", 0, 0, "DADOS DO PRODUTO / SERVIÇOS"));
  // The grey field and the frame come before the panels, so that the column captions and rules
  // stand on top of the shading.
  c.push_back(Shade("rllCinza", 1, 11, kLargura - 2, 23));
  c.push_back(Box("rllborda", 0, 10, kLargura - 1, 25));
  c.push_back(Panel("pnlCabecalho", 0, 363, 24, esquerda));
  // Brings the panel down to the frame's top at 10, below the box title. It must directly follow
  // the push, as it acts on the last control.
  c.back().top = 10;
  c.push_back(Panel("pnlCabecalho1", 364, 634, 24, direita));
  c.back().top = 10;
  return c;
}

// One item row, split like its header into a left panel and a right one starting at 364. The right
// panel takes its columns from kColunas and shares their edges with the header that way.
std::vector<Control> DesenhoItens() {
  const TextStyle campo{8, false, kLeft, 40};
  const TextStyle numero{8, false, kRight, 40};
  const TextStyle centro{8, false, kCenter, 40};
  // The two backgrounds start hidden, so a row is plain until they are made visible. They are the
  // first children of their panels, which keeps their opaque fill beneath the rules and texts.
  Control fundo = Shade("FundoItem", 0, 0, 363, 11);
  fundo.visible = false;
  Control fundo1 = Shade("FundoItem1", 0, 0, 634, 11);
  fundo1.visible = false;
  std::vector<Control> esquerda = {fundo,
                                   VLine("LinhaItem", 0, 0, 11),
                                   Memo("txtCodigo", 2, 0, 54, 11, "", campo),
                                   VLine("LinhaDescricao", 56, 0, 11),
                                   Label("txtEAN", 58, 0, 70, 11, "", campo),
                                   VLine("LinhaProdEAN", 130, 0, 11),
                                   Memo("rlmDescricao", 132, 0, 206, 11, "", campo),
                                   VLine("LinhaNCM", 362, 0, 11)};
  std::vector<Control> direita = {fundo1};
  for (const Coluna& col : kColunas) {
    if (col.x > 0) direita.push_back(VLine(col.linha, col.x, 0, 11));
    // Codes and the unit are centred; the remaining columns hold amounts or rates and are aligned
    // right. The choice is made by field name, so a new text column in kColunas has to be added
    // here.
    const bool texto = std::string_view(col.campo) == "txtUnidade" || std::string_view(col.campo) == "txtNCM" ||
                       std::string_view(col.campo) == "txtCST" || std::string_view(col.campo) == "txtCFOP";
    Control f = Label(col.campo, col.x + 1, 0, col.largura, 11, "", texto ? centro : numero);
    // These three become memos, which the loops below then let grow with their text. The other
    // fields of the right panel stay labels one line high.
    if (std::string_view(col.campo) == "txtUnidade" || std::string_view(col.campo) == "txtQuantidade" ||
        std::string_view(col.campo) == "txtValorUnitario")
      f.kind = ControlKind::Memo;
    direita.push_back(f);
  }
  direita.push_back(VLine("LinhaFinal", 633, 0, 11));
  // Has to run before the panels are built, because Panel receives copies of the two lists and
  // later changes here would not reach them.
  for (Control& ch : esquerda)
    if (ch.kind == ControlKind::Memo) ch.autoSize = true;
  for (Control& ch : direita)
    if (ch.kind == ControlKind::Memo) ch.autoSize = true;
  return {Panel("pnlItens", 0, 363, 11, esquerda), Panel("pnlItens1", 364, 634, 11, direita),
          HLine("LinhaFimItens", 0, 10, kLargura - 1)};
}

// Starts as a single 12 px line within a 14 px band, with the closing rule on the band's last
// pixel. The memo sizes itself to its text, so these heights are starting values.
std::vector<Control> DesenhoInfAd() {
  Control memo = Memo("RLMemoInfAd", 4, 0, kLargura - 10, 12, "", {8, false, kLeft, 40});
  memo.autoSize = true;
  return {VLine("RLDInfAdEsquerda", 0, 0, 14), VLine("RLDrawFinal", kLargura - 1, 0, 14),
          HLine("RLDInfAdcBarra", 0, 13, kLargura), memo};
}

// Holds what is left of the complementary information. The frame runs from 12 to 41, which is the
// height given to the band: the side rules are 29 px long from 12 and the lower rule takes pixel
// 40. The memo starts at 14 and sizes itself to its text.
std::vector<Control> DesenhoContinuacao() {
  Control memo = Memo("rlmContinuacaoDadosAdicionais", 4, 14, 900, 24, "", {9, false, kLeft, 20, "Times New Roman"});
  memo.autoSize = true;
  return {danfe::Title("rllContinuacao", 0, 0, "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"),
          HLine("LinhaDCSuperior", 0, 12, kLargura),
          VLine("LinhaDCEsquerda", 0, 12, 29),
          VLine("LinhaDCDireita", kLargura - 1, 12, 29),
          HLine("LinhaDCInferior", 0, 40, kLargura),
          memo};
}

std::vector<Control> DesenhoISSQN() {
  std::vector<Control> c;
  Titulo(c, "rllTituloISSQN", 32, "ISSQN", "");
  c.push_back(Box("RLDrawISSQN", kColunaTitulo, 0, kLargura - kColunaTitulo - 1, 31));
  // The prefix equals the name of the box, so the dividers become RLDrawISSQN1 to RLDrawISSQN3 and
  // remain distinct from it. The last cell is one pixel wider, 242 instead of 241, to close on
  // 997.
  AddRow(c, 0, 30,
         {{"RLLabel61", "INSCRIÇÃO MUNICIPAL", "rllISSQNInscricao", 32, 241, kLeft},
          {"RLLabel62", "VALOR TOTAL DOS SERVIÇOS", "rllISSQNValorServicos", 273, 241, kRight},
          {"RLLabel63", "BASE DE CÁLCULO DO ISSQN", "rllISSQNBaseCalculo", 514, 241, kRight},
          {"RLLabel64", "VALOR DO ISSQN", "rllISSQNValorISSQN", 755, 242, kRight}},
         "RLDrawISSQN", kValor);
  return c;
}

// The divider at 700 parts the taxpayer's text, which ends at 696, from the space for the tax
// authority, which starts at 703. Beneath the frame, from 113, two small lines share the width,
// one aligned left and the other right.
std::vector<Control> DesenhoDadosAdicionais() {
  std::vector<Control> c;
  c.push_back(Girado("rllTituloDados1", 2, 3, 13, 108, "DADOS"));
  c.push_back(Girado("rllTituloDados2", 15, 3, 13, 108, "ADICIONAIS"));
  c.push_back(Box("RLDraw50", kColunaTitulo, 2, kLargura - kColunaTitulo - 1, 110));
  c.push_back(VLine("RLDraw5", kColunaTitulo, 2, 110));
  c.push_back(VLine("RLDraw51", 700, 2, 110));
  c.push_back(Caption("RLLabel77", 35, 3, "INFORMAÇÕES COMPLEMENTARES"));
  const TextStyle memo{9, false, kLeft, 20, "Times New Roman"};
  c.push_back(Memo("rlmDadosAdicionais", 36, 13, 660, 96, "", memo));
  c.push_back(Caption("RLLabel78", 703, 3, "RESERVADO AO FISCO"));
  c.push_back(Memo("rlmDadosFisco", 703, 13, 290, 96, "", memo));
  // Lies across the middle of the complementary information memo, from 50 to 72, so the two
  // overlap when both have text.
  c.push_back(Label("rllHomologacao", 32, 50, 660, 22, "", {19, true, kCenter}));
  c.push_back(Label("rllUsuario", 0, 113, 600, 10, "", {7}));
  c.push_back(Label("rllSistema", 600, 113, 398, 10, "", {7, false, kRight}));
  // Hidden memo with the same width of 660 px and the same type as rlmDadosAdicionais, so a text
  // breaks into the same lines in either. Keep width and style equal when changing one of them.
  Control aux = Memo("rlmDadosAdicionaisAuxiliar", 36, 0, 660, 12, "", memo);
  aux.visible = false;
  c.push_back(aux);
  return c;
}

// The receipt stub, a strip of 57 by 742 px with its texts rotated. The rule at 138 separates the
// invoice number from the receipt text, and the one at 617 separates the signature from the date.
// The text of rllRecebemosDe contains a %s, which must be replaced by a name before the stub is
// printed.
std::vector<Control> DesenhoCanhoto() {
  const TextStyle girado{7, false, kLeft, 1};
  std::vector<Control> c = {
      Box("rliCanhoto", 0, 0, 57, 742),
      Girado("rllNFe", 2, 4, 17, 130, "NF-e", {13, true, kCenter, 1}),
      Girado("rllNumNF0", 20, 4, 17, 130, "", {13, true, kCenter, 1}),
      Girado("rllSERIE0", 38, 4, 17, 130, "", {13, false, kCenter, 1}),
      HLine("rliCanhoto3", 0, 138, 57),
      Girado("rllRecebemosDe", 2, 140, 11, 600,
             "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO", girado),
      Girado("rllResumo", 13, 140, 11, 600, "", {7, false, kCenter, 1}),
      VLine("rliCanhoto1", 25, 138, 604),
      HLine("rliCanhoto2", 25, 617, 32),
      Girado("rllIdentificacao", 28, 140, 10, 470, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", girado),
      Girado("rllDataRecebimento", 28, 620, 10, 120, "DATA DE RECEBIMENTO", girado)};
  return c;
}

}  // namespace

// The base constructor has already set a portrait page, which is replaced here by the same
// measures exchanged. The bands are then assembled from the functions above, and finally the names
// and positions that describe this design are stored in members.
TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem() {
  ReportLayout& layout = RLNFe.Layout();
  layout.name = "Danfe Paisagem";
  layout.page.widthMm = PixelsToMm(1123);
  layout.page.heightMm = PixelsToMm(794);
  // Kept in a variable because Label has no argument for a background. The control is made opaque
  // and grey here, before the band is copied into the layout.
  Band cancelada = MakeBand("rlbCanceladaDenegada", BandType::ColumnHeader, 30,
                            {Label("RLLCanceladaDenegada", 0, 1, kLargura, 28, "", {19, true, kCenter})});
  cancelada.controls[0].transparent = false;
  cancelada.controls[0].background = danfe::kCinza;
  Control aviso = Label("rllAvisoContingencia", 0, 1, kLargura, 20, "", {13, true, kCenter});
  aviso.transparent = false;
  aviso.background = danfe::kCinza;
  Band itens = MakeBand("rlbItens", BandType::Detail, 11, DesenhoItens());
  itens.refreshAfterBreak = true;
  Band infAd = MakeBand("RLBandInfAd", BandType::Detail, 14, DesenhoInfAd());
  // The band has no height and no controls of its own; it carries the items through its
  // sub-report. The item row comes first and its additional information second, so the latter
  // appears beneath the item it belongs to.
  Band sub = MakeBand("subItensBand", BandType::Detail, 0);
  sub.subReports = {SubReport{"subItens", {itens, infAd}}};
  Band continuacao = MakeBand("rlbContinuacaoInformacoesComplementares", BandType::Summary, 41, DesenhoContinuacao());
  continuacao.autoSize = true;
  // The order of this list is part of the design: the address, billing, tax and transport boxes,
  // then the notices and the column captions, then the items. Most bands are a pixel or two higher
  // than their frames, which leaves room for the lower rule. The entries are copies, so changing
  // the local bands after this point has no effect.
  layout.bands = {
      MakeBand("rlbEmitente", BandType::Header, 168, DesenhoEmitente()),
      MakeBand("rlbDestinatario", BandType::Title, 93, DesenhoDestinatario()),
      MakeBand("rlbQuandoRetirada", BandType::Title, 63, DesenhoLocal("Retirada", "DE RETIRADA", "CEP")),
      MakeBand("rlbQuandoEntrega", BandType::Title, 63, DesenhoLocal("Entrega", "DE ENTREGA", "Cep")),
      MakeBand("rlbFaturaReal", BandType::Title, 36, DesenhoFaturaReal()),
      MakeBand("rlbFatura", BandType::Title, 52, DesenhoGrade(true)),
      MakeBand("rlbPagamentoReal", BandType::Title, 52, DesenhoGrade(false)),
      MakeBand("rlbImposto", BandType::Title, 62, DesenhoImposto()),
      MakeBand("rlbTransp", BandType::Title, 94, DesenhoTransporte()),
      cancelada,
      MakeBand("rlbAvisoContingencia", BandType::ColumnHeader, 36,
               {aviso, Label("rllContingencia", 0, 22, kLargura, 12, "", {9, false, kCenter})}),
      MakeBand("rlbCabecalhoItens", BandType::ColumnHeader, 35, DesenhoCabecalhoItens()),
      sub,
      continuacao,
      MakeBand("rlbISSQN", BandType::Footer, 32, DesenhoISSQN()),
      MakeBand("rlbDadosAdicionais", BandType::Footer, 125, DesenhoDadosAdicionais()),
  };
  Control canhoto;
  canhoto.kind = ControlKind::Panel;
  canhoto.name = "pnlCanhoto";
  // The stub stands left of the bands' origin: it covers -73 to -16, and the dividing panel covers
  // -16 to 0. Together with the 998 px of the bands that makes 1071 px, which leaves 52 of the
  // page's 1123 px for margins. The height of 742 leaves the same 52 of 794.
  canhoto.left = -73;
  canhoto.width = 57;
  canhoto.height = 742;
  canhoto.children = DesenhoCanhoto();
  Control divisao;
  divisao.kind = ControlKind::Panel;
  divisao.name = "pnlDivisao";
  divisao.left = -16;
  divisao.width = 16;
  divisao.height = 742;
  // The dotted rule runs down the middle of the 16 px panel, at 8.
  Control linha = VLine("rliDivisao", 8, 0, 742);
  linha.dotted = true;
  divisao.children = {linha};
  // These are background controls and belong to no band. The watermark's 327 px from 335 centre it
  // on the 998 px width.
  layout.background = {danfe::Picture("rliMarcaDagua1", 335, 200, 327, 234), canhoto, divisao};
  // The names must match controls created above. The numbers 51, 180, 62, 244 and 43 equal the
  // quantity width and the edges and widths of the unit and total value columns in kColunas, so
  // the two places have to agree.
  FColunaDesconto = {"rlsDesconto",
                     "rlsValorUnitario",
                     "rlsValorTotal",
                     "lblValorUnit",
                     "lblValorUnitarioInf",
                     "lblValorTotalSup",
                     "lblValorTotal",
                     "lblqtd",
                     51,
                     180,
                     182,
                     62,
                     244,
                     247,
                     43,
                     8,
                     10};
  FImpostos = {638, 151, 189, 1};
  // The two band names must stay equal to those given to MakeBand above.
  FBandaRetirada = "rlbQuandoRetirada";
  FBandaEntrega = "rlbQuandoEntrega";
  FSeparadorCEP = " CEP:";
}

}  // namespace velnor
