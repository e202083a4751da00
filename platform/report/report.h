#pragma once

// A band report at run time: its layout, the handlers that fill it and the
// pages it lays out. Every page of a job is laid out before any is painted, so
// that page numbers and the last page number are known.

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_model.h"
#include "platform/report/report_options.h"

namespace velnor::report {

// One laid-out page: its size and its controls at page positions.
struct PreparedPage {
  double width = 0;  // design pixels
  double height = 0;
  std::vector<Control> controls;
  int number = 0;      // within its own report
  int lastNumber = 0;  // pages of its own report
};

class Report {
 public:
  // Told before a band prints, with the band to adjust; clearing `print` vetoes it.
  using BeforePrint = std::function<void(Band& band, bool& print)>;
  // Asked for record `recNo` (from 1): true when it exists. A report or
  // sub-report without a handler has one record.
  using DataRecord = std::function<bool(int recNo)>;

  explicit Report(ReportLayout layout = {});

  // The layout, to fill or to change: it counts the changes of its structure
  // itself (report_model.h).
  ReportLayout& Layout() { return layout_; }
  const ReportLayout& Layout() const { return layout_; }
  // What the layout holds besides its structure.
  PageSetup& Page() { return layout_.page; }
  void SetName(std::string name) { layout_.name = std::move(name); }

  // Controls and bands by name, anywhere in the layout (the first in its
  // order); nullptr when missing. Controls are found through the layout's
  // index of names (control_index.h).
  Control* FindControl(std::string_view name);
  Band* FindBand(std::string_view name);
  // The layout's bands in their order.
  std::span<Band> Bands() { return layout_.Bands(); }
  // The control, or EReportError naming it.
  Control& ControlNamed(std::string_view name);

  // For every band of that name.
  void SetBeforePrint(const std::string& bandName, BeforePrint handler);
  // For this one band of the layout, whatever its name; it wins over a handler
  // by name. Keyed by the band's place: set it once the layout's bands are in
  // place, on the report that holds them.
  void SetBeforePrint(const Band& band, BeforePrint handler);
  // `source` is "" for the report itself, else a sub-report's name.
  void SetDataRecord(const std::string& source, DataRecord handler);
  // Told once at the start of every preparation of the report's pages.
  void SetBeforePrintReport(std::function<void()> handler) { beforePrintReport_ = std::move(handler); }
  // The page being laid out, from 1; 0 outside a preparation.
  int PageNumber() const { return pageNumber_; }

  // Lays out every page of this report, numbered from 1.
  std::vector<PreparedPage> Prepare();

  // How the report prints; the first report of a chain decides for the job.
  PrintOptions& Printer() { return printer_; }
  const PrintOptions& Printer() const { return printer_; }
  // Every band's handler gives the band its controls anew before each print:
  // the engine then takes them rather than copying them.
  bool HandlersFillBands = false;
  // Every band's handler adds the band's controls after those the band holds
  // when it is told, which are the page's so far (the layout's own controls of
  // the band do not print): they are laid out where they are.
  bool HandlersAppendControls = false;
  // About how many controls a page holds (0: no guess): a page whose handlers
  // add their controls makes room for them; else the first band of a page
  // filled by its handler does, and the page then takes that band's controls
  // where they are.
  std::size_t ControlsPerPage = 0;
  // The engine's progress window (nothing is shown without a display).
  bool ShowProgress = true;
  // Caption of the preview window.
  std::string PreviewCaption;
  // The report printed after this one in the same job; not owned.
  Report* NextReport = nullptr;

 private:
  friend class PageBuilder;
  ReportLayout layout_;
  PrintOptions printer_;
  std::map<std::string, BeforePrint, std::less<>> beforePrint_;
  std::map<const Band*, BeforePrint> bandBeforePrint_;
  std::map<std::string, DataRecord, std::less<>> dataRecord_;
  std::function<void()> beforePrintReport_;
  int pageNumber_ = 0;
};

// The pages of several reports as one job; each report numbers its own pages.
std::vector<PreparedPage> PrepareJob(const std::vector<Report*>& reports);
// The pages of a report and of the reports chained after it.
std::vector<PreparedPage> PrepareChain(Report& first);

// Multiplies every position, size and font size of the layout by `factor`.
void Rescale(ReportLayout& layout, double factor);

}  // namespace velnor::report
