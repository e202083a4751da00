/*
 * Turns a report layout into JSON text and back. Reading checks format and version, merges the
 * base layout if one is named, then goes down through page, font, bands and background with a
 * ReadContext that carries the report's font, the styles and a running count of repeated controls.
 * Most members of a control go both ways through one table of ControlField entries, so reading and
 * writing share their keys. Styles and repeats are expanded while reading and are not written back
 * as such. What the checks refuse is thrown as ELayoutError, and the last two functions join this
 * to files.
 */
#include "platform/report/layout_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/report/fonts.h"
#include "platform/report/layout_extends.h"
#include "platform/text/base64.h"

namespace velnor::report {
namespace {

using nlohmann::json;

// Written as "format" and required there on reading, so changing it would refuse the layouts
// already saved.
constexpr std::string_view kFormatName = "velnor-report";

// Pairs of value and file word, searched in both directions. The words are part of the file
// format; the first pair is also the fallback of NameOf.
template <typename E, std::size_t N>
using NameTable = std::array<std::pair<E, std::string_view>, N>;

constexpr NameTable<ControlKind, 11> kControlKinds{{
    {ControlKind::Label, "label"},
    {ControlKind::Memo, "memo"},
    {ControlKind::Image, "image"},
    {ControlKind::Line, "line"},
    {ControlKind::Rectangle, "rectangle"},
    {ControlKind::Panel, "panel"},
    {ControlKind::Holder, "holder"},
    {ControlKind::Barcode128, "code128"},
    {ControlKind::QRCode, "qrcode"},
    {ControlKind::QRMatrix, "qrmatrix"},
    {ControlKind::SystemInfo, "systeminfo"},
}};
constexpr NameTable<Alignment, 4> kAlignments{{{Alignment::Left, "left"},
                                               {Alignment::Center, "center"},
                                               {Alignment::Right, "right"},
                                               {Alignment::Justify, "justify"}}};
constexpr NameTable<VerticalAlignment, 3> kVerticalAlignments{{{VerticalAlignment::Top, "top"},
                                                               {VerticalAlignment::Middle, "middle"},
                                                               {VerticalAlignment::Bottom, "bottom"}}};
constexpr NameTable<LineDirection, 4> kDirections{{{LineDirection::Horizontal, "horizontal"},
                                                   {LineDirection::Vertical, "vertical"},
                                                   {LineDirection::Diagonal, "diagonal"},
                                                   {LineDirection::AntiDiagonal, "antidiagonal"}}};
constexpr NameTable<SystemInfoKind, 4> kInfoKinds{{{SystemInfoKind::PageNumber, "pagenumber"},
                                                   {SystemInfoKind::LastPageNumber, "lastpagenumber"},
                                                   {SystemInfoKind::Date, "date"},
                                                   {SystemInfoKind::Time, "time"}}};
constexpr NameTable<ImageFit, 4> kFits{{{ImageFit::Normal, "normal"},
                                        {ImageFit::Stretch, "stretch"},
                                        {ImageFit::Proportional, "proportional"},
                                        {ImageFit::Center, "center"}}};
constexpr NameTable<BandType, 6> kBandTypes{{{BandType::Header, "header"},
                                             {BandType::Title, "title"},
                                             {BandType::ColumnHeader, "columnheader"},
                                             {BandType::Detail, "detail"},
                                             {BandType::Summary, "summary"},
                                             {BandType::Footer, "footer"}}};

[[noreturn]] void Fail(const std::string& what) {
  throw ELayoutError("Layout de relatório inválido: " + what);
}

// A value missing from the table is written as the table's first word, so a new enumerator needs
// its pair here to keep its own name in the file.
template <typename E, std::size_t N>
std::string_view NameOf(const NameTable<E, N>& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return table.front().second;
}

// The match is exact, case included: "Label" is refused where "label" is meant. The key serves
// only the error message.
template <typename E, std::size_t N>
E ValueOf(const NameTable<E, N>& table, const std::string& name, const char* key) {
  for (const auto& [v, n] : table)
    if (n == name) return v;
  Fail("valor \"" + name + "\" desconhecido em \"" + key + "\"");
}

// Reads the optional member `key` of `object` into `out`, keeping the default
// when absent; a value of the wrong type is refused with the key's name.
template <typename T>
void Get(const json& object, const char* key, T& out) {
  auto it = object.find(key);
  if (it == object.end()) return;
  try {
    // The library converts between number types, so 2.7 read into an int gives 2 without an error;
    // a text where a number is expected throws and is reported below.
    out = it->template get<T>();
  } catch (const json::exception&) {
    Fail("tipo errado em \"" + std::string(key) + "\"");
  }
}

// An empty word counts as absent and leaves the value as it was.
template <typename E, std::size_t N>
void GetEnum(const json& object, const char* key, const NameTable<E, N>& table, E& out) {
  std::string name;
  Get(object, key, name);
  if (!name.empty()) out = ValueOf(table, name, key);
}

std::string ToHex(Color c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#000000";
  // Fills the digits from the right: for 0x1A2B3C, i = 0 puts C at index 6 and i = 5 puts 1 at
  // index 1. Bits above the lowest 24 are dropped.
  for (int i = 0; i < 6; ++i) out[6 - i] = kDigits[(c >> (4 * i)) & 0xF];
  return out;
}

void GetColor(const json& object, const char* key, Color& out) {
  std::string text;
  Get(object, key, text);
  // Besides keeping the colour as it was, this return makes sure there is a first character to
  // step over below.
  if (text.empty()) return;
  unsigned value = 0;
  const char* begin = text.data() + 1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value, 16);
  // The length is tested apart because "#FFF" parses to its end without error yet is not six
  // digits. Comparing ptr with end catches "#12G456", where parsing stops at the G. Lower-case
  // digits are accepted.
  if (text.size() != 7 || text[0] != '#' || ec != std::errc() || ptr != end)
    Fail("cor \"" + text + "\" em \"" + key + "\" (esperado #RRGGBB)");
  out = value;
}

// The picture's bytes; a text that is not whole Base64 fails the layout.
std::string ImageBytes(std::string_view text) {
  try {
    return DecodeBase64(text);
  } catch (const EConvertError&) {
    // Decoding errors become layout errors here, so a caller has one exception type to handle for
    // a bad picture as for a bad member.
    Fail("imagem com Base64 inválido");
  }
}

json WriteFont(const FontSpec& f) {
  json j{{"name", f.name}, {"size", f.size}};
  if (f.bold) j["bold"] = true;
  if (f.italic) j["italic"] = true;
  if (f.underline) j["underline"] = true;
  if (f.color != kBlack) j["color"] = ToHex(f.color);
  return j;
}

FontSpec ReadFont(const json& j, const FontSpec& inherited) {
  // Members missing from the JSON stay as inherited: over a font of size 10, {"bold": true} gives
  // bold at size 10.
  FontSpec f = inherited;
  if (!j.is_object()) Fail("fonte deve ser um objeto");
  Get(j, "name", f.name);
  Get(j, "size", f.size);
  Get(j, "bold", f.bold);
  Get(j, "italic", f.italic);
  Get(j, "underline", f.underline);
  GetColor(j, "color", f.color);
  // Checks the resulting size, wherever it came from, not just one given in this object.
  if (f.size <= 0) Fail("tamanho de fonte " + std::to_string(f.size));
  return f;
}

// One member of a control in the JSON form: written when it differs from
// the default (always for the kind and the box), read when present.
struct ControlField {
  // Points at a string literal, so it stays valid for the life of the program and can be looked up
  // by view.
  const char* key;
  bool always;
  // Gives the value alone; WriteControl stores it under the key.
  std::function<json(const Control&)> write;
  // Called with a default-constructed control as the second argument to decide whether the member
  // is worth writing.
  std::function<bool(const Control&, const Control&)> equal;
  // Takes the whole object that holds the member, not its value, and the key to look up, which
  // also names the member in errors.
  std::function<void(const json&, const char*, Control&)> read;
};

// For a member whose type the JSON library converts by itself and that compares with ==. The
// lambdas hold only the member pointer, so one entry serves all controls.
template <typename T>
ControlField Plain(const char* key, T Control::*member, bool always = false) {
  return {key, always, [member](const Control& c) { return json(c.*member); },
          [member](const Control& a, const Control& b) { return a.*member == b.*member; },
          [member](const json& j, const char* k, Control& c) { Get(j, k, c.*member); }};
}

// The table is captured by reference, so it must outlive the entry, as the constants above do; a
// temporary table would leave the lambdas dangling.
template <typename E, std::size_t N>
ControlField Enum(const char* key, E Control::*member, const NameTable<E, N>& table, bool always = false) {
  return {key, always, [member, &table](const Control& c) { return json(NameOf(table, c.*member)); },
          [member](const Control& a, const Control& b) { return a.*member == b.*member; },
          [member, &table](const json& j, const char* k, Control& c) { GetEnum(j, k, table, c.*member); }};
}

// A control being read takes its name before it stands in any layout.
ControlField NameField() {
  // The name goes through Name() and Rename() instead of a member pointer, so Plain does not fit
  // it.
  return {"name", false, [](const Control& c) { return json(c.Name()); },
          [](const Control& a, const Control& b) { return a.Name() == b.Name(); },
          [](const json& j, const char* k, Control& c) {
            std::string name = c.Name();
            Get(j, k, name);
            c.Rename(std::move(name));
          }};
}

// Colours stand in the file as #RRGGBB text, not as numbers, hence their own pair of conversions.
ControlField ColorOf(const char* key, Color Control::*member) {
  return {key, false, [member](const Control& c) { return json(ToHex(c.*member)); },
          [member](const Control& a, const Control& b) { return a.*member == b.*member; },
          [member](const json& j, const char* k, Control& c) { GetColor(j, k, c.*member); }};
}

// Adding an entry here makes a member both written and read. The order does not show in the file,
// since the JSON library's default object sorts its keys. The font, the picture's bytes and the
// children are not in the table; they have code of their own in WriteControl, ReadMembers and
// ReadControl.
const std::vector<ControlField>& ControlFields() {
  static const std::vector<ControlField> fields{
      Enum("kind", &Control::kind, kControlKinds, true),
      Plain("left", &Control::left, true),
      Plain("top", &Control::top, true),
      Plain("width", &Control::width, true),
      Plain("height", &Control::height, true),
      NameField(),
      Plain("visible", &Control::visible),
      Plain("tag", &Control::tag),
      Plain("role", &Control::role),
      Plain("text", &Control::text),
      Enum("alignment", &Control::alignment, kAlignments),
      Enum("layout", &Control::layout, kVerticalAlignments),
      Plain("autoSize", &Control::autoSize),
      Plain("wordWrap", &Control::wordWrap),
      Plain("transparent", &Control::transparent),
      ColorOf("background", &Control::background),
      Plain("borders", &Control::borders),
      Plain("borderWidth", &Control::borderWidth),
      ColorOf("borderColor", &Control::borderColor),
      Enum("direction", &Control::direction, kDirections),
      Plain("penWidth", &Control::penWidth),
      ColorOf("penColor", &Control::penColor),
      Plain("filled", &Control::filled),
      Plain("radius", &Control::radius),
      Plain("imageFile", &Control::imageFile),
      Enum("fit", &Control::fit, kFits),
      Enum("info", &Control::info, kInfoKinds),
      Plain("angle", &Control::angle),
      Plain("shiftRelativeTo", &Control::shiftRelativeTo),
      Plain("quietZone", &Control::quietZone),
      Plain("dotted", &Control::dotted),
  };
  return fields;
}

json WriteControl(const Control& c, const FontSpec& reportFont) {
  // The yardstick for what may be left out: a member equal to that of a fresh Control is skipped,
  // because ReadControl starts from one too.
  const Control defaults;
  json j = json::object();
  for (const ControlField& f : ControlFields())
    if (f.always || !f.equal(c, defaults)) j[f.key] = f.write(c);
  // Compared with the report's font, not with a default one, since that is the font a control
  // starts from when read.
  if (c.font != reportFont) j["font"] = WriteFont(c.font);
  if (!c.imageBytes.empty()) j["imageBase64"] = EncodeBase64(c.imageBytes.str());
  if (!c.Children().empty()) {
    json& children = j["children"] = json::array();
    // Children are written against the report's font as well, not their parent's, matching how
    // ReadControl starts them.
    for (const Control& child : c.Children()) children.push_back(WriteControl(child, reportFont));
  }
  return j;
}

// What the controls of a layout are read with.
struct ReadContext {
  FontSpec font;                // the report's
  // Points into the parsed JSON held by ReadLayoutJson, which must outlive the reading. Null when
  // the layout has no "styles"; naming a style is then an error.
  const json* styles = nullptr;  // the layout's "styles", by name
  // In a stacked band a text left without a height is one line high.
  bool stacked = false;
  // The controls "repeat" has made so far in the whole file, children counted.
  std::size_t* repeated = nullptr;
};

// Repeats inside repeats multiply: past this many copies a file is refused.
constexpr std::size_t kMostRepeatedControls = 100000;

// Counts the control itself and its descendants at any depth: a panel with three labels is 4.
std::size_t ControlsIn(const Control& c) {
  std::size_t n = 1;
  for (const Control& child : c.Children()) n += ControlsIn(child);
  return n;
}

void ReadControls(const json& list, const char* key, const ReadContext& context, std::vector<Control>& out);

// The style the control names, or none.
const json* StyleOf(const json& j, const ReadContext& context) {
  auto named = j.find("style");
  if (named == j.end()) return nullptr;
  if (!named->is_string()) Fail("tipo errado em \"style\"");
  // A layout without styles, an unknown name and a style that is not an object all end in the same
  // error below.
  if (context.styles != nullptr)
    if (auto style = context.styles->find(named->get<std::string>());
        style != context.styles->end() && style->is_object())
      return &*style;
  Fail("estilo \"" + named->get<std::string>() + "\" desconhecido");
}

// Keys view the literals and values point into the static vector of ControlFields, which is never
// changed once built, so neither can dangle.
const std::map<std::string_view, const ControlField*>& ControlFieldsByKey() {
  static const auto fields = [] {
    std::map<std::string_view, const ControlField*> byKey;
    for (const ControlField& f : ControlFields()) byKey.emplace(f.key, &f);
    return byKey;
  }();
  return fields;
}

// The members `j` gives, over what the control holds; its font member by member.
void ReadMembers(const json& j, Control& c) {
  // Keys without an entry are skipped in silence, among them "style", "children" and "repeat",
  // which are handled elsewhere, and members this reader does not know. The entry's own key is
  // passed on because read takes a C string.
  for (const auto& [key, value] : j.items())
    if (auto f = ControlFieldsByKey().find(key); f != ControlFieldsByKey().end()) f->second->read(j, f->second->key, c);
  // Builds on the font the control holds by now: a report font of size 10, a style with bold and a
  // control with size 12 give bold at 12.
  if (auto it = j.find("font"); it != j.end()) c.font = ReadFont(*it, c.font);
  std::string base64;
  Get(j, "imageBase64", base64);
  // An absent or empty picture leaves the bytes the style may have given.
  if (!base64.empty()) c.imageBytes = ImageBytes(base64);
}

// A control takes its style's members, then its own.
Control ReadControl(const json& j, const ReadContext& context) {
  if (!j.is_object()) Fail("controle deve ser um objeto");
  Control c;
  // Must come before the style and the control's own members, which are laid over it.
  c.font = context.font;
  const json* style = StyleOf(j, context);
  if (style != nullptr) ReadMembers(*style, c);
  // Runs after the style so that a member given in both places ends with the control's value.
  ReadMembers(j, c);
  if (auto it = j.find("children"); it != j.end()) {
    std::vector<Control> children;
    // Children get the same context as this control, so they start from the report's font and take
    // neither this control's font nor its style. In a stacked band they are still treated as
    // stacked.
    ReadControls(*it, "children", context, children);
    c.SetChildren(std::move(children));
  }
  // Checked after both passes, so a negative size coming from the style is refused as well.
  if (c.width < 0 || c.height < 0) Fail("tamanho negativo no controle \"" + c.Name() + "\"");
  // Asks whether the member is present, not whether it is zero: an explicit "height": 0 stays 0
  // even in a stacked band.
  const bool heightGiven = j.contains("height") || (style != nullptr && style->contains("height"));
  // Needs the final kind and font, so it has to follow both calls of ReadMembers.
  if (context.stacked && IsTextKind(c.kind) && !heightGiven) c.height = LineHeight(c.font);
  return c;
}

// A control with "repeat" stands for `count` copies named after it with
// their numbers, in rows of `across` copies `dx` apart, rows `dy` apart.
void Repeat(const json& spec, const Control& control, const ReadContext& context, std::vector<Control>& out) {
  if (!spec.is_object()) Fail("\"repeat\" deve ser um objeto");
  // With these defaults a "repeat" without "count" yields no control at all, and one without
  // "across" puts each copy in a row of its own.
  int count = 0, across = 1, first = 1;
  double dx = 0, dy = 0;
  Get(spec, "count", count);
  Get(spec, "across", across);
  Get(spec, "first", first);
  Get(spec, "dx", dx);
  Get(spec, "dy", dy);
  // An "across" below 1 must not get through, as the loop divides by it.
  if (count < 0 || count > 10000 || across < 1) Fail("repetição inválida no controle \"" + control.Name() + "\"");
  // The total is raised and tested before any copy of this control is made. Children were read
  // earlier, so their own repeats are already expanded and counted: a label repeated 100 times in
  // a panel repeated 50 times adds 100, then 50 × 101 = 5050, in all 5150.
  if (context.repeated != nullptr) {
    *context.repeated += static_cast<std::size_t>(count) * ControlsIn(control);
    if (*context.repeated > kMostRepeatedControls)
      Fail("repetições demais: mais de " + std::to_string(kMostRepeatedControls) + " controles repetidos");
  }
  for (int i = 0; i < count; ++i) {
    Control copy = control.Named(control.Name() + std::to_string(first + i));
    // With across 3, the copy i = 4 falls in column 4 % 3 = 1 and row 4 / 3 = 1, so it moves by
    // one dx and one dy. Copy 0 stays where the control stood.
    copy.left += dx * (i % across);
    copy.top += dy * (i / across);
    out.push_back(std::move(copy));
  }
}

void ReadControls(const json& list, const char* key, const ReadContext& context, std::vector<Control>& out) {
  if (!list.is_array()) Fail("\"" + std::string(key) + "\" deve ser uma lista");
  for (const json& j : list) {
    Control c = ReadControl(j, context);
    // The control itself serves only as the pattern here; what reaches the list are its copies, in
    // order.
    if (auto repeat = j.find("repeat"); repeat != j.end())
      Repeat(*repeat, c, context, out);
    else
      out.push_back(std::move(c));
  }
}

json WriteSlot(const StackSlot& slot) {
  // A slot without offsets is written as its bare name, the short form ReadColumn accepts next to
  // the object.
  if (slot.left == 0 && slot.right == 0) return slot.name;
  json j{{"name", slot.name}};
  if (slot.left != 0) j["left"] = slot.left;
  if (slot.right != 0) j["right"] = slot.right;
  return j;
}

// Zero offsets, a zero width and an empty list of rows are left out of the object.
json WriteColumn(const StackColumn& column) {
  json j = json::object();
  if (column.left != 0) j["left"] = column.left;
  if (column.width != 0) j["width"] = column.width;
  if (!column.rows.empty()) {
    json& rows = j["rows"] = json::array();
    for (const auto& row : column.rows) {
      // The reference is valid only until the next row is appended, so each line is filled before
      // the loop moves on.
      json& line = rows.emplace_back(json::array());
      for (const StackSlot& slot : row) line.push_back(WriteSlot(slot));
    }
  }
  return j;
}

// One column is written with the stack's own members.
json WriteStack(const Stack& stack) {
  json j = stack.columns.size() == 1 ? WriteColumn(stack.columns.front()) : json::object();
  // No columns at all also takes this form, as an empty "columns", because without that key
  // ReadStack would make one column out of the stack itself.
  if (stack.columns.size() != 1) {
    json& columns = j["columns"] = json::array();
    for (const StackColumn& column : stack.columns) columns.push_back(WriteColumn(column));
  }
  if (stack.height != 0) j["height"] = stack.height;
  return j;
}

StackColumn ReadColumn(const json& j) {
  if (!j.is_object()) Fail("coluna de \"stack\" deve ser um objeto");
  StackColumn column;
  Get(j, "left", column.left);
  Get(j, "width", column.width);
  if (auto rows = j.find("rows"); rows != j.end()) {
    if (!rows->is_array()) Fail("\"rows\" deve ser uma lista");
    for (const json& row : *rows) {
      if (!row.is_array()) Fail("linha de \"rows\" deve ser uma lista");
      auto& line = column.rows.emplace_back();
      for (const json& s : row) {
        StackSlot slot;
        // A slot is a bare name or an object that adds offsets to it; both may be mixed within one
        // row.
        if (s.is_string()) {
          slot.name = s.get<std::string>();
        } else if (s.is_object()) {
          Get(s, "name", slot.name);
          Get(s, "left", slot.left);
          Get(s, "right", slot.right);
        } else {
          Fail("posição de \"rows\" deve ser um nome ou um objeto");
        }
        line.push_back(std::move(slot));
      }
    }
  }
  return column;
}

Stack ReadStack(const json& j) {
  if (!j.is_object()) Fail("\"stack\" deve ser um objeto");
  Stack stack;
  Get(j, "height", stack.height);
  // Having "columns", even empty, decides the form. Members such as "rows" beside it are then not
  // read.
  if (auto columns = j.find("columns"); columns != j.end()) {
    if (!columns->is_array()) Fail("\"columns\" deve ser uma lista");
    for (const json& c : *columns) stack.columns.push_back(ReadColumn(c));
  } else {
    // The stack's own object is read as its single column, so an empty "stack" still gives one
    // column and makes the band a stacked one.
    stack.columns.push_back(ReadColumn(j));
  }
  return stack;
}

// Declared ahead because bands hold sub-reports, which hold bands again.
json WriteBand(const Band& b, const FontSpec& reportFont);

json WriteBands(std::span<const Band> bands, const FontSpec& reportFont) {
  json list = json::array();
  for (const Band& b : bands) list.push_back(WriteBand(b, reportFont));
  return list;
}

json WriteControls(std::span<const Control> controls, const FontSpec& reportFont) {
  json list = json::array();
  for (const Control& c : controls) list.push_back(WriteControl(c, reportFont));
  return list;
}

json WriteBand(const Band& b, const FontSpec& reportFont) {
  // Type and height are written in any case. The members below are left out under a condition that
  // must agree with the defaults of Band, since ReadBand keeps those for an absent key.
  json j{{"type", NameOf(kBandTypes, b.type)}, {"height", b.height}};
  if (!b.name.empty()) j["name"] = b.name;
  if (!b.visible) j["visible"] = false;
  if (b.autoSize) j["autoSize"] = true;
  if (b.newPageBefore) j["newPageBefore"] = true;
  if (!b.pageBreakCheck) j["pageBreakCheck"] = false;
  if (b.refreshAfterBreak) j["refreshAfterBreak"] = true;
  if (b.extendLines) j["extendLines"] = true;
  // No columns means the band is not stacked, and ReadBand uses the same test.
  if (!b.stack.columns.empty()) j["stack"] = WriteStack(b.stack);
  j["controls"] = WriteControls(b.Controls(), reportFont);
  if (!b.SubReports().empty()) {
    json& subs = j["subReports"] = json::array();
    for (const SubReport& s : b.SubReports())
      subs.push_back({{"name", s.name}, {"bands", WriteBands(s.Bands(), reportFont)}});
  }
  return j;
}

// Declared ahead for ReadBand, which reads the bands of its sub-reports through it.
std::vector<Band> ReadBands(const json& list, const ReadContext& context);

Band ReadBand(const json& j, const ReadContext& context) {
  if (!j.is_object()) Fail("banda deve ser um objeto");
  Band b;
  GetEnum(j, "type", kBandTypes, b.type);
  Get(j, "name", b.name);
  Get(j, "height", b.height);
  Get(j, "visible", b.visible);
  Get(j, "autoSize", b.autoSize);
  Get(j, "newPageBefore", b.newPageBefore);
  Get(j, "pageBreakCheck", b.pageBreakCheck);
  Get(j, "refreshAfterBreak", b.refreshAfterBreak);
  Get(j, "extendLines", b.extendLines);
  if (b.height < 0) Fail("altura negativa na banda \"" + b.name + "\"");
  // The stack has to be read before the controls, because it decides how a text without a height
  // is treated.
  if (auto it = j.find("stack"); it != j.end()) b.stack = ReadStack(*it);
  // Only the flag differs in this copy; the counter is a pointer, so repeats in this band still
  // add to the total of the whole file.
  ReadContext own = context;
  own.stacked = !b.stack.columns.empty();
  if (auto it = j.find("controls"); it != j.end()) {
    std::vector<Control> controls;
    ReadControls(*it, "controls", own, controls);
    b.SetControls(std::move(controls));
  }
  if (auto it = j.find("subReports"); it != j.end()) {
    if (!it->is_array()) Fail("\"subReports\" deve ser uma lista");
    std::vector<SubReport> subs;
    for (const json& s : *it) {
      if (!s.is_object()) Fail("sub-relatório deve ser um objeto");
      SubReport& sub = subs.emplace_back();
      Get(s, "name", sub.name);
      // Sub-reports get the context passed in, not this band's own copy: each of their bands sets
      // the stacked flag from its own stack.
      if (auto bands = s.find("bands"); bands != s.end()) sub.SetBands(ReadBands(*bands, context));
    }
    b.SetSubReports(std::move(subs));
  }
  return b;
}

std::vector<Band> ReadBands(const json& list, const ReadContext& context) {
  if (!list.is_array()) Fail("\"bands\" deve ser uma lista");
  std::vector<Band> bands;
  for (const json& b : list) bands.push_back(ReadBand(b, context));
  return bands;
}

// Layouts that use what version 1.0 did not have say version 1.1.
bool NeedsVersion11(std::span<const Control> controls) {
  // Descends into the children, so one dotted control deep inside a panel is enough to raise the
  // version. A control member added to the format after 1.0 needs its test here.
  return std::any_of(controls.begin(), controls.end(),
                     [](const Control& c) { return c.dotted || !c.role.empty() || NeedsVersion11(c.Children()); });
}

// Looks at the band's own members, its controls and then the bands of its sub-reports, to any
// depth.
bool NeedsVersion11(std::span<const Band> bands) {
  return std::any_of(bands.begin(), bands.end(), [](const Band& b) {
    return b.refreshAfterBreak || !b.stack.columns.empty() || NeedsVersion11(b.Controls()) ||
           std::any_of(b.SubReports().begin(), b.SubReports().end(),
                       [](const SubReport& s) { return NeedsVersion11(s.Bands()); });
  });
}

bool NeedsVersion11(const ReportLayout& layout) {
  return !layout.Background().empty() || layout.bandWidth != 0 || NeedsVersion11(layout.Bands());
}

// "1.0" -> {1, 0}.
std::pair<int, int> ParseVersion(const std::string& text) {
  int major = 0, minor = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, major);
  // p is compared with end before it is read, so "1" fails here without looking past the text. An
  // empty text, as from a missing "version", fails too.
  if (ec != std::errc() || p == end || *p != '.') Fail("versão \"" + text + "\"");
  auto [q, ec2] = std::from_chars(p + 1, end, minor);
  // Requires the number to reach the end: "1.1.0" stops at the second point and is refused, and
  // "1." has no digits to parse.
  if (ec2 != std::errc() || q != end) Fail("versão \"" + text + "\"");
  return {major, minor};
}

}  // namespace

