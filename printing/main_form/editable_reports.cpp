// The editable reports: fields resolved into the layout's texts, devices, and
// the templates that replace the built-in layouts.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "operations/print_settings.h"
#include "platform/base/warnings.h"
#include "platform/files/entered_folder.h"
#include "platform/files/file_identity.h"
#include "platform/numbers/currency.h"
#include "platform/numbers/number_format.h"
#include "platform/report/layout_json.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "platform/report/text_fitting.h"
#include "printing/main_form/editable_printing.h"
#include "printing/main_form/layout_plan.h"
#include "printing/main_form/party_captions.h"
#include "printing/reports/dfe_report_fortes.h"
#include "printing/reports/moved_texts.h"
#include "shell/note_choices.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"

namespace velnor {
namespace {

bool IsNumberMask(std::string_view mask) {
  return mask.find(';') == std::string_view::npos && mask.find('0') != std::string_view::npos;
}

std::string EditMask(std::string_view value, std::string_view mask) {
  mask = mask.substr(0, mask.find(';'));
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char m = mask[i];
    if (m == '\\' && i + 1 < mask.size()) {
      out += mask[++i];
    } else if (m == '#' || m == '9' || m == '0') {
      if (next >= value.size()) break;
      out += value[next++];
    } else {
      out += m;
    }
  }
  return out;
}

}  // namespace

std::string ApplyDisplayFormat(std::string_view value, std::string_view mask) {
  if (mask.empty() || value.empty()) return std::string(value);
  if (!IsNumberMask(mask)) return EditMask(value, mask);
  Currency number;
  if (!Currency::TryParseAnySeparator(value, number)) return std::string(value);
  static const TFormatSettings fs;  // "," decimals, "." thousands
  return FormatFloat(mask, number.ToDouble(), fs);
}

namespace {

// The item rows a report prints, as maps or by column.
struct ItemSource {
  const std::vector<FieldRow>* maps = nullptr;
  const ItemColumns* columns = nullptr;

  int Count() const {
    return static_cast<int>(maps != nullptr ? maps->size() : columns != nullptr ? columns->rows.size() : 0);
  }

  // The value of `name` in row `row` (from 0), nullptr when the row has no such field.
  const std::string* Find(int row, std::string_view name) const {
    if (row < 0 || row >= Count()) return nullptr;
    if (maps != nullptr) {
      const FieldRow& item = (*maps)[static_cast<std::size_t>(row)];
      const auto it = item.find(name);
      return it == item.end() ? nullptr : &it->second;
    }
    const auto& names = columns->names;
    const auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it == names.end() || *it != name) return nullptr;
    return &columns->rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(it - names.begin())];
  }
};

// The item row being printed: none (-1) for bands other than the detail's.
struct CurrentItem {
  const ItemSource* items = nullptr;
  int row = -1;
};

// The value of a field: the item row's, else the note's ("" when neither has it).
std::string_view FieldValue(std::string_view name, const FieldRow& note, const CurrentItem& item) {
  if (item.items != nullptr)
    if (const std::string* value = item.items->Find(item.row, name)) return *value;
  const auto it = note.find(name);
  return it == note.end() ? std::string_view() : std::string_view(it->second);
}

std::string ResolveFieldsOf(std::string_view text, const FieldRow& note, const CurrentItem& item) {
  std::string out;
  ForEachPlaceholder(
      text, [&](std::string_view part) { out += part; },
      [&](std::string_view name, std::string_view mask) {
        const std::string_view value = FieldValue(name, note, item);
        if (mask.empty())
          out += value;
        else
          out += ApplyDisplayFormat(value, mask);
      });
  return out;
}

// The values of a note's fields, by the index of their names in a plan's: the
// note's, and the item column of each name the items have.
class NoteValues {
 public:
  // `note`: (name, value) pairs in name order, each name once.
  template <class NoteFields>
  NoteValues(const std::vector<std::string>& names, const NoteFields& note, const ItemSource& items)
      : names_(names), items_(items), note_(names.size()) {
    auto field = note.begin();
    for (std::size_t k = 0; k < names.size(); ++k) {
      while (field != note.end() && field->first < names[k]) ++field;
      if (field != note.end() && field->first == names[k]) note_[k] = field->second;
    }
    if (items.columns == nullptr) return;
    const auto& columns = items.columns->names;
    itemColumns_.assign(names.size(), -1);
    auto column = columns.begin();
    for (std::size_t k = 0; k < names.size(); ++k) {
      while (column != columns.end() && *column < names[k]) ++column;
      if (column != columns.end() && *column == names[k]) itemColumns_[k] = static_cast<int>(column - columns.begin());
    }
  }

