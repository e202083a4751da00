#pragma once

// The main form's editable layouts: the staging refill they print from and the
// four reports (ppReport1, ppImpNFCe, ppImpNfCeRed, ppReport2).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/report_model.h"
#include "platform/report/report_output.h"
#include "printing/main_form/layout_plan.h"

namespace velnor {

class MainFormPrinter;
class MemTable;
class RunContext;
class StagingTables;
struct NoteChoices;

// Copies the loaded note (item 0 of KespNFe1) into TbNotas, TbItensNota,
// TbParcelas and TbPagamentos and records the protocol fields in the printer.
// The tables have no filters: a print selects the note's rows by its number.
void RefillStagingTables(MainFormPrinter& printer, NoteChoices& choices, bool nfe);

using FieldRow = std::map<std::string, std::string, std::less<>>;

// "{Field}" and "{Field:mask}" in a control's text take the row's value; a
// number mask ("###,##0.00") prints with "," decimals, an edit mask
// ("##.###.###/####-##;0") places the text's characters.
// Every field of the table's current row as text ("" for NULL).
FieldRow CurrentRow(MemTable& table);

std::string ResolveFields(std::string_view text, const FieldRow& row);
std::string ApplyDisplayFormat(std::string_view value, std::string_view mask);

// Field names in name order, each once.
using FieldNames = std::vector<std::string_view>;

// A note's fields in name order, each once.
using NoteFields = std::vector<std::pair<std::string_view, std::string>>;

// Item rows read by column: each row holds a value for every one of `names`,
// in the same order (name order).
struct ItemColumns {
  std::vector<std::string_view> names;
  std::vector<std::vector<std::string>> rows;
};

// One editable report: its built-in layout or a template, and its devices.
struct EditableReport {
  std::string name;
  std::string DeviceType = "Screen";  // "Screen", "Printer" or "PDF"
  bool ShowPrintDialog = false;
  std::string TextFileName;
  // The "/Ambiente" of its PDFs: the printed document's tpAmb ("1" or "2").
  std::string PdfEnvironment;
  std::string PrinterName;           // empty: the CUPS default destination

  // The built-in layout of a report name (compiled in).
  static report::ReportLayout BuiltIn(std::string_view reportName);
  // Reads the built-in layout of a report name ahead of its first print (any thread).
  static void ReadBuiltInLayout(std::string_view reportName);
  // The layout: the built-in one of the report's name, read on first use, until
  // another is set. A run reads only the layouts it prints with.
  report::ReportLayout& Layout();
  void SetLayout(report::ReportLayout layout) { layout_ = std::move(layout); }
  // Loads a template in our format; another file keeps the built-in layout
  // with a warning.
  void LoadTemplate(const std::string& fileName);
  // Prints the note (`note` fields) with its items, on the device.
  void Print(const FieldRow& note, const std::vector<FieldRow>& items);
  // The pages of the note, then their output on the device.
  std::vector<report::PreparedPage> Prepare(const FieldRow& note, const std::vector<FieldRow>& items);
  std::vector<report::PreparedPage> Prepare(const FieldRow& note, const ItemColumns& items);
  void Output(const std::vector<report::PreparedPage>& pages);
  // The plan of the layout as it is now.
  const LayoutPlan& Plan();
  // As Prepare, with the plan the last Plan() made: the layout has not changed since.
  std::vector<report::PreparedPage> PrepareWithPlan(const NoteFields& note, const ItemColumns& items);
  // The names of the fields a print reads, with the plan the last Plan() made:
  // those its texts hold, "Nota" and "NumeroNota".
  FieldNames ReadNames() const;
  // The fields of `table` of those names, in name order (of two fields of one
  // name, the later first): found once for each table while the plan's names
  // stay. Valid until the next call.
  const std::vector<int>& ReadFieldsOf(MemTable& table);

 private:
  std::optional<report::ReportLayout> layout_;
  LayoutPlan plan_;
  // By table (its serial).
  std::vector<std::pair<std::uint64_t, std::vector<int>>> readFields_;
};

class EditableReports {
 public:
  EditableReports();
  EditableReport ppReport1, ppImpNFCe, ppImpNfCeRed, ppReport2;

  // The DANFE layouts' templates the run's settings name, where readable.
  void LoadTemplates(const RunContext& run);
  void ShowHomologationCaptions();
  // The environment each DANFE layout's PDF tells (EditableReport::PdfEnvironment).
  void SetPdfEnvironment(const std::string& tpAmb);
  // Prints the staged note in `mode` ("1".."4"; "4" writes `pdf`). The pages
  // are laid out once and serve every later print until ForgetPages().
  void Print(StagingTables& tables, const RunContext& run, const NoteChoices& choices, bool nfe,
             const std::string& mode, const std::string& pdf);
  void ForgetPages() { prepared_.reset(); }

 private:
  struct Prepared {
    const EditableReport* report;
    std::vector<report::PreparedPage> pages;
  };
  std::optional<Prepared> prepared_;
};

// Before an NFC-e layout prints: QR code and texts of the staged note (page and
// roll layouts).
void PrepareNfceReport(EditableReport& ppImpNFCe, StagingTables& tables, const RunContext& run);
void PrepareNfceReducedReport(EditableReport& ppImpNfCeRed, StagingTables& tables, const RunContext& run);

}  // namespace velnor
