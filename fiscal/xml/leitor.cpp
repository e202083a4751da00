#include "fiscal/xml/leitor.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>

#include "fiscal/codes/number_utils.h"
#include "fiscal/validators/text_utils.h"
#include "fiscal/xml/text_lines.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Position of the first `prefix` + `endings[0]` in `s`, else of the first
// `prefix` + `endings[1]`, and so on, found in one pass; npos when none.
std::size_t FindFirstOf(std::string_view s, std::string_view prefix, std::string_view endings) {
  std::size_t best = npos;
  std::size_t bestRank = endings.size();
  for (std::size_t at = text::Find(s, prefix); at != npos && bestRank > 0;
       at = text::Find(s, prefix, at + 1)) {
    if (at + prefix.size() >= s.size()) break;
    const std::size_t rank = endings.find(s[at + prefix.size()]);
    if (rank < bestRank) {
      best = at;
      bestRank = rank;
    }
  }
  return best;
}

// 1-based position of `sub` in `s`, 0 when absent.
std::size_t Pos(std::string_view sub, std::string_view s) {
  const std::size_t at = text::Find(s, sub);
  return at == npos ? 0 : at + 1;
}

// `count` characters from the 1-based position `from`, clipped to the text.
std::string_view Copy(std::string_view s, std::size_t from, std::size_t count) {
  if (from < 1 || from > s.size()) return {};
  return s.substr(from - 1, count);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The text without blanks around it; names and numbers mostly have none.
std::string_view Trimmed(std::string_view text) {
  if (text.empty() || (static_cast<unsigned char>(text.front()) > ' ' &&
                       static_cast<unsigned char>(text.back()) > ' '))
    return text;
  return text::TrimView(text);
}

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Finds the tags of a group as if the group and the names were upper-cased:
// through the tags of the text the group lies in when they are given (ASCII
// names only), else by text search. For ASCII names the search compares ASCII
// letters without case (an upper-cased character keeps its UTF-8 length, and no
// multi-byte character holds an ASCII byte), which spares a copy of the group;
// other names search an upper-cased copy.
class TagSearch {
 public:
  // `tags`, when given, are those of a text holding the group at `offset`.
  TagSearch(std::string_view group, bool ascii, const TagPositions* tags, std::size_t offset)
      : text_(group), ascii_(ascii), tags_(tags), offset_(offset) {
    if (!ascii) {
      upper_ = text::UpperCase(group);
      text_ = upper_;
    }
  }

  // 1-based position of "<" + name + ">" (closing: "</" + name + ">") within the
  // first `size` bytes, 0 when absent. The tags are searched for the name's key.
  std::size_t Pos(std::string_view name, const std::optional<TagPositions::Key>& key, bool closing,
                  std::size_t size = npos) const {
    size = std::min(size, text_.size());
    if (tags_ != nullptr && key) {
      const std::size_t at = tags_->FirstIgnoringCase(*key, closing, offset_, offset_ + size);
      return at == npos ? 0 : at - offset_ + 1;
    }
    std::string pattern = closing ? "</" : "<";
    pattern.append(Upper(name)).push_back('>');
    const std::string_view text = text_.substr(0, size);
    if (!ascii_) return velnor::Pos(pattern, text);
    if (text.size() > kLongText && pattern.size() < 256) return SkippingPos(text, pattern);
    const char first = pattern.front();
    for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
      if (AsciiUpper(text[at]) == first && MatchesAt(text, at, pattern)) return at + 1;
    }
    return 0;
  }

  // 1-based positions of the first closing tag of `name` and of its first start
  // tag, the one before the closing tag when there is one; 0 for an absent
  // closing tag, and then no start tag is looked for.
  struct Element {
    std::size_t closing = 0;
    std::size_t start = 0;
  };
  Element FindElement(std::string_view name, const std::optional<TagPositions::Key>& key) const {
    Element element;
    if (tags_ != nullptr && key) {
      const TagPositions::Element found =
          tags_->FirstElementIgnoringCase(*key, offset_, offset_ + text_.size());
      if (found.closing == npos) return element;
      element.closing = found.closing - offset_ + 1;
      element.start = found.start == npos ? 0 : found.start - offset_ + 1;
    } else {
      element.closing = Pos(name, key, true);
      if (element.closing == 0) return element;
      element.start = Pos(name, key, false, element.closing - 1 + Upper(name).size() + 2);
    }
    if (element.start == 0) element.start = Pos(name, key, false);
    return element;
  }

  // The name as the group is searched for it.
  std::string Upper(std::string_view name) const {
    return ascii_ ? text::AsciiUpperCase(name) : text::UpperCase(name);
  }

  // The searched text: positions found in it hold in the group.
  std::string_view Text() const { return text_; }

 private:
  // Above this size a whole document is searched: skipping pays for its table.
  static constexpr std::size_t kLongText = 4096;

  static bool MatchesAt(std::string_view text, std::size_t at, std::string_view pattern) {
    for (std::size_t k = 0; k < pattern.size(); ++k)
      if (AsciiUpper(text[at + k]) != pattern[k]) return false;
    return true;
  }

  // Horspool's search, both cases of a letter shifting alike.
  static std::size_t SkippingPos(std::string_view text, std::string_view pattern) {
    const std::size_t m = pattern.size();
    std::array<std::uint8_t, 256> shift;
    shift.fill(static_cast<std::uint8_t>(m));
    for (std::size_t i = 0; i + 1 < m; ++i) {
      const char c = pattern[i];
      const auto distance = static_cast<std::uint8_t>(m - 1 - i);
      shift[static_cast<unsigned char>(c)] = distance;
      if (c >= 'A' && c <= 'Z') shift[static_cast<unsigned char>(c - 'A' + 'a')] = distance;
    }
    for (std::size_t at = 0; at + m <= text.size();
         at += shift[static_cast<unsigned char>(text[at + m - 1])]) {
      if (MatchesAt(text, at, pattern)) return at + 1;
    }
    return 0;
  }

  std::string_view text_;
  std::string upper_;
  bool ascii_;
  const TagPositions* tags_;
  std::size_t offset_;
};

