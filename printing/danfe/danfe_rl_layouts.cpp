/*
 * Fills a table of factories, one for each printed form, and keeps one shared copy of it for the
 * program.
 */
#include "printing/danfe/danfe_rl_layouts.h"

#include "printing/danfe/frl_danfe_evento_rl_retrato.h"
#include "printing/danfe/frl_danfe_rl_paisagem.h"
#include "printing/danfe/frl_danfe_rl_retrato.h"
#include "printing/danfe/frl_danfe_rl_simplificado.h"
#include "printing/danfe/frm_nfe_da_inut_rl_retrato.h"

namespace velnor {

namespace {

template <typename Form>
TfrlDANFeRL::TFormClass FormClass() {
  // The lambda captures nothing, so every call builds a fresh form that the caller owns.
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

TDANFeRLLayouts& DANFeRLLayouts() {
  // Built on the first call; callers get a reference, so a replaced entry holds for later users
  // too.
  static TDANFeRLLayouts layouts = LayoutsDoDANFe();
  return layouts;
}

}  // namespace velnor
