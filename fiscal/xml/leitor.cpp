#include "fiscal/xml/leitor.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <optional>

#include "fiscal/codes/number_utils.h"
#include "platform/base/errors.h"
#include "platform/files/named_file.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/text/text_utils.h"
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

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The name without blanks around it; most names have none.
std::string_view TrimmedName(std::string_view name) {
  if (!name.empty() && static_cast<unsigned char>(name.front()) > 0x20 &&
      static_cast<unsigned char>(name.back()) > 0x20)
    return name;
  return text::TrimView(name);
}

// Writes `s` in ASCII upper case to `out`; false, and `out` unfinished, when
// `s` is not ASCII.
bool AsciiUpperInto(std::string_view s, char* out) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    *out++ = AsciiUpper(c);
  }
  return true;
}

// The trimmed tag in upper case, as rCampo compares it: ASCII letters alone
// when the tag and the stop tag are ASCII.
std::string UpperTag(std::string_view tag, std::string_view stop) {
  tag = text::TrimView(tag);
  return IsAscii(tag) && IsAscii(text::TrimView(stop)) ? text::AsciiUpperCase(tag) : text::UpperCase(tag);
}

// Finds upper-case patterns in a group as if the group were upper-cased. For
// ASCII patterns that is a search with ASCII letters compared without case (an
// upper-cased character keeps its UTF-8 length, and no multi-byte character
// holds an ASCII byte), which spares a copy of the group; other patterns search
// an upper-cased copy.
class CaseFoldedSearch {
 public:
  // `tags`, when given, indexes the group's tags.
  CaseFoldedSearch(std::string_view group, bool asciiPatterns, std::optional<TagsOfPart> tags)
      : text_(group), tags_(tags) {
    if (!asciiPatterns) {
      upper_ = text::UpperCase(group);
      text_ = upper_;
    }
  }

