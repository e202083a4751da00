/*
 * Lays out and fills the portrait event page from a fixed design. Preparar names the print job,
 * then arranges the bands by event type and writes the texts into controls found by name.
 * Arranging comes first because the final text fitting depends on the fonts set there. The event
 * and the component must be set beforehand; the document may be null, and then the party bands are
 * hidden and their fields left unfilled.
 */
#include "printing/danfe/frl_danfe_evento_rl_retrato.h"

#include "fiscal/validators/document_formatters.h"
#include "nfe/danfe_texts/document_texts.h"
#include "nfe/danfe_texts/event_texts.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/dfe/access_key.h"
#include "nfe/messages/env_evento.h"
#include "nfe/model/nfe.h"
#include "platform/files/file_identity.h"
#include "platform/files/files.h"
#include "platform/report/text_fitting.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/event_report_filling.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/dfe_report_fortes.h"
#include "printing/reports/fixed_designs.h"

#include <filesystem>

namespace velnor {

using namespace form_filling;
using report::Band;
using report::BandType;
using report::Control;

namespace {

// The justification band, conditions, correction label, correction band and the
// band the watermark centres on, by the event's type; nothing for other types.
struct Arranjo {
  bool justificativa, condUso, correcao;
  int label6;  // -1 unchanged, 0 hidden, 1 shown
  const char* marcaDagua;
};

// Returns a pointer to shared constant data that the caller must not free, or null when the type
// has no arrangement of its own.
const Arranjo* ArranjoDoTipo(TpcnTpEvento tipo) {
  static const Arranjo cce{false, true, true, 1, "rlbCorrecao"};
  static const Arranjo justificado{true, false, false, -1, "rlbDestinatario"};
  static const Arranjo epec{false, true, false, 0, "rlbCorrecao"};
  switch (tipo) {
    case teCCe:
      return &cce;
    case teCancelamento:
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
      return &justificado;
    case teEPECNFe:
      return &epec;
    default:
      return nullptr;
  }
}

}  // namespace

// RLEvento is another name for the base form's RLNFe, so the design loaded here lands in the
// report the base class holds.
TfrlDANFeEventoRLRetrato::TfrlDANFeEventoRLRetrato() {
  RLEvento.Layout() = FixedDesign("evento_retrato");
  RLEvento.Printer().showDialog = false;
}

TfrlDANFeRL::TFormClass TfrlDANFeEventoRLRetrato::Classe() {
  return [] { return std::unique_ptr<TfrlDANFeRL>(new TfrlDANFeEventoRLRetrato()); };
}

// Meant for one run per form: the font step changes sizes relative to their current value, so a
// repeat on the same layout would shrink Courier New text again.
void TfrlDANFeEventoRLRetrato::Preparar() {
  // An ID such as "NFe3519" gives the job name "3519"; without a document the name is left alone.
  if (fpNFe != nullptr) RLEvento.Printer().jobName = KeepDigitsOnly(fpNFe->infNFe.ID);
  RLEventoBeforePrint();
}

void TfrlDANFeEventoRLRetrato::RLEventoBeforePrint() {
  OrganizarBandas();
  PreencherCampos();
}

void TfrlDANFeEventoRLRetrato::SetText(const char* name, const std::string& text) {
  RLEvento.ControlNamed(name).text = text;
}

// Needs the final band visibility, since hidden bands add no height. With visible bands of 100 and
// 60 above a target 200 high and a mark 120 high, the top is 160 + 100 - 60 = 200.
void TfrlDANFeEventoRLRetrato::CentralizarMarcaDagua(const Band& alvo) {
  // The band's top on the page: the heights of the visible bands before it.
  double topo = 0;
  for (const Band& band : RLEvento.Layout().Bands()) {
    // Compares addresses, so alvo must be a band of this very layout, not a copy.
    if (&band == &alvo) break;
    if (band.visible && band.type != BandType::Footer) topo += band.height;
  }
  Control& marca = RLEvento.ControlNamed("rliMarcaDagua1");
  marca.top = topo + alvo.height / 2 - marca.height / 2;
}

void TfrlDANFeEventoRLRetrato::OrganizarBandas() {
  // Runs before the watermark is placed, so that the page setup read below already has any margin
  // change.
  TDFeReportFortes::AjustarMargem(RLEvento, *fpDANFe);
  ApplyComponentFont(RLEvento.Layout(), *fpDANFe, true);

  RLEvento.FindBand("rlbEmitente")->visible = fpNFe != nullptr;
  RLEvento.FindBand("rlbDestinatario")->visible = fpNFe != nullptr;

  Control& marca = RLEvento.ControlNamed("rliMarcaDagua1");
  const report::PageSetup& page = RLEvento.Layout().page;
  // Control positions start at the left margin, hence the last subtraction: a page 800 pixels
  // wide, a mark of 300 and a margin of 30 give 400 - 150 - 30 = 220.
  marca.left = report::MmToPixels(page.widthMm) / 2 - marca.width / 2 - report::MmToPixels(page.marginLeftMm);

  const Arranjo* arranjo = ArranjoDoTipo(fpEventoNFe->InfEvento.tpEvento);
  // Other types keep the design's band visibility and the mark's designed height on the page.
  if (arranjo == nullptr) return;
  RLEvento.FindBand("rlbJustificativa")->visible = arranjo->justificativa;
  RLEvento.FindBand("rlbCondUso")->visible = arranjo->condUso;
  RLEvento.FindBand("rlbCorrecao")->visible = arranjo->correcao;
  if (arranjo->label6 >= 0) RLEvento.ControlNamed("RLLabel6").visible = arranjo->label6 == 1;
  // Stays after the visibility changes above, which decide the heights it adds up.
  CentralizarMarcaDagua(*RLEvento.FindBand(arranjo->marcaDagua));
}

// Serves both parties: the prefix plus a field name gives the control, as "rllEmit" and "CNPJ"
// give "rllEmitCNPJ". The design must therefore name both sets alike.
void TfrlDANFeEventoRLRetrato::PreencherParte(const char* prefixo, const std::string& nome,
                                              const std::string& documento, const TAddressFields& endereco,
                                              const std::string& ie) {
  const std::string p = prefixo;
  auto set = [&](const char* campo, const std::string& text) { RLEvento.ControlNamed(p + campo).text = text; };
  set("Nome", nome);
  set("CNPJ", FormatCNPJOrCPF(documento));
  set("Endereco", danfe::AddressLine(endereco));
  set("Bairro", endereco.xBairro);
  set("CEP", FormatCEPFromInteger(endereco.CEP));
  set("Municipio", endereco.xMun);
  set("Fone", FormatPhone(endereco.fone));
  set("UF", endereco.UF);
  set("IE", ie);
}

void TfrlDANFeEventoRLRetrato::PreencherCampos() {
  const TInfEvento& evento = fpEventoNFe->InfEvento;
  const TRetInfEvento& retorno = fpEventoNFe->RetInfEvento;
  const TDetEvento& det = evento.detEvento;

  const bool temLogo = TDFeReportFortes::CarregarLogo(RLEvento.ControlNamed("rliLogo"), fpDANFe->Logo());
  for (const char* name : {"rllTitulo", "rllLinha1", "rllLinha2"}) {
    Control& c = RLEvento.ControlNamed(name);
    // Both cases end at the same right edge, 88 + 650 = 8 + 730 = 738; without a logo the text
    // takes over its space.
    c.left = temLogo ? 88 : 8;
    c.width = temLogo ? 650 : 730;
  }
  // When the path is empty or leads to no identifiable file, the design's own image setting
  // remains.
  if (!fpDANFe->MarcadAgua.empty() && IdentityAt(fpDANFe->MarcadAgua))
    RLEvento.ControlNamed("rliMarcaDagua1").imageFile = fpDANFe->MarcadAgua;

  const std::string& chave = evento.chNFe;
  // Model, series, number and month come from the access key, so they print even without the
  // document.
  SetText("rllModelo", danfe::KeyModel(chave));
  SetText("rllSerie", danfe::KeySeries(chave));
  SetText("rllNumNF", danfe::KeyNumber(chave));
  SetText("rllEmissao", danfe::KeyIssueMonth(chave));
  SetText("rllChave", FormatAccessKey(chave));
  SetText("rlbCodigoBarras", chave);

  SetText("rllOrgao", std::to_string(evento.cOrgao()));
  SetText("rllTipoAmbiente", danfe::EnvironmentText(evento.tpAmb));
  SetText("rllEmissaoEvento", FormatDateTimeWithSlashes(evento.dhEvento));
  SetText("rllTipoEvento", evento.TipoEvento());
  SetText("rllDescricaoEvento", evento.DescEvento());
  SetText("rllSequenciaEvento", std::to_string(evento.nSeqEvento));
  SetText("rllVersaoEvento", evento.versaoEvento);

  SetText("rllStatus", danfe::StatusText(retorno.cStat, retorno.xMotivo));
  SetText("rllProtocolo", retorno.nProt);
  SetText("rllDataHoraRegistro", FormatDateTimeWithSlashes(retorno.dhRegEvento));

  if (fpNFe != nullptr) {
    PreencherParte("rllEmit", fpNFe->Emit.xNome, fpNFe->Emit.CNPJCPF, fpNFe->Emit.EnderEmit, fpNFe->Emit.IE);
    PreencherParte("rllDest", fpNFe->Dest.xNome, fpNFe->Dest.CNPJCPF, fpNFe->Dest.EnderDest, fpNFe->Dest.IE);
  }

  Control& titulo = RLEvento.ControlNamed("rllTitulo");
  // An empty title in the event's row keeps the design's text.
  if (const std::string_view texto = RowOfEvento(evento.tpEvento).title; !texto.empty()) titulo.text = texto;
  switch (evento.tpEvento) {
    case teCCe: {
      SetText("RLLabel21", "CONDIÇÕES DE USO");
      SetText("rlmCondUso", danfe::UseConditions(det));
      SetText("rlmCorrecao", danfe::Correction(det));
      break;
    }
    case teCancelamento:
    case teManifDestOperNaoRealizada:
      SetText("rlmJustificativa", danfe::Justification(det, false));
      break;
    case teCancSubst:
      SetText("rlmJustificativa", danfe::Justification(det, true));
      break;
    case teEPECNFe:
      SetText("RLLabel21", "DESCRIÇÃO");
      SetText("rlmCondUso", danfe::EpecDescription(det));
      break;
    default:
      break;
  }
  // Copied after the title is settled, so both places show the same name.
  SetText("rllNomeEvento", titulo.text);

  Control& sistema = RLEvento.ControlNamed("rllSistema");
  sistema.text = fpDANFe->Sistema();
  sistema.visible = !fpDANFe->Sistema().empty();
  Control& usuario = RLEvento.ControlNamed("rllUsuario");
  usuario.visible = !fpDANFe->Usuario().empty();
  usuario.text = danfe::PrintedAtBy(Now(), fpDANFe->Usuario());
  // Fitting comes last because it measures the final texts, fonts and widths; text set after this
  // would go unfitted.
  for (Band& band : RLEvento.Bands()) report::ShrinkWrapThenCutEach(band);
}

}  // namespace velnor
