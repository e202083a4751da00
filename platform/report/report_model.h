#pragma once

// The layout of a band report as plain data: pages, bands, sub-reports and
// controls. Positions and sizes are design pixels at 96 per inch; font sizes
// are points. The JSON form of this model is the editable layout file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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

struct Control;
struct Band;
struct SubReport;

// Links each band and control of a list, and what they hold, to the change
// counter of the layout they stand in (nullptr: to none).
void LinkTo(std::span<Control> controls, std::uint64_t* changes);
void LinkTo(std::span<Band> bands, std::uint64_t* changes);

// The structure a node of a layout holds (a control's name and children, a
// band's controls and sub-reports, a sub-report's bands) with the change
// counter of the layout it stands in, none outside one. A copy stands outside
// any layout; a node of a layout assigned over (unless both hold nothing but
// the same name) or moved from counts a change.
template <typename Held>
class Linked {
 public:
  Linked() = default;
  explicit Linked(Held held) : held_(std::move(held)) {}
  Linked(const Linked& other) : held_(other.held_) {}
  Linked(Linked&& other) noexcept : held_(std::move(other.held_)) {
    if (other.changes_ == nullptr) return;
    other.Count();
    held_.LinkTo(nullptr);
  }
  Linked& operator=(const Linked& other) {
    if (this == &other) return *this;
    const bool changes = Counts(other);
    held_ = other.held_;
    if (changes_ != nullptr) held_.LinkTo(changes_);
    if (changes) Count();
    return *this;
  }
  Linked& operator=(Linked&& other) noexcept {
    if (this == &other) return *this;
    const bool changes = Counts(other);
    held_ = std::move(other.held_);
    other.Count();
    if (changes_ != other.changes_) held_.LinkTo(changes_);
    if (changes) Count();
    return *this;
  }
  // Trades what they hold and where they count, which counts no change.
  void Swap(Linked& other) noexcept {
    std::swap(held_, other.held_);
    std::swap(changes_, other.changes_);
  }
  ~Linked() = default;

  bool operator==(const Linked& other) const { return held_ == other.held_; }

  const Held& Get() const { return held_; }
  // What it holds, to change: the change is counted.
  Held& Change() {
    Count();
    return held_;
  }
  // The change counter it counts in.
  std::uint64_t* Changes() const { return changes_; }
  void Count() const {
    if (changes_ != nullptr) ++*changes_;
  }
  // What it holds, to fill in place: not a change of its structure.
  Held& Unchanged() { return held_; }
  // Counts in `changes` from now on, with all it holds.
  void LinkTo(std::uint64_t* changes) {
    changes_ = changes;
    held_.LinkTo(changes);
  }
  // What it holds after a change counts where it counts.
  void Relink() { held_.LinkTo(changes_); }

 private:
  // Whether putting `other` over it changes its layout's structure.
  bool Counts(const Linked& other) const {
    return changes_ != nullptr && !(held_.Empty() && other.held_.Empty() && held_.SameName(other.held_));
  }

  Held held_;
  std::uint64_t* changes_ = nullptr;
};

// A control's part of the structure.
struct ControlTree {
  std::string name;
  std::vector<Control> children;
  bool Empty() const { return children.empty(); }
  bool SameName(const ControlTree& other) const { return name == other.name; }
  void LinkTo(std::uint64_t* changes);
  bool operator==(const ControlTree&) const;
};

struct Control {
  Control() = default;
  explicit Control(std::string name, std::vector<Control> children = {});

  // The name a layout finds it by; the first control of a name in a layout's
  // order is the one found.
  const std::string& Name() const { return tree_.Get().name; }
  // Counted as a change of its layout's structure.
  void Rename(std::string name);
  // The copy of a control under another name, standing outside any layout.
  Control Named(std::string name) const;

  ControlKind kind = ControlKind::Label;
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
  // Panels and holders: the controls inside, there to be filled. Setting
  // or adding them counts as a change of the layout's structure.
  std::span<Control> Children() { return tree_.Unchanged().children; }
  std::span<const Control> Children() const { return tree_.Get().children; }
  void SetChildren(std::vector<Control> children);
  void AddChild(Control child);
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

 private:
  friend void LinkTo(std::span<Control> controls, std::uint64_t* changes);
  friend struct Band;
  Linked<ControlTree> tree_;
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

// A band's part of the structure.
struct BandTree {
  std::vector<Control> controls;
  std::vector<SubReport> subReports;
  bool Empty() const { return controls.empty() && subReports.empty(); }
  bool SameName(const BandTree&) const { return true; }
  void LinkTo(std::uint64_t* changes);
};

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
  Stack stack = {};
  // Where the band was last placed on its page, set by the engine.
  double top = 0;

