#include "platform/report/report.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/fonts.h"
#include "platform/report/report_error.h"
#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"
#include "platform/report/text_layout.h"

namespace velnor::report {
namespace {

// A safety stop for data handlers that never report the end.
constexpr int kMaxRecords = 1'000'000;
// A safety stop for memos that never end.
constexpr int kMaxContinuationPages = 10'000;
// How far a band may reach past the page's bottom, in design pixels: rounding.
constexpr double kFitTolerance = 0.01;

// The controls of the bands, those of the sub-reports' bands among them.
std::size_t ControlsOfBands(std::span<const Band> bands) {
  std::size_t count = 0;
  for (const Band& band : bands) {
    count += band.Controls().size();
    for (const SubReport& sub : band.SubReports()) count += ControlsOfBands(sub.Bands());
  }
  return count;
}

Band* FindBandIn(std::span<Band> bands, std::string_view name) {
  for (Band& band : bands) {
    if (band.name == name) return &band;
    for (SubReport& sub : band.SubReports())
      if (Band* b = FindBandIn(sub.Bands(), name)) return b;
  }
  return nullptr;
}

// A memo's lines at its own font across its width, as laid out when they are.
std::vector<QString> LinesAtItsFont(const Control& memo) {
  if (RunWidth(memo) == memo.width)
    if (const TextLayout& laidOut = LaidOut(memo); laidOut.font.size == memo.font.size) return laidOut.lines;
  return WrapText(memo.font, QString::fromStdString(memo.text), memo.width, memo.wordWrap);
}

std::size_t LineCountAtItsFont(const Control& memo) {
  if (RunWidth(memo) == memo.width)
    if (const TextLayout& laidOut = LaidOut(memo); laidOut.font.size == memo.font.size) return laidOut.lines.size();
  return WrappedLineCount(memo.font, QString::fromStdString(memo.text), memo.width, memo.wordWrap);
}

// Grows auto-sized labels to their text and auto-sized memos to their lines,
// and moves each control that follows another down by what that one grew and
// moved; gives the lowest bottom reached.
double AutoSize(std::span<Control> controls) {
  double bottom = 0;
  std::map<std::string_view, double> moved;  // by name: how far its bottom went down
  // The names some control follows: only theirs are kept.
  std::vector<std::string_view> followed;
  for (const Control& c : controls)
    if (!c.shiftRelativeTo.empty()) followed.push_back(c.shiftRelativeTo);
  const bool anyFollows = !followed.empty();
  auto isFollowed = [&](std::string_view name) { return std::ranges::find(followed, name) != followed.end(); };
  for (Control& c : controls) {
    const double designBottom = c.Bottom();
    if (!c.shiftRelativeTo.empty()) {
      const auto it = moved.find(c.shiftRelativeTo);
      if (it != moved.end()) c.top += it->second;
    }
    if (c.visible && c.autoSize && c.kind == ControlKind::Memo) {
      const auto lines = LineCountAtItsFont(c);
      c.height = std::max(c.height, static_cast<double>(lines) * LineHeight(c.font));
    } else if (c.visible && c.autoSize && c.kind == ControlKind::Label) {
      // On one line, a text without line breaks is as wide as laid out.
      const double width = c.text.find('\n') == std::string::npos
                               ? LaidOut(c).widths.front()
                               : TextWidth(c.font, QString::fromStdString(c.text));
      if (c.alignment == Alignment::Right)
        c.left = c.Right() - width;
      else if (c.alignment == Alignment::Center)
        c.left += (c.width - width) / 2;
      c.width = width;
    }
    if (anyFollows && !c.Name().empty() && isFollowed(c.Name())) moved[c.Name()] = c.Bottom() - designBottom;
    if (c.visible) bottom = std::max(bottom, c.Bottom());
  }
  return bottom;
}

void Offset(std::span<Control> controls, double dx, double dy) {
  for (Control& c : controls) {
    c.left += dx;
    c.top += dy;
  }
}

bool IsHeading(BandType t) {
  return t == BandType::Header || t == BandType::Title || t == BandType::ColumnHeader;
}

// A memo whose box, not its text, sets its height, and that the text fitting
// found too small for its text.
bool CarriesOver(const Control& c) {
  return c.kind == ControlKind::Memo && c.carryOver && c.visible && !c.autoSize && c.wordWrap && c.angle == 0 &&
         c.width > 0 && c.height > 0;
}

// Every control of a band, those inside panels after their panel.
void Flatten(std::span<Control> controls, std::vector<Control*>& out) {
  for (Control& c : controls) {
    out.push_back(&c);
    Flatten(c.Children(), out);
  }
}

// Keeps in `memo` the lines its box holds and gives the rest ("" when all fit).
std::string KeepWhatFits(Control& memo) {
  const auto lines = LinesAtItsFont(memo);
  const double lineHeight = LineHeight(memo.font);
  constexpr double kTolerance = 0.01;  // design pixels
  const auto room = static_cast<std::size_t>(
      std::max(1.0, std::floor((memo.height + kTolerance) / std::max(lineHeight, kTolerance))));
  if (lines.size() <= room) return {};
  QString kept, rest;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool first = i == 0 || i == room;
    QString& to = i < room ? kept : rest;
    if (!first) to += QChar('\n');
    to += lines[i];
  }
  memo.text = kept.toStdString();
  return rest.toStdString();
}

}  // namespace

