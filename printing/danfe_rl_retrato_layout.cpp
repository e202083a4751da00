// The design of the portrait DANFE: every band and control at its design place.

#include <string_view>

#include "printing/danfe_layout_builder.h"
#include "printing/danfe_portal.h"
#include "printing/danfe_rl_retrato.h"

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
using danfe::Title;
using danfe::VLine;

namespace {

constexpr Alignment kLeft = Alignment::Left;
constexpr Alignment kCenter = Alignment::Center;
constexpr Alignment kRight = Alignment::Right;

// Builds an empty value field, 14 units high, in the style of kValor: {11, true, align, 703}.
// Blocks placed by hand use this and the AddRow blocks use kValor, so a change to one style has to
// be made in the other too, or values will look different from block to block.
Control Value(std::string name, double x, double y, double width, Alignment align = kLeft) {
  return Label(std::move(name), x, y, width, 14, "", {11, true, align, 703});
}

// Receipt stub in a 740 by 57 box; the constructor gives rlbReciboHeader the same 57. The rule at
// x 602 runs the full height, while the horizontal rule at y 25 stops there, so the number block
// on the right (603 + 137 = 740) stays undivided.
std::vector<Control> DesenhoRecibo() {
  std::vector<Control> c;
  c.push_back(Box("rliCanhoto", 0, 0, 740, 57));
  // The text is a pattern: a name has to replace the %s before the stub prints, or the %s itself
  // shows on paper. With a width of 596 the label ends at 599, just short of the rule at 602.
  c.push_back(Label("rllRecebemosDe", 3, 2, 596, 10,
                    "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO",
                    {7, false, kLeft, 1}));
  c.push_back(Label("rllResumo", 0, 13, 602, 10, "", {8, false, kCenter}));
  c.push_back(HLine("rliCanhoto1", 0, 25, 603));
  c.push_back(VLine("rliCanhoto2", 102, 25, 32));
  c.push_back(Caption("rllDataRecebimento", 3, 28, "DATA DE RECEBIMENTO", 98));
  c.push_back(Caption("rllIdentificacao", 105, 28, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 300));
  c.push_back(VLine("rliCanhoto3", 602, 0, 57));
  c.push_back(Label("rllNFe", 603, 2, 137, 17, "NF-e", {15, true, kCenter}));
  c.push_back(Label("rllNumNF0", 603, 20, 137, 16, "", {13, true, kCenter}));
  c.push_back(Label("rllSERIE0", 603, 37, 137, 16, "", {13, false, kCenter}));
  // Hidden, self-sizing twin of rlmDadosAdicionais in DesenhoDadosAdicionais, with the same x of
  // 4, width of 458 and text style. With those equal, a text wraps into the same lines in both, so
  // its height here shows the room it needs there. Change width or font in both together.
  Control aux = Memo("rlmDadosAdicionaisAuxiliar", 4, 0, 458, 12, "", {9, false, kLeft, 20, "Times New Roman"});
  aux.visible = false;
  aux.autoSize = true;
  c.push_back(aux);
  return c;
}

// Receipt stub with a barcode. It sits in the same layout as the plain stub, and controls are
// looked up by name, so its controls carry names of their own. The rule at y 36 leaves 52 units
// for the signature area (36 + 52 = 88, the band's height).
std::vector<Control> DesenhoReciboBarra() {
  std::vector<Control> c;
  c.push_back(Box("rlBarraiCanhoto", 0, 0, 740, 88));
  c.push_back(Memo("RLBarraRecebemosDe", 3, 1, 734, 12, "", {9, false, kLeft, 1, "Courier New"}));
  c.push_back(Memo("RLBarraResumo", 3, 16, 734, 12, "", {9, false, kCenter, 0, "Courier New"}));
  c.push_back(HLine("rlBarraiCanhoto1", 0, 36, 740));
  c.push_back(Caption("rllBarraDataRecebimento", 3, 37, "DATA DE RECEBIMENTO", 98));
  c.push_back(Caption("rllBarraIdentificacao", 105, 37, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 300));
  c.push_back(VLine("rlBarraiCanhoto2", 102, 36, 52));
  c.push_back(VLine("rlBarraiCanhoto3", 447, 0, 88));
  c.push_back(danfe::Barcode("RLBarraBarcode", 454, 39, 280, 40));
  c.push_back(Label("rllBarraNFe", 450, 20, 38, 16, "NF-e", {13, false, kLeft}));
  c.push_back(Label("rllBarraNumNF", 490, 20, 110, 16, "", {13, true, kLeft}));
  c.push_back(Label("rllBarraSERIE", 600, 20, 110, 16, "", {13, false, kLeft}));
  return c;
}

// Three blocks side by side over the first 117 units: issuer from 0 to 273, DANFE to 429, access
// key to 740. The middle block has no box: RLDraw4 closes its top, the neighbouring boxes its
// sides and RLDraw6 its bottom. Moving an edge therefore means moving both neighbours. The boxes
// end at 178, which leaves 4 of the band's 182 as a gap.
std::vector<Control> DesenhoEmitente() {
  std::vector<Control> c;
  // Issuer.
  c.push_back(Box("rliEmitente", 0, 0, 273, 117));
  c.push_back(Label("rllEmitente", 0, 3, 273, 9, "IDENTIFICAÇAO DO EMITENTE", {7, false, kCenter}));
  c.push_back(Memo("rlmEmitente", 8, 18, 258, 32, "", {11, true, kCenter, 4}));
  // The logo spans x 8 to 75 and the address starts at 80, so the two share the lower half of the
  // issuer's box. A wider logo needs the address moved and narrowed with it.
  c.push_back(danfe::Picture("rliLogo", 8, 48, 67, 63));
  c.push_back(Memo("rlmEndereco", 80, 48, 185, 33, "", {9, true, kLeft, 3}));
  // DANFE block.
  c.push_back(HLine("RLDraw4", 273, 0, 156));
  c.push_back(Label("rllDANFE", 273, 3, 156, 22, "DANFE", {19, true, kCenter}));
  c.push_back(Label("rllDocumento1", 273, 26, 156, 11, "DOCUMENTO AUXILIAR DA", {9, true, kCenter}));
  c.push_back(Label("rllDocumento2", 273, 37, 156, 11, "NOTA FISCAL ELETRÔNICA", {9, true, kCenter}));
  c.push_back(Label("rllTipoEntrada", 290, 52, 80, 13, "0 - ENTRADA", {11}));
  c.push_back(Label("rllTipoSaida", 290, 65, 80, 13, "1 - SAÍDA", {11}));
  c.push_back(Box("rliTipoEntrada", 385, 53, 25, 25));
  c.push_back(Label("rllEntradaSaida", 385, 56, 25, 19, "", {16, true, kCenter}));
  c.push_back(Label("rllNumNF1", 273, 81, 156, 16, "", {13, true, kCenter}));
  c.push_back(Label("rllSERIE1", 280, 98, 72, 16, "", {13}));
  // Page number and page count are labels turned into system fields by their kind and info. The
  // first is right-aligned and ends at 390 (340 + 50), exactly where the second starts with its
  // slash, so they stand together as one "page/pages" text.
  Control page = Label("rllPageNumber", 340, 98, 50, 16, "fl. ", {13, false, kRight});
  page.kind = ControlKind::SystemInfo;
  page.info = SystemInfoKind::PageNumber;
  c.push_back(page);
  Control last = Label("rllLastPage", 390, 98, 36, 16, "/", {13});
  last.kind = ControlKind::SystemInfo;
  last.info = SystemInfoKind::LastPageNumber;
  c.push_back(last);
  // Access key.
  c.push_back(Box("rliChave", 429, 0, 311, 117));
  c.push_back(HLine("rliChave2", 429, 48, 311));
  c.push_back(HLine("rliChave3", 429, 78, 311));
  c.push_back(danfe::Barcode("rlbCodigoBarras", 435, 5, 298, 40));
  c.push_back(Caption("rllChaveAcesso", 432, 50, "CHAVE DE ACESSO"));
  c.push_back(Label("rllChave", 436, 61, 300, 15, "", {11, true, kCenter}));
  c.push_back(Label("rllDadosVariaveis1a", 432, 80, 305, 11, "Consulta de autenticidade no portal nacional da NF-e",
                    {9, false, kCenter}));
  c.push_back(Label("rllDadosVariaveis1b", 432, 91, 305, 11, kPortalNacionalNFe, {9, false, kCenter}));
  c.push_back(Label("rllDadosVariaveis1c", 432, 102, 305, 11, "ou no site da Sefaz Autorizadora", {9, false, kCenter}));
  // Lies over the main barcode: y 14 to 36 within the barcode's 5 to 45. The two are alternatives
  // for one place and would overprint if both had content and were visible.
  c.push_back(Label("rllXmotivo", 435, 14, 300, 22, "", {19, true, kCenter}));
  // Shares its place with the three rllDadosVariaveis1 lines (y 81 to 114 against 80 to 113), so
  // again just one of the two can show at a time.
  c.push_back(danfe::Barcode("rlbCodigoBarrasFS", 512, 81, 144, 33));
  // Applies to the barcode just added, so nothing may be pushed between these two lines.
  c.back().quietZone = 3;
  // Nature of operation, protocol, registrations.
  c.push_back(Box("RLDraw6", 0, 117, 740, 61));
  c.push_back(HLine("RLDraw8", 0, 147, 740));
  c.push_back(VLine("RLDraw9", 429, 117, 31));
  c.push_back(VLine("RLDraw10", 247, 147, 31));
  c.push_back(VLine("RLDraw11", 493, 147, 31));
  c.push_back(Caption("RLLabel28", 3, 118, "NATUREZA DE OPERAÇÃO"));
  c.push_back(Value("rllNatOperacao", 3, 133, 410));
  // Caption and value both start empty, because what this cell shows is settled after the design
  // is built, caption included.
  c.push_back(Caption("rllDadosVariaveis3_Descricao", 432, 118, "", 300));
  Control protocolo = Value("rllDadosVariaveis3", 432, 133, 305, kCenter);
  protocolo.transparent = false;
  c.push_back(protocolo);
  c.push_back(Caption("RLLabel29", 3, 148, "INSCRIÇÃO ESTADUAL"));
  c.push_back(Value("rllInscricaoEstadual", 3, 163, 240));
  c.push_back(Caption("RLLabel30", 250, 148, "INSCRIÇÃO ESTADUAL DO SUBST. TRIB."));
  c.push_back(Value("rllInscrEstSubst", 250, 163, 240));
  c.push_back(Caption("RLLabel31", 496, 148, "CNPJ / CPF"));
  c.push_back(Value("rllCNPJ", 496, 163, 242, kCenter));
  return c;
}

// Style of the values in AddRow blocks. The alignment here is just a default to fill the slot, as
// the cells state their own.
constexpr TextStyle kValor{11, true, kLeft, 703};

// Three rows of 30 units under the title, at y 12, 42 and 72. The cells of a row must add up to
// 740: 429 + 207 + 104 in the first, 330 + 190 + 116 + 104 in the second. The last cell starts at
// 636 in all three rows, which lets one vertical rule serve the whole block.
std::vector<Control> DesenhoDestinatario() {
  std::vector<Control> c;
  c.push_back(Title("RLLabel18", 0, 0, "DESTINATÁRIO / REMETENTE"));
  c.push_back(Box("RLDraw15", 0, 11, 740, 92));
  c.push_back(HLine("RLDraw16", 0, 42, 740));
  c.push_back(HLine("RLDraw17", 0, 72, 740));
  c.push_back(VLine("RLDraw18", 636, 12, 91));
  AddRow(c, 12, 30,
         {{"RLLabel32", "NOME / RAZÃO SOCIAL", "rllDestNome", 0, 429, kLeft},
          {"RLLabel33", "CNPJ / CPF", "rllDestCNPJ", 429, 207, kCenter},
          {"RLLabel34", "DATA DA EMISSÃO", "rllEmissao", 636, 104, kCenter}},
         "RLDrawDest1_", kValor);
  AddRow(c, 42, 30,
         {{"RLLabel35", "ENDEREÇO", "rllDestEndereco", 0, 330, kLeft},
          {"RLLabel36", "BAIRRO / DISTRITO", "rllDestBairro", 330, 190, kLeft},
          {"RLLabel37", "CEP", "rllDestCEP", 520, 116, kCenter},
          {"RLLabel38", "DATA SAÍDA / ENTRADA", "rllSaida", 636, 104, kCenter}},
         "RLDrawDest2_", kValor);
  AddRow(c, 72, 30,
         {{"RLLabel39", "MUNICÍPIO", "rllDestCidade", 0, 250, kLeft},
          {"RLLabel40", "FONE / FAX", "rllDestFone", 250, 150, kLeft},
          {"RLLabel41", "UF", "rllDestUF", 400, 40, kCenter},
          {"RLLabel42", "INSCRIÇÃO ESTADUAL", "rllDestIE", 440, 196, kLeft},
          {"RLLabel43", "HORA DA SAÍDA", "rllHoraSaida", 636, 104, kCenter}},
         "RLDrawDest3_", kValor);
  return c;
}

// One design for both the pickup and the delivery place. The prefix goes into every control name,
// which keeps the two copies apart in name lookups: "Retirada" gives RLLquadroRetiradaNome,
// "Entrega" gives RLLquadroEntregaNome. The postcode's suffix is a parameter because its spelling
// differs: "CEP" in one, "Cep" in the other.
std::vector<Control> DesenhoLocal(const std::string& prefix, const char* title, const std::string& cep) {
  std::vector<Control> c;
  auto name = [&](const char* suffix) { return std::string("RLLquadro") + prefix + suffix; };
  c.push_back(Title("RLLabel" + prefix + "Titulo", 0, 0, title));
  c.push_back(Box("RLDraw" + prefix, 0, 11, 740, 91));
  c.push_back(HLine("RLDraw" + prefix + "L1", 0, 41, 740));
  c.push_back(HLine("RLDraw" + prefix + "L2", 0, 71, 740));
  // A template, not finished cells: the caption names are blank and the value names hold just a
  // suffix. The one empty suffix marks the postcode cell. Widths add up to 740 per row, as in 429
  // + 181 + 130.
  const std::vector<std::vector<Cell>> rows = {{{"", "NOME / RAZÃO SOCIAL", "Nome", 0, 429, kLeft},
                                                {"", "CNPJ / CPF", "Documento", 429, 181, kCenter},
                                                {"", "INSCRIÇÃO ESTADUAL", "IE", 610, 130, kLeft}},
                                               {{"", "ENDEREÇO", "Endereco", 0, 429, kLeft},
                                                {"", "BAIRRO / DISTRITO", "Bairro", 429, 181, kLeft},
                                                {"", "CEP", "", 610, 130, kCenter}},
                                               {{"", "MUNICÍPIO", "Municipio", 0, 429, kLeft},
                                                {"", "UF", "UF", 429, 50, kCenter},
                                                {"", "TELEFONE / FAX", "Telefone", 479, 261, kLeft}}};
  // Runs on across the rows, so captions are numbered 1 to 9: the second row starts with 4.
  // Inserting a cell renumbers the captions after it, and code that looks them up by name must
  // follow.
  int captions = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // A copy, since the template is const and the loop writes full names into the cells.
    std::vector<Cell> cells = rows[r];
    for (Cell& cell : cells) {
      cell.caption = "RLLabel" + prefix + std::to_string(++captions);
      // The old suffix is read before the new name is stored over it.
      cell.value = name(cell.value.empty() ? cep.c_str() : cell.value.c_str());
    }
    // Gives y 11, 41 and 71, so the second and third rows start on the rules L1 and L2 drawn
    // above.
    AddRow(c, 11 + 30.0 * r, 30, cells, "RLDraw" + prefix + "V" + std::to_string(r + 1) + "_", kValor);
  }
  return c;
}

