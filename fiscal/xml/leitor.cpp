#include "fiscal/xml/leitor.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

#include "fiscal/codes/number_utils.h"
#include "fiscal/validators/text_utils.h"
#include "fiscal/xml/text_lines.h"
#include "platform/errors.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// 1-based position of `sub` in `s`, 0 when absent.
std::size_t Pos(std::string_view sub, std::string_view s) {
  const std::size_t at = s.find(sub);
  return at == npos ? 0 : at + 1;
}

// `count` characters from the 1-based position `from`, clipped to the text.
std::string_view Copy(std::string_view s, std::size_t from, std::size_t count) {
  if (from < 1 || from > s.size()) return {};
  return s.substr(from - 1, count);
}

std::string ReadStreamText(std::istream& stream) {
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (HasUtf8ByteOrderMark(bytes)) bytes.erase(0, 3);
  return DecodeUtf8OrAnsi(bytes);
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
  std::ifstream file(path, std::ios::binary);
  if (!file) throw EFileError("Não foi possível abrir o arquivo \"" + path + "\".");
  const std::string text = ReadStreamText(file);
  if (file.bad()) throw EFileError("Erro ao ler o arquivo \"" + path + "\".");
  Arquivo = JoinLines(SplitLines(text));
  return true;
}

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  Arquivo = ReadStreamText(Stream);
  return true;
}

std::string TLeitor::rExtrai(std::int32_t nivel, std::string_view TagInicio,
                             std::string_view TagFim, std::int32_t item) {
  if (nivel < 1 || nivel >= static_cast<std::int32_t>(kLevels)) RaiseListIndexError(nivel);
  FNivel[0] = Arquivo;
  const std::string inicio(text::TrimView(TagInicio));
  std::string fim(text::TrimView(TagFim));
  if (fim.empty()) fim = inicio;
  Grupo.clear();

  const std::string closing = "</" + fim + ">";
  const std::string closingPrefixed = "</" + fim + ":";
  const auto findClosing = [&](std::string_view s) {
    const std::size_t at = s.find(closing);
    return at != npos ? at : s.find(closingPrefixed);
  };

  std::string_view source = FNivel[static_cast<std::size_t>(nivel) - 1];
  for (std::int32_t i = 1; i < item; ++i) {
    const std::size_t at = source.find(closing);
    source = at == npos ? std::string_view() : source.substr(at + closing.size());
  }
  // Up to one character past the first closing tag: the group must start before it.
  const std::size_t close = findClosing(source);
  if (close == npos) return {};
  source = source.substr(0, close + closing.size() + 1);

  std::size_t start = source.find("<" + inicio + ">");
  if (start == npos) start = source.find("<" + inicio + " ");
  if (start == npos) start = source.find("<" + inicio + ":");
  if (start == npos) return {};
  const std::string_view group = source.substr(start);
  const std::size_t end = findClosing(group);
  if (end == npos) return {};

  std::string result = text::TrimRight(group.substr(0, end + closing.size()));
  FNivel[static_cast<std::size_t>(nivel)] = result;
  Grupo = result;
  return result;
}

FieldValue TLeitor::rCampo(TpcnTipoCampo Tipo, std::string_view TAG,
                           std::string_view TAGparada) const {
  const std::string tag = text::UpperCase(text::TrimView(TAG));
  const std::string stop = text::UpperCase(text::TrimView(TAGparada));
  // Positions found in the upper-cased copy hold in Grupo: upper-casing keeps lengths.
  const std::string upper = text::UpperCase(Grupo);
  const std::string opening = "<" + tag + ">";
  const std::size_t start = Pos(opening, upper);
  const std::size_t closing = Pos("</" + tag + ">", upper);
  std::size_t limit = closing;
  if (!stop.empty()) {
    limit = Pos("<" + stop + ">", upper);
    if (limit == 0) limit = start;
  }

  std::string content;
  if (limit >= start) {
    // A start tag with attributes is not found whole: the content then begins
    // after the last ">" before the limit.
    const std::string_view beforeLimit = Copy(upper, 1, limit > 0 ? limit - 1 : 0);
    const std::size_t begin = start > 0 ? start + opening.size()
                                        : static_cast<std::size_t>(PosLast(">", beforeLimit)) + 1;
    if (closing > begin) content = text::Trim(Copy(Grupo, begin, closing - begin));
  }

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
      return DecimalValue(FloatIsIntString ? ImpliedDecimalText(content, DecimalPlacesOf(Tipo))
                                           : content);
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
    case tcDe1:
      throw EConvertError("Tag <" + tag + "> com conteúdo inválido. " + content);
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
    at = Grupo.find(key);
  } else {
    key = std::string(attribute) + "=";
    at = Grupo.find(key);
    if (at == npos) {
      key = std::string(attribute) + " ";
      at = Grupo.find(key);
    }
  }
  if (at != npos && !tag.empty()) {
    const std::size_t tagAt = Grupo.find(tag);
    if (tagAt != npos && tagAt > at) at = Grupo.find(key, tagAt);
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