  // The index of a field's name, -1 when the plan has none.
  int Field(std::string_view name) const {
    const auto at = std::lower_bound(names_.begin(), names_.end(), name);
    return at == names_.end() || *at != name ? -1 : static_cast<int>(at - names_.begin());
  }
  // The note's value of a field from now on.
  void Replace(int field, std::string_view value) { note_[static_cast<std::size_t>(field)] = value; }

  // The item row's value, else the note's ("" when neither has it).
  std::string_view Value(int field, const CurrentItem& item) const {
    const auto k = static_cast<std::size_t>(field);
    if (item.items != nullptr && item.row >= 0 && item.row < items_.Count()) {
      if (items_.maps != nullptr) {
        if (const std::string* value = items_.Find(item.row, names_[k])) return *value;
      } else if (itemColumns_[k] >= 0) {
        return items_.columns->rows[static_cast<std::size_t>(item.row)][static_cast<std::size_t>(itemColumns_[k])];
      }
    }
    return note_[k];
  }

 private:
  const std::vector<std::string>& names_;
  const ItemSource& items_;
  std::vector<std::string_view> note_;
  std::vector<int> itemColumns_;
};

// A text's control, among its siblings (the band's own controls, or its
// panel's), and where they end.
struct TextPlace {
  report::Control& control;
  std::span<const report::Control> siblings;
  double bottom;
};

// The control at `path` among the band's own controls, `own`.
TextPlace PlaceOf(std::span<report::Control> own, const std::vector<std::uint32_t>& path, double bandHeight) {
  std::span<report::Control> siblings = own;
  double bottom = bandHeight;
  report::Control* at = &siblings[path.front()];
  for (std::size_t i = 1; i < path.size(); ++i) {
    siblings = at->Children();
    bottom = at->height;
    at = &siblings[path[i]];
  }
  return {*at, siblings, bottom};
}

// Fills in the text of a control with fields; the item's value wins over the
// note's for a field both have.
void FillText(report::Control& c, const FieldText& text, const NoteValues& values, const CurrentItem& item) {
  for (const TextPiece& piece : text.pieces) {
    c.text += piece.literal;
    if (piece.field < 0) continue;
    const std::string_view value = values.Value(piece.field, item);
    if (piece.mask.empty())
      c.text += value;
    else
      c.text += ApplyDisplayFormat(value, piece.mask);
  }
  // A stretching memo whose fields are all empty takes no room.
  if (c.text.empty() && c.kind == report::ControlKind::Memo && c.autoSize) c.visible = false;
}

// Fits a filled text of a band that does not grow to its room (FitText), as
// it fitted the last time it held the same text. Gives what was cut ("" when
// nothing).
std::string FitFilledText(const TextPlace& place, BandFitting fitting, const FieldText& text) {
  report::Control& c = place.control;
  FieldText::Fitted& last = text.last;
  if (last.known && last.visible == c.visible && last.filled == c.text) {
    c.kind = last.kind;
    c.font.size = last.size;
    c.wordWrap = last.wordWrap;
    c.carryOver = last.carryOver;
    c.text = last.text;
    c.top = last.top;
    c.height = last.height;
    c.layout = last.layout;
    return last.rest;
  }
  last.filled = c.text;  // into the room the last text had
  std::string rest = FitText(c, place.siblings, place.bottom, fitting);
  last.known = true;
  last.visible = c.visible;
  last.kind = c.kind;
  last.size = c.font.size;
  last.wordWrap = c.wordWrap;
  last.carryOver = c.carryOver;
  last.text = c.text;
  last.rest = rest;
  last.top = c.top;
  last.height = c.height;
  last.layout = c.layout;
  return rest;
}

// The band's own controls, filled, fitted as the texts of a band that grows:
// the band is `designed` high, and higher as they grow.
void GrowWithItsTexts(report::Band& band, std::span<report::Control> own, double designed) {
  for (report::Control& c : own) report::ShrinkThenWrapEach(c.Children());  // a panel keeps its size
  band.height = designed + report::ShrinkWrapThenGrow(own);
}

}  // namespace

