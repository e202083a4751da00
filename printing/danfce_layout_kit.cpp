/*
 * Creates the controls and bands of the receipts and, at print time, moves the controls into
 * place. A caller stores an arrangement per band name with Definir, sets the width with SetLargura
 * and hooks the band with AoImprimir, whose handler fills the band and then calls Empilhar.
 * Empilhar finds the controls by name in the report, gives them position and width, and adds up
 * the row heights that AlturaImpressa returns.
 */
#include "printing/danfce_layout_kit.h"

#include <QString>
#include <algorithm>

#include "platform/report/fonts.h"

namespace velnor::danfce {

using report::Control;
using report::ControlKind;

report::FontSpec Fonte(double px, bool bold, bool italic) {
  report::FontSpec font;
  font.name = "Arial";
  font.size = px * 72.0 / report::kDesignDpi;
  font.bold = bold;
  font.italic = italic;
  return font;
}

Control Texto(const std::string& name, const std::string& text, const report::FontSpec& font,
              report::Alignment alignment, ControlKind kind) {
  Control c;
  c.kind = kind;
  c.name = name;
  c.text = text;
  c.font = font;
  c.alignment = alignment;
  c.height = report::LineHeight(font);
  return c;
}

Control Linha(const std::string& name) {
  Control c;
  c.kind = ControlKind::Line;
  c.name = name;
  c.height = 4;
  c.penWidth = 2;
  return c;
}

Control Imagem(const std::string& name, double height, ControlKind kind) {
  Control c;
  c.kind = kind;
  c.name = name;
  c.height = height;
  c.fit = report::ImageFit::Proportional;
  return c;
}

Control Espaco(const std::string& name, double height) {
  Control c;
  c.kind = ControlKind::Holder;
  c.name = name;
  c.height = height;
  return c;
}

report::Band Banda(const std::string& name, report::BandType type, std::vector<Control> controls, double height) {
  report::Band b;
  b.name = name;
  b.type = type;
  b.height = height;
  b.pageBreakCheck = false;
  b.controls = std::move(controls);
  return b;
}

report::Band SubRelatorio(const std::string& name, std::vector<report::Band> bands) {
  report::Band holder;
  holder.name = name + "Holder";
  holder.pageBreakCheck = false;
  holder.subReports = {report::SubReport{name, std::move(bands)}};
  return holder;
}

Arranjo Empilhado(Linhas rows, double height, double inset) {
  return {{Coluna{inset, 0, std::move(rows)}}, height};
}

// For a memo, the width must already be final, because the number of wrapped lines depends on it.
double AlturaImpressa(const Control& c) {
  switch (c.kind) {
    case ControlKind::Memo:
      return static_cast<double>(report::WrapText(c.font, QString::fromStdString(c.text), c.width, c.wordWrap)
                                     .size()) *
             report::LineHeight(c.font);
    case ControlKind::Label:
    case ControlKind::SystemInfo:
      return report::LineHeight(c.font);
    default:
      return c.height;
  }
}

// The handler keeps `this`, so the stacker must live as long as the report may call it. When fill
// sets print to false, the rows are not placed.
void TEmpilhador::AoImprimir(const std::string& band, std::function<void(report::Band&, bool&)> fill) {
  report_.SetBeforePrint(band, [this, fill = std::move(fill)](report::Band& b, bool& print) {
    if (fill) fill(b, print);
    if (print) Empilhar(b);
  });
}

double TEmpilhador::Empilhar(report::Band& band) {
  auto found = arranjos_.find(band.name);
  // A band with no arrangement keeps its height, and its controls stay where they are.
  if (found == arranjos_.end()) return band.height;
  const Arranjo& arranjo = found->second;
  double content = 0;
  for (const Coluna& column : arranjo.columns) {
    const double colWidth = column.width > 0 ? column.width : width_ - column.left;
    double y = 0;
    for (const auto& row : column.rows) {
      double rowHeight = 0;
      for (const Posicao& slot : row) {
        Control* c = report_.FindControl(slot.name);
        if (c == nullptr || !c->visible) continue;
        // In a column 280 wide, a left of -70 gives 210.
        const double x0 = slot.left >= 0 ? slot.left : colWidth + slot.left;
        c->left = column.left + x0;
        c->width = std::max(0.0, colWidth - slot.right - x0);
        if (c->kind == ControlKind::QRMatrix) {
          // The code is made square from its height and centred: 120 high in a column of 144, it
          // gets width 120 and moves 12 to the right.
          c->width = std::min(c->width, c->height);
          c->left = column.left + x0 + (colWidth - slot.right - x0 - c->width) / 2;
        }
        c->top = y;
        const double h = AlturaImpressa(*c);
        if (c->kind == ControlKind::Memo) c->height = h;
        rowHeight = std::max(rowHeight, h);
      }
      y += rowHeight;
    }
    content = std::max(content, y);
  }
  // Content taller than a fixed height does not enlarge the band.
  band.height = arranjo.height > 0 ? arranjo.height : content;
  return content;
}

}  // namespace velnor::danfce