  // Its controls, there to be filled. What changes which controls it holds,
  // or their order, counts as a change of its layout's structure.
  std::span<Control> Controls() { return tree_.Unchanged().controls; }
  std::span<const Control> Controls() const { return tree_.Get().controls; }
  void SetControls(std::vector<Control> controls);
  void AddControl(Control control);
  void AddControls(std::span<const Control> controls);
  // Takes its controls away, standing outside any layout.
  std::vector<Control> TakeControls();
  // Moves its control at `from` to `to`, the others keeping their order.
  void MoveControl(std::size_t from, std::size_t to);
  // Room for `count` controls, which changes none of them.
  void ReserveControls(std::size_t count);
  // The engine's: the page's controls held while the band's handler runs, as
  // a change, and given back with what the handler left. They stand in the
  // band without counting in its layout (only what the handler adds counts).
  void LendControls(std::vector<Control>&& page) { tree_.Change().controls = std::move(page); }
  std::vector<Control> GiveControlsBack();

  // A detail band may instead be a sub-report printed at its place.
  std::span<SubReport> SubReports();
  std::span<const SubReport> SubReports() const;
  void SetSubReports(std::vector<SubReport> subReports);

 private:
  friend void LinkTo(std::span<Band> bands, std::uint64_t* changes);
  friend class ReportLayout;
  Linked<BandTree> tree_;
};

// A sub-report's part of the structure.
struct BandList {
  std::vector<Band> bands;
  bool Empty() const { return bands.empty(); }
  bool SameName(const BandList&) const { return true; }
  void LinkTo(std::uint64_t* changes);
};

// Bands repeated once per record of a data source of its own.
struct SubReport {
  SubReport() = default;
  SubReport(std::string name, std::vector<Band> bands);

  std::string name;

  // Its bands, there to be filled; setting them counts as a change of the
  // layout's structure.
  std::span<Band> Bands() { return bands_.Unchanged().bands; }
  std::span<const Band> Bands() const { return bands_.Get().bands; }
  void SetBands(std::vector<Band> bands);

 private:
  friend struct BandTree;
  Linked<BandList> bands_;
};

// A span is made of complete elements only.
inline std::span<SubReport> Band::SubReports() { return tree_.Unchanged().subReports; }
inline std::span<const SubReport> Band::SubReports() const { return tree_.Get().subReports; }

struct PageSetup {
  double widthMm = 210;
  double heightMm = 297;  // 0: unlimited height (the page ends with its content)
  double marginTopMm = 0, marginBottomMm = 0, marginLeftMm = 0, marginRightMm = 0;
};

// A layout counts every change of its structure (its bands, sub-reports and
// controls, their order and names): its bands and controls are changed only
// through their own methods and its, which count. Its index of names is made
// anew on the first lookup after the count moved.
class ReportLayout {
 public:
  ReportLayout();
  ReportLayout(const ReportLayout& other);
  ReportLayout(ReportLayout&& other) noexcept;
  ReportLayout& operator=(const ReportLayout& other);
  ReportLayout& operator=(ReportLayout&& other) noexcept;
  ~ReportLayout();

  std::string name;
  PageSetup page;
  FontSpec font;  // default font of the report
  // The width the rows of stacked bands span; 0: the page between its margins.
  double bandWidth = 0;

  // Its bands in their order, there to be filled.
  std::span<Band> Bands() { return bands_.Unchanged().bands; }
  std::span<const Band> Bands() const { return bands_.Get().bands; }
  void SetBands(std::vector<Band> bands);
  void AddBand(Band band);
  // Puts the bands before its band at `at`.
  void InsertBands(std::size_t at, std::vector<Band> bands);
  // Takes its band at `at` away.
  Band TakeBand(std::size_t at);

  // Painted behind the bands of every page, at page positions.
  std::span<Control> Background() { return background_.Unchanged().children; }
  std::span<const Control> Background() const { return background_.Get().children; }
  void SetBackground(std::vector<Control> controls);

  // The first control of that name in its order (bands in order, each band's
  // controls before its sub-reports' bands, panels' controls after their
  // panel, then the background); nullptr when none bears it.
  Control* FindControl(std::string_view name);
  // Maps its names now, so that copies made from now on share the map until
  // they change.
  void MapNames();
  // A copy whose bands, and those of their sub-reports, hold no controls.
  // The layout's controls stand aside while it is made and come back as they
  // were: its structure and its map stay as they are.
  ReportLayout CopyWithoutBandControls();
  // How many changes of its structure it has counted.
  std::uint64_t Changes() const { return *changes_; }

 private:
  void Link();

  // On the heap, so that its bands and controls keep counting in it when
  // the layout moves.
  std::unique_ptr<std::uint64_t> changes_;
  Linked<BandList> bands_;
  Linked<ControlTree> background_;
  ControlIndex index_;
};

}  // namespace velnor::report
