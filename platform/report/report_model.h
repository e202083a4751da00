#pragma once

// The layout of a band report as plain data: pages, bands, sub-reports and
// controls. Positions and sizes are design pixels at 96 per inch; font sizes
// are points. The JSON form of this model is the editable layout file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/control_index.h"
#include "platform/report/picture_bytes.h"

namespace velnor::report {

inline constexpr double kDesignDpi = 96.0;
inline constexpr double kPixelsPerMm = kDesignDpi / 25.4;

inline double MmToPixels(double mm) { return mm * kPixelsPerMm; }
inline double PixelsToMm(double px) { return px / kPixelsPerMm; }

// 0xRRGGBB.
using Color = std::uint32_t;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;

struct FontSpec {
  std::string name = "Arial";
  double size = 8;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Color color = kBlack;

  bool operator==(const FontSpec&) const = default;
};

enum class ControlKind : std::uint8_t {
  Label,       // one line of text
  Memo,        // wrapped lines of text
  Image,       // a picture from a file or from bytes
  Line,        // a line across the box (horizontal, vertical or diagonal)
  Rectangle,   // a frame, filled or not
  Panel,       // a framed box holding other controls
  Holder,      // a box holding other controls, without frame
  Barcode128,  // Code 128 of the text
  QRCode,      // QR code of the text, encoded by zint
  QRMatrix,    // QR code of the text, encoded by zxing-cpp
  SystemInfo,  // page number, last page number, date or time after the text
};

// The kinds that print a text in a font.
inline bool IsTextKind(ControlKind kind) {
  return kind == ControlKind::Label || kind == ControlKind::Memo || kind == ControlKind::SystemInfo;
}

enum class Alignment : std::uint8_t { Left, Center, Right, Justify };
enum class VerticalAlignment : std::uint8_t { Top, Middle, Bottom };
enum class LineDirection : std::uint8_t { Horizontal, Vertical, Diagonal, AntiDiagonal };
enum class SystemInfoKind : std::uint8_t { PageNumber, LastPageNumber, Date, Time };
enum class ImageFit : std::uint8_t { Normal, Stretch, Proportional, Center };

struct TextLayout;  // text_layout.h

// A text control's lines as last laid out, kept with the control for whoever
// reads them next (text_layout.h). Not part of the design: controls equal
// but for it are equal.
struct KeptTextLayout {
  std::shared_ptr<const TextLayout> layout;
  bool operator==(const KeptTextLayout&) const { return true; }
};

// Sides of a control's frame.
enum Borders : std::uint8_t {
  kBorderNone = 0,
  kBorderLeft = 1,
  kBorderTop = 2,
  kBorderRight = 4,
  kBorderBottom = 8,
  kBorderAll = 15,
};

struct Control {
  ControlKind kind = ControlKind::Label;
  std::string name;
  double left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
  int tag = 0;
  // What the control is to the code that fills the form (a value, a caption,
  // ...): the rules of a form apply to the controls of a role.
  std::string role;
  std::string text;  // caption, memo lines (joined by "\n"), bar-code data, info prefix
  FontSpec font;
  Alignment alignment = Alignment::Left;
  VerticalAlignment layout = VerticalAlignment::Top;
  bool autoSize = false;    // labels take the text's width, memos the lines' height
  bool wordWrap = true;     // memos only
  bool transparent = true;  // no background fill
  Color background = kWhite;
  std::uint8_t borders = kBorderNone;
  double borderWidth = 1;
  Color borderColor = kBlack;
  // Lines and rectangles.
  LineDirection direction = LineDirection::Horizontal;
  double penWidth = 1;
  Color penColor = kBlack;
  bool filled = false;
  bool dotted = false;  // a dotted pen, as cutting lines are drawn
  double radius = 0;    // rectangles: corners rounded with this radius
  // Images: a file name, or the picture's bytes.
  std::string imageFile;
  PictureBytes imageBytes;
  ImageFit fit = ImageFit::Stretch;
  // System information.
  SystemInfoKind info = SystemInfoKind::PageNumber;
  // Bar codes: blank kept inside the box left and right of the bars.
  double quietZone = 0;
  // Panels and holders.
  std::vector<Control> children;
  // Labels and memos: degrees counter-clockwise (90 reads upwards); a text
  // turned across (near 90 or 270) is laid out along the box's height.
  double angle = 0;
  // Moves down by as much as the named control of the same band grew (and was
  // moved), as the lines under a memo that stretches.
  std::string shiftRelativeTo;
  // A memo whose text its box cannot hold at the smallest size, set by the
  // text fitting: in a header or footer band the rest goes on in the same box
  // of the next page.
  bool carryOver = false;
  // Its text's size and lines, laid out once (text_layout.h); laid out anew
  // when its text, font or width no longer are those they were laid out from.
  mutable KeptTextLayout laidOut;