std::string ResolveFields(std::string_view text, const FieldRow& row) {
  return ResolveFieldsOf(text, row, CurrentItem{});
}

namespace {

void CollectBands(std::span<report::Band> bands, std::vector<report::Band*>& out) {
  for (report::Band& b : bands) {
    out.push_back(&b);
    for (report::SubReport& s : b.SubReports()) CollectBands(s.Bands(), out);
  }
}

}  // namespace

void EditableReport::LoadTemplate(const std::string& fileName) {
  try {
    SetLayout(report::LoadLayoutFile(fileName));
  } catch (const EFileNotRead&) {
    // Refused for where it stands, as told: never a layout of another hand.
    LogWarning("Impresso o layout interno, não o modelo \"" + fileName + "\"");
    SetLayout(BuiltIn(name));
  } catch (const std::exception& e) {
    LogWarning("Modelo \"" + fileName + "\" não lido, impresso o layout interno: " + e.what());
    SetLayout(BuiltIn(name));
  }
}

void EditableReport::Print(const FieldRow& note, const std::vector<FieldRow>& items) {
  Output(Prepare(note, items));
}

namespace {

template <class NoteFields>
std::vector<report::PreparedPage> PrepareBands(report::ReportLayout& layout, const LayoutPlan& plan,
                                               const NoteFields& note, const ItemSource& items) {
  // The report's bands get their controls from their handlers, each a copy of
  // the same band's controls in the plan, their fields filled in.
  std::vector<report::Band*> bands;
  report::Report r(layout.CopyWithoutBandControls());
  CollectBands(r.Layout().Bands(), bands);
  NoteValues values(plan.Names(), note, items);
  // What the boxes cut of the parties' texts goes on in the additional data.
  const int additionalField = values.Field(kAdditionalDataField);
  const std::string additionalData(additionalField < 0 ? std::string_view() : values.Value(additionalField, {}));
  MovedTexts moved;
  std::string movedAfterData;
  auto moveCut = [&](const FieldText& text, const std::string& rest) {
    const std::string_view caption = PartyCaption(text);
    if (rest.empty() || caption.empty() || additionalField < 0) return;
    moved.Add(caption, rest);
    movedAfterData = moved.After(additionalData);
    values.Replace(additionalField, movedAfterData);
  };
  int current = 0;
  auto itemOf = [&](int index) { return CurrentItem{&items, index}; };
  // A report with a title band prints its page header from the second page on.
  const bool hasTitle = std::any_of(bands.begin(), bands.end(),
                                    [](const report::Band* b) { return b->type == report::BandType::Title; });
  // Each band adds its own controls to the page, whatever its name (a layout
  // may leave names out).
  r.HandlersAppendControls = true;
  // A page holds every band once and the detail once for each item, up to the
  // items a page has room for (a guess: a page holding more moves its controls).
  constexpr int kItemsOnAPage = 40;
  for (std::size_t i = 0; i < bands.size(); ++i)
    r.ControlsPerPage += plan.Band(i).prepared.size() *
                         (bands[i]->type == report::BandType::Detail ? std::min(items.Count(), kItemsOnAPage) : 1);
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const report::Band& band = *bands[i];
    const bool detail = band.type == report::BandType::Detail;
    const bool notOnFirstPage = hasTitle && band.type == report::BandType::Header;
    const BandFitting fitting = FittingOf(band);
    const double designed = band.height;
    const BandPlan* planned = &plan.Band(i);
    r.SetBeforePrint(band, [&, planned, detail, fitting, designed, notOnFirstPage, shown = false](
                               report::Band& b, bool& print) mutable {
      if (notOnFirstPage && !std::exchange(shown, true)) {
        print = false;
        return;
      }
      const std::size_t base = b.Controls().size();
      b.AddControls(planned->prepared);
      const std::span<report::Control> own = b.Controls().subspan(base);
      const CurrentItem item = detail ? itemOf(current) : CurrentItem{};
      for (const FieldText& text : planned->texts) {
        const TextPlace place = PlaceOf(own, text.path, b.height);
        FillText(place.control, text, values, item);
        if (fitting != BandFitting::Grow) moveCut(text, FitFilledText(place, fitting, text));
      }
      if (fitting == BandFitting::Grow) GrowWithItsTexts(b, own, designed);
    });
  }
  auto records = [&](int recNo) {
    current = recNo - 1;
    return recNo <= items.Count();
  };
  r.SetDataRecord("", records);
  for (report::Band* band : bands)
    for (report::SubReport& s : band->SubReports()) r.SetDataRecord(s.name, records);
  return report::PrepareChain(r);
}

}  // namespace

