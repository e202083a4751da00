#include "platform/report/layout_json.h"

#include <array>
#include <charconv>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace velnor::report {
namespace {

using nlohmann::json;

constexpr std::string_view kFormatName = "velnor-report";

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

template <typename E, std::size_t N>
std::string_view NameOf(const NameTable<E, N>& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return table.front().second;
}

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
    out = it->template get<T>();
  } catch (const json::exception&) {
    Fail("tipo errado em \"" + std::string(key) + "\"");
  }
}

template <typename E, std::size_t N>
void GetEnum(const json& object, const char* key, const NameTable<E, N>& table, E& out) {
  std::string name;
  Get(object, key, name);
  if (!name.empty()) out = ValueOf(table, name, key);
}

std::string ToHex(Color c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#000000";
  for (int i = 0; i < 6; ++i) out[6 - i] = kDigits[(c >> (4 * i)) & 0xF];
  return out;
}

void GetColor(const json& object, const char* key, Color& out) {
  std::string text;
  Get(object, key, text);
  if (text.empty()) return;
  unsigned value = 0;
  const char* begin = text.data() + 1;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value, 16);
  if (text.size() != 7 || text[0] != '#' || ec != std::errc() || ptr != end)
    Fail("cor \"" + text + "\" em \"" + key + "\" (esperado #RRGGBB)");
  out = value;
}

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else if (c == '=')
      break;
    else
      Fail("imagem com Base64 inválido");
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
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
  FontSpec f = inherited;
  if (!j.is_object()) Fail("fonte deve ser um objeto");
  Get(j, "name", f.name);
  Get(j, "size", f.size);
  Get(j, "bold", f.bold);
  Get(j, "italic", f.italic);
  Get(j, "underline", f.underline);
  GetColor(j, "color", f.color);
  if (f.size <= 0) Fail("tamanho de fonte " + std::to_string(f.size));
  return f;
}

// One member of a control in the JSON form: written when it differs from
// the default (always for the kind and the box), read when present.
struct ControlField {
  const char* key;
  bool always;
  std::function<json(const Control&)> write;
  std::function<bool(const Control&, const Control&)> equal;
  std::function<void(const json&, const char*, Control&)> read;
};

template <typename T>
ControlField Plain(const char* key, T Control::*member, bool always = false) {
  return {key, always, [member](const Control& c) { return json(c.*member); },
          [member](const Control& a, const Control& b) { return a.*member == b.*member; },
          [member](const json& j, const char* k, Control& c) { Get(j, k, c.*member); }};
}

template <typename E, std::size_t N>
ControlField Enum(const char* key, E Control::*member, const NameTable<E, N>& table, bool always = false) {
  return {key, always, [member, &table](const Control& c) { return json(NameOf(table, c.*member)); },
          [member](const Control& a, const Control& b) { return a.*member == b.*member; },
          [member, &table](const json& j, const char* k, Control& c) { GetEnum(j, k, table, c.*member); }};
}

ControlField ColorOf(const char* key, Color Control::*member) {
  return {key, false, [member](const Control& c) { return json(ToHex(c.*member)); },
          [member](const Control& a, const Control& b) { return a.*member == b.*member; },
          [member](const json& j, const char* k, Control& c) { GetColor(j, k, c.*member); }};
}

const std::vector<ControlField>& ControlFields() {
  static const std::vector<ControlField> fields{
      Enum("kind", &Control::kind, kControlKinds, true),
      Plain("left", &Control::left, true),
      Plain("top", &Control::top, true),
      Plain("width", &Control::width, true),
      Plain("height", &Control::height, true),
      Plain("name", &Control::name),
      Plain("visible", &Control::visible),
      Plain("tag", &Control::tag),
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
  };
  return fields;
}

json WriteControl(const Control& c, const FontSpec& reportFont) {
  const Control defaults;
  json j = json::object();
  for (const ControlField& f : ControlFields())
    if (f.always || !f.equal(c, defaults)) j[f.key] = f.write(c);
  if (c.font != reportFont) j["font"] = WriteFont(c.font);
  if (!c.imageBytes.empty()) j["imageBase64"] = Base64Encode(c.imageBytes);
  if (!c.children.empty()) {
    json& children = j["children"] = json::array();
    for (const Control& child : c.children) children.push_back(WriteControl(child, reportFont));
  }
  return j;
}

Control ReadControl(const json& j, const FontSpec& reportFont) {
  if (!j.is_object()) Fail("controle deve ser um objeto");
  Control c;
  c.font = reportFont;
  for (const ControlField& f : ControlFields()) f.read(j, f.key, c);
  if (auto it = j.find("font"); it != j.end()) c.font = ReadFont(*it, reportFont);
  std::string base64;
  Get(j, "imageBase64", base64);
  if (!base64.empty()) c.imageBytes = Base64Decode(base64);
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) Fail("\"children\" deve ser uma lista");
    for (const json& child : *it) c.children.push_back(ReadControl(child, reportFont));
  }
  if (c.width < 0 || c.height < 0) Fail("tamanho negativo no controle \"" + c.name + "\"");
  return c;
}

json WriteBand(const Band& b, const FontSpec& reportFont);

json WriteBands(const std::vector<Band>& bands, const FontSpec& reportFont) {
  json list = json::array();
  for (const Band& b : bands) list.push_back(WriteBand(b, reportFont));
  return list;
}