// Places the bands of one report on its pages.
class PageBuilder {
 public:
  explicit PageBuilder(Report& report) : report_(report), layout_(report.layout_) {}

  std::vector<PreparedPage> Run() {
    if (report_.beforePrintReport_) report_.beforePrintReport_();
    // The page as the report's handler left it: it may set the margins.
    const PageSetup& p = layout_.page;
    width_ = MmToPixels(p.widthMm);
    height_ = p.heightMm > 0 ? MmToPixels(p.heightMm) : 0;
    left_ = MmToPixels(p.marginLeftMm);
    top_ = MmToPixels(p.marginTopMm);
    bottomMargin_ = MmToPixels(p.marginBottomMm);
    StartPage();
    // The sub-reports a header or title band holds print once, after the
    // first page's headings.
    for (Band& band : layout_.Bands())
      if (IsHeading(band.type) && band.visible)
        for (SubReport& sub : band.SubReports()) RunSubReport(sub);
    for (int recNo = 1; HasRecord("", recNo); ++recNo) {
      for (std::size_t i = 0; i < layout_.Bands().size(); ++i)
        if (layout_.Bands()[i].type == BandType::Detail) PlaceDetail(layout_.Bands()[i]);
    }
    for (Band& band : layout_.Bands())
      if (band.type == BandType::Summary) Place(band);
    FinishPage();
    // Pages of their own for what the memos of the last one could not hold.
    for (int extra = 0; !carried_.empty() && extra < kMaxContinuationPages; ++extra) {
      const int before = continued_;
      StartPage();
      FinishPage();
      // No band of the new page took the text: it would never end.
      if (continued_ == before) {
        pages_.pop_back();
        break;
      }
    }
    const int count = static_cast<int>(pages_.size());
    for (int i = 0; i < count; ++i) {
      pages_[i].number = i + 1;
      pages_[i].lastNumber = count;
    }
    report_.pageNumber_ = 0;
    return std::move(pages_);
  }

 private:
  bool HasRecord(const std::string& source, int recNo) {
    if (recNo > kMaxRecords) return false;
    auto it = report_.dataRecord_.find(source);
    if (it == report_.dataRecord_.end() || !it->second) return recNo == 1;
    return it->second(recNo);
  }

  double Bottom() const { return height_ > 0 ? height_ - bottomMargin_ - footerHeight_ : 1e12; }

  // Opens a page with its headings; the titles that do not fit it go on to
  // pages of their own.
  void StartPage() {
    while (!OpenPage()) FinishPage();
  }

  // A heading placed on the page: its band, its controls and where it ends.
  struct Heading {
    Band* band;
    std::size_t base, last;
    double end;
  };