ReportLayout ReadLayoutJson(std::string_view text, const LayoutResolver& resolver) {
  // With exceptions turned off, a syntax error comes back as a discarded value, which is turned
  // into a layout error below.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) Fail("o texto não é JSON");
  if (!root.is_object()) Fail("o texto não é um objeto JSON");
  std::string format, version;
  Get(root, "format", format);
  if (format != kFormatName)
    Fail("formato \"" + format + "\" (esperado \"" + std::string(kFormatName) + "\")");
  Get(root, "version", version);
  // Only the major number is compared. A higher minor one is read as usual, with the members
  // unknown here ignored.
  if (ParseVersion(version).first > kLayoutMajorVersion)
    throw ELayoutError("Layout de relatório na versão " + version + ", mais nova que a suportada (" +
                       std::to_string(kLayoutMajorVersion) + ".x). Atualize o programa.");
  // Done before anything else is taken from root, so that the rest reads the merged result and
  // need not know about bases. The format and version checked above are those of the text passed
  // in.
  if (root.contains("extends")) root = ResolveExtends(std::move(root), resolver);
  ReportLayout layout;
  Get(root, "name", layout.name);
  if (auto it = root.find("page"); it != root.end()) {
    if (!it->is_object()) Fail("\"page\" deve ser um objeto");
    PageSetup& p = layout.page;
    Get(*it, "width", p.widthMm);
    Get(*it, "height", p.heightMm);
    Get(*it, "marginTop", p.marginTopMm);
    Get(*it, "marginBottom", p.marginBottomMm);
    Get(*it, "marginLeft", p.marginLeftMm);
    Get(*it, "marginRight", p.marginRightMm);
    // A height of 0 is accepted, unlike a width of 0.
    if (p.widthMm <= 0 || p.heightMm < 0) Fail("tamanho de página");
  }
  Get(root, "bandWidth", layout.bandWidth);
  if (layout.bandWidth < 0) Fail("\"bandWidth\" negativo");
  if (auto it = root.find("font"); it != root.end()) layout.font = ReadFont(*it, layout.font);
  std::size_t repeated = 0;
  // Copies the report's font, so "font" must have been read by now; otherwise controls would start
  // from the default one.
  ReadContext context{layout.font};
  context.repeated = &repeated;
  if (auto it = root.find("styles"); it != root.end()) {
    if (!it->is_object()) Fail("\"styles\" deve ser um objeto");
    // Points into root, which must not be changed or moved from this point on.
    context.styles = &*it;
  }
  if (auto it = root.find("bands"); it != root.end()) layout.SetBands(ReadBands(*it, context));
  if (auto it = root.find("background"); it != root.end()) {
    std::vector<Control> background;
    // Uses the same context as the bands, so the limit on repeated controls covers both together.
    // The context is not stacked, so a text without a height gets no line height here.
    ReadControls(*it, "background", context, background);
    layout.SetBackground(std::move(background));
  }
  return layout;
}