// A table with a single line of values. The captions and the values below them start at the same x
// (3, 264, 439, 541, 652), so a column moves only if both lists are changed.
std::vector<Control> DesenhoFaturaReal() {
  std::vector<Control> c;
  c.push_back(Title("RLLabelFatura", 0, 0, "FATURA"));
  c.push_back(Box("RLDraw12", 0, 11, 740, 31));
  // Covers 1 to 739 across and 12 to 21 down, inside the frame and ending on the rule, so the grey
  // doesn't hide the border.
  c.push_back(Shade("RLLabel254", 1, 12, 738, 9));
  c.push_back(HLine("RLDraw7", 0, 21, 740));
  c.push_back(Caption("RLLabelPag", 3, 12, "PAGAMENTO", 200));
  c.push_back(Caption("RLLabelNUmero", 264, 12, "NÚMERO", 170));
  c.push_back(Caption("RLLabelValor", 439, 12, "VALOR ORIGINAL", 100));
  c.push_back(Caption("RLLabelDupl", 541, 12, "VALOR DESCONTO", 108));
  c.push_back(Caption("RLLabelLIQ", 652, 12, "VALOR LÍQUIDO", 86));
  auto valor = [](std::string n, double x, double w, Alignment a) {
    return Label(std::move(n), x, 29, w, 12, "", {9, false, a});
  };
  c.push_back(valor("RlbDadoPagamento", 3, 255, kLeft));
  c.push_back(valor("RlbDadoNumero", 264, 170, kLeft));
  c.push_back(valor("RlbDadoValorOriginal", 439, 98, kRight));
  c.push_back(valor("RlbDadoValorDesconto", 541, 106, kRight));
  c.push_back(valor("RlbDadoValorLiquido", 652, 84, kRight));
  return c;
}