  // Starts a page and places its headings: the headers, the titles due and
  // the column headers, in their order. False when some did not fit: those
  // that did make the page, the others wait for the next.
  bool OpenPage() {
    pages_.emplace_back();
    pages_.back().width = width_;
    report_.pageNumber_ = static_cast<int>(pages_.size());
    if (report_.HandlersAppendControls)
      page_.reserve(report_.ControlsPerPage);
    else  // room for a page like the last, or on the first for each band once
      page_.reserve(pages_.size() == 1 ? ControlsOfBands(layout_.Bands()) : lastPageControls_);
    // A handler of the page before may have moved the left margin.
    left_ = MmToPixels(layout_.page.marginLeftMm);
    y_ = top_;
    hasBody_ = false;
    std::vector<Heading> placed;
    auto place = [&](Band& band) {
      const std::size_t base = page_.size();
      Place(band, /*heading=*/true);
      placed.push_back({&band, base, page_.size(), y_});
    };
    const std::span<Band> bands = layout_.Bands();
    for (std::size_t i = 0; i < bands.size(); ++i) {
      const BandType type = bands[i].type;
      if (type == BandType::Header || type == BandType::ColumnHeader ||
          (type == BandType::Title && !titlesDone_ && i >= titlesFrom_))
        place(bands[i]);
    }
    for (SubReport* sub : openSubReports_)
      for (Band& band : sub->Bands())
        if (band.type == BandType::ColumnHeader) place(band);
    // The headers' handlers may have hidden footers of this page.
    footerHeight_ = 0;
    for (Band& b : bands)
      if (b.type == BandType::Footer && b.visible) footerHeight_ += FooterHeight(b);
    const auto over =
        std::ranges::find_if(placed, [&](const Heading& h) { return h.end > Bottom() + kFitTolerance; });
    const bool whole = over == placed.end();
    if (!whole) {
      // A header, or a heading that did not fit the page it went on to, stops
      // the job; else it goes on to the next page with the headings after it.
      Band& band = *over->band;
      if (band.type == BandType::Header || &band == deferred_) DoesNotFit(band);
      deferred_ = &band;
      if (band.type == BandType::Title)
        titlesFrom_ = static_cast<std::size_t>(&band - bands.data());
      else
        titlesDone_ = true;
      Drop(over->base);
      placed.erase(over, placed.end());
      y_ = placed.empty() ? top_ : placed.back().end;
    } else {
      titlesDone_ = true;
    }
    titlesOnPage_ = std::ranges::any_of(
        placed, [](const Heading& h) { return h.band->type == BandType::Title && h.last > h.base; });
    // The memos of the headings kept go on from the page before.
    for (const Heading& h : placed)
      if (RepeatsOnEveryPage(h.band->type))
        Continue(*h.band, std::span<Control>(page_).subspan(h.base, h.last - h.base));
    return whole;
  }

  // A band that would cross the page's bottom: the job stops, so that no page
  // prints without what the band holds.
  [[noreturn]] void DoesNotFit(const Band& band) const {
    const std::string name = band.name.empty() ? "sem nome" : band.name;
    std::string report = layout_.name.empty() ? "" : " do relatório " + layout_.name;
    throw EReportError("A banda " + name + report + " não cabe na página " + std::to_string(pages_.size()) +
                       "; nada foi impresso");
  }

  // A footer that grows is measured as it will print.
  double FooterHeight(Band& band) {
    if (!band.autoSize) return band.height;
    Band copy = band;
    if (report_.HandlersAppendControls) copy.SetControls({});
    bool print = true;
    CallBeforePrint(copy, print, &band);
    if (!print) return 0;
    return Measure(copy, copy.Controls());
  }

  void FinishPage() {
    double y = height_ > 0 ? height_ - bottomMargin_ - footerHeight_ : y_;
    ExtendLines(y, page_.size());
    for (Band& band : layout_.Bands()) {
      if (band.type != BandType::Footer || !band.visible) continue;
      band.top = y;
      Band copy = band;
      bool print = true;
      const std::size_t base = page_.size();
      CallHandler(copy, print, &band);
      if (!print) {
        Drop(base);
        continue;
      }
      TakeControls(copy, /*owned=*/true);
      const std::span<Control> controls = BandControls(base);
      double h = band.height;
      if (band.autoSize) {
        h = Measure(copy, controls);
      } else {
        if (!copy.stack.columns.empty()) FitStackedTexts(controls);
        RaiseAndShrinkWords(controls);
      }
      Continue(band, controls);
      Offset(controls, left_, y);
      y += h;
    }
    PreparedPage& page = pages_.back();
    page.height = height_ > 0 ? height_ : y + bottomMargin_;
    lastPageControls_ = page_.size();
    // The page's background goes under everything else.
    if (layout_.Background().empty()) {
      page.controls = std::exchange(page_, {});
      return;
    }
    std::vector<Control> background(layout_.Background().begin(), layout_.Background().end());
    RaiseAndShrinkWords(background);
    Offset(background, left_, top_);
    background.reserve(background.size() + page_.size());
    std::move(page_.begin(), page_.end(), std::back_inserter(background));
    page.controls = std::move(background);
    page_.clear();
  }

