/*
 * Finds a fixed form's design text by name in a constant table and passes it to the layout
 * compiler, together with the same lookup function.
 */
#include "printing/reports/fixed_designs.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/report/compiled_layouts.h"

namespace velnor {

extern const std::string_view kDanfceA4Design;
extern const std::string_view kDanfceCancelamentoDesign;
extern const std::string_view kDanfceVendaDesign;
extern const std::string_view kDanfePaisagemDesign;
extern const std::string_view kDanfeRetratoDesign;
extern const std::string_view kDanfeSimplificadoDesign;
extern const std::string_view kEventoRetratoDesign;
extern const std::string_view kInutilizacaoRetratoDesign;

namespace {

// Holds addresses, not the texts: the views are defined in other translation units, so their
// values cannot be read in a constant expression, while their addresses can.
constexpr std::pair<std::string_view, const std::string_view*> kDesigns[] = {
    {"danfe_retrato", &kDanfeRetratoDesign},
    {"danfe_paisagem", &kDanfePaisagemDesign},
    {"danfe_simplificado", &kDanfeSimplificadoDesign},
    {"danfce_venda", &kDanfceVendaDesign},
    {"danfce_cancelamento", &kDanfceCancelamentoDesign},
    {"danfce_a4", &kDanfceA4Design},
    {"evento_retrato", &kEventoRetratoDesign},
    {"inutilizacao_retrato", &kInutilizacaoRetratoDesign},
};

}  // namespace

std::string_view FixedDesignText(std::string_view name) {
  for (const auto& [designName, text] : kDesigns)
    if (designName == name) return *text;
  return {};
}

const report::ReportLayout& FixedDesign(std::string_view name) {
  const std::string_view text = FixedDesignText(name);
  // An unknown name and a design whose text is empty both arrive here, since the lookup returns an
  // empty view for either.
  if (text.empty()) throw std::logic_error("Desenho de formulário desconhecido: " + std::string(name));
  return report::CompiledLayout(text, FixedDesignText);
}

}  // namespace velnor