json WriteBand(const Band& b, const FontSpec& reportFont) {
  json j{{"type", NameOf(kBandTypes, b.type)}, {"height", b.height}};
  if (!b.name.empty()) j["name"] = b.name;
  if (!b.visible) j["visible"] = false;
  if (b.autoSize) j["autoSize"] = true;
  if (b.newPageBefore) j["newPageBefore"] = true;
  if (!b.pageBreakCheck) j["pageBreakCheck"] = false;
  if (b.extendLines) j["extendLines"] = true;
  json& controls = j["controls"] = json::array();
  for (const Control& c : b.controls) controls.push_back(WriteControl(c, reportFont));
  if (!b.subReports.empty()) {
    json& subs = j["subReports"] = json::array();
    for (const SubReport& s : b.subReports)
      subs.push_back({{"name", s.name}, {"bands", WriteBands(s.bands, reportFont)}});
  }
  return j;
}

std::vector<Band> ReadBands(const json& list, const FontSpec& reportFont);

Band ReadBand(const json& j, const FontSpec& reportFont) {
  if (!j.is_object()) Fail("banda deve ser um objeto");
  Band b;
  GetEnum(j, "type", kBandTypes, b.type);
  Get(j, "name", b.name);
  Get(j, "height", b.height);
  Get(j, "visible", b.visible);
  Get(j, "autoSize", b.autoSize);
  Get(j, "newPageBefore", b.newPageBefore);
  Get(j, "pageBreakCheck", b.pageBreakCheck);
  Get(j, "extendLines", b.extendLines);
  if (b.height < 0) Fail("altura negativa na banda \"" + b.name + "\"");
  if (auto it = j.find("controls"); it != j.end()) {
    if (!it->is_array()) Fail("\"controls\" deve ser uma lista");
    for (const json& c : *it) b.controls.push_back(ReadControl(c, reportFont));
  }
  if (auto it = j.find("subReports"); it != j.end()) {
    if (!it->is_array()) Fail("\"subReports\" deve ser uma lista");
    for (const json& s : *it) {
      if (!s.is_object()) Fail("sub-relatório deve ser um objeto");
      SubReport sub;
      Get(s, "name", sub.name);
      if (auto bands = s.find("bands"); bands != s.end()) sub.bands = ReadBands(*bands, reportFont);
      b.subReports.push_back(std::move(sub));
    }
  }
  return b;
}

std::vector<Band> ReadBands(const json& list, const FontSpec& reportFont) {
  if (!list.is_array()) Fail("\"bands\" deve ser uma lista");
  std::vector<Band> bands;
  for (const json& b : list) bands.push_back(ReadBand(b, reportFont));
  return bands;
}

// "1.0" -> {1, 0}.
std::pair<int, int> ParseVersion(const std::string& text) {
  int major = 0, minor = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, major);
  if (ec != std::errc() || p == end || *p != '.') Fail("versão \"" + text + "\"");
  auto [q, ec2] = std::from_chars(p + 1, end, minor);
  if (ec2 != std::errc() || q != end) Fail("versão \"" + text + "\"");
  return {major, minor};
}

}  // namespace

ReportLayout ReadLayoutJson(std::string_view text) {
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) Fail("o texto não é JSON");
  if (!root.is_object()) Fail("o texto não é um objeto JSON");
  std::string format, version;
  Get(root, "format", format);
  if (format != kFormatName)
    Fail("formato \"" + format + "\" (esperado \"" + std::string(kFormatName) + "\")");
  Get(root, "version", version);
  if (ParseVersion(version).first > kLayoutMajorVersion)
    throw ELayoutError("Layout de relatório na versão " + version + ", mais nova que a suportada (" +
                       std::to_string(kLayoutMajorVersion) + ".x). Atualize o programa.");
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
    if (p.widthMm <= 0 || p.heightMm < 0) Fail("tamanho de página");
  }
  if (auto it = root.find("font"); it != root.end()) layout.font = ReadFont(*it, layout.font);
  if (auto it = root.find("bands"); it != root.end()) layout.bands = ReadBands(*it, layout.font);
  return layout;
}

std::string WriteLayoutJson(const ReportLayout& layout) {
  const PageSetup& p = layout.page;
  json root{{"format", kFormatName},
            {"version", std::to_string(kLayoutMajorVersion) + "." + std::to_string(kLayoutMinorVersion)},
            {"name", layout.name},
            {"page",
             {{"width", p.widthMm},
              {"height", p.heightMm},
              {"marginTop", p.marginTopMm},
              {"marginBottom", p.marginBottomMm},
              {"marginLeft", p.marginLeftMm},
              {"marginRight", p.marginRightMm}}},
            {"font", WriteFont(layout.font)},
            {"bands", WriteBands(layout.bands, layout.font)}};
  return root.dump(1, '\t') + "\n";
}

ReportLayout LoadLayoutFile(const std::string& fileName) {
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileBytes(fileName);
  } catch (const std::exception& e) {
    throw ELayoutError(e.what());
  }
  if (!bytes) throw ELayoutError("Arquivo de layout não encontrado: " + fileName);
  try {
    return ReadLayoutJson(*bytes);
  } catch (const ELayoutError& e) {
    throw ELayoutError(std::string(e.what()) + " (" + fileName + ")");
  }
}

void SaveLayoutFile(const ReportLayout& layout, const std::string& fileName) {
  ReplaceFileContent(fileName, WriteLayoutJson(layout));
}

}  // namespace velnor::report