  // Tells the band's handler. `layoutBand` is the band of the layout when
  // `band` is a copy of it. A handler that adds its controls after the page's
  // gets the page's to hold meanwhile: they are the page's again whatever happens.
  void CallHandler(Band& band, bool& print, const Band* layoutBand = nullptr) {
    if (!report_.HandlersAppendControls) {
      if (page_.empty() && report_.HandlersFillBands && layout_.Background().empty())
        band.ReserveControls(report_.ControlsPerPage);
      CallBeforePrint(band, print, layoutBand);
      return;
    }
    struct Lent {
      std::vector<Control>& page;
      Band& band;
      ~Lent() { page = band.GiveControlsBack(); }
    } lent{page_, band};
    const std::size_t base = page_.size();
    band.LendControls(std::move(page_));
    CallBeforePrint(band, print, layoutBand, base);
  }

  // The controls the band's handler left in it go at the page's end (a handler
  // that adds them there has put them there already); `owned`: the band is a
  // copy of the layout's.
  void TakeControls(Band& band, bool owned = false) {
    if (report_.HandlersAppendControls) return;
    // A band whose handler gives it new controls before every print gives them up.
    if (owned || report_.HandlersFillBands) {
      Append(band.TakeControls());
      return;
    }
    // The layout's own stay for the records and pages after: they are copied
    // onto the page.
    MakeRoom(band.Controls().size());
    page_.insert(page_.end(), band.Controls().begin(), band.Controls().end());
  }

  // A stacked band's rows are placed once its handler has filled them;
  // `base`: where the band's own controls start among its controls.
  void CallBeforePrint(Band& band, bool& print, const Band* layoutBand = nullptr, std::size_t base = 0) {
    const auto own = report_.bandBeforePrint_.find(layoutBand != nullptr ? layoutBand : &band);
    if (own != report_.bandBeforePrint_.end() && own->second) {
      own->second(band, print);
    } else {
      auto it = report_.beforePrint_.find(band.name);
      if (it != report_.beforePrint_.end() && it->second) it->second(band, print);
    }
    if (!print || band.stack.columns.empty()) return;
    if (base == 0) {
      StackBand(band, BandWidth());
      return;
    }
    // The rows hold the band's own controls only.
    std::vector<Control> all = band.TakeControls();
    const auto start = all.begin() + static_cast<std::ptrdiff_t>(base);
    band.SetControls(std::vector<Control>(std::make_move_iterator(start), std::make_move_iterator(all.end())));
    all.erase(start, all.end());
    StackBand(band, BandWidth());
    std::vector<Control> stacked = band.TakeControls();
    all.insert(all.end(), std::make_move_iterator(stacked.begin()), std::make_move_iterator(stacked.end()));
    band.SetControls(std::move(all));
  }

  double BandWidth() const {
    if (layout_.bandWidth > 0) return layout_.bandWidth;
    const PageSetup& p = layout_.page;
    return width_ - MmToPixels(p.marginLeftMm) - MmToPixels(p.marginRightMm);
  }

  void PlaceDetail(Band& band) {
    Place(band);
    for (SubReport& sub : band.SubReports()) RunSubReport(sub);
  }

  void RunSubReport(SubReport& sub) {
    for (Band& b : sub.Bands())
      if (IsHeading(b.type)) Place(b);
    openSubReports_.push_back(&sub);
    for (int recNo = 1; HasRecord(sub.name, recNo); ++recNo)
      for (Band& b : sub.Bands())
        if (b.type == BandType::Detail) PlaceDetail(b);
    openSubReports_.pop_back();
    for (Band& b : sub.Bands())
      if (b.type == BandType::Summary || b.type == BandType::Footer) Place(b);
  }