// Groups given by hand up to this size have their tags indexed for rCampo.
constexpr std::size_t kIndexedGroupLimit = 64 * 1024;

}  // namespace

std::string_view CutGroupByText(std::string_view source, std::string_view inicio,
                                std::string_view fim, std::int32_t item) {
  const std::string closing = "</" + std::string(fim) + ">";
  // "</fim>", else "</fim:".
  const auto findClosing = [&](std::string_view s) {
    return FindFirstOf(s, std::string_view(closing).substr(0, closing.size() - 1), ">:");
  };
  for (std::int32_t i = 1; i < item; ++i) {
    const std::size_t at = text::Find(source, closing);
    source = at == npos ? std::string_view() : source.substr(at + closing.size());
  }
  // Up to one character past the first closing tag: the group must start before it.
  const std::size_t close = findClosing(source);
  if (close == npos) return {};
  source = source.substr(0, close + closing.size() + 1);

  // "<inicio>", else "<inicio ", else "<inicio:".
  const std::size_t start = FindFirstOf(source, "<" + std::string(inicio), "> :");
  if (start == npos) return {};
  const std::string_view group = source.substr(start);
  const std::size_t end = findClosing(group);
  if (end == npos) return {};
  return group.substr(0, end + closing.size());
}

namespace {

// The bounds of a group within its text.
struct Range {
  std::size_t begin;
  std::size_t end;
};

// CutGroupByText through the tags of the text that holds `source` at
// [from, to): the same group, found without searching the text.
std::optional<Range> CutGroupByTags(const TagPositions& tags, std::size_t from, std::size_t to,
                                    std::string_view inicio, std::string_view fim, std::int32_t item) {
  std::string closingName = "/";
  closingName.append(fim);
  const std::size_t closingSize = closingName.size() + 2;
  for (std::int32_t i = 1; i < item && from != npos; ++i) {
    const std::size_t at = tags.First(closingName, ">", from, to);
    from = at == npos ? npos : at + closingSize;
  }
  if (from == npos) return std::nullopt;
  const std::size_t close = tags.First(closingName, ">:", from, to);
  if (close == npos) return std::nullopt;
  to = std::min(to, close + closingSize + 1);
  const std::size_t start = tags.First(inicio, "> :", from, to);
  if (start == npos) return std::nullopt;
  const std::size_t end = tags.First(closingName, ">:", start, to);
  if (end == npos) return std::nullopt;
  return Range{start, std::min(end + closingSize, to)};
}

// The group rExtrai cuts out of the text of `tags` at [from, to).
std::optional<Range> CutGroupOf(const TagPositions& tags, std::size_t from, std::size_t to,
                                std::string_view inicio, std::string_view fim, std::int32_t item) {
  if (tags.Indexed() && TagPositions::Indexable(inicio) && TagPositions::Indexable(fim))
    return CutGroupByTags(tags, from, to, inicio, fim, item);
  const std::string_view text = tags.Text();
  const std::string_view group = CutGroupByText(text.substr(from, to - from), inicio, fim, item);
  if (group.empty()) return std::nullopt;
  const auto begin = static_cast<std::size_t>(group.data() - text.data());
  return Range{begin, begin + group.size()};
}

std::string TextOfBytes(std::string bytes) {
  if (HasUtf8ByteOrderMark(bytes)) bytes.erase(0, 3);
  return DecodeUtf8OrAnsi(bytes);
}

std::string ReadStreamText(std::istream& stream) {
  return TextOfBytes(std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>()));
}