const LayoutPlan& EditableReport::Plan() {
  std::vector<report::Band*> bands;
  CollectBands(Layout().Bands(), bands);
  if (plan_.Refresh({bands.begin(), bands.end()})) readFields_.clear();
  return plan_;
}

std::vector<report::PreparedPage> EditableReport::Prepare(const FieldRow& note,
                                                          const std::vector<FieldRow>& items) {
  return PrepareBands(Layout(), Plan(), note, ItemSource{&items, nullptr});
}

std::vector<report::PreparedPage> EditableReport::Prepare(const FieldRow& note, const ItemColumns& items) {
  return PrepareBands(Layout(), Plan(), note, ItemSource{nullptr, &items});
}

std::vector<report::PreparedPage> EditableReport::PrepareWithPlan(const NoteFields& note, const ItemColumns& items) {
  return PrepareBands(Layout(), plan_, note, ItemSource{nullptr, &items});
}

void EditableReport::Output(const std::vector<report::PreparedPage>& pages) {
  report::PrintOptions printer;
  printer.printer = PrinterName;
  printer.showDialog = ShowPrintDialog;
  if (DeviceType == "PDF") {
    // The folder is made when missing, as the DANFE components make theirs.
    report::PdfInfo info;
    info.environment = PdfEnvironment;
    report::WritePdfFile(pages, info, TDFeReportFortes::PrepararArquivoPDF(TextFileName));
  } else if (DeviceType == "Printer") {
    report::PrintPages(pages, printer);
  } else {
    report::PreviewPages(pages, "Visualizar", printer);
  }
}

EditableReports::EditableReports() {
  ppReport1.name = "ppReport1";
  ppImpNFCe.name = "ppImpNFCe";
  ppImpNfCeRed.name = "ppImpNfCeRed";
  ppReport2.name = "ppReport2";
}

void EditableReports::LoadTemplates(const RunContext& run) {
  const std::pair<EditableReport*, const std::string*> reports[] = {
      {&ppReport1, &run.mLayoutDanfe},
      {&ppImpNFCe, &run.mLayoutDanfeNFCe},
      {&ppImpNfCeRed, &run.mLayoutDanfeNFCeRed}};
  for (const auto& [r, file] : reports)
    if (!file->empty() && IdentityAt(*file)) r->LoadTemplate(*file);
}

void EditableReports::SetPdfEnvironment(const std::string& tpAmb) {
  for (EditableReport* r : {&ppReport1, &ppImpNFCe, &ppImpNfCeRed}) r->PdfEnvironment = tpAmb;
}

void EditableReports::ShowHomologationCaptions() {
  // The layout is lent to the report and taken back, not copied twice.
  report::Report r(std::move(ppReport1.Layout()));
  const char* captions[] = {"NFE EMITIDA EM", "  AMBIENTE DE", "HOMOLOGAÇÃO"};
  const double tops[] = {19.84, 24.6, 29.36};
  const char* names[] = {"ppLabel1", "ppLabel2", "ppLabel3"};
  for (int i = 0; i < 3; ++i) {
    report::Control* c = r.FindControl(names[i]);
    if (c == nullptr) continue;
    c->text = captions[i];
    c->font.size = 10;
    c->font.bold = c->font.bold || i > 0;
    c->left = report::MmToPixels(61.99);
    c->top = report::MmToPixels(tops[i]);
    c->visible = true;
  }
  ppReport1.SetLayout(std::move(r.Layout()));
}