  // Lays out one band at the current position, after its handler; the band's
  // controls are copied as they are now, so later records do not change them.
  void Place(Band& band, bool heading = false) {
    if (!band.visible) return;
    bool print = true;
    std::size_t base = page_.size();
    CallHandler(band, print);
    if (!print || !band.visible) {
      Drop(base);
      return;
    }
    TakeControls(band);
    double h = Measure(band, BandControls(base));
    if (!heading) {
      bool broke = false;
      if (band.newPageBefore && hasBody_) {
        base = ToNextPage(base);
        broke = true;
      }
      if (band.pageBreakCheck && (hasBody_ || titlesOnPage_) && y_ + h > Bottom()) {
        base = ToNextPage(base);
        broke = true;
      }
      // The new page's headers may have moved what the band follows.
      if (broke && band.refreshAfterBreak) {
        Drop(base);
        CallHandler(band, print);
        TakeControls(band);
        h = Measure(band, BandControls(base));
      }
      if (y_ + h > Bottom() + kFitTolerance) DoesNotFit(band);
      hasBody_ = true;
      base += ExtendLines(y_, base);
    }
    const std::span<Control> controls = BandControls(base);
    // A heading's memos go on once the page is known to keep it.
    if (!heading && RepeatsOnEveryPage(band.type)) Continue(band, controls);
    band.top = y_;
    Offset(controls, left_, y_);
    if (!heading && band.type == BandType::Detail && band.extendLines)
      for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& c = controls[i];
        if (c.autoSize && c.kind == ControlKind::Line && c.direction == LineDirection::Vertical && c.visible)
          openLines_.push_back(base + i);
      }
    y_ += h;
  }

  // The controls of the band being placed: the page's from `base` on.
  std::span<Control> BandControls(std::size_t base) { return std::span<Control>(page_).subspan(base); }

  // Takes the page's controls from `base` on away.
  void Drop(std::size_t base) { page_.erase(page_.begin() + static_cast<std::ptrdiff_t>(base), page_.end()); }

  // The page's controls from `base` on (the band's) go on a new page; gives
  // where they start there.
  std::size_t ToNextPage(std::size_t base) {
    std::vector<Control> controls(std::make_move_iterator(page_.begin() + static_cast<std::ptrdiff_t>(base)),
                                  std::make_move_iterator(page_.end()));
    Drop(base);
    NewPage();
    const std::size_t start = page_.size();
    Append(std::move(controls));
    return start;
  }

  void Append(std::vector<Control>&& controls) {
    if (page_.empty() && page_.capacity() <= controls.capacity()) {
      page_.swap(controls);
      return;
    }
    MakeRoom(controls.size());
    std::move(controls.begin(), controls.end(), std::back_inserter(page_));
  }

  // Room on the page for `more` controls, and for several bands more, so that
  // the page is not moved band by band.
  void MakeRoom(std::size_t more) {
    const std::size_t needed = page_.size() + more;
    if (needed > page_.capacity()) page_.reserve(std::max(needed, 2 * page_.capacity()));
  }

  // The column rules of the last record placed run on down to `y`: they go
  // among the page's controls at `at`. Gives how many went.
  std::size_t ExtendLines(double y, std::size_t at) {
    std::vector<Control> lines;
    lines.reserve(openLines_.size());
    for (const std::size_t index : openLines_) {
      const Control& rule = page_[index];
      if (!(y - rule.Bottom() > 0)) continue;
      Control& line = lines.emplace_back(rule);
      line.top = rule.Bottom();
      line.height = y - line.top;
    }
    openLines_.clear();
    page_.insert(page_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(lines.begin()),
                 std::make_move_iterator(lines.end()));
    return lines.size();
  }

  // Adjusts the band's controls as they print, and gives its height.
  static double Measure(const Band& band, std::span<Control> controls) {
    if (!band.stack.columns.empty()) FitStackedTexts(controls);
    RaiseAndShrinkWords(controls);
    const double bottom = AutoSize(controls);
    const double h = band.autoSize ? std::max(band.height, bottom) : band.height;
    // Auto-sized vertical lines run down to the band's bottom, as column rules do.
    for (Control& c : controls)
      if (c.autoSize && c.kind == ControlKind::Line && c.direction == LineDirection::Vertical)
        c.height = std::max(c.height, h - c.top);
    return h;
  }

  void NewPage() {
    FinishPage();
    StartPage();
  }

  // The memos of a band printed on every page that carry over: the text the
  // page before left over takes the place of the memo's own, and what the box
  // cannot hold is left for the next page.
  void Continue(const Band& band, std::span<Control> controls) {
    std::vector<Control*> all;
    Flatten(controls, all);
    for (std::size_t i = 0; i < all.size(); ++i) {
      Control& c = *all[i];
      const std::pair<const Band*, std::size_t> key{&band, i};
      const auto left = carried_.find(key);
      if (left != carried_.end()) {
        c.text = std::move(left->second);
        carried_.erase(left);
        ++continued_;
      }
      if (!CarriesOver(c) || c.text.empty()) continue;
      std::string rest = KeepWhatFits(c);
      if (!rest.empty()) carried_[key] = std::move(rest);
    }
  }

  Report& report_;
  ReportLayout& layout_;
  double width_ = 0, height_ = 0, left_ = 0, top_ = 0, bottomMargin_ = 0;
  double footerHeight_ = 0;
  double y_ = 0;
  bool hasBody_ = false;
  // Titles print once: from the first page on, those from `titlesFrom_` in
  // the layout's order until a page has taken them all.
  bool titlesDone_ = false;
  std::size_t titlesFrom_ = 0;
  bool titlesOnPage_ = false;  // the page holds titles, which no later page repeats
  // The heading that did not fit the page before and opens this page's.
  const Band* deferred_ = nullptr;
  std::vector<SubReport*> openSubReports_;
  std::vector<PreparedPage> pages_;
  // The controls of the page being laid out, in print order, without its background.
  std::vector<Control> page_;
  // Text the memos of a page band could not hold, by band and control.
  std::map<std::pair<const Band*, std::size_t>, std::string> carried_;
  int continued_ = 0;  // memos that took over a page's leftover
  std::size_t lastPageControls_ = 0;
  // Column rules of the last record placed: their places among the page's controls.
  std::vector<std::size_t> openLines_;
};

