/*
 * Builds report controls from positions in design pixels and adjusts their fonts afterwards. The
 * simple builders feed each other: a memo starts as a label and a picture as a frame, and AddCells
 * combines frames and labels into captioned boxes. The tag given to a label matters later, when
 * ApplyComponentFont walks the finished layout and uses it to tell values from captions. The
 * remaining functions prepare short texts and keep no state.
 */
#include "printing/event_report_controls.h"

#include "nfe/model/nfe_parties.h"
#include "printing/kesp_nfe_danfe_rl.h"

namespace velnor::form_controls {

using report::Control;
using report::ControlKind;

report::FontSpec Arial(double pixels, bool bold) {
  report::FontSpec font;
  font.name = "Arial";
  // Font sizes are in points, 72 to the inch: at 96 pixels per inch, 16 pixels become 16 * 72 / 96
  // = 12 points.
  font.size = pixels * 72.0 / report::kDesignDpi;
  font.bold = bold;
  return font;
}

Control Label(const std::string& name, double left, double top, double width, double height,
              const std::string& text, int tag, const report::FontSpec& font) {
  Control c;
  c.kind = ControlKind::Label;
  c.name = name;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.text = text;
  c.tag = tag;
  c.font = font;
  return c;
}

Control Memo(const std::string& name, double left, double top, double width, double height, int tag,
             const report::FontSpec& font) {
  Control c = Label(name, left, top, width, height, "", tag, font);
  c.kind = ControlKind::Memo;
  c.autoSize = true;
  return c;
}

// The frame has no name, so it cannot be looked up later; Picture adds one.
Control Frame(double left, double top, double width, double height) {
  Control c;
  c.kind = ControlKind::Rectangle;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  return c;
}

Control Picture(const std::string& name, double left, double top, double width, double height) {
  Control c = Frame(left, top, width, height);
  c.kind = ControlKind::Image;
  c.name = name;
  c.fit = report::ImageFit::Proportional;
  return c;
}

report::Band MakeBand(const char* name, report::BandType type, double height) {
  report::Band band;
  band.name = name;
  band.type = type;
  band.height = height;
  return band;
}

std::string AmbienteText(TpcnTipoAmbiente tpAmb) {
  // Every value other than taProducao gets the notice of no fiscal value.
  return tpAmb == taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL";
}

std::string AddressLine(const TAddressFields& address) {
  // The complement follows after a blank, not a comma: "Rua A, 10 Sala 2".
  return address.xLgr + ", " + address.nro + (address.xCpl.empty() ? "" : " " + address.xCpl);
}

void AddCells(std::vector<Control>& controls, const std::vector<CellSpec>& cells, double top, double height,
              const report::FontSpec& captionFont, const report::FontSpec& valueFont) {
  // The caption takes top + 2 to top + 12 and the value starts at top + height - 18, so a height
  // below 30 makes them overlap. At top 100 and height 30 the value runs from 112 to 128.
  for (const CellSpec& cell : cells) {
    controls.push_back(Frame(cell.left, top, cell.width, height));
    controls.push_back(
        Label("", cell.left + 3, top + 2, cell.width - 6, 10, cell.caption, kTagCaption, captionFont));
    controls.push_back(
        Label(cell.valueName, cell.left + 3, top + height - 18, cell.width - 6, 16, "", kTagValue, valueFont));
  }
}

namespace {

void ApplyFont(std::vector<Control>& controls, const TFonte& fonte, bool boldValues) {
  for (Control& c : controls) {
    c.font.name = TFonte::FamilyName(fonte.Nome);
    // The size is reduced on every call, so a layout must pass through here only once or its
    // Courier New text shrinks again.
    if (fonte.Nome == nfCourierNew) c.font.size -= 1;
    if (boldValues && c.tag == kTagValue) {
      c.font.bold = fonte.Negrito;
      // Turning bold off clears italic and underline too; turning it on leaves them as they are.
      if (!fonte.Negrito) c.font.italic = c.font.underline = false;
    }
    ApplyFont(c.children, fonte, boldValues);
  }
}

}  // namespace

void ApplyComponentFont(report::ReportLayout& layout, const TKespNFeDANFeRL& danfe, bool boldValues) {
  // Controls added to the layout after this call keep the font they were built with.
  for (report::Band& band : layout.bands) ApplyFont(band.controls, danfe.Fonte, boldValues);
}

std::string Characters(const std::string& text, std::size_t from, std::size_t to) {
  // A start outside the text returns an empty string, where substr could throw. An end beyond the
  // text is simply cut: from "ABCDE", 2 to 4 gives "BCD" and 4 to 9 gives "DE".
  if (from < 1 || from > text.size() || to < from) return "";
  return text.substr(from - 1, to - from + 1);
}

std::string JoinPresent(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    // The separator waits until something has been joined, so "A", "" and "B" with ", " give "A,
    // B".
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

}  // namespace velnor::form_controls