  // 1-based position of `pattern` within the first `size` bytes, 0 when absent.
  std::size_t Pos(std::string_view pattern, std::size_t size = npos) const {
    if (tags_ && pattern.size() >= 2 && pattern.front() == '<' && pattern.back() == '>') {
      const std::size_t at = tags_->Find(pattern.substr(1, pattern.size() - 2));
      return at == npos || at + pattern.size() > size ? 0 : at + 1;
    }
    const std::string_view text = text_.substr(0, size);
    if (!upper_.empty() || pattern.empty()) return velnor::Pos(pattern, text);
    if (text.size() > kLongText && pattern.size() < 256) return SkippingPos(text, pattern);
    const char first = pattern.front();
    for (std::size_t at = 0; at + pattern.size() <= text.size(); ++at) {
      if (AsciiUpper(text[at]) == first && MatchesAt(text, at, pattern)) return at + 1;
    }
    return 0;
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
  std::optional<TagsOfPart> tags_;
};

// Groups rExtrai cut up to this size have their tags indexed for rCampo.
constexpr std::size_t kIndexedGroupLimit = 64 * 1024;
// Other groups are indexed below this size: a large one given by hand (the
// whole document) is read for a few fields, which a search finds sooner.
constexpr std::size_t kIndexedOtherGroupLimit = 4 * 1024;
// Documents from this size on have their tags indexed for cutting groups of
// level 1 out of them.
constexpr std::size_t kIndexedDocumentSize = 4 * 1024;
// Texts up to this size can be indexed: tags lie at 32-bit positions.
constexpr std::size_t kMaxIndexed = std::numeric_limits<std::int32_t>::max();
// Level-1 groups from this size on have their tags indexed for cutting the
// groups of the levels below out of them.
constexpr std::size_t kIndexedGroupSize = 512;

// The item-th group from "<inicio" to the end of "</fim>" in `source` (see
// rExtrai); empty when absent.
std::string_view CutGroup(std::string_view source, std::string_view inicio, std::string_view fim,
                          std::int32_t item) {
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
  for (std::size_t i = text.size(); i-- > 0;)
    if (text[i] == '.' || text[i] == ',') return text.size() - i - 1;
  return 0;
}

// Money when the number has at most four decimals, so that AsCurrency reads its
// digits exactly; a double otherwise. Not a number: 0.
FieldValue DecimalValue(std::string_view text) {
  Currency money;
  if (FractionDigits(text::TrimView(text)) <= 4 && Currency::TryParseAnySeparator(text, money))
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
  if (text.find('&') == npos && (text.find('<') == npos || text::Find(text, "<![CDATA[") == npos))
    return text::Trim(text);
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
  std::optional<std::string> bytes = ReadNamedFile(path);
  if (!bytes) throw EFileError("Não foi possível abrir o arquivo \"" + path + "\".");
  Arquivo = JoinLines(SplitLines(TextOfBytes(std::move(*bytes))));
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  Arquivo = ReadStreamText(Stream);
  return true;
}

std::string TLeitor::rExtrai(std::int32_t nivel, std::string_view TagInicio,
                             std::string_view TagFim, std::int32_t item) {
  return ExtraiGrupo(nivel, TagInicio, TagFim, item) ? Grupo : std::string();
}

bool TLeitor::ExtraiGrupo(std::int32_t nivel, std::string_view TagInicio, std::string_view TagFim,
                          std::int32_t item) {
  if (nivel < 1 || nivel >= static_cast<std::int32_t>(kLevels)) RaiseListIndexError(nivel);
  const std::string inicio(text::TrimView(TagInicio));
  std::string fim(text::TrimView(TagFim));
  if (fim.empty()) fim = inicio;
  Grupo.clear();
  FGrupoLevel = 0;
  const auto level = static_cast<std::size_t>(nivel);

  // Level 0 is Arquivo itself.
  const std::string_view parent = level == 1 ? std::string_view(Arquivo) : FNivel[level - 1];
  const bool indexable = TagPositions::Indexable(inicio) && TagPositions::Indexable(fim);
  // The parent's text from its `skipped`-th byte on lies at `from`.
  std::size_t skipped = 0;
  const Place from = level == 1 ? PlaceOfArquivo(indexable, skipped) : PlaceOfParent(level, indexable);
  // This level and the deeper ones no longer lie where they did.
  std::fill(FPlace.begin() + static_cast<std::ptrdiff_t>(level), FPlace.end(), Place{});
  std::string_view group;
  if (from.in != kNowhere && indexable) {
    const TagPositions& tags = TagsOf(from);
    const auto [start, size] =
        tags.CutGroup(inicio, fim, item, from.from, from.from + parent.size() - skipped);
    if (size == 0) return false;
    group = tags.Text().substr(start, size);
    FPlace[level] = {from.in, start};
  } else {
    group = CutGroup(parent, inicio, fim, item);
    if (group.empty()) return false;
    if (const auto offset = static_cast<std::size_t>(group.data() - parent.data());
        from.in != kNowhere && offset >= skipped)
      FPlace[level] = {from.in, from.from + offset - skipped};
  }
  // A group ends with its closing tag's ">": there is nothing to trim.
  FNivel[level].assign(group);
  Grupo.assign(group);
  FGrupoLevel = level;
  return true;
}

TLeitor::Place TLeitor::PlaceOfArquivo(bool indexable, std::size_t& skipped) {
  if (indexable && Arquivo.size() >= kIndexedDocumentSize && Arquivo.size() <= kMaxIndexed) {
    const bool kept = Arquivo.data() == FKept.data() && Arquivo.size() == FKept.size();
    if (!kept || !FKeptIndexed) FArquivoTags.Refresh(Arquivo);
    FKeptIndexed = kept;
    return {kInArquivo, 0};
  }
  if (!FArquivoAt) return {};
  const std::string_view indexed = FArquivoTags.Text();
  const std::size_t at = *FArquivoAt;
  if (Arquivo.size() < FSkipped || at > indexed.size() || Arquivo.size() - FSkipped > indexed.size() - at ||
      std::string_view(Arquivo).substr(0, FSkipped).find('<') != npos ||
      indexed.substr(at, Arquivo.size() - FSkipped) != std::string_view(Arquivo).substr(FSkipped))
    return {};
  skipped = FSkipped;
  return {kInArquivo, at};
}

TLeitor::Place TLeitor::PlaceOfParent(std::size_t level, bool indexable) {
  const Place parent = FPlace[level - 1];
  if (parent.in != kNowhere || !indexable) return parent;
  if (level - 1 == 1 && FNivel[1].size() >= kIndexedGroupSize && FNivel[1].size() <= kMaxIndexed)
    return IndexOwnGroup(1);
  return {};
}

void TLeitor::ArquivoLiesIn(std::size_t skipped, std::size_t at) {
  FSkipped = skipped;
  FArquivoAt = at;
}

TLeitor::Place TLeitor::IndexOwnGroup(std::size_t level) const {
  FLevelTags[level].Refresh(FNivel[level]);
  FPlace[level] = {level, 0};
  return FPlace[level];
}

bool TLeitor::GrupoIsCut() const { return FGrupoLevel > 0 && Grupo == FNivel[FGrupoLevel]; }

std::optional<TagsOfPart> TLeitor::TagsOfGrupo() const {
  if (GrupoIsCut()) {
    if (Grupo.size() > kIndexedGroupLimit) return std::nullopt;
    const Place place = FPlace[FGrupoLevel].in != kNowhere ? FPlace[FGrupoLevel] : IndexOwnGroup(FGrupoLevel);
    return TagsOfPart{&TagsOf(place), place.from, place.from + Grupo.size()};
  }
  // The whole document given by hand after groups were cut from it.
  if (Grupo.size() == FArquivoTags.Text().size() && Grupo == FArquivoTags.Text())
    return TagsOfPart{&FArquivoTags, 0, Grupo.size()};
  if (Grupo.size() > kIndexedOtherGroupLimit) return std::nullopt;
  FGivenTags.Refresh(Grupo);
  return TagsOfPart{&FGivenTags, 0, Grupo.size()};
}

std::string_view TLeitor::FieldContent(std::string_view TAG, std::string_view TAGparada,
                                      std::optional<std::optional<TagsOfPart>>& grupoTags) const {
  const std::string_view tagAsGiven = TrimmedName(TAG);
  const std::string_view stopAsGiven = TrimmedName(TAGparada);
  // "/" + TAG in upper case when TAG is short and ASCII; TAG is its tail.
  std::array<char, kShortTag + 1> name;
  const bool shortAscii = tagAsGiven.size() < kShortTag && AsciiUpperInto(tagAsGiven, name.data() + 1);
  const bool ascii = (shortAscii || (tagAsGiven.size() >= kShortTag && IsAscii(tagAsGiven))) && IsAscii(stopAsGiven);
  // Tags are compared without case, as in an upper-cased copy of Grupo.
  if (ascii && !grupoTags) grupoTags = TagsOfGrupo();
  const std::optional<TagsOfPart> tags = ascii ? *grupoTags : std::nullopt;
  if (tags && stopAsGiven.empty() && shortAscii) {
    name[0] = '/';
    const std::string_view closingName(name.data(), tagAsGiven.size() + 1);
    const std::size_t closing = tags->Find(closingName);
    if (closing == npos) return {};
    const std::size_t start = tags->Find(closingName.substr(1));
    // A start tag with attributes is not found whole: the content then begins
    // after the last ">" before the closing tag.
    const std::size_t begin =
        start != npos ? start + tagAsGiven.size() + 2
                      : static_cast<std::size_t>(PosLast(">", std::string_view(Grupo).substr(0, closing)));
    if (closing <= begin || (start != npos && start > closing)) return {};
    return text::TrimView(std::string_view(Grupo).substr(begin, closing - begin));
  }
  const auto upper = [ascii](std::string_view s) {
    return ascii ? text::AsciiUpperCase(s) : text::UpperCase(s);
  };
  const std::string tag = upper(tagAsGiven);
  const CaseFoldedSearch search(Grupo, ascii, tags);
  // Without a closing tag there is no content: neither the start nor the stop
  // is looked for. The pattern is "</TAG>", then "<TAG>".
  std::string pattern = "</";
  pattern.append(tag).push_back('>');
  const std::size_t closing = search.Pos(pattern);
  if (closing == 0) return {};
  pattern.erase(1, 1);
  const std::string_view opening = pattern;
  std::size_t start = search.Pos(opening, closing - 1 + opening.size());
  if (start == 0) start = search.Pos(opening);
  std::size_t limit = closing;
  if (const std::string stop = upper(stopAsGiven); !stop.empty()) {
    limit = search.Pos("<" + stop + ">");
    if (limit == 0) limit = start;
  }
  if (limit < start) return {};
  // A start tag with attributes is not found whole: the content then begins
  // after the last ">" before the limit.
  const std::string_view beforeLimit = Copy(search.Text(), 1, limit > 0 ? limit - 1 : 0);
  const std::size_t begin = start > 0 ? start + opening.size()
                                      : static_cast<std::size_t>(PosLast(">", beforeLimit)) + 1;
  if (closing <= begin) return {};
  return text::TrimView(Copy(Grupo, begin, closing - begin));
}

FieldValue TLeitor::rCampo(TpcnTipoCampo Tipo, std::string_view TAG,
                           std::string_view TAGparada) const {
  std::optional<std::optional<TagsOfPart>> tags;
  return Converted(Tipo, TAG, TAGparada, FieldContent(TAG, TAGparada, tags));
}

namespace {

// The content of TAG (an element's text, or with tcStr its escaped text)
// converted by Tipo, as rCampo converts it. Inlined into rCampo's conversion,
// which a filed note's reading runs for each of its fields.
[[gnu::always_inline]] inline FieldValue ConvertedContent(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada,
                            std::string_view content, bool floatIsIntString) {
  switch (Tipo) {
    case tcStr:
      return DecodeXmlText(content);
    case tcEsp:
      return content;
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
      return DecimalValue(floatIsIntString ? ImpliedDecimalText(content, DecimalPlacesOf(Tipo))
                                           : content);
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
    case tcDe1:
      throw EConvertError("Tag <" + UpperTag(TAG, TAGparada) + "> com conteúdo inválido. " +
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

}  // namespace

FieldValue TLeitor::Converted(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada,
                              std::string_view content) const {
  return ConvertedContent(Tipo, TAG, TAGparada, content, FloatIsIntString);
}

FieldValue ConvertedText(TpcnTipoCampo Tipo, std::string_view TAG, std::string_view text) {
  if (Tipo == tcStr || Tipo == tcEsp) return text;
  return ConvertedContent(Tipo, TAG, "", text, false);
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