// Duplicates (60 cells of 4 columns) or payments (16 cells).
std::vector<Control> DesenhoGrade(bool duplicatas) {
  // The two tables share one grid of four columns, 185 units wide (4 x 185 = 740), and differ in
  // control names, row count, inner columns and the grey behind the payment headings.
  std::vector<Control> c;
  const std::string frame = duplicatas ? "rliFatura" : "rliPagamentoReal";
  c.push_back(
      Title(duplicatas ? "rllTituloDuplicatas" : "rllTituloPagamento", 0, 0, duplicatas ? "DUPLICATAS" : "PAGAMENTO"));
  // Tied to the cell counts further down: 60 / 4 = 15 and 16 / 4 = 4. Change one without the other
  // and the cells run out of the frame or leave empty rows in it.
  const int rows = duplicatas ? 15 : 4;
  // 27 units hold the heading and the first row, and further rows take 13 each. For 15 rows that
  // is 27 + 182 = 209, so the frame ends at 220, where the last row (y 208, height 12) ends too.
  // For 4 rows it ends at 77.
  c.push_back(Box(frame, 0, 11, 740, 27 + 13.0 * (rows - 1)));
  for (int col = 0; col < 4; ++col) {
    const double x = 185.0 * col;
    if (col > 0) c.push_back(VLine(frame + std::to_string(col), x, 11, 27 + 13.0 * (rows - 1)));
    const std::string n = std::to_string(col + 1);
    if (duplicatas) {
      c.push_back(Caption("rllCabFatNum" + n, x + 3, 13, "Nº DUPLICATA", 66));
      c.push_back(Caption("rllCabFatData" + n, x + 70, 13, "VENC.", 53));
      c.push_back(Caption("rllCabFatValor" + n, x + 125, 13, "VALOR", 58));
      // These two lines reach the captions by position: the last one is the value, the one before
      // it the date. A control pushed after them would receive the alignment instead.
      c.back().alignment = kRight;
      c[c.size() - 2].alignment = kRight;
    } else {
      // Pushed before the captions it backs, and 183 wide so that it stays clear of the column
      // rules at x and x + 185.
      c.push_back(Shade("rllCinzaPag" + n, x + 1, 12, 183, 10));
      c.push_back(Caption("rllCabPagDescricao" + n, x + 3, 13, "DESCRIÇÃO", 120));
      c.push_back(Caption("rllCabPagValor" + n, x + 125, 13, "VALOR", 57));
      c.back().alignment = kRight;
    }
  }
  const int cells = duplicatas ? 60 : 16;
  // Fills row by row, not column by column: cell 5 has column 5 % 4 = 1 and row 5 / 4 = 1, which
  // puts it at x 185, y 39. The integer division is what picks the row.
  for (int i = 0; i < cells; ++i) {
    const double x = 185.0 * (i % 4);
    const double y = 26 + 13.0 * (i / 4);
    if (duplicatas) {
      // Duplicates are numbered from 1, rllFatNum1 to rllFatNum60.
      const std::string n = std::to_string(i + 1);
      c.push_back(Label("rllFatNum" + n, x + 3, y, 66, 12, "", {9}));
      c.push_back(Label("rllFatData" + n, x + 70, y, 53, 12, "", {9, false, kRight}));
      c.push_back(Label("rllFatValor" + n, x + 125, y, 58, 12, "", {9, false, kRight}));
    } else {
      // Payments are numbered from 0, RLPagDescricao0 to RLPagDescricao15, although their headings
      // count from 1. Code that fills the cells has to respect the different bases.
      const std::string n = std::to_string(i);
      c.push_back(Label("RLPagDescricao" + n, x + 3, y, 120, 12, "", {9}));
      c.push_back(Label("RLPagValor" + n, x + 125, y, 57, 12, "", {9, false, kRight}));
    }
  }
  return c;
}