// A "&#x" reference names a character when its 1 to 6 hex digits give a code
// point other than 0 and the surrogates.
bool HexCodePoint(std::string_view digits, char32_t& out) {
  if (digits.empty() || digits.size() > 6 || !IsHexDigitsOnly(digits)) return false;
  std::uint32_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  out = value;
  return true;
}

// Each reference is decoded once, left to right: what it produces is not
// examined again.
std::string DecodeHexReferences(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t from = 0;
  while (true) {
    const std::size_t at = s.find("&#x", from);
    if (at == npos) {
      out.append(s.substr(from));
      return out;
    }
    out.append(s.substr(from, at - from));
    const std::size_t semicolon = s.find(';', at + 3);
    const std::string_view digits =
        s.substr(at + 3, semicolon == npos ? npos : semicolon - at - 3);
    char32_t codePoint = 0;
    if (HexCodePoint(digits, codePoint))
      text::AppendUtf8(out, codePoint);
    else
      out.append(digits);
    from = semicolon == npos ? s.size() : semicolon + 1;
  }
}

// Sign and digits only; anything else raises.
int StrictInt(std::string_view text) {
  int value = 0;
  const std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || digits.starts_with('+') || result.ec != std::errc() ||
      result.ptr != digits.data() + digits.size())
    throw EConvertError("'" + std::string(text) + "' não é um número inteiro válido");
  return value;
}

int IntOrZero(std::string_view text) {
  try {
    return StrictInt(text);
  } catch (const EConvertError&) {
    return 0;
  }
}

// Positions (1-based) and lengths of the parts of a date or time text.
struct Part {
  std::size_t from;
  std::size_t count;
};

TDateTime DateFrom(std::string_view s, Part year, Part month, Part day) {
  return EncodeDate(StrictInt(Copy(s, year.from, year.count)),
                    StrictInt(Copy(s, month.from, month.count)),
                    StrictInt(Copy(s, day.from, day.count)));
}

TDateTime TimeFrom(std::string_view s, std::size_t hour, std::size_t minute, std::size_t second,
                   bool lenientSeconds = false) {
  const std::string_view secondText = Copy(s, second, 2);
  return EncodeTime(StrictInt(Copy(s, hour, 2)), StrictInt(Copy(s, minute, 2)),
                    lenientSeconds ? IntOrZero(secondText) : StrictInt(secondText));
}

// ISO "YYYY-MM-DDThh:nn:ss" (any zone suffix ignored) or "DD/MM/YYYY hh:nn:ss".
TDateTime DateTimeFrom(std::string_view s) {
  if (s.find('/') == npos)
    return DateFrom(s, {1, 4}, {6, 2}, {9, 2}) + TimeFrom(s, 12, 15, 18, true);
  const TDateTime date = DateFrom(s, {7, 4}, {4, 2}, {1, 2});
  const std::string_view separator = Copy(s, 11, 1);
  if (separator == "T" || separator == " ") return date + TimeFrom(s, 12, 15, 18, true);
  return date + TimeFrom(s, 11, 14, 17, true);
}

