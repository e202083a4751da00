#pragma once

// Small builders of the controls the event and voiding layouts are made of:
// labels and memos by design pixels, framed cells with caption and value, and
// the font rules the layouts apply before filling.

#include <string>
#include <vector>

#include "platform/report/report_model.h"

#include "fiscal/codes/document_codes.h"

namespace velnor {

class TKespNFeDANFeRL;
class TAddressFields;

namespace form_controls {

// Roles of a label, as its Tag.
inline constexpr int kTagCaption = 10;
inline constexpr int kTagBoxTitle = 30;
inline constexpr int kTagHeaderText = 40;
inline constexpr int kTagValue = 70;

// Arial of `pixels` at 96 per inch.
report::FontSpec Arial(double pixels, bool bold = false);

report::Control Label(const std::string& name, double left, double top, double width, double height,
                      const std::string& text, int tag, const report::FontSpec& font);
// Wrapped text that grows with its lines.
report::Control Memo(const std::string& name, double left, double top, double width, double height,
                     int tag, const report::FontSpec& font);
report::Control Frame(double left, double top, double width, double height);
// A picture centred and scaled in its frame.
report::Control Picture(const std::string& name, double left, double top, double width, double height);
report::Band MakeBand(const char* name, report::BandType type, double height);

// A framed cell: its caption on top, its value label `valueName` below.
struct CellSpec {
  const char* caption;
  const char* valueName;
  double left, width;
};
void AddCells(std::vector<report::Control>& controls, const std::vector<CellSpec>& cells, double top,
              double height, const report::FontSpec& captionFont, const report::FontSpec& valueFont);

// Every control of every band takes the face of the component's font (Courier
// New one point smaller); with `boldValues`, value labels follow Negrito.
void ApplyComponentFont(report::ReportLayout& layout, const TKespNFeDANFeRL& danfe, bool boldValues);

// "PRODUÇÃO", or "HOMOLOGAÇÃO - SEM VALOR FISCAL".
std::string AmbienteText(TpcnTipoAmbiente tpAmb);
// Street, number and, when there is one, the complement.
std::string AddressLine(const TAddressFields& address);

// The characters `from` to `to` (counted from 1) of the text, as far as it has them.
std::string Characters(const std::string& text, std::size_t from, std::size_t to);
// The non-empty parts joined with the separator.
std::string JoinPresent(const std::vector<std::string>& parts, const std::string& separator);

}  // namespace form_controls
}  // namespace velnor
