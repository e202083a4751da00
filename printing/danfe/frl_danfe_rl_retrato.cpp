// The portrait DANFE's handlers and the preparation steps of the page, the
// fonts, the line heights and the receipt stub.

#include "printing/danfe/frl_danfe_rl_retrato.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/model/nfe.h"
#include "platform/files/file_identity.h"
#include "platform/report/fonts.h"
#include "platform/report/report_error.h"
#include "platform/report/stacking.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/design_roles.h"
#include "printing/reports/dfe_report_fortes.h"
#include "printing/reports/fixed_designs.h"

namespace velnor {

using namespace report;

TfrlDANFeRLRetrato::TfrlDANFeRLRetrato() : TfrlDANFeRLRetrato("danfe_retrato") {}

// Replaces the whole layout set by the base constructor, page size and font included.
TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(std::string_view design) { RLNFe.Layout() = FixedDesign(design); }

// A missing band raises an error instead of returning null, so the steps can use the result
// unchecked. The reference points into the layout and should not be kept across moves or
// insertions of bands.
Band& TfrlDANFeRLRetrato::B(std::string_view name) {
  if (Band* band = RLNFe.FindBand(name)) return *band;
  throw EReportError("Banda não encontrada no relatório: " + std::string(name));
}

// Only registers handlers; filling waits until the report starts a pass. Handlers are tied to band
// names, so they still apply after the layout is restored or the stub's bands are moved.
void TfrlDANFeRLRetrato::Preparar() {
  // Drops any earlier copy, so that the next pass takes the present layout, with its scale, as the
  // design.
  FDesenho.reset();
  RLNFe.SetBeforePrintReport([this] { RLNFeBeforePrint(); });
  // The main report has a single record; the items come from the sub-report's own records.
  RLNFe.SetDataRecord("", [](int recNo) { return recNo <= 1; });
  RLNFe.SetDataRecord("subItens", [this](int recNo) {
    // Records count from 1 and items from 0: record 3 prints item 2. The call after the last item
    // also gets here, so FNumItem may then equal the count and only a true answer makes it usable.
    FNumItem = recNo - 1;
    FItensIniciados = true;
    return recNo <= fpNFe->Det.Count();
  });
  auto soPrimeiraPagina = [this](Band&, bool& print) { print = RLNFe.PageNumber() == 1; };
  RLNFe.SetBeforePrint("rlbReciboHeader", soPrimeiraPagina);
  RLNFe.SetBeforePrint("rlbReciboHeaderBarra", soPrimeiraPagina);
  RLNFe.SetBeforePrint("rlbDivisaoRecibo", soPrimeiraPagina);
  RLNFe.SetBeforePrint("rlbEmitente", [this](Band& band, bool&) { rlbEmitenteBeforePrint(band); });
  RLNFe.SetBeforePrint("rlbDadosAdicionais", [this](Band& band, bool&) { rlbDadosAdicionaisBeforePrint(band); });
  RLNFe.SetBeforePrint("rlbContinuacaoInformacoesComplementares", [this](Band& band, bool&) {
    // When the continuation would begin on page 1 and the option does not allow that, it is sent
    // to a new page; on later pages it flows on.
    band.newPageBefore = !fpDANFe->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina && RLNFe.PageNumber() == 1;
  });
  RLNFe.SetBeforePrint("rlbItens", [this](Band& band, bool& print) { rlbItensBeforePrint(band, print); });
  RLNFe.SetBeforePrint("RLBandInfAd", [this](Band& band, bool& print) { RLBandInfAdBeforePrint(band, print); });
}

void TfrlDANFeRLRetrato::RestaurarDesenho() {
  // Every pass starts from the design, so that each gives the same pages.
  FCelulas.clear();
  // The first pass copies the layout before any step touches it and later passes put that copy
  // back. Steps that add to a position or shrink a font would otherwise pile up from pass to pass.
  if (!FDesenho)
    FDesenho = std::as_const(RLNFe).Layout();
  else
    RLNFe.Layout() = *FDesenho;
  // Read once, while the control still has the design's text; the member then keeps it for later
  // passes.
  if (FRecebemoDe.empty()) FRecebemoDe = C("rllRecebemosDe").text;
  FItensIniciados = false;
  FAlturaInfAd = B("RLBandInfAd").height;
}

// The preparation steps of every pass, in their order; each form says what a
// step does on its page.
const std::vector<void (TfrlDANFeRLRetrato::*)()>& TfrlDANFeRLRetrato::Passos() {
  // The order is part of the result. MargensEFaixa hides the situation strip before
  // MarcasDeSituacao can decide on it, fonts precede the row heights, and LayoutCanhoto copies
  // number, series and summary texts, so it follows the steps that fill them. Calls through these
  // pointers are virtual, so a derived form changes a step by overriding it.
  static const std::vector<void (TfrlDANFeRLRetrato::*)()> passos = {
      &TfrlDANFeRLRetrato::MargensEFaixa,
      &TfrlDANFeRLRetrato::AjustarAlturaItens,
      &TfrlDANFeRLRetrato::CarregarLogoEMarcaDagua,
      &TfrlDANFeRLRetrato::ResumoCanhoto,
      &TfrlDANFeRLRetrato::LinhasRodape,
      &TfrlDANFeRLRetrato::MarcasDeSituacao,
      &TfrlDANFeRLRetrato::CabecalhoColunasItens,
      &TfrlDANFeRLRetrato::ColunaDesconto,
      &TfrlDANFeRLRetrato::FormularioContinuo,
      &TfrlDANFeRLRetrato::LogoExpandida,
      &TfrlDANFeRLRetrato::AplicarFontes,
      &TfrlDANFeRLRetrato::AlturaDasLinhas,
      &TfrlDANFeRLRetrato::DadosAdicionaisAuxiliar,
      &TfrlDANFeRLRetrato::IdentificacaoEChave,
      &TfrlDANFeRLRetrato::Emitente,
      &TfrlDANFeRLRetrato::Destinatario,
      &TfrlDANFeRLRetrato::Impostos,
      &TfrlDANFeRLRetrato::ISSQN,
      &TfrlDANFeRLRetrato::Transporte,
      &TfrlDANFeRLRetrato::LocaisEntregaRetirada,
      &TfrlDANFeRLRetrato::FaturaDuplicatasPagamentos,
      &TfrlDANFeRLRetrato::LegendasCST,
      // Every box placed, the texts are fitted to them, and what is cut of
      // the parties' texts joins the additional data before it is split.
      &TfrlDANFeRLRetrato::LayoutCanhoto,
      &TfrlDANFeRLRetrato::LogoEmCima,
      &TfrlDANFeRLRetrato::AjustarTextos,
      &TfrlDANFeRLRetrato::DividirDadosAdicionais,
      &TfrlDANFeRLRetrato::MolduraContinuacao,
      &TfrlDANFeRLRetrato::QuantidadeDeItens,
      &TfrlDANFeRLRetrato::DadosAdicionaisExpansiveis,
      &TfrlDANFeRLRetrato::TituloDoRelatorio,
  };
  return passos;
}

void TfrlDANFeRLRetrato::RLNFeBeforePrint() {
  RestaurarDesenho();
  for (const auto passo : Passos()) (this->*passo)();
  // Copies the row's controls after the last step, so the copy has the fonts, positions and
  // heights of this pass and not those of the design.
  FLinhaDoItem.assign(B("rlbItens").Controls().begin(), B("rlbItens").Controls().end());
}

void TfrlDANFeRLRetrato::MargensEFaixa() {
  TDFeReportFortes::AjustarMargem(RLNFe, *fpDANFe);
  // Each pass starts with the strip hidden; it prints only if a later step shows it.
  B("rlbCanceladaDenegada").visible = false;
}

// Read by rlbEmitenteBeforePrint, which from page 2 on drops the items header when the note has no
// items.
void TfrlDANFeRLRetrato::QuantidadeDeItens() { fpQuantItens = fpNFe->Det.Count(); }

// Only the digits of the identifier are kept: "NFe123" names the report "123".
void TfrlDANFeRLRetrato::TituloDoRelatorio() { RLNFe.SetName(KeepDigitsOnly(fpNFe->infNFe.ID)); }

void TfrlDANFeRLRetrato::AjustarAlturaItens() {
  // The row as designed, or higher as the spacing asks.
  Band& itens = B("rlbItens");
  // The spacing can raise the row but not lower it: with a design of 12, a spacing of 10 leaves 12
  // and one of 15 gives 15.
  FAlturaItem = std::max(static_cast<double>(fpDANFe->EspacoEntreProdutos), itens.height);
  itens.height = FAlturaItem;
}

void TfrlDANFeRLRetrato::CarregarLogoEMarcaDagua() {
  // Without a logo its room would stay blank, so the address takes the left edge and width of the
  // issuer's name.
  if (!TDFeReportFortes::CarregarLogo(C("rliLogo"), fpDANFe->Logo())) {
    const Control& nome = C("rlmEmitente");
    Control& endereco = C("rlmEndereco");
    endereco.left = nome.left;
    endereco.width = nome.width;
  }
  Control& marca = C("rliMarcaDagua1");
  // The path is used only if something is found there; otherwise the control keeps the design's
  // image setting.
  if (!fpDANFe->MarcadAgua.empty() && IdentityAt(fpDANFe->MarcadAgua))
    marca.imageFile = fpDANFe->MarcadAgua;
}

// A summary given by the component takes precedence over the one built from the note. When the
// summary is hidden its text is left alone, and LayoutCanhoto closes up the room.
void TfrlDANFeRLRetrato::ResumoCanhoto() {
  Control& resumo = C("rllResumo");
  resumo.visible = fpDANFe->ExibeResumoCanhoto;
  if (!resumo.visible) return;
  if (!fpDANFe->TextoResumoCanhoto.empty())
    resumo.text = fpDANFe->TextoResumoCanhoto;
  else
    resumo.text = danfe::StubSummary(*fpNFe);
}

void TfrlDANFeRLRetrato::LinhasRodape() {
  Control& sistema = C("rllSistema");
  sistema.visible = !fpDANFe->Sistema().empty();
  sistema.text = fpDANFe->Sistema();
  Control& usuario = C("rllUsuario");
  usuario.visible = !fpDANFe->Usuario().empty();
  // The time is read when the pass runs, so it tells when the report was printed and not when the
  // form was made.
  if (usuario.visible)
    usuario.text = danfe::PrintedAtBy(Now(), fpDANFe->Usuario());
}

// Hides single controls and not their bands, so the remaining fields keep their places on the
// paper.
void TfrlDANFeRLRetrato::FormularioContinuo() {
  if (!fpDANFe->FormularioContinuo()) return;
  for (const char* name :
       {"rllRecebemosDe", "rllResumo",     "rllDataRecebimento", "rllIdentificacao", "rllNFe",         "rliCanhoto",
        "rliCanhoto1",    "rliCanhoto2",   "rliCanhoto3",        "rliDivisao",       "rliTipoEntrada", "rllDANFE",
        "rllDocumento1",  "rllDocumento2", "rllTipoEntrada",     "rllTipoSaida",     "rllEmitente",    "rliLogo",
        "rlmEmitente",    "rlmEndereco",   "rliEmitente",        "rllChaveAcesso",   "rliChave",       "rliChave2",
        "rliChave3"})
    C(name).visible = false;
}

void TfrlDANFeRLRetrato::LogoExpandida() {
  if (!fpDANFe->ExpandeLogoMarca()) return;
  // The expanded logo takes the place of the issuer's name and address, which are therefore
  // hidden.
  C("rlmEmitente").visible = false;
  C("rlmEndereco").visible = false;
  Control& logo = C("rliLogo");
  Arranjar(logo, C("rliLogoExpandida"));
  TDFeReportFortes::AjustarLogo(logo, fpDANFe->ExpandeLogoMarcaConfig());
}

// This step comes after LogoExpandida, so with both options on the logo ends in the box given
// here.
void TfrlDANFeRLRetrato::LogoEmCima() {
  if (!fpDANFe->LogoemCima) return;
  Arranjar(C("rliLogo"), C("rliLogoEmCima"));
  Arranjar(C("rlmEmitente"), C("rlmEmitenteEmCima"));
  Arranjar(C("rlmEndereco"), C("rlmEnderecoEmCima"));
}


// Roles from the design decide what changes in each control, and each size is set before it is
// reduced. With TamanhoFonteDemaisCampos 8, a kValor control gets 8, or 7 in Courier.
void TfrlDANFeRLRetrato::AplicarFontes() {
  const TFonte& fonte = fpDANFe->Fonte;
  C("rlmEmitente").font.size = fonte.TamanhoFonteRazaoSocial;
  const std::string familia = TFonte::FamilyName(fonte.Nome);
  for (Band& band : RLNFe.Bands())
    for (Control& c : band.Controls()) {
      const bool valor = c.role == papel::kValor;
      const bool informacoes = c.role == papel::kInformacoes;
      const bool campoItem = c.role == papel::kCampoItem;
      if (valor) {
        c.font.bold = fonte.Negrito;
        c.font.size = fonte.TamanhoFonteDemaisCampos;
      }
      if (informacoes) c.font.size = fonte.TamanhoFonteInformacoesComplementares;
      if (fonte.Nome == nfCourierNew) {
        c.font.name = familia;
        if (c.role.empty() || valor || campoItem) c.font.size -= 1;
        // Item fields move up a pixel in Courier only.
        if (campoItem) c.top -= 1;
      } else {
        // Outside Courier the complementary information keeps the design's family and takes only
        // the size.
        if (!informacoes) c.font.name = familia;
        if (c.role == papel::kEndereco) c.font.size -= 1;
      }
      // fpAuxDiferencaPDF is 10 for a PDF and 0 in print. Only the right end of left-aligned
      // values moves; other alignments would shift their text if the width changed.
      if (valor && c.alignment == Alignment::Left) c.width -= fpAuxDiferencaPDF;
    }
  if (fonte.Nome == nfCourierNew) {
    Control& numero = C("rllNumNF1");
    numero.font.size -= 3;
    numero.top += 1;
    C("rllChave").font.size -= 1;
  }
  // Set after the loop, which would otherwise reduce it; zero or less stands for 7.
  C("rlmEndereco").font.size = fonte.TamanhoFonteEndereco > 0 ? fonte.TamanhoFonteEndereco : 7;
}

// Places rows of equal height one under another. Captions hang 1 pixel below the row's top and
// values stand on its bottom. With `topo` 10 and H 30, row 1 starts at 40, its caption at 41, and
// a value 12 high at 40 + 30 - 12 = 58. Value heights must therefore be final before this is
// called.
void TfrlDANFeRLRetrato::PosicionarLinhas(double topo, const std::vector<LinhaDeCaixa>& linhas,
                                          double alturaVertical) {
  const double H = fpDANFe->AltLinhaComun;
  for (std::size_t r = 0; r < linhas.size(); ++r) {
    const double top = topo + H * static_cast<double>(r);
    for (const char* v : linhas[r].verticais) {
      Control& line = C(v);
      line.top = top;
      // Given by the caller: H ends a line at the next row's top, H + 1 carries it one pixel over
      // the rule.
      line.height = alturaVertical;
    }
    for (const auto& [caption, value] : linhas[r].celulas) {
      C(caption).top = top + 1;
      Control& val = C(value);
      val.top = top + H - val.height;
    }
  }
}

// The rows of the recipient's box, the same on every DANFE form.
const std::vector<TfrlDANFeRLRetrato::LinhaDeCaixa>& TfrlDANFeRLRetrato::LinhasDoDestinatario() {
  // Built once and shared by the forms, so these names have to exist in each design that uses the
  // table.
  static const std::vector<LinhaDeCaixa> linhas = {
      {{"RLDrawDest1_1", "RLDrawDest1_2"},
       {{"RLLabel32", "rllDestNome"}, {"RLLabel33", "rllDestCNPJ"}, {"RLLabel34", "rllEmissao"}}},
      {{"RLDrawDest2_1", "RLDrawDest2_2", "RLDrawDest2_3"},
       {{"RLLabel35", "rllDestEndereco"},
        {"RLLabel36", "rllDestBairro"},
        {"RLLabel37", "rllDestCEP"},
        {"RLLabel38", "rllSaida"}}},
      {{"RLDrawDest3_1", "RLDrawDest3_2", "RLDrawDest3_3", "RLDrawDest3_4"},
       {{"RLLabel39", "rllDestCidade"},
        {"RLLabel40", "rllDestFone"},
        {"RLLabel41", "rllDestUF"},
        {"RLLabel42", "rllDestIE"},
        {"RLLabel43", "rllHoraSaida"}}}};
  return linhas;
}

// The rows of the transport box, the same on every DANFE form.
const std::vector<TfrlDANFeRLRetrato::LinhaDeCaixa>& TfrlDANFeRLRetrato::LinhasDoTransporte() {
  // The third row lists no vertical lines: they also run past the extra volumes, so
  // LinhasDoQuadroDeTransporte sizes them itself.
  static const std::vector<LinhaDeCaixa> linhas = {
      {{"rliTranspR1_1", "rliTranspR1_2", "rliTranspR1_3", "rliTranspR1_4", "rliTranspR1_5"},
       {{"RLLabel44", "rllTransNome"},
        {"RLLabel45", "rllTransModFrete"},
        {"RLLabel46", "rllTransCodigoANTT"},
        {"RLLabel47", "rllTransPlaca"},
        {"RLLabel48", "rllTransUFPlaca"},
        {"RLLabel49", "rllTransCNPJ"}}},
      {{"rliTranspR2_1", "rliTranspR2_2", "rliTranspR2_3"},
       {{"RLLabel50", "rllTransEndereco"},
        {"RLLabel51", "rllTransCidade"},
        {"RLLabel52", "rllTransUF"},
        {"RLLabel53", "rllTransIE"}}},
      {{},
       {{"RLLabel54", "rllTransQTDE"},
        {"RLLabel55", "rllTransEspecie"},
        {"RLLabel56", "rllTransMarca"},
        {"RLLabel57", "rllTransNumeracao"},
        {"RLLabel58", "rllTransPesoBruto"},
        {"RLLabel59", "rllTransPesoLiq"}}}};
  return linhas;
}

// The rows of the tax totals' box: the first row's lines are the same on every
// form, the second's are given.
std::vector<TfrlDANFeRLRetrato::LinhaDeCaixa> TfrlDANFeRLRetrato::LinhasDoImposto(
    std::vector<const char*> verticaisDaSegunda) {
  // Built for each call because the second row's line names differ between designs; the captions
  // and values do not.
  return {{{"rliDivImposto1", "rliDivImposto2", "rliDivImposto3", "rliDivImposto4", "rliDivImposto5"},
           {{"RLLabel1", "rllBaseICMS"},
            {"RLLabel2", "rllValorICMS"},
            {"RLLabel3", "rllBaseICMSST"},
            {"RLLabel4", "rllValorICMSST"},
            {"RLLabelTributos", "rllTotalTributos"},
            {"RLLabel5", "rllTotalProdutos"}}},
          {std::move(verticaisDaSegunda),
           {{"RLLabel6", "rllValorFrete"},
            {"RLLabel7", "rllValorSeguro"},
            {"RLLabel8", "rllDescontos"},
            {"RLLabel9", "rllAcessorias"},
            {"RLLabel10", "rllValorIPI"},
            {"RLLabel11", "rllTotalNF"}}}};
}

// Recomputes boxes, rules and bands from the common row height. In each block the box comes first,
// then its rows, and the band last, since the band's height is the sum of what it holds.
void TfrlDANFeRLRetrato::AlturaDasLinhas() {
  const double H = fpDANFe->AltLinhaComun;
  // Issuer's lower box.
  {
    Control& box = C("RLDraw6");
    box.height = 2 * H + 1;
    C("RLDraw8").top = box.top + H;
    PosicionarLinhas(box.top,
           {{{"RLDraw9"}, {{"RLLabel28", "rllNatOperacao"}, {"rllDadosVariaveis3_Descricao", "rllDadosVariaveis3"}}},
            {{"RLDraw10", "RLDraw11"},
             {{"RLLabel29", "rllInscricaoEstadual"}, {"RLLabel30", "rllInscrEstSubst"}, {"RLLabel31", "rllCNPJ"}}}},
           H + 1);
    B("rlbEmitente").height = box.height + C("rliEmitente").height + 2;
  }
  // Recipient.
  {
    const Control& titulo = C("RLLabel18");
    Control& box = C("RLDraw15");
    // The box starts just below its title. With a title of 12 and H 30, it starts at 13 with
    // height 92, its rows begin at 14, the rules lie at 44 and 74, and the band is 107 high.
    box.top = titulo.height + 1;
    box.height = 3 * H + 2;
    const double first = box.top + 1;
    C("RLDraw16").top = first + H;
    C("RLDraw17").top = first + 2 * H;
    Control& full = C("RLDraw18");
    full.top = first;
    // Starts a pixel inside the box and ends exactly on its bottom: 1 + 3 * H + 1 equals the box's
    // 3 * H + 2.
    full.height = 3 * H + 1;
    PosicionarLinhas(first, LinhasDoDestinatario(), H + 1);
    B("rlbDestinatario").height = box.top + box.height + 2;
  }
  // Invoice row.
  {
    Control& box = C("RLDraw12");
    box.height = H + 1;
    Control& sombra = C("RLDraw7");
    // Sets the shade's position, on which the next line depends: the label must end above the
    // shade.
    LinhaDaFatura(box, sombra, H);
    C("RLLabel254").height = sombra.top - box.top - 2;
    B("rlbFaturaReal").height = box.top + box.height + 2;
  }
  // Tax totals.
  {
    Control& box = C("RLDraw29");
    // The top has to be set before QuadroDosImpostos, which measures from it and gives the box the
    // height used for the band below.
    box.top = C("RLLabel20").height + 1;
    QuadroDosImpostos(box, {"rliDivImposto6", "rliDivImposto7", "rliDivImposto8", "rliDivImposto9", "rliDivImposto10"},
                      H);
    B("rlbImposto").height = box.top + box.height + 2;
  }
  QuadroDoTransporte();
}

void TfrlDANFeRLRetrato::QuadroDoTransporte() {
  const double H = fpDANFe->AltLinhaComun;
  Control& box = C("rliTransp");
  box.top = C("RLLabel21").height + 1;
  // The extra volumes lengthen the box and, through it, the band, so that what follows moves down.
  box.height = 3 * H + 1 + AlturaDosVolumesExtras();
  LinhasDoQuadroDeTransporte(box, H);
  B("rlbTransp").height = box.top + box.height + 2;
}

// The shade begins right under the captions. Values stand on the row's bottom unless that would
// put them over the shade's top.
void TfrlDANFeRLRetrato::LinhaDaFatura(const Control& caixa, Control& sombra, double H) {
  for (const char* caption : {"RLLabelPag", "RLLabelNUmero", "RLLabelValor", "RLLabelDupl", "RLLabelLIQ"})
    C(caption).top = caixa.top + 1;
  sombra.top = caixa.top + 1 + C("RLLabelPag").height;
  for (const char* value :
       {"RlbDadoPagamento", "RlbDadoNumero", "RlbDadoValorOriginal", "RlbDadoValorDesconto", "RlbDadoValorLiquido"}) {
    Control& v = C(value);
    // With the box at 2, H 30 and captions of 10, the shade is at 13. A value 12 high goes to
    // max(21, 14) = 21; one 25 high to max(8, 14) = 14.
    v.top = std::max(caixa.top + H + 1 - v.height, sombra.top + 1);
  }
}

void TfrlDANFeRLRetrato::QuadroDosImpostos(Control& caixa, std::vector<const char*> verticaisDaSegunda, double H) {
  caixa.height = 2 * H + 1;
  C("RLDraw30").top = caixa.top + H;
  PosicionarLinhas(caixa.top, LinhasDoImposto(std::move(verticaisDaSegunda)), H);
  Control& total = C("RLLabel25");
  // The title of the second row fills the space between its rules, so it starts 1 pixel below the
  // middle one.
  total.top = caixa.top + H + 1;
  total.height = H - 1;
}

// Needs the box's final top and height, extra volumes included, because the third row's lines go
// down to its bottom.
void TfrlDANFeRLRetrato::LinhasDoQuadroDeTransporte(const Control& caixa, double H) {
  C("rliTransp1").top = caixa.top + H;
  C("rliTransp2").top = caixa.top + 2 * H;
  PosicionarLinhas(caixa.top, LinhasDoTransporte(), H);
  for (const char* v : {"rliTranspR3_1", "rliTranspR3_2", "rliTranspR3_3", "rliTranspR3_4", "rliTranspR3_5"}) {
    Control& line = C(v);
    line.top = caixa.top + 2 * H;
    // With the box at 13, H 30 and 22 pixels of extra volumes, the box ends at 126 and the line,
    // starting at 73, is 53 high.
    line.height = caixa.Bottom() - line.top;
  }
}

// The first volume has its place in the third row, so counting starts at 1: three volumes add two
// heights, one or none adds nothing.
double TfrlDANFeRLRetrato::AlturaDosVolumesExtras() {
  double altura = 0;
  for (int k = 1; k < fpNFe->Transp.Vol.Count(); ++k) {
    const Control* linha = RLNFe.FindControl("rllTransQTDE" + std::to_string(k));
    // A row without a control of its own in the report counts with the height of the first
    // volume's.
    altura += (linha != nullptr ? *linha : C("rllTransQTDE")).height;
  }
  return altura;
}

namespace {

// The issuer's bar code prints over the rest of its band.
void CodigoDeBarrasPorUltimo(Band& band) {
  // Controls print in their order, so the last place puts the code on top. A band without the code
  // is left as it is.
  const std::span<Control> controles = band.Controls();
  auto codigo = std::find_if(controles.begin(), controles.end(),
                             [](const Control& c) { return c.Name() == "rlbCodigoBarras"; });
  if (codigo != controles.end())
    band.MoveControl(static_cast<std::size_t>(codigo - controles.begin()), controles.size() - 1);
}

}  // namespace

// Fits the stub to the presence of a summary, chooses between its two forms and moves the chosen
// band with the division. It copies texts and fonts from other controls, so these must have been
// filled before.
void TfrlDANFeRLRetrato::LayoutCanhoto() {
  const bool resumo = fpDANFe->ExibeResumoCanhoto;
  // The standard stub's separator, higher without the summary; the captions
  // keep their distance below it.
  {
    Control& linha = C("rliCanhoto1");
    // The designed top is needed after Arranjar has changed it: a separator rising from 50 to 35
    // lifts both captions by 15.
    const double desenho = linha.top;
    if (!resumo) Arranjar(linha, C("rliCanhoto1SemResumo"));
    Control& vertical = C("rliCanhoto2");
    vertical.top = linha.top;
    vertical.height = C("rliCanhoto").height - linha.top;
    C("rllDataRecebimento").top += linha.top - desenho;
    C("rllIdentificacao").top += linha.top - desenho;
  }
  // Stays null for a layout that is neither of the two below, and then no band is moved.
  Band* stub = nullptr;
  if (fpDANFe->PosCanhotoLayout == prlPadrao) {
    B("rlbReciboHeaderBarra").visible = false;
    stub = &B("rlbReciboHeader");
  } else if (fpDANFe->PosCanhotoLayout == prlBarra) {
    B("rlbReciboHeader").visible = false;
    Band& band = B("rlbReciboHeaderBarra");
    Control& frame = C("rlBarraiCanhoto");
    const Control& recebemos = C("rllRecebemosDe");
    Control& frase = C("RLBarraRecebemosDe");
    Control& sumario = C("RLBarraResumo");
    Control& separador = C("rlBarraiCanhoto1");
    Control& nfe = C("rllBarraNFe");
    Control& numero = C("rllBarraNumNF");
    Control& serie = C("rllBarraSERIE");
    Control& codigo = C("RLBarraBarcode");
    Control& v2 = C("rlBarraiCanhoto2");
    Control& v3 = C("rlBarraiCanhoto3");
    const std::array<Control*, 2> legendas = {&C("rllBarraDataRecebimento"), &C("rllBarraIdentificacao")};
    // The distances as designed: the summary below the sentence and the
    // separator below the summary; the title row above the separator's middle;
    // the captions and the bar code below the separator; the band's bottom
    // below the bar code.
    const double abaixoDaFrase = sumario.top - frase.Bottom();
    // These distances have to be taken before the first control moves; later they would measure a
    // mixture of old and new positions.
    const double abaixoDoSumario = separador.top - sumario.Bottom();
    // The title row keeps its distance above half of the separator's height. With the separator at
    // 41 and the title at 12 the distance is 20 - 12 = 8; a separator moved to 61 puts the title
    // at 30 - 8 = 22.
    const double acimaDoMeio = static_cast<int>(separador.top / 2) - nfe.top;
    const std::array<double, 2> abaixoDoSeparador = {legendas[0]->top - separador.top,
                                                     legendas[1]->top - separador.top};
    const double codigoAbaixo = codigo.top - separador.top;
    const double margem = band.height - codigo.Bottom();
    // The starting height comes from a hidden control for each case; the check further down may
    // still raise it.
    band.height = C(resumo ? "rlBarraiCanhotoMinimo" : "rlBarraiCanhotoMinimoSemResumo").height;
    frame.height = band.height;
    // The texts stand, as designed, left of the title row; the sentence and
    // the summary take the height of their lines.
    frase.font = recebemos.font;
    frase.text = recebemos.text;
    // Measured only now, as the printed height depends on the font and text just copied.
    frase.height = report::PrintedHeight(frase);
    double titulos = 0;
    if (resumo) {
      const Control& r = C("rllResumo");
      sumario.top = frase.Bottom() + abaixoDaFrase;
      sumario.font = r.font;
      sumario.text = r.text;
      sumario.height = report::PrintedHeight(sumario);
      separador.top = sumario.Bottom() + abaixoDoSumario;
      titulos = static_cast<int>(separador.top / 2) - acimaDoMeio;
    } else {
      sumario.text.clear();
      separador.top = C("rlBarraiCanhoto1SemResumo").top;
      titulos = C("rllBarraNFeSemResumo").top;
    }
    for (std::size_t i = 0; i < legendas.size(); ++i) legendas[i]->top = separador.top + abaixoDoSeparador[i];
    v2.top = separador.top;
    v2.height = band.height - separador.top;
    v3.top = separador.top;
    v3.height = band.height - separador.top;
    codigo.text = C("rlbCodigoBarras").text;
    codigo.height = C("rlbCodigoBarras").height;
    codigo.top = separador.top + codigoAbaixo;
    nfe.top = titulos;
    numero.top = titulos;
    numero.font = nfe.font;
    // After the font's copy, which would undo it.
    numero.font.bold = true;
    numero.text = C("rllNumNF0").text;
    serie.top = titulos;
    serie.font = nfe.font;
    serie.text = C("rllSERIE0").text;
    // A band too short for the bar code under the separator grows to hold it.
    if (codigo.Bottom() + margem > band.height) {
      // The margin designed under the bar code is kept: a code ending at 95 with a margin of 5
      // turns a band of 90 into 100. Frame and vertical lines then follow the new height.
      band.height = codigo.Bottom() + margem;
      frame.height = band.height;
      v2.height = v3.height = band.height - separador.top;
    }
    stub = &band;
  }
  // The bar code goes last with the stub's move, so that the layout is mapped
  // anew once for both rather than again when the band prints.
  if (Band* emitente = RLNFe.FindBand("rlbEmitente")) CodigoDeBarrasPorUltimo(*emitente);
  // The stub moves to the top or the bottom; as designed, it stays.
  if (stub == nullptr || (fpDANFe->PosCanhoto != prCabecalho && fpDANFe->PosCanhoto != prRodape)) return;
  ReportLayout& layout = RLNFe.Layout();
  // Looks the band up by name at each call, since taking one band out shifts the places of those
  // after it.
  auto take = [&](std::string_view name) {
    const std::span<Band> bands = layout.Bands();
    auto it = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return b.name == name; });
    return layout.TakeBand(static_cast<std::size_t>(it - bands.begin()));
  };
  // Copied because `stub` points into the layout and no longer leads to this band once bands are
  // taken out.
  const std::string nomeStub = stub->name;
  if (fpDANFe->PosCanhoto == prCabecalho) {
    Band canhoto = take(nomeStub);
    Band divisao = take("rlbDivisaoRecibo");
    // As header bands at the front of the layout, the stub comes first and the division under it.
    canhoto.type = divisao.type = BandType::Header;
    std::vector<Band> topo;
    topo.push_back(std::move(canhoto));
    topo.push_back(std::move(divisao));
    layout.InsertBands(0, std::move(topo));
  } else if (fpDANFe->PosCanhoto == prRodape) {
    Band canhoto = take(nomeStub);
    Band divisao = take("rlbDivisaoRecibo");
    canhoto.type = divisao.type = BandType::Footer;
    // The division is added before the stub, so that it separates the body above from the stub
    // below.
    layout.AddBand(std::move(divisao));
    layout.AddBand(std::move(canhoto));
  }
}