namespace {

// The field names the layout's texts hold, and `more`.
FieldNames WantedFields(const LayoutPlan& plan, std::initializer_list<std::string_view> more) {
  FieldNames names(plan.Names().begin(), plan.Names().end());
  for (const std::string_view name : more) {
    const auto at = std::ranges::lower_bound(names, name);
    if (at == names.end() || *at != name) names.insert(at, name);
  }
  return names;
}

// Numbers as the layouts print them: "," decimals.
const TFormatSettings kPrintedNumbers = TFormatSettings::Brazilian();

// The fields of the table named in `wanted`, in name order: the names are
// matched in one walk, once for every row read.
std::vector<int> FieldsNamed(MemTable& table, const FieldNames& wanted) {
  std::vector<int> fields;
  auto next = wanted.begin();
  for (const int i : table.FieldsInNameOrder()) {
    const std::string& name = table.Field(i).FieldName();
    int order = 0;  // of the next wanted name against the field's, compared once
    while (next != wanted.end() && (order = next->compare(name)) < 0) ++next;
    if (next == wanted.end()) break;
    if (order == 0) fields.push_back(i);
  }
  return fields;
}

// The current record's `fields`, in name order: each goes at the map's end
// (a name the map holds already keeps its value).
FieldRow RecordFields(MemTable& table, const std::vector<int>& fields) {
  FieldRow row;
  for (const int i : fields) {
    TableField f = table.Field(i);
    row.emplace_hint(row.end(), f.FieldName(), f.IsNull() ? std::string() : f.AsString(kPrintedNumbers));
  }
  return row;
}

// The current record's `fields` (in name order) join `note`, in name order; a
// name `note` holds keeps its value.
void AddRecordFields(MemTable& table, const std::vector<int>& fields, NoteFields& note) {
  NoteFields joined;
  joined.reserve(note.size() + fields.size());
  auto held = note.begin();
  for (const int i : fields) {
    TableField f = table.Field(i);
    const std::string_view name = f.FieldName();
    for (; held != note.end() && held->first < name; ++held) joined.push_back(std::move(*held));
    if ((held != note.end() && held->first == name) || (!joined.empty() && joined.back().first == name)) continue;
    joined.emplace_back(name, f.IsNull() ? std::string() : f.AsString(kPrintedNumbers));
  }
  std::move(held, note.end(), std::back_inserter(joined));
  note = std::move(joined);
}

// The value of `name` in `note`, added when missing.
std::string& FieldNamed(NoteFields& note, std::string_view name) {
  const auto at = std::ranges::lower_bound(note, name, {}, &NoteFields::value_type::first);
  if (at != note.end() && at->first == name) return at->second;
  return note.emplace(at, name, std::string())->second;
}

// The current record's `fields`, as texts in their order.
std::vector<std::string> RecordValues(MemTable& table, const std::vector<int>& fields) {
  std::vector<std::string> values;
  values.reserve(fields.size());
  for (const int i : fields) {
    TableField f = table.Field(i);
    values.push_back(f.IsNull() ? std::string() : f.AsString(kPrintedNumbers));
  }
  return values;
}

// The item rows of note `number`, in the table's order, with the `fields` (in
// name order). An order led by the note's number gives them as one run of rows;
// any other is read whole.
ItemColumns NoteItems(MemTable& table, const std::string& number, const std::vector<int>& fields) {
  ItemColumns items;
  for (const int i : fields) items.names.push_back(table.Field(i).FieldName());
  auto& rows = items.rows;
  const int nota = table.FieldIndex("Nota");
  auto ofNote = [&] {
    const TableField field = table.Field(nota);
    return (field.IsNull() ? std::string() : field.AsString()) == number;
  };
  if (nota < 0) {
    // Without the column every row is of the note without a number, and
    // prints an empty "Nota".
    const auto at = std::lower_bound(items.names.begin(), items.names.end(), std::string_view("Nota"));
    const auto column = at - items.names.begin();
    items.names.insert(at, "Nota");
    for (table.First(); !table.Eof(); table.Next()) {
      if (!number.empty()) continue;
      rows.push_back(RecordValues(table, fields));
      rows.back().insert(rows.back().begin() + column, std::string());
    }
    return items;
  }
  if (table.IndexLeadsWith("Nota")) {
    if (!number.empty() && table.Locate("Nota", {number}))
      for (; !table.Eof() && ofNote(); table.Next()) rows.push_back(RecordValues(table, fields));
    if (!number.empty()) return items;
  }
  for (table.First(); !table.Eof(); table.Next())
    if (ofNote()) rows.push_back(RecordValues(table, fields));
  return items;
}

// The payment rows as lines of text for the NFC-e layouts: "DbPagamentos" one
// line per payment (means and value), "DbPagamentosForma" and
// "DbPagamentosValor" the same lines split in two columns. Without payment rows
// the note's total is paid as "Dinheiro".
void AddPaymentLines(MemTable& payments, NoteFields& note) {
  std::string lines, means, values;
  auto add = [&](const std::string& mean, const std::string& value) {
    const std::string shown = ApplyDisplayFormat(value, "###,##0.00");
    const char* separator = lines.empty() ? "" : "\n";
    lines += separator + mean + "  " + shown;
    means += separator + mean;
    values += separator + shown;
  };
  for (payments.First(); !payments.Eof(); payments.Next()) {
    FieldRow p = CurrentRow(payments);
    add(p["DescFormaPg"], p["ValorPg"]);
  }
  if (lines.empty()) add("Dinheiro", FieldNamed(note, "TotValNota"));
  FieldNamed(note, "DbPagamentos") = lines;
  FieldNamed(note, "DbPagamentosForma") = means;
  FieldNamed(note, "DbPagamentosValor") = values;
}

}  // namespace