// Digits after the last "," or ".".
std::size_t FractionDigits(std::string_view text) {
  const std::size_t separator = text.find_last_of(".,");
  return separator == npos ? 0 : text.size() - separator - 1;
}

// Money when the number has at most four decimals, so that AsCurrency reads its
// digits exactly; a double otherwise. Not a number: 0.
FieldValue DecimalValue(std::string_view text) {
  Currency money;
  if (FractionDigits(Trimmed(text)) <= 4 && Currency::TryParseAnySeparator(text, money))
    return money;
  return ParseFloatOrDefault(text, 0, TFormatSettings::Invariant());
}

// Digits with the implied decimal point put before the last `decimals` of them.
std::string ImpliedDecimalText(std::string_view content, int decimals) {
  if (!IsDigitsOnly(content))
    throw EConvertError("'" + std::string(content) + "' não é um número válido");
  std::string digits = PadLeft(content, std::max<int>(decimals + 1, TextLength(content)), U'0');
  digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  return digits;
}

}  // namespace

std::string DecodeXmlText(std::string_view text) {
  // No "&" and no "<" to begin a CDATA section: nothing to decode.
  if (text.find('&') == npos && text.find('<') == npos) return text::Trim(text);
  std::string s(text);
  const std::size_t cdata = s.find("<![CDATA[");
  if (cdata != npos) {
    s.erase(cdata, 9);
    const std::size_t end = s.find("]]>");
    if (end != npos) s.erase(end, 3);
    return text::Trim(s);
  }
  s = text::ReplaceAll(s, "&amp;", "&");
  s = text::ReplaceAll(s, "&lt;", "<");
  s = text::ReplaceAll(s, "&gt;", ">");
  s = text::ReplaceAll(s, "&quot;", "\"");
  s = text::ReplaceAll(s, "&#39;", "'");
  return text::Trim(DecodeHexReferences(s));
}

bool TLeitor::CarregarArquivo(std::string_view CaminhoArquivo) {
  const std::string path(CaminhoArquivo);
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) throw EFileError("Não foi possível abrir o arquivo \"" + path + "\".");
  Arquivo = JoinLines(SplitLines(TextOfBytes(std::move(*bytes))));
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  Arquivo = ReadStreamText(Stream);
  return true;
}

std::string_view TLeitor::Level::Text() const {
  if (!tags) return {};
  return std::string_view(tags->Text()).substr(begin, end - begin);
}

TLeitor::Level TLeitor::WholeArquivo() const {
  for (const std::shared_ptr<TagPositions>& tags : FArquivoTags)
    if (tags && tags->Holds(Arquivo)) return {tags, 0, Arquivo.size()};
  // The smaller text gives way.
  std::shared_ptr<TagPositions>& tags =
      !FArquivoTags[1] || (FArquivoTags[0] && FArquivoTags[1]->Text().size() < FArquivoTags[0]->Text().size())
          ? FArquivoTags[1]
          : FArquivoTags[0];
  if (!tags || tags.use_count() > 1) tags = std::make_shared<TagPositions>();
  tags->Refresh(Arquivo);
  return {tags, 0, Arquivo.size()};
}

void TLeitor::LoadPart(std::string_view prefix, std::string_view text, std::size_t from, std::size_t to) {
  to = std::min(to, text.size());
  from = std::min(from, to);
  Arquivo.assign(prefix);
  Arquivo.append(text.substr(from, to - from));
  const std::string_view part = text.substr(from, to - from);
  for (std::size_t i = 0; i < FArquivoTags.size(); ++i) {
    // The part's tags depend on its own characters only.
    const std::shared_ptr<TagPositions>& whole = FArquivoTags[i];
    if (!whole || whole->Text().size() < to || std::string_view(whole->Text()).substr(from, to - from) != part)
      continue;
    // The part's tags take the other place.
    std::shared_ptr<TagPositions>& tags = FArquivoTags[1 - i];
    if (!tags || tags.use_count() > 1) tags = std::make_shared<TagPositions>();
    tags->RefreshFromPart(prefix, *whole, from, to);
    return;
  }
}

