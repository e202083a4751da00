/*
 * Fills the table of DANFE layouts with factories, so that forms are built when one is called and
 * not when the table is made.
 */
#include "printing/danfe_rl_layouts.h"

#include "printing/danfe_rl_paisagem.h"
#include "printing/danfe_rl_retrato.h"
#include "printing/danfe_rl_simplificado.h"
#include "printing/event_report_portrait.h"
#include "printing/voiding_report_portrait.h"

namespace velnor {

namespace {

// A call yields a new form owned by the caller; Form must derive from TfrlDANFeRL.
template <typename Form>
TfrlDANFeRL::TFormClass FormClass() {
  return [] { return std::unique_ptr<TfrlDANFeRL>(new Form()); };
}

}  // namespace

TDANFeRLLayouts LayoutsDoDANFe() {
  TDANFeRLLayouts layouts;
  layouts.Retrato = FormClass<TfrlDANFeRLRetrato>();
  layouts.Paisagem = FormClass<TfrlDANFeRLPaisagem>();
  layouts.Simplificado = FormClass<TfrlDANFeRLSimplificado>();
  layouts.Evento = TfrlDANFeEventoRLRetrato::Classe();
  layouts.Inutilizacao = TfrmNFeDAInutRLRetrato::Classe();
  return layouts;
}

}  // namespace velnor