FieldRow CurrentRow(MemTable& table) { return RecordFields(table, table.FieldsInNameOrder()); }

FieldNames EditableReport::ReadNames() const { return WantedFields(plan_, {"Nota", "NumeroNota"}); }

const std::vector<int>& EditableReport::ReadFieldsOf(MemTable& table) {
  for (const auto& [serial, fields] : readFields_)
    if (serial == table.Serial()) return fields;
  // A print reads a few tables: one reading many keeps the latest.
  constexpr std::size_t kMostTables = 8;
  if (readFields_.size() >= kMostTables) readFields_.clear();
  return readFields_.emplace_back(table.Serial(), FieldsNamed(table, ReadNames())).second;
}

void EditableReports::Print(StagingTables& tables, const RunContext& run, const NoteChoices& choices, bool nfe,
                            const std::string& mode, const std::string& pdf) {
  EditableReport& r = nfe ? ppReport1 : (choices.mModeloDanfeNFCe == "2" ? ppImpNfCeRed : ppImpNFCe);
  const std::string printer = PrintSetting(nfe ? kKeyImpPadraoA4 : kKeyImpPadraoRed);
  if (mode == "4") {
    r.DeviceType = "PDF";
    r.TextFileName = pdf;
    r.ShowPrintDialog = false;
  } else if (mode == "1" || mode == "2" || mode == "3") {
    r.DeviceType = mode == "1" ? "Screen" : "Printer";
    if (mode != "1" || !nfe) r.ShowPrintDialog = mode != "3";
    if (!printer.empty()) r.PrinterName = printer;
  } else {
    return;
  }
  if (!nfe) {
    if (&r == &ppImpNfCeRed) {
      PrepareNfceReducedReport(r, tables, run);
    } else {
      PrepareNfceReport(r, tables, run);
    }
  }
  // The note's pages are laid out once per print call, whatever the devices.
  if (prepared_ && prepared_->report == &r) {
    r.Output(prepared_->pages);
    return;
  }
  // The fields the layout names are read, and those the code below looks up.
  // The layout is compared with its plan once for the note.
  const LayoutPlan& plan = r.Plan();
  NoteFields note;
  AddRecordFields(tables.TbNotas, r.ReadFieldsOf(tables.TbNotas), note);
  if (tables.TbParcelas.RecordCount() > 0) {
    tables.TbParcelas.First();
    AddRecordFields(tables.TbParcelas, r.ReadFieldsOf(tables.TbParcelas), note);
  }
  // The payment lines only for a layout that prints them.
  if (std::ranges::any_of(plan.Names(), [](std::string_view name) { return name.starts_with("DbPagamentos"); }))
    AddPaymentLines(tables.TbPagamentos, note);
  const std::string number = FieldNamed(note, "NumeroNota");
  prepared_ = Prepared{&r, r.PrepareWithPlan(note, NoteItems(tables.TbItensNota, number,
                                                             r.ReadFieldsOf(tables.TbItensNota)))};
  r.Output(prepared_->pages);
}

}  // namespace velnor