namespace {

// Searches a single band, because copies of the continuation band hold controls with the same
// names.
Control& Named(Band& band, std::string_view name) {
  for (Control& c : band.Controls())
    if (c.Name() == name) return c;
  throw EReportError("Controle não encontrado no relatório: " + std::string(name));
}

// The frame of a continuation band follows its memo, its bottom rule
// `abaixo` below it and its sides down to the rule's bottom.
void Emoldurar(Band& band, double abaixo) {
  // The memo's height comes first, as the rule hangs from its bottom and the sides from the rule.
  // With the memo ending at 45, `abaixo` 3, a rule 1 high and the upper rule at 2, the rule goes
  // to 48, the sides are 47 high and the band at least 49.
  Control& memo = Named(band, "rlmContinuacaoDadosAdicionais");
  memo.height = std::max(memo.height, report::PrintedHeight(memo));
  Control& inferior = Named(band, "LinhaDCInferior");
  inferior.top = memo.Bottom() + abaixo;
  const double topo = Named(band, "LinhaDCSuperior").top;
  for (const char* lado : {"LinhaDCEsquerda", "LinhaDCDireita"}) {
    Control& l = Named(band, lado);
    l.top = topo;
    l.height = inferior.top - topo + inferior.height;
  }
  band.height = std::max(band.height, inferior.Bottom());
}

}  // namespace

