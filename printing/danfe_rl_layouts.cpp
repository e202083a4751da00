#include "printing/danfe_rl_layouts.h"

#include "printing/danfe_rl_retrato.h"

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
  return layouts;
}

}  // namespace velnor