  double Right() const { return left + width; }
  double Bottom() const { return top + height; }

  bool operator==(const Control&) const = default;
};

enum class BandType : std::uint8_t { Header, Title, ColumnHeader, Detail, Summary, Footer };

// Bands that print on every page: a memo of theirs that its box cannot hold
// goes on in the same box of the next page.
inline bool RepeatsOnEveryPage(BandType t) {
  return t == BandType::Header || t == BandType::ColumnHeader || t == BandType::Footer;
}

// A control's place in a stacked band's row.
struct StackSlot {
  std::string name;
  double left = 0;   // from the column's left edge; negative: that far from its right edge
  double right = 0;  // kept free at the column's right edge
};

// A column of a stacked band: its rows, top to bottom.
struct StackColumn {
  double left = 0;
  double width = 0;  // 0: to the bands' right edge
  // None: every control of the band, one a row, in the band's order.
  std::vector<std::vector<StackSlot>> rows;
};

// Controls placed in rows as the band prints: each row starts below the
// tallest control of the row before, a hidden control takes no room, and a
// control spans its slot across the column.
struct Stack {
  std::vector<StackColumn> columns;  // none: the band is not stacked
  double height = 0;                 // the band's height; 0: its content's
};

struct SubReport;

struct Band {
  std::string name;
  BandType type = BandType::Detail;
  double height = 0;
  bool visible = true;
  bool autoSize = false;       // grows to its auto-sized memos
  bool newPageBefore = false;  // starts on a new page
  bool pageBreakCheck = true;  // a band that does not fit goes to the next page
  bool refreshAfterBreak = false;  // its handler is told again on the new page
  // A detail band whose auto-sized vertical lines (its column rules) run on
  // below the last record of a page, down to the band that follows or the footer.
  bool extendLines = false;
  std::vector<Control> controls;
  // A detail band may instead be a sub-report printed at its place.
  std::vector<SubReport> subReports;
  Stack stack = {};
  // Where the band was last placed on its page, set by the engine.
  double top = 0;
};

// Bands repeated once per record of a data source of its own.
struct SubReport {
  std::string name;
  std::vector<Band> bands;
};

struct PageSetup {
  double widthMm = 210;
  double heightMm = 297;  // 0: unlimited height (the page ends with its content)
  double marginTopMm = 0, marginBottomMm = 0, marginLeftMm = 0, marginRightMm = 0;
};

struct ReportLayout {
  std::string name;
  PageSetup page;
  FontSpec font;  // default font of the report
  std::vector<Band> bands;
  // Painted behind the bands of every page, at page positions.
  std::vector<Control> background;
  // The width the rows of stacked bands span; 0: the page between its margins.
  double bandWidth = 0;
  // Where its controls stand by name, for the reports that fill them; not
  // part of the design.
  ControlIndex index;
  // Counts the changes of its structure: its bands, sub-reports and controls,
  // their order and names. Whoever changes the structure counts the change;
  // a Report counts one whenever it hands out its layout to be changed, or a
  // band to its handler that changes the band's structure (bands handed out
  // to be filled, by name or all in order, are not counted). Not part of the
  // design.
  std::uint64_t changes = 0;
  void Changed() { ++changes; }
};

}  // namespace velnor::report