// Runs after DividirDadosAdicionais, so the memo already holds its share of the text. It cuts that
// text into page-sized parts and frames each one.
void TfrlDANFeRLRetrato::MolduraContinuacao() {
  Band& band = B("rlbContinuacaoInformacoesComplementares");
  if (!band.visible) return;
  // A continuation taller than a later page's body goes on in copies of the
  // band, one page each, so that no line is lost below the page's end.
  const ReportLayout& layout = std::as_const(RLNFe).Layout();
  // The body is the page between its margins less the bands repeated at the top and 20 pixels of
  // slack; visible warning strips take their height as well.
  double corpo = MmToPixels(layout.page.heightMm - layout.page.marginTopMm - layout.page.marginBottomMm) -
                 B("rlbEmitente").height - B("rlbCabecalhoItens").height - 20;
  for (const char* faixa : {"rlbCanceladaDenegada", "rlbAvisoContingencia"})
    if (B(faixa).visible) corpo -= B(faixa).height;
  Control& memo = Named(band, "rlmContinuacaoDadosAdicionais");
  // Taken before Emoldurar moves anything, so each copy gets the designed distance.
  const double abaixo = Named(band, "LinhaDCInferior").top - memo.Bottom();
  const std::vector<QString> linhas =
      WrapText(memo.font, QString::fromStdString(memo.text), memo.width, memo.wordWrap);
  // At least one line per band, or the loop below would not advance. A body of 900, a memo at 6
  // and lines of 12 give 890 / 12, cut to 74 lines.
  const auto porBanda = static_cast<std::size_t>(std::max(1.0, (corpo - memo.top - 4) / LineHeight(memo.font)));
  std::vector<Band> copias;
  auto juntar = [&](std::size_t de, std::size_t ate) {
    QStringList parte;
    for (std::size_t i = de; i < ate; ++i) parte << linhas[i];
    return parte.join(QChar('\n')).toStdString();
  };
  if (linhas.size() > porBanda) {
    // Copied before the first band is cut and framed, so each copy starts from the designed
    // heights.
    const Band desenho = band;
    for (std::size_t de = porBanda; de < linhas.size(); de += porBanda) {
      Band copia = desenho;
      // Copies are numbered from 2. At 74 lines per band, 150 lines leave 74 in the band itself,
      // 74 in copy 2 and the last 2 in copy 3.
      copia.name += std::to_string(copias.size() + 2);
      Named(copia, "rlmContinuacaoDadosAdicionais").text = juntar(de, std::min(linhas.size(), de + porBanda));
      Emoldurar(copia, abaixo);
      copias.push_back(std::move(copia));
    }
    memo.text = juntar(0, porBanda);
  }
  Emoldurar(band, abaixo);
  if (copias.empty()) return;
  // Inserted last and directly after the original, which keeps the text in order; `band` and
  // `memo` are not used any more, as the insertion may move the bands.
  const std::span<Band> bands = RLNFe.Bands();
  auto depois = std::find_if(bands.begin(), bands.end(), [](const Band& b) {
                  return b.name == "rlbContinuacaoInformacoesComplementares";
                }) + 1;
  RLNFe.Layout().InsertBands(static_cast<std::size_t>(depois - bands.begin()), std::move(copias));
}

