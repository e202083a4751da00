#include "printing/danfe/code_column.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "nfe/model/nfe.h"
#include "platform/report/fonts.h"
#include "platform/report/text_fitting.h"

namespace velnor {

namespace {

// Pixels: the column grows for a long code up to this width, the widest at
// which the portrait's header keeps its two lines; a code wider still is
// broken at the column's edge.
constexpr int kLarguraMaximaDoCodigo = 90;

}  // namespace

int CodeColumnWidth(int designed, const TNFe& nfe, report::FontSpec font,
                    const std::function<std::string(const TProd&)>& code) {
  const int largura = designed;
  if (largura >= kLarguraMaximaDoCodigo) return largura;
  font.size = report::kSmallestFontSize;
  double maior = largura;
  for (int i = 0; i < nfe.Det.Count(); ++i) {
    const TProd& prod = nfe.Det.Items(i)->Prod;
    const QString codigo = QString::fromStdString(code(prod));
    maior = std::max(maior, report::WidestWordWidth(font, codigo));
  }
  return std::min(kLarguraMaximaDoCodigo, std::max(largura, static_cast<int>(std::ceil(maior))));
}

}  // namespace velnor