std::string TLeitor::rExtrai(std::int32_t nivel, std::string_view TagInicio,
                             std::string_view TagFim, std::int32_t item) {
  if (nivel < 1 || nivel >= static_cast<std::int32_t>(kLevels)) RaiseListIndexError(nivel);
  const std::string_view inicio = text::TrimView(TagInicio);
  std::string_view fim = text::TrimView(TagFim);
  if (fim.empty()) fim = inicio;
  Grupo.clear();
  FGrupoLevel = 0;

  // Level 0 is Arquivo itself; a level never cut is empty.
  const auto level = static_cast<std::size_t>(nivel);
  Level group = level == 1 ? WholeArquivo() : FNivel[level - 1];
  if (!group.tags) return {};
  const std::optional<Range> cut = CutGroupOf(*group.tags, group.begin, group.end, inicio, fim, item);
  if (!cut) return {};
  group.begin = cut->begin;
  group.end = cut->begin + text::TrimRightView(group.Text().substr(0, cut->end - cut->begin)).size();
  FNivel[level] = std::move(group);
  Grupo.assign(FNivel[level].Text());
  FGrupoLevel = level;
  return Grupo;
}

TLeitor::GroupTags TLeitor::TagsOfGrupo() const {
  if (FGrupoLevel > 0) {
    const Level& level = FNivel[FGrupoLevel];
    if (Grupo == level.Text()) return {level.tags.get(), level.begin};
  }
  if (Grupo == Arquivo) return {WholeArquivo().tags.get(), 0};
  if (Grupo.size() > kIndexedGroupLimit) return {};
  FGrupoTags.Refresh(Grupo);
  return {&FGrupoTags, 0};
}