void TfrlDANFeRLRetrato::DadosAdicionaisExpansiveis() {
  if (!fpDANFe->ExpandirDadosAdicionaisAuto) return;
  Band& band = B("rlbDadosAdicionais");
  Control& memo = C("rlmDadosAdicionais");
  // The memo only grows; a short text keeps the designed height, and with it the box.
  memo.height = std::max(memo.height, report::PrintedHeight(memo));
  Control& caixa = C("RLDraw50");
  const Control& legenda = C("RLLabel77");
  // Measured from the legend's top to the memo's bottom plus the design's slack, so the box
  // encloses both.
  caixa.height = memo.Bottom() - legenda.top + FRodapeExpansivel.folga;
  C("RLDraw51").height = caixa.height;
  C("rllSistema").top = caixa.Bottom() + FRodapeExpansivel.linhasAbaixo;
  C("rllUsuario").top = caixa.Bottom() + FRodapeExpansivel.linhasAbaixo;
  // The band must also hold the system and user lines moved below the box.
  band.height = std::max(band.height, caixa.Bottom() + C("rllSistema").height + 2);
}

// Runs each time the issuer's band prints. The first page stays as prepared; from the second on,
// boxes that belong to page 1 are hidden and the items header and watermark change to their
// continuation form.
void TfrlDANFeRLRetrato::rlbEmitenteBeforePrint(Band& band) {
  CodigoDeBarrasPorUltimo(band);
  if (RLNFe.PageNumber() <= 1) return;
  // Hidden for the rest of the pass; restoring the design brings them back for the next one.
  B("rlbISSQN").visible = false;
  B("rlbDadosAdicionais").visible = false;
  Band& cabecalho = B("rlbCabecalhoItens");
  if (fpQuantItens > 0) {
    cabecalho.visible = true;
    // A page after the first may open the items, when the first page's boxes
    // filled it.
    if (FItensIniciados) C("lblDadosDoProduto").text = "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS";
    // The watermark moves to the place designed for later pages, where the items start higher up.
    C("rliMarcaDagua1").top = C("rliMarcaDagua1Continuacao").top;
  } else {
    cabecalho.visible = false;
  }
}

// Centres the watermark between the items header and this band, using the tops these bands have on
// the page being printed.
void TfrlDANFeRLRetrato::rlbDadosAdicionaisBeforePrint(Band& band) {
  const double topoItens = B("rlbCabecalhoItens").top;
  Control& marca = C("rliMarcaDagua1");
  const double margem = MmToPixels(std::as_const(RLNFe).Layout().page.marginTopMm);
  // The margin is taken off because the watermark's top counts from it and the bands' tops from
  // the page's edge. Items at 400, a margin of 20, this band at 900 and a mark 200 high give 380 +
  // 250 - 100 = 530.
  marca.top = static_cast<int>(topoItens - margem) + static_cast<int>(band.top - topoItens) / 2 -
              static_cast<int>(marca.height) / 2;
}

}  // namespace velnor
