#include "printing/danfe_rl_layouts.h"

#include "printing/danfe_rl_paisagem.h"
#include "printing/danfe_rl_retrato.h"
#include "printing/danfe_rl_simplificado.h"

namespace velnor {

namespace {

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
  return layouts;
}

}  // namespace velnor