std::string WriteLayoutJson(const ReportLayout& layout) {
  const PageSetup& p = layout.page;
  // Writes minor version 0 when the layout uses nothing newer.
  const int minor = NeedsVersion11(layout) ? kLayoutMinorVersion : 0;
  json root{{"format", kFormatName},
            {"version", std::to_string(kLayoutMajorVersion) + "." + std::to_string(minor)},
            {"name", layout.name},
            {"page",
             {{"width", p.widthMm},
              {"height", p.heightMm},
              {"marginTop", p.marginTopMm},
              {"marginBottom", p.marginBottomMm},
              {"marginLeft", p.marginLeftMm},
              {"marginRight", p.marginRightMm}}},
            {"font", WriteFont(layout.font)},
            {"bands", WriteBands(layout.Bands(), layout.font)}};
  if (layout.bandWidth != 0) root["bandWidth"] = layout.bandWidth;
  // Left out when empty, as is a zero "bandWidth"; a file without these keys keeps the defaults on
  // reading.
  if (!layout.Background().empty()) root["background"] = WriteControls(layout.Background(), layout.font);
  // One tab per level and a final line break. dump throws the JSON library's own exception if a
  // text is not valid UTF-8.
  return root.dump(1, '\t') + "\n";
}

ReportLayout LoadLayoutFile(const std::string& fileName) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadNamedFile(fileName);
  } catch (const EFileNotRead&) {
    throw;  // refused for where it stands, as told
  } catch (const std::exception& e) {
    // Other failures to read are turned into layout errors with their message kept. The handler
    // for EFileNotRead has to stand first, or this one could catch that error and change its type.
    throw ELayoutError(e.what());
  }
  // An empty result, as opposed to an exception, is reported as a file that was not found.
  if (!bytes) throw ELayoutError("Arquivo de layout não encontrado: " + fileName);
  try {
    return ReadLayoutJson(*bytes);
  } catch (const ELayoutError& e) {
    // The reader knows only the text, so the file's name is added to its message here.
    throw ELayoutError(std::string(e.what()) + " (" + fileName + ")");
  }
}

void SaveLayoutFile(const ReportLayout& layout, const std::string& fileName) {
  // The text is complete before the replacement begins, so an exception while building it leaves
  // the file as it was.
  ReplaceFileContent(fileName, WriteLayoutJson(layout));
}

}  // namespace velnor::report
