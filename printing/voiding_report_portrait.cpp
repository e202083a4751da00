/*
 * Lays out and fills the report of a voided range of NF-e numbers. The constructor builds the
 * bands with named controls that are still without data, and Preparar later writes the texts into
 * them through SetText. The two halves are tied only by the control names, so a name changed in a
 * band builder must be changed in RLInutBeforePrint too. fpDANFe and fpInutNFe must be set before
 * Preparar, which reads both; fpNFe may be null.
 */
#include "printing/voiding_report_portrait.h"

#include "fiscal/validators/document_formatters.h"
#include "fiscal/xml/date_time_text.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe.h"
#include "platform/clock.h"
#include "platform/text/string_basics.h"
#include "printing/dfe_report_fortes.h"
#include "printing/event_report_controls.h"
#include "printing/kesp_nfe_danfe_rl.h"

namespace velnor {

using namespace form_controls;
using report::Band;
using report::BandType;
using report::Control;

namespace {

constexpr double kWidth = 718;

// Takes size and weight from the Arial spec and swaps only the face name, so both faces treat a
// given pixel size alike.
report::FontSpec Times(double pixels, bool bold = false) {
  report::FontSpec font = Arial(pixels, bold);
  font.name = "Times New Roman";
  return font;
}

Control Centred(Control c) {
  c.alignment = report::Alignment::Center;
  return c;
}

Band Titulo() {
  Band band = MakeBand("rlb_01_Titulo", BandType::Title, 74);
  band.autoSize = true;
  band.controls = {Frame(0, 0, kWidth, 70),
                   Centred(Label("", 4, 8, kWidth - 8, 22, "INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", 0, Times(16, true))),
                   Centred(Label("", 4, 32, kWidth - 8, 16,
                                 "Não possui valor fiscal, simples representação do fato indicado abaixo.", 0,
                                 Times(13))),
                   Centred(Label("", 4, 50, kWidth - 8, 16, "CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.",
                                 0, Times(13)))};
  return band;
}

Band Emitente() {
  Band band = MakeBand("rlb_02_Emitente", BandType::Title, 130);
  band.autoSize = true;
  band.visible = false;
  band.controls.push_back(Frame(0, 0, kWidth, 126));
  band.controls.push_back(Label("", 4, 4, 300, 16, "EMITENTE", kTagBoxTitle, Times(13, true)));
  const auto caption = Times(7);
  const auto value = Times(11);
  // Each cell gives its caption, the name of its value control, its left edge and its width. The
  // widths of a row add up to kWidth (518 + 200 = 718), and each row starts where the one above
  // ends: 22, then 22 + 34 = 56, then 90.
  AddCells(band.controls, {{"NOME / RAZÃO SOCIAL", "rllRazaoEmitente", 0, 518}, {"CNPJ", "rllCNPJ", 518, 200}}, 22,
           34, caption, value);
  AddCells(band.controls,
           {{"ENDEREÇO", "rllEndereco", 0, 368}, {"BAIRRO", "rllBairro", 368, 230}, {"CEP", "rllCEP", 598, 120}}, 56,
           34, caption, value);
  AddCells(band.controls,
           {{"MUNICÍPIO", "rllMunicipio", 0, 368}, {"FONE / FAX", "rllFone", 368, 150},
            {"INSCRIÇÃO ESTADUAL", "rllInscEstadual", 518, 200}},
           90, 34, caption, value);
  return band;
}

Band Inutilizacao() {
  Band band = MakeBand("rlb_03_Inutilizacao", BandType::Title, 220);
  band.autoSize = true;
  band.controls.push_back(Frame(0, 0, kWidth, 218));
  band.controls.push_back(Label("", 4, 4, 400, 16, "INUTILIZAÇÃO DE NUMERAÇÃO", kTagBoxTitle, Times(13, true)));
  const auto caption = Times(7);
  const auto value = Times(13);
  AddCells(band.controls, {{"ORGÃO", "rllOrgao", 0, 200}, {"AMBIENTE", "rllTipoAmbiente", 200, 518}}, 22, 34,
           caption, value);
  AddCells(band.controls,
           {{"ANO", "rllAno", 0, 100}, {"MODELO", "rllModelo", 100, 100}, {"SÉRIE", "rllSerie", 200, 100},
            {"NÚMERAÇÃO INUTILIZADA", "rllNumeracao", 300, 418}},
           56, 34, caption, value);
  AddCells(band.controls, {{"STATUS", "rllStatus", 0, 418}, {"Nº PROTOCOLO", "rllProtocolo", 418, 300}}, 90, 34,
           caption, value);
  band.controls.push_back(Label("", 4, 128, 300, 12, "JUSTIFICATIVA", kTagCaption, caption));
  // The memo starts below the three rows of cells, which end at 90 + 34 = 124, and below its
  // caption, which ends at 140. It reaches 142 + 74 = 216, just inside the frame of 218.
  Control memo = Memo("rllJustificativa", 0, 142, kWidth, 74, kTagValue, value);
  memo.borders = report::kBorderAll;
  band.controls.push_back(memo);
  // AddCells takes one value font for a whole row, so the bold of this single value is set
  // afterwards, by name.
  for (Control& c : band.controls)
    if (c.name == "rllTipoAmbiente") c.font.bold = true;
  return band;
}

Band Rodape() {
  Band band = MakeBand("rlb_07_Rodape", BandType::Footer, 32);
  Control rule;
  rule.kind = report::ControlKind::Line;
  rule.top = 4;
  rule.width = kWidth;
  rule.height = 1;
  band.controls.push_back(rule);
  // The two labels share the width in halves of 359: the print time on the left, the system and
  // user aligned to the right edge.
  band.controls.push_back(Label("rllDataHoraImpressao", 0, 10, 359, 14, "", 0, Times(9)));
  Control sistema = Label("rllblSistema", 359, 10, 359, 14, "", 0, Times(9));
  sistema.alignment = report::Alignment::Right;
  band.controls.push_back(sistema);
  return band;
}

}  // namespace

TfrmNFeDAInutRLRetrato::TfrmNFeDAInutRLRetrato() {
  report::ReportLayout& layout = RLNFeInut.Layout();
  // Turns 8 design pixels into points, 72 to the inch; at a design resolution of 96 this would
  // give 6.
  layout.font = {"Courier New", 8 * 72.0 / report::kDesignDpi};
  layout.bands = {Titulo(), Emitente(), Inutilizacao(), Rodape()};
}

// Returns a factory instead of a form, so a caller can create this report knowing only
// TfrlDANFeRL. Each call of the factory makes a new form, owned by the caller.
TfrlDANFeRL::TFormClass TfrmNFeDAInutRLRetrato::Classe() {
  return [] { return std::unique_ptr<TfrlDANFeRL>(new TfrmNFeDAInutRLRetrato()); };
}

void TfrmNFeDAInutRLRetrato::Preparar() { RLInutBeforePrint(); }

// The name must be one that a band builder gave to a control.
void TfrmNFeDAInutRLRetrato::SetText(const char* name, const std::string& text) {
  RLNFeInut.ControlNamed(name).text = text;
}

void TfrmNFeDAInutRLRetrato::RLInutBeforePrint() {
  TDFeReportFortes::AjustarMargem(RLNFeInut, *fpDANFe);
  ApplyComponentFont(RLNFeInut.Layout(), *fpDANFe, false);

  RLNFeInut.Printer().jobName = "Inutilização";
  // A voiding can be printed without a note; the issuer labels then keep what their builder gave
  // them.
  if (fpNFe != nullptr) {
    const TEmit& emit = fpNFe->Emit;
    const TenderEmit& endereco = emit.EnderEmit;
    SetText("rllRazaoEmitente", emit.xNome);
    SetText("rllCNPJ", FormatCNPJOrCPF(emit.CNPJCPF));
    SetText("rllEndereco", AddressLine(endereco));
    SetText("rllBairro", endereco.xBairro);
    SetText("rllCEP", FormatCEPFromInteger(endereco.CEP));
    SetText("rllMunicipio", endereco.xMun);
    SetText("rllFone", FormatPhone(endereco.fone));
    SetText("rllInscEstadual", emit.IE);
  }

  const TRetInutNFe& retorno = fpInutNFe->RetInutNFe;
  SetText("rllOrgao", std::to_string(retorno.cUF));
  SetText("rllTipoAmbiente", AmbienteText(retorno.tpAmb));
  SetText("rllAno", std::to_string(retorno.ano));
  SetText("rllModelo", std::to_string(retorno.Modelo));
  SetText("rllSerie", std::to_string(retorno.Serie));
  // Both ends are always printed, so numbers 10 to 15 read "10 a 15" and a single number 10 reads
  // "10 a 10".
  SetText("rllNumeracao", std::to_string(retorno.nNFIni) + " a " + std::to_string(retorno.nNFFin));
  SetText("rllStatus", std::to_string(retorno.cStat) + " - " + retorno.xMotivo);
  SetText("rllProtocolo", retorno.nProt + " " + FormatDateTimeWithSlashes(retorno.dhRecbto));
  SetText("rllJustificativa", retorno.xJust);

  SetText("rllDataHoraImpressao", "DATA E HORA DA IMPRESSÃO: " + FormatDateTimeWithSlashes(Now()));
  std::string sistema = text::Trim(fpDANFe->Sistema());
  // The separator appears only between two texts: system "ERP" and user "ana" give "ERP - ana",
  // while a blank system gives just "ana". Trimming first makes a system of blanks count as empty.
  if (!fpDANFe->Usuario().empty()) sistema += (sistema.empty() ? "" : " - ") + fpDANFe->Usuario();
  // With neither system nor user, the footer falls back to kCreditos.
  SetText("rllblSistema", sistema.empty() ? kCreditos : sistema);
}

}  // namespace velnor