FieldValue TLeitor::rCampo(TpcnTipoCampo Tipo, std::string_view TAG,
                           std::string_view TAGparada) const {
  const std::string_view tag = Trimmed(TAG);
  const std::string_view stop = Trimmed(TAGparada);
  const std::optional<TagPositions::Key> tagKey = TagPositions::AsciiKeyOf(tag);
  const std::optional<TagPositions::Key> stopKey =
      stop.empty() ? std::nullopt : TagPositions::AsciiKeyOf(stop);
  // Tags are compared without case, as in an upper-cased copy of Grupo: through
  // Grupo's tags when both names can be looked up there.
  const bool byTags = tagKey && (stop.empty() || stopKey);
  const bool ascii = byTags || (IsAscii(tag) && IsAscii(stop));
  const GroupTags tags = byTags ? TagsOfGrupo() : GroupTags{};
  const TagSearch search(Grupo, ascii, tags.tags != nullptr && tags.tags->Indexed() ? tags.tags : nullptr,
                         tags.offset);
  std::string_view content;
  // Without a closing tag there is no content: neither the start nor the stop
  // is looked for.
  if (const auto [closing, start] = search.FindElement(tag, tagKey); closing > 0) {
    const std::size_t openingSize = (ascii ? tag.size() : search.Upper(tag).size()) + 2;
    std::size_t limit = closing;
    if (!stop.empty()) {
      limit = search.Pos(stop, stopKey, false);
      if (limit == 0) limit = start;
    }
    if (limit >= start) {
      // A start tag with attributes is not found whole: the content then begins
      // after the last ">" before the limit.
      const std::string_view beforeLimit = Copy(search.Text(), 1, limit > 0 ? limit - 1 : 0);
      const std::size_t begin = start > 0 ? start + openingSize
                                          : static_cast<std::size_t>(PosLast(">", beforeLimit)) + 1;
      if (closing > begin) content = text::TrimView(Copy(Grupo, begin, closing - begin));
    }
  }

  switch (Tipo) {
    case tcStr:
      return DecodeXmlText(content);
    case tcEsp:
      return std::string(content);
    case tcInt:
    case tcInt64: {
      const std::string digits = KeepDigitsOnly(content);
      std::int64_t value = 0;
      const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      const bool fits = Tipo == tcInt64 || (value >= std::numeric_limits<std::int32_t>::min() &&
                                                value <= std::numeric_limits<std::int32_t>::max());
      if (result.ec != std::errc() || !fits) value = 0;
      return value;
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe5:
    case tcDe6:
    case tcDe7:
    case tcDe8:
    case tcDe10:
      if (content.empty()) return 0.0;
      if (FloatIsIntString) return DecimalValue(ImpliedDecimalText(content, DecimalPlacesOf(Tipo)));
      return DecimalValue(content);
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
    case tcDe1:
      throw EConvertError("Tag <" + search.Upper(tag) + "> com conteúdo inválido. " +
                          std::string(content));
    default:
      break;
  }

  if (content.empty()) return FieldValue::FromDateTime(0);
  const std::string_view s = content;
  switch (Tipo) {
    case tcDat:
      return FieldValue::FromDateTime(DateFrom(s, {1, 4}, {6, 2}, {9, 2}));
    case tcDatHor:
      return FieldValue::FromDateTime(DateTimeFrom(s));
    case tcHor:
      return FieldValue::FromDateTime(TimeFrom(s, 1, 4, 7));
    case tcDatCFe:
      return FieldValue::FromDateTime(DateFrom(s, {1, 4}, {5, 2}, {7, 2}));
    case tcHorCFe:
      return FieldValue::FromDateTime(TimeFrom(s, 1, 3, 5));
    case tcDatVcto:
      return FieldValue::FromDateTime(DateFrom(s, {7, 4}, {4, 2}, {1, 2}));
    case tcDatHorCFe:
      return FieldValue::FromDateTime(DateFrom(s, {1, 4}, {5, 2}, {7, 2}) + TimeFrom(s, 9, 11, 13));
    case tcDatBol:
      return FieldValue::FromDateTime(DateFrom(s, {5, 4}, {3, 2}, {1, 2}));
    default:
      return FieldValue::FromDateTime(0);
  }
}

FieldValue TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) const {
  const std::string_view attribute = text::TrimView(Atributo);
  const std::string_view tag = text::TrimView(Tag);
  if (attribute.empty()) return std::string();

  std::string key(attribute);
  std::size_t at = npos;
  if (attribute.ends_with('=')) {
    at = text::Find(Grupo, key);
  } else {
    key = std::string(attribute) + "=";
    at = text::Find(Grupo, key);
    if (at == npos) {
      key = std::string(attribute) + " ";
      at = text::Find(Grupo, key);
    }
  }
  if (at != npos && !tag.empty()) {
    const std::size_t tagAt = text::Find(Grupo, tag);
    if (tagAt != npos && tagAt > at) at = text::Find(Grupo, key, tagAt);
  }
  if (at == npos) return std::string();

  const std::string_view rest = text::TrimView(std::string_view(Grupo).substr(at + key.size()));
  const std::size_t doubleQuote = rest.find('"');
  const std::size_t apostrophe = rest.find('\'');
  const char quote =
      apostrophe != npos && (doubleQuote == npos || apostrophe < doubleQuote) ? '\'' : '"';
  const std::size_t open = rest.find(quote);
  if (open == npos) return std::string();
  const std::size_t close = rest.find(quote, open + 1);
  if (close == npos) return std::string();
  const std::string_view value = text::TrimLeftView(rest.substr(open + 1, close - open - 1));
  if (value.empty()) return std::string();
  return DecodeXmlText(value);
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) const {
  std::string result = rCampo(tcStr, "CNPJ", TAGparada).AsText();
  if (result.empty()) result = rCampo(tcStr, "CPF", TAGparada).AsText();
  return result;
}

std::int32_t TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return 0;
  const std::size_t at = S.rfind(SubStr);
  return at == npos ? 0 : static_cast<std::int32_t>(at + 1);
}

void TLeitor::GroupStore() { FGroup.push_back(Grupo); }

void TLeitor::GroupRestore(bool ARemoveLast) {
  if (FGroup.empty()) {
    Grupo = Arquivo;
    return;
  }
  Grupo = FGroup.back();
  if (ARemoveLast) FGroup.pop_back();
}

}  // namespace velnor