Report::Report(ReportLayout layout) : layout_(std::move(layout)) {}

Control* Report::FindControl(std::string_view name) { return layout_.FindControl(name); }

Band* Report::FindBand(std::string_view name) { return FindBandIn(layout_.Bands(), name); }

Control& Report::ControlNamed(std::string_view name) {
  if (Control* c = FindControl(name)) return *c;
  throw EReportError("Controle não encontrado no relatório: " + std::string(name));
}

void Report::SetBeforePrint(const std::string& bandName, BeforePrint handler) {
  beforePrint_[bandName] = std::move(handler);
}

void Report::SetBeforePrint(const Band& band, BeforePrint handler) {
  bandBeforePrint_[&band] = std::move(handler);
}

void Report::SetDataRecord(const std::string& source, DataRecord handler) {
  dataRecord_[source] = std::move(handler);
}

std::vector<PreparedPage> Report::Prepare() { return PageBuilder(*this).Run(); }

std::vector<PreparedPage> PrepareJob(const std::vector<Report*>& reports) {
  std::vector<PreparedPage> pages;
  for (Report* report : reports) {
    auto more = report->Prepare();
    std::move(more.begin(), more.end(), std::back_inserter(pages));
  }
  return pages;
}

std::vector<PreparedPage> PrepareChain(Report& first) {
  std::vector<Report*> reports;
  for (Report* r = &first; r != nullptr && reports.size() < 10000; r = r->NextReport) reports.push_back(r);
  return PrepareJob(reports);
}

namespace {

void RescaleControls(std::span<Control> controls, double f) {
  for (Control& c : controls) {
    c.left *= f;
    c.top *= f;
    c.width *= f;
    c.height *= f;
    c.font.size *= f;
    RescaleControls(c.Children(), f);
  }
}

void RescaleBands(std::span<Band> bands, double f) {
  for (Band& b : bands) {
    b.height *= f;
    RescaleControls(b.Controls(), f);
    for (SubReport& sub : b.SubReports()) RescaleBands(sub.Bands(), f);
  }
}

}  // namespace

void Rescale(ReportLayout& layout, double factor) {
  layout.font.size *= factor;
  RescaleBands(layout.Bands(), factor);
  RescaleControls(layout.Background(), factor);
}

}  // namespace velnor::report
