#pragma once

// Building blocks of the DANFCe receipts: texts, rules and images placed in
// rows that stack from the top of their band, so that hidden texts leave no
// gap and wrapped memos push the rows below them down.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/report/report.h"

namespace velnor::danfce {

// A font of `px` design pixels.
report::FontSpec Fonte(double px, bool bold = false, bool italic = false);
report::Control Texto(const std::string& name, const std::string& text, const report::FontSpec& font,
                      report::Alignment alignment = report::Alignment::Center,
                      report::ControlKind kind = report::ControlKind::Memo);
// A 2-pixel horizontal rule.
report::Control Linha(const std::string& name);
report::Control Imagem(const std::string& name, double height, report::ControlKind kind);
report::Control Espaco(const std::string& name, double height);
// A band that starts no new page of its own.
report::Band Banda(const std::string& name, report::BandType type, std::vector<report::Control> controls,
                   double height = 0);
// A detail band that prints the sub-report `name` at its place.
report::Band SubRelatorio(const std::string& name, std::vector<report::Band> bands);

// Where a control sits across its column: from `left` (negative: that far from
// the right edge) to `right` pixels short of the right edge.
struct Posicao {
  std::string name;
  double left = 0;
  double right = 0;
};
using Linhas = std::vector<std::vector<Posicao>>;

struct Coluna {
  double left = 0;
  double width = 0;  // 0: to the right edge of the band
  Linhas rows;
};

// The columns of a band; `height` 0 lets the band take its content's height.
struct Arranjo {
  std::vector<Coluna> columns;
  double height = 0;
};

// Rows of one column from the left edge to the right edge.
Arranjo Empilhado(Linhas rows, double height = 0, double inset = 0);

// Height of a control as it will print: wrapped lines for memos, one line for
// labels, the design height for the rest.
double AlturaImpressa(const report::Control& control);

class TEmpilhador {
 public:
  explicit TEmpilhador(report::Report& report) : report_(report) {}

  void Definir(const std::string& band, Arranjo arranjo) { arranjos_[band] = std::move(arranjo); }
  Arranjo& Arranjo_(const std::string& band) { return arranjos_.at(band); }
  void SetLargura(double width) { width_ = width; }
  double Largura() const { return width_; }

  // The band's handler: `fill` runs first, then the rows are placed.
  void AoImprimir(const std::string& band, std::function<void(report::Band&, bool&)> fill = {});
  // Places the visible controls of the band's rows; gives the content height.
  double Empilhar(report::Band& band);

 private:
  report::Report& report_;
  std::map<std::string, Arranjo> arranjos_;
  double width_ = 0;
};

}  // namespace velnor::danfce