// Two rows of six cells. The arrays hold left edges, and a cell's width comes from the next edge,
// so moving one edge resizes both of its neighbours with no other number to change.
std::vector<Control> DesenhoImposto() {
  std::vector<Control> c;
  c.push_back(Title("RLLabel20", 0, 0, "CÁLCULO DO IMPOSTO"));
  c.push_back(Box("RLDraw29", 0, 11, 740, 61));
  c.push_back(HLine("RLDraw30", 0, 41, 740));
  const double x1[] = {0, 113, 229, 345, 460, 573};
  const char* caps1[][3] = {{"RLLabel1", "BASE DE CÁLCULO DO ICMS", "rllBaseICMS"},
                            {"RLLabel2", "VALOR DO ICMS", "rllValorICMS"},
                            {"RLLabel3", "BASE CÁLC. ICMS SUBST.", "rllBaseICMSST"},
                            {"RLLabel4", "VALOR DO ICMS SUBST.", "rllValorICMSST"},
                            {"RLLabelTributos", "VALOR APROX. DOS TRIBUTOS", "rllTotalTributos"},
                            {"RLLabel5", "VALOR TOTAL DOS PRODUTOS", "rllTotalProdutos"}};
  for (int i = 0; i < 6; ++i) {
    if (i > 0) c.push_back(VLine("rliDivImposto" + std::to_string(i), x1[i], 11, 30));
    // The last cell has no next edge in the array and is closed by the frame at 740. For the first
    // cell next is 113: the caption gets 113 - 0 - 4 = 109 and the value spans 7 to 110, which
    // keeps right-aligned figures 3 units off the rule.
    const double next = i < 5 ? x1[i + 1] : 740;
    c.push_back(Caption(caps1[i][0], x1[i] + 3, 12, caps1[i][1], next - x1[i] - 4));
    c.push_back(Value(caps1[i][2], x1[i] + 7, 27, next - x1[i] - 10, kRight));
  }
  const double x2[] = {0, 123, 246, 369, 492, 615};
  const char* caps2[][3] = {
      {"RLLabel6", "VALOR DO FRETE", "rllValorFrete"}, {"RLLabel7", "VALOR DO SEGURO", "rllValorSeguro"},
      {"RLLabel8", "DESCONTO", "rllDescontos"},        {"RLLabel9", "OUTRAS DESP. ACESS.", "rllAcessorias"},
      {"RLLabel10", "VALOR DO IPI", "rllValorIPI"},    {"RLLabel11", "VALOR TOTAL DA NOTA", "rllTotalNF"}};
  // Sets off the last cell, the total of the note, from 616 to 739. It repeats the edge 615 from
  // x2 as a literal, so it must be moved by hand if that edge changes.
  c.push_back(Shade("RLLabel25", 616, 42, 123, 29));
  for (int i = 0; i < 6; ++i) {
    // Continues the first row's numbering: that row made 1 to 5, this one makes 6 to 10, so the
    // names don't collide.
    if (i > 0) c.push_back(VLine("rliDivImposto" + std::to_string(i + 5), x2[i], 41, 30));
    const double next = i < 5 ? x2[i + 1] : 740;
    c.push_back(Caption(caps2[i][0], x2[i] + 3, 42, caps2[i][1], next - x2[i] - 4));
    c.push_back(Value(caps2[i][2], x2[i] + 7, 57, next - x2[i] - 10, kRight));
  }
  return c;
}

