#pragma once

// What an editable layout's bands print, worked out once per design: the field
// names its texts hold, each such text split at its fields, and the texts
// without fields already fitted to their boxes. A note then only fills in its
// values and fits the texts they make.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_model.h"

namespace velnor {

// A piece of a text with fields: a literal, then the field `name` (none when
// empty) shown through `mask`; `field` is the name's index in LayoutPlan::names.
struct TextPiece {
  std::string literal;
  std::string name;
  std::string mask;
  int field = -1;
};

// A control of a band whose text holds fields.
struct FieldText {
  // Where it is: an index among the band's controls, then among the children.
  std::vector<std::uint32_t> path;
  std::vector<TextPiece> pieces;

  // How the control's last text fitted: the same text, shown or hidden alike,
  // fits the same way in the same box and font, and is cut alike.
  struct Fitted {
    bool known = false;
    std::string filled;  // the text before it was fitted
    bool visible = true;
    report::ControlKind kind = report::ControlKind::Label;
    double size = 0;
    bool wordWrap = true;
    bool carryOver = false;
    std::string text;  // as fitted: what its box holds
    std::string rest;  // what was cut
    double top = 0, height = 0;
    report::VerticalAlignment layout = report::VerticalAlignment::Top;
  };
  mutable Fitted last;
};

// How the texts of a band are fitted to their boxes: in a band that grows
// they wrap whole and the band grows with them (what stands below moves
// down); a memo of a band printed on every page goes on in its box on the
// next page; any other text is cut where its room ends.
enum class BandFitting { Grow, CarryOver, Cut };
BandFitting FittingOf(const report::Band& band);

// Fits a text of a band not fitted as it grows, among its siblings (which end
// at `bottom`); gives what was cut ("" when nothing).
std::string FitText(report::Control& control, std::span<const report::Control> siblings, double bottom,
                    BandFitting fitting);

struct BandPlan {
  std::vector<report::Control> source;    // the band's controls as the design has them
  std::vector<report::Control> prepared;  // the same, texts without fields fitted, texts with fields empty
  std::vector<FieldText> texts;
};

class LayoutPlan {
 public:
  // Made again for each band whose controls are not those it was made of:
  // `bands` are every band of a layout, sub-reports' bands after their band.
  // Gives whether the names were made again.
  bool Refresh(const std::vector<const report::Band*>& bands);

  // Every field name the bands' texts hold, in name order, each once.
  const std::vector<std::string>& Names() const { return names_; }
  const BandPlan& Band(std::size_t index) const { return bands_[index]; }

 private:
  std::vector<std::string> names_;
  std::vector<BandPlan> bands_;
};

// Calls `literal(part)` for the text between fields and `field(name, mask)` for
// each "{name}" (empty mask) or "{name:mask}"; a "{" with no "}" after it is text.
template <class Literal, class Field>
void ForEachPlaceholder(std::string_view text, Literal&& literal, Field&& field) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('{', pos);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      literal(text.substr(pos));
      return;
    }
    literal(text.substr(pos, open - pos));
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    const std::size_t colon = inner.find(':');
    field(inner.substr(0, colon), colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1));
    pos = close + 1;
  }
}

}  // namespace velnor