// Three AddRow rows at y 11, 41 and 71, with the rules at 41 and 71 between them. Widths add up to
// 740 in each, for instance 400 + 160 + 30 + 150 in the second. The cells at 560 and 590 line up
// in the first two rows and should be moved together.
std::vector<Control> DesenhoTransporte() {
  std::vector<Control> c;
  c.push_back(Title("RLLabel21", 0, 0, "TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
  c.push_back(Box("rliTransp", 0, 11, 740, 91));
  c.push_back(HLine("rliTransp1", 0, 41, 740));
  c.push_back(HLine("rliTransp2", 0, 71, 740));
  AddRow(c, 11, 30,
         {{"RLLabel44", "RAZÃO SOCIAL", "rllTransNome", 0, 270, kLeft},
          {"RLLabel45", "FRETE POR CONTA", "rllTransModFrete", 270, 130, kLeft},
          {"RLLabel46", "CÓDIGO ANTT", "rllTransCodigoANTT", 400, 80, kLeft},
          {"RLLabel47", "PLACA DO VEÍCULO", "rllTransPlaca", 480, 80, kLeft},
          {"RLLabel48", "UF", "rllTransUFPlaca", 560, 30, kCenter},
          {"RLLabel49", "CNPJ / CPF", "rllTransCNPJ", 590, 150, kCenter}},
         "rliTranspR1_", kValor);
  AddRow(c, 41, 30,
         {{"RLLabel50", "ENDEREÇO", "rllTransEndereco", 0, 400, kLeft},
          {"RLLabel51", "MUNICÍPIO", "rllTransCidade", 400, 160, kLeft},
          {"RLLabel52", "UF", "rllTransUF", 560, 30, kCenter},
          {"RLLabel53", "INSCRIÇÃO ESTADUAL", "rllTransIE", 590, 150, kLeft}},
         "rliTranspR2_", kValor);
  AddRow(c, 71, 30,
         {{"RLLabel54", "QUANTIDADE", "rllTransQTDE", 0, 64, kRight},
          {"RLLabel55", "ESPÉCIE", "rllTransEspecie", 64, 177, kLeft},
          {"RLLabel56", "MARCA", "rllTransMarca", 241, 177, kLeft},
          {"RLLabel57", "NUMERAÇÃO", "rllTransNumeracao", 418, 178, kLeft},
          {"RLLabel58", "PESO BRUTO", "rllTransPesoBruto", 596, 72, kRight},
          {"RLLabel59", "PESO LÍQUIDO", "rllTransPesoLiq", 668, 72, kRight}},
         "rliTranspR3_", kValor);
  return c;
}

// Left edges of the item columns; the last entry is the row's right line.
struct Coluna {
  const char* linha;    // line of the item row
  const char* divisor;  // divider of the header
  double x;
};
// Header and item rows both draw their rules from this table, which keeps them in line. Captions
// and fields don't read it: their x values are literals in DesenhoCabecalhoItens and DesenhoItens,
// so shifting an edge means editing those as well. The outer edges have an empty divisor because
// the header's box draws them; it must be "" and not null, as its first character is read. Divider
// numbers don't follow position: rlsDivProd14 stands between 8 and 9.
constexpr Coluna kColunas[] = {
    {"LinhaItem", "", 0},
    {"LinhaDescricao", "rlsDivProd", 56},
    {"LinhaNCM", "rlsDivProd2", 243},
    {"LinhaCST", "rlsDivProd3", 282},
    {"LinhaCFOP", "rlsDivProd4", 307},
    {"LinhaUnidade", "rlsDivProd5", 330},
    {"LinhaQuantidade", "rlsDivProd6", 359},
    {"LinhaValorUnitario", "rlsDivProd7", 404},
    {"LinhaValorTotal", "rlsDivProd8", 455},
    {"LinhaDesconto", "rlsDivProd14", 508},
    {"LinhaBaseICMS", "rlsDivProd9", 554},
    {"LinhaValorICMS", "rlsDivProd10", 609},
    {"LinhaValorIPI", "rlsDivProd11", 650},
    {"LinhaAliqICMS", "rlsDivProd12", 690},
    {"LinhaAliqIPI", "rlsDivProd13", 714},
    {"LinhaFinal", "", 739},
};

// Heading of the item table, framed from y 12 to 31, the height the constructor gives the band.
// Dividers come from kColunas, so their number and order follow that table.
std::vector<Control> DesenhoCabecalhoItens() {
  std::vector<Control> c;
  c.push_back(Title("lblDadosDoProduto", 0, 0, "DADOS DO PRODUTO / SERVIÇOS"));
  c.push_back(Shade("rllCinza", 1, 13, 738, 17));
  c.push_back(Box("rlsRectProdutos", 0, 12, 740, 19));
  // The rates' columns part below their common caption, which no rule crosses.
  for (const Coluna& col : kColunas)
    if (*col.divisor)
      c.push_back(col.linha == std::string_view("LinhaAliqIPI") ? VLine(col.divisor, col.x, 21, 10)
                                                                 : VLine(col.divisor, col.x, 12, 19));
  // Underlines the common caption of the two rates from 690 to 740, at the y where the divider
  // between them begins.
  c.push_back(HLine("rlsLinhaAliquotas", 690, 21, 50));
  // Captions of one line stand at y 18. Those of two lines use 13 and 22, which with a height of 8
  // gives 13 to 21 and 22 to 30, both inside the frame.
  auto cap = [](std::string n, double x, double y, double w, std::string t) {
    return Label(std::move(n), x, y, w, 8, std::move(t), {7, false, kCenter, 10});
  };
  // These two headings are memos without text here, so they can take wording of more than one line
  // once it is known. lblCST2 below starts empty as well.
  Control cod = Memo("rlmCodProd", 2, 14, 54, 14, "", {7, false, kCenter, 10});
  Control desc = Memo("rlmDescricaoProduto", 58, 18, 182, 7, "", {7, false, kCenter, 10});
  c.push_back(cod);
  c.push_back(desc);
  c.push_back(cap("lblNCM", 243, 18, 39, "NCM / SH"));
  c.push_back(cap("lblCST1", 282, 13, 25, "CST"));
  c.push_back(cap("lblCST2", 282, 22, 25, ""));
  c.push_back(cap("lblCFOP", 307, 18, 23, "CFOP"));
  c.push_back(cap("lblUnidade", 330, 18, 29, "UNID."));
  c.push_back(cap("lblQuantidade", 359, 18, 45, "QUANT."));
  c.push_back(cap("lblValorUnitarioSup", 405, 13, 50, "VALOR"));
  c.push_back(cap("lblValorUnitarioInf", 405, 22, 50, "UNITÁRIO"));
  c.push_back(cap("lblValorTotalSup", 455, 13, 52, "VALOR"));
  c.push_back(cap("lblValorTotal", 455, 22, 52, "TOTAL"));
  c.push_back(cap("lblPercValorDesc", 509, 13, 44, "VALOR"));
  c.push_back(cap("lblPercValorDesc1", 509, 22, 44, "DESC."));
  c.push_back(cap("lblBaseICMS", 554, 13, 55, "BASE"));
  c.push_back(cap("lblBaseICMS1", 554, 22, 55, "CÁLC. ICMS"));
  c.push_back(cap("lblValorICMS", 609, 13, 41, "VALOR"));
  c.push_back(cap("lblValorICMS1", 609, 22, 41, "I.C.M.S."));
  c.push_back(cap("lblValorIPI", 650, 13, 40, "VALOR"));
  c.push_back(cap("lblValorIPI1", 650, 22, 40, "I.P.I."));
  c.push_back(cap("lblAliquotas", 690, 13, 50, "ALÍQUOTAS"));
  c.push_back(cap("lblAliqICMS", 690, 22, 24, "ICMS"));
  c.push_back(cap("lblAliqIPI", 714, 22, 26, "IPI"));
  return c;
}

// One item row at its smallest height of 12, the value FAlturaItem also starts with. The rules are
// fixed at that height and nothing in the design ties them to the memos, so a row that grows needs
// its rules, and LinhaFimItens at the bottom, adjusted along with it.
std::vector<Control> DesenhoItens() {
  std::vector<Control> c;
  // Grey backing for a row, hidden unless something turns it on. It goes in first, ahead of the
  // rules and texts that share its area.
  Control fundo = Shade("FundoItem", 0, 0, 740, 12);
  fundo.visible = false;
  c.push_back(fundo);
  // Uses the outer edges too, unlike the header, since no box frames an item row.
  for (const Coluna& col : kColunas) c.push_back(VLine(col.linha, col.x, 0, 12));
  c.push_back(HLine("LinhaFimItens", 0, 11, 740));
  // The three styles differ in alignment alone; keep size and last number equal so that a row
  // reads evenly.
  const TextStyle campo{8, false, kLeft, 705};
  const TextStyle numero{8, false, kRight, 705};
  const TextStyle centro{8, false, kCenter, 705};
  c.push_back(Memo("txtCodigo", 2, 0, 54, 12, "", campo));
  c.push_back(Memo("rlmDescricao", 58, 0, 161, 12, "", campo));
  c.push_back(Label("txtNCM", 244, 0, 37, 12, "", centro));
  c.push_back(Label("txtCST", 283, 0, 23, 12, "", centro));
  c.push_back(Label("txtCFOP", 308, 0, 21, 12, "", centro));
  c.push_back(Memo("txtUnidade", 331, 0, 27, 12, "", centro));
  c.push_back(Memo("txtQuantidade", 359, 0, 44, 12, "", numero));
  c.push_back(Memo("txtValorUnitario", 405, 0, 48, 12, "", numero));
  c.push_back(Label("txtValorTotal", 455, 0, 51, 12, "", numero));
  c.push_back(Label("txtValorDesconto", 509, 0, 44, 12, "", numero));
  c.push_back(Label("txtBaseICMS", 555, 0, 53, 12, "", numero));
  c.push_back(Label("txtValorICMS", 610, 0, 39, 12, "", numero));
  c.push_back(Label("txtValorIPI", 651, 0, 38, 12, "", numero));
  c.push_back(Label("txtAliqICMS", 691, 0, 22, 12, "", numero));
  c.push_back(Label("txtAliqIPI", 715, 0, 23, 12, "", numero));
  // Lets the memos (code, description, unit, quantity and unit value) grow with long texts, while
  // the labels keep their single line. It goes by kind, so a memo added above is covered without
  // further change.
  for (Control& ctl : c)
    if (ctl.kind == ControlKind::Memo) ctl.autoSize = true;
  return c;
}

// Text row belonging to an item. Its side rules at 0 and 739 continue LinhaItem and LinhaFinal, so
// the table's outline runs on unbroken. The memo sizes itself, but the rules are set for 14 units.
std::vector<Control> DesenhoInfAd() {
  std::vector<Control> c;
  c.push_back(VLine("RLDInfAdEsquerda", 0, 0, 14));
  c.push_back(VLine("RLDInfAdDireita", 739, 0, 14));
  c.push_back(HLine("RLDInfAdInferior", 0, 13, 740));
  Control memo = Memo("RLMemoInfAd", 4, 0, 736, 12, "", {8, false, kLeft, 705});
  memo.autoSize = true;
  c.push_back(memo);
  return c;
}

// Takes the further text of the complementary information. The frame is four separate lines
// instead of a box, so its sides can be stretched and its bottom moved one by one: the sides cover
// 12 to 41 and the bottom lies at 40. The memo has the style of rlmDadosAdicionais but is 673 wide
// instead of 458, so the same text breaks into different lines here.
std::vector<Control> DesenhoContinuacao() {
  std::vector<Control> c;
  c.push_back(Title("rllContinuacao", 0, 0, "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"));
  c.push_back(HLine("LinhaDCSuperior", 0, 12, 740));
  c.push_back(VLine("LinhaDCEsquerda", 0, 12, 29));
  c.push_back(VLine("LinhaDCDireita", 739, 12, 29));
  c.push_back(HLine("LinhaDCInferior", 0, 40, 740));
  Control memo = Memo("rlmContinuacaoDadosAdicionais", 4, 14, 673, 24, "", {9, false, kLeft, 20, "Times New Roman"});
  memo.autoSize = true;
  c.push_back(memo);
  return c;
}

// Four equal cells of 185 units. The block starts 3 units down, which keeps it off whatever prints
// above the band.
std::vector<Control> DesenhoISSQNBand() {
  std::vector<Control> c;
  c.push_back(Title("RLLabel60", 0, 3, "CÁLCULO DO ISSQN"));
  c.push_back(Box("RLDrawISSQN", 0, 14, 740, 31));
  AddRow(c, 14, 30,
         {{"RLLabel61", "INSCRIÇÃO MUNICIPAL", "rllISSQNInscricao", 0, 185, kLeft},
          {"RLLabel62", "VALOR TOTAL DOS SERVIÇOS", "rllISSQNValorServicos", 185, 185, kRight},
          {"RLLabel63", "BASE DE CÁLCULO DO ISSQN", "rllISSQNBaseCalculo", 370, 185, kRight},
          {"RLLabel64", "VALOR DO ISSQN", "rllISSQNValorISSQN", 555, 185, kRight}},
         "RLDrawISSQN", kValor);
  return c;
}

// The rule at 468 parts the taxpayer's text (4 to 462) from the part reserved for the tax office
// (471 to 732). Both memos are 120 high and end at 151, inside the frame's 156. The small line at
// 157 lies below the frame, shared by a left label and a right-aligned one that meet at 440.
std::vector<Control> DesenhoDadosAdicionais() {
  std::vector<Control> c;
  c.push_back(Title("RLLabel76", 0, 8, "DADOS ADICIONAIS"));
  c.push_back(Box("RLDraw50", 0, 20, 740, 136));
  c.push_back(VLine("RLDraw51", 468, 20, 136));
  c.push_back(Caption("RLLabel77", 3, 21, "INFORMAÇÕES COMPLEMENTARES"));
  const TextStyle memo{9, false, kLeft, 20, "Times New Roman"};
  c.push_back(Memo("rlmDadosAdicionais", 4, 31, 458, 120, "", memo));
  c.push_back(Caption("RLLabel78", 471, 21, "RESERVADO AO FISCO"));
  c.push_back(Memo("rlmDadosFisco", 471, 31, 261, 120, "", memo));
  // Crosses both memos over the full width, so any text given to it prints on top of theirs.
  c.push_back(Label("rllHomologacao", 0, 70, 740, 22, "", {19, true, kCenter}));
  c.push_back(Label("rllUsuario", 0, 157, 440, 10, "", {7}));
  c.push_back(Label("rllSistema", 440, 157, 300, 10, "", {7, false, kRight}));
  return c;
}

}  // namespace

// Builds the design once, at construction, directly in the report's own layout; the reference
// matters, as a copy would be lost. Bands and controls are found by name afterwards, so renaming
// one here breaks its lookups without a compile error.
TfrlDANFeRLRetrato::TfrlDANFeRLRetrato() {
  ReportLayout& layout = RLNFe.Layout();
  layout.name = "Danfe Retrato";
  // In millimetres on all four sides. On A4 this leaves 210 - 14 = 196 mm across for the 740 units
  // of the design.
  const double margem = 7;
  layout.page.marginTopMm = layout.page.marginBottomMm = margem;
  layout.page.marginLeftMm = layout.page.marginRightMm = margem;
  // Bands that need more than MakeBand sets are prepared as locals first. The list below copies
  // them, so a setting made after that point would not reach the layout.
  Band recibo = MakeBand("rlbReciboHeader", BandType::Header, 57, DesenhoRecibo());
  recibo.autoSize = true;
  Band emitente = MakeBand("rlbEmitente", BandType::Header, 182, DesenhoEmitente());
  Band cancelada = MakeBand("rlbCanceladaDenegada", BandType::ColumnHeader, 30,
                            {Label("RLLCanceladaDenegada", 0, 1, 740, 28, "", {19, true, kCenter})});
  // Index 0 is the band's single label. Opaque with a grey background, it shows as a bar across
  // the page.
  cancelada.controls[0].transparent = false;
  cancelada.controls[0].background = danfe::kCinza;
  Control aviso = Label("rllAvisoContingencia", 0, 1, 740, 20, "", {13, true, kCenter});
  aviso.transparent = false;
  aviso.background = danfe::kCinza;
  // Copies aviso, which is why its background had to be set beforehand.
  Band contingencia = MakeBand("rlbAvisoContingencia", BandType::ColumnHeader, 36,
                               {aviso, Label("rllContingencia", 0, 22, 740, 12, "", {9, false, kCenter})});
  Band cabecalho = MakeBand("rlbCabecalhoItens", BandType::ColumnHeader, 31, DesenhoCabecalhoItens());
  cabecalho.autoSize = true;
  Band itens = MakeBand("rlbItens", BandType::Detail, 12, DesenhoItens());
  Band infAd = MakeBand("RLBandInfAd", BandType::Detail, 14, DesenhoInfAd());
  // Has no height or controls of its own: it just carries the sub-report, in which an item's row
  // comes before its additional text.
  Band sub = MakeBand("subItensBand", BandType::Detail, 0);
  sub.subReports = {SubReport{"subItens", {itens, infAd}}};
  Band continuacao = MakeBand("rlbContinuacaoInformacoesComplementares", BandType::Summary, 41, DesenhoContinuacao());
  continuacao.autoSize = true;
  layout.bands = {
      recibo,
      MakeBand("rlbReciboHeaderBarra", BandType::Header, 88, DesenhoReciboBarra()),
      MakeBand("rlbDivisaoRecibo", BandType::Header, 16, {[] {
                 // The line needs dotted set after it is made, hence the small lambda. At y 8 it
                 // runs through the middle of the 16-unit band, as the line to cut or fold along.
                 Control l = HLine("rliDivisao", 0, 8, 740);
                 l.dotted = true;
                 return l;
               }()}),
      emitente,
      MakeBand("rlbDestinatario", BandType::Title, 108, DesenhoDestinatario()),
      MakeBand("rlbRetirada", BandType::Title, 112,
               DesenhoLocal("Retirada", "INFORMAÇÕES DO LOCAL DE RETIRADA", "CEP")),
      MakeBand("rlbEntrega", BandType::Title, 112, DesenhoLocal("Entrega", "INFORMAÇÕES DO LOCAL DE ENTREGA", "Cep")),
      MakeBand("rlbFaturaReal", BandType::Title, 46, DesenhoFaturaReal()),
      MakeBand("rlbFatura", BandType::Title, 230, DesenhoGrade(true)),
      MakeBand("rlbPagamentoReal", BandType::Title, 88, DesenhoGrade(false)),
      MakeBand("rlbImposto", BandType::Title, 79, DesenhoImposto()),
      MakeBand("rlbTransp", BandType::Title, 110, DesenhoTransporte()),
      cancelada,
      contingencia,
      cabecalho,
      sub,
      continuacao,
      MakeBand("rlbISSQN", BandType::Footer, 52, DesenhoISSQNBand()),
      MakeBand("rlbDadosAdicionais", BandType::Footer, 169, DesenhoDadosAdicionais()),
  };
  // Kept in the layout's background and not in a band, so it has a place of its own on the page
  // and takes up no height among the bands.
  Control marca = danfe::Picture("rliMarcaDagua1", 241, 670, 327, 234);
  layout.background = {marca};
}

}  // namespace velnor
