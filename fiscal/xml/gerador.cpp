/*
 * Builds an XML text by appending to it and, when a layout is loaded, fills a flat TXT rendering
 * beside it. A field goes through WriteField: FormatContent turns the value into text, size and
 * occurrence are checked, wAlerta records problems and AppendField writes the element. Groups set
 * the state that fields depend on: the tag path shown in alerts, the indentation level and,
 * through gtNivel, the record that gtCampo fills, so a group is opened before its fields.
 * gtAjustarRegistros comes last, since it rebuilds the TXT and forgets where the records lie.
 */
#include "fiscal/xml/gerador.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <unordered_set>

#include "fiscal/codes/number_utils.h"
#include "fiscal/files/file_writing.h"
#include "fiscal/validators/fiscal_rules.h"
#include "platform/base/errors.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";
constexpr std::int32_t kBrasil = 1058;
// Closes the field name of a TXT layout placeholder "|NAME¨".
constexpr std::string_view kTxtMarker = "\u00A8";

int CharLength(std::string_view text) { return static_cast<int>(text::CharCount(text)); }

// "0" put in front of `text` up to `width` characters; a longer text stays
// whole. With `afterSign` the zeros go after a leading "-", so -5 at width 3
// gives -05. `length` is the text's length in characters.
void PadWithZeros(std::string& text, int length, int width, bool afterSign = false) {
  const int missing = width - length;
  if (missing <= 0) return;
  const std::size_t at = afterSign && !text.empty() && text.front() == '-' ? 1 : 0;
  text.insert(at, static_cast<std::size_t>(missing), '0');
}

std::size_t PartSize(char) { return 1; }
std::size_t PartSize(std::string_view part) { return part.size(); }

void PutPart(char*& next, char c) { *next++ = c; }
void PutPart(char*& next, std::string_view part) {
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (part.empty()) return;
  std::memcpy(next, part.data(), part.size());
  next += part.size();
}

// Appends the parts, characters or texts, with a single growth of `out`.
template <typename... Parts>
void AppendAll(std::string& out, const Parts&... parts) {
  // The parts must not point into out: resize may move its buffer before they are copied.
  const std::size_t at = out.size();
  out.resize(at + (PartSize(parts) + ...));
  char* next = out.data() + at;
  (PutPart(next, parts), ...);
}

// Masks of the date and time types; the compact forms drop the separators.
std::string_view DateTimeMask(TpcnTipoCampo tipo) {
  // The separators are quoted to stand as literals; nn is the minutes, as mm is already the month.
  switch (tipo) {
    case tcDat:
    case tcDatCFe: return "yyyy\"-\"mm\"-\"dd";
    case tcDatVcto: return "dd\"/\"mm\"/\"yyyy";
    case tcHor:
    case tcHorCFe: return "hh\":\"nn\":\"ss";
    default: return "yyyy\"-\"mm\"-\"dd\"T\"hh\":\"nn\":\"ss";
  }
}

// The types written from the value's text.
bool IsTextType(TpcnTipoCampo tipo) {
  return tipo == tcStr || tipo == tcStrOrig || tipo == tcNumStr || tipo == tcEsp;
}

// FormatContent reduces these to digits after formatting, so 2024-03-05 is written 20240305.
bool IsCompactDateTime(TpcnTipoCampo tipo) {
  return tipo == tcDatCFe || tipo == tcHorCFe || tipo == tcDatHorCFe;
}

// The lines of a text broken at CR and LF; runs of breaks make no empty line.
std::vector<std::string> NonEmptyLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    // With no further break, npos is cut to the text's size; from then passes the end and the loop
    // stops.
    const std::size_t stop = std::min(text.find_first_of("\r\n", from), text.size());
    if (stop > from) lines.emplace_back(text.substr(from, stop - from));
    from = stop + 1;
  }
  return lines;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the line holds the record key "<ID>", letter case ignored. The key's
// "<" has no case, so only the places of "<" are compared.
bool HoldsRecordKey(std::string_view line, std::string_view key) {
  for (std::size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
    // Any later "<" leaves even less text, so the key cannot fit there either.
    if (line.size() - at < key.size()) return false;
    if (std::equal(key.begin(), key.end(), line.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); }))
      return true;
  }
  return false;
}

bool IsAsciiAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Every placeholder "|NAME¨" left in a record becomes "|".
std::string ClearPlaceholders(std::string_view record) {
  // Each marker is traced back over the letters and digits before it to a "|". In "01|NOME¨|UF¨"
  // the first marker is at 7 and its name starts at 3, so "01|" is copied; the second adds "|",
  // and the result is "01||". A marker without such a name and bar is ordinary text and is kept.
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = record.find(kTxtMarker); at != std::string_view::npos;
       at = record.find(kTxtMarker, from)) {
    std::size_t name = at;
    while (name > from && IsAsciiAlphanumeric(record[name - 1])) --name;
    const bool placeholder = name < at && name > from && record[name - 1] == '|';
    out.append(record.substr(from, (placeholder ? name : at + kTxtMarker.size()) - from));
    from = at + kTxtMarker.size();
  }
  out.append(record.substr(from));
  return out;
}

// The record without its "<ID>" prefix, trimmed.
std::string StripRecordPrefix(std::string_view line) {
  const std::size_t close = line.find('>');
  // A line that does not begin with "<", or has no ">", comes back whole and untrimmed.
  if (!line.starts_with('<') || close == std::string_view::npos) return std::string(line);
  return text::Trim(line.substr(close + 1));
}

}  // namespace

bool TGerador::TagList::Matches(std::string_view tagText, const std::string& list) {
  if (list.empty()) return false;
  if (list != source_) {
    source_ = list;
    entries_.clear();
    firstBytes_.reset();
    std::size_t from = 0;
    while (from <= source_.size()) {
      // "|Reference URI|SignatureMethod|" gives the entries (1, 13) and (15, 15). The last entry
      // needs no closing bar, because a missing one counts as the end of the text.
      const std::size_t bar = std::min(source_.find('|', from), source_.size());
      if (bar > from) {
        // Offsets rather than views, so that a copied TagList refers to its own source_.
        entries_.emplace_back(from, bar - from);
        firstBytes_.set(static_cast<unsigned char>(source_[from]));
      }
      from = bar + 1;
    }
  }
  if (tagText.empty() || !firstBytes_.test(static_cast<unsigned char>(tagText.front())))
    return false;
  for (const auto& [at, size] : entries_)
    if (tagText.size() >= size && tagText.front() == source_[at] &&
        tagText.compare(0, size, source_, at, size) == 0)
      return true;
  return false;
}

void TGerador::wGrupo(std::string_view TAG, std::string_view ID, bool Identar) {
  const bool closing = TAG.starts_with('/');
  // With no prefix the tag text is TAG itself.
  std::string prefixed;
  std::string_view tagText = TAG;
  if (!Prefixo.empty()) {
    prefixed.reserve(Prefixo.size() + TAG.size());
    if (closing) prefixed += '/';
    // The prefix goes between the slash and the name: with Prefixo "ns:", "/ide" becomes
    // "/ns:ide".
    prefixed.append(Prefixo).append(closing ? TAG.substr(1) : TAG);
    tagText = prefixed;
  }
  // Comes before TxtAttribute, which fills a placeholder in the record that this call makes
  // current.
  gtNivel(ID);
  if (!closing && !LayoutArquivoTXT.empty()) TxtAttribute(tagText);
  // The text compared already has the prefix, so with a Prefixo set the entries of both lists must
  // carry it too.
  if (!FTagNivelIgnorada.Matches(tagText, IgnorarTagNivel)) UpdateTagPath(tagText, closing);

  // Closing lowers the level before its line and opening raises it after, so both tags of a group
  // start in the same column.
  if (closing && Identar) --FNivelIdentacao;
  if (FTagIdentacaoIgnorada.Matches(tagText, IgnorarTagIdentacao)) --FNivelIdentacao;
  StartLine();
  AppendAll(ArquivoFormatoXML, '<', tagText, '>');
  EndLine();
  if (!closing && Identar) ++FNivelIdentacao;
}

void TGerador::UpdateTagPath(std::string_view tagText, bool closing) {
  if (!closing) {
    AppendAll(FTagNivel, '<', tagText, '>');
    return;
  }
  const std::string_view name = tagText.substr(1);
  // An opening text enters the path with its attributes, as in <det nItem="1">, which the exact
  // search below would miss. Closing a name that begins with "det" therefore cuts the path from
  // the first "<det" on, or empties it when there is none.
  if (name.starts_with("det")) {
    const std::size_t at = FTagNivel.find("<det");
    FTagNivel.resize(at == std::string::npos ? 0 : at);
    return;
  }
  // The first "<name>" of the path.
  for (std::size_t at = FTagNivel.find(name); at != std::string::npos; at = FTagNivel.find(name, at + 1)) {
    // Both neighbours are checked, so that "ide" is not found inside "<ideDoc>"; the size test
    // keeps the second index in range.
    if (at == 0 || FTagNivel[at - 1] != '<' || at + name.size() >= FTagNivel.size() ||
        FTagNivel[at + name.size()] != '>')
      continue;
    // Takes the two brackets along: in "<NFe><ide>" the name "ide" is at 6, so 5 characters go
    // from 5 on and "<NFe>" is left.
    FTagNivel.erase(at - 1, name.size() + 2);
    return;
  }
}

void TGerador::StartLine() {
  if (!Opcoes.IdentarXML) return;
  // Multiplied in 64 bits so that it cannot overflow; a level below zero gives no blanks.
  const std::int64_t blanks = static_cast<std::int64_t>(Opcoes.TamanhoIdentacao) * FNivelIdentacao;
  if (blanks > 0) ArquivoFormatoXML.append(static_cast<std::size_t>(blanks), ' ');
}

void TGerador::EndLine() {
  if (Opcoes.IdentarXML) ArquivoFormatoXML += "\r\n";
}

// The content must already be fit for XML, since nothing is escaped here, and must not be a view
// of ArquivoFormatoXML, which may be moved as it grows. The short form ignores it.
void TGerador::AppendField(std::string_view tag, std::string_view atributo,
                           std::string_view content, bool shortForm) {
  StartLine();
  std::string& out = ArquivoFormatoXML;
  if (shortForm && atributo.empty())
    AppendAll(out, '<', tag, '/', '>');
  else if (shortForm)
    AppendAll(out, '<', tag, ' ', atributo, '/', '>');
  else if (atributo.empty())
    AppendAll(out, '<', tag, '>', content, '<', '/', tag, '>');
  else
    AppendAll(out, '<', tag, ' ', atributo, '>', content, '<', '/', tag, '>');
  EndLine();
}

void TGerador::wCampo(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG,
                      std::int16_t min, std::int16_t max, std::int16_t ocorrencias,
                      const FieldValue& valor, std::string_view Descricao, bool ParseTextoXML,
                      std::string_view Atributo) {
  WriteField(Tipo, ID, TAG, min, max, ocorrencias, &valor, nullptr, Descricao, ParseTextoXML,
             Atributo);
}

void TGerador::WriteText(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG,
                         std::int16_t min, std::int16_t max, std::int16_t ocorrencias,
                         const std::string& valor, std::string_view Descricao,
                         bool ParseTextoXML, std::string_view Atributo) {
  // The text types read the caller's string through a pointer, which is used only during this
  // call. The other types need the conversions of FieldValue, so the string is wrapped in one.
  if (IsTextType(Tipo))
    WriteField(Tipo, ID, TAG, min, max, ocorrencias, nullptr, &valor, Descricao, ParseTextoXML,
               Atributo);
  else
    wCampo(Tipo, ID, TAG, min, max, ocorrencias, FieldValue(valor), Descricao, ParseTextoXML,
           Atributo);
}

// Exactly one of valor and texto is set. The order matters: the content is formatted first, then
// measured, then written, and an alert does not stop the writing.
void TGerador::WriteField(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG,
                          std::int16_t min, std::int16_t max, std::int16_t ocorrencias,
                          const FieldValue* valor, const std::string* texto,
                          std::string_view Descricao, bool ParseTextoXML,
                          std::string_view Atributo) {
  if (ocorrencias < 0) return;
  const std::string_view id = text::TrimView(ID);
  std::string prefixedTag;
  std::string_view tag = text::TrimView(TAG);
  // The view tag points into prefixedTag, which is declared outside this branch so that it lives
  // until the end of the call.
  if (!Prefixo.empty()) tag = prefixedTag = Prefixo + std::string(tag);
  const std::string_view atributo = text::TrimView(Atributo);

  Content content(min, max);
  // May add its own alert about invalid content, which then stands before a size alert for the
  // same field.
  FormatContent(Tipo, id, tag, ocorrencias, valor, texto, Descricao, content);
  const std::string_view text = content.text;

  const bool ready = content.plain || IsReadyForXml(text, Opcoes.RetirarEspacos);
  // Sizes count the characters of the content as formatted, before it is prepared
  // for XML. A ready text is ASCII: one byte a character.
  const int length = ready ? static_cast<int>(text.size()) : CharLength(text);
  std::string_view alerta;
  // A minimum of 0 lets a mandatory field be empty without an alert.
  if (ocorrencias == 1 && content.empty && content.minimum > 0)
    alerta = kNenhumValor;
  else if (!text.empty() && length < content.minimum)
    alerta = "Tamanho menor que o mínimo permitido";
  if (length > content.maximum) alerta = "Tamanho maior que o máximo permitido";
  if (!alerta.empty()) {
    // The value is quoted as the caller gave it, before trimming or padding, so that it can be
    // recognised. "ABCDEF" with a maximum of 5 ends the message with [ABCDEF].
    if (alerta != kNenhumValor && !content.empty)
      wAlerta(id, tag, Descricao,
              std::string(alerta) + " [" + (texto ? *texto : valor->AsText()) + "]");
    else
      wAlerta(id, tag, Descricao, alerta);
  }

  // Leaves before both outputs, so neither the XML nor the TXT gets the field.
  if (Opcoes.SomenteValidar) return;

  // The TXT takes the text before it is prepared for XML, so it holds no escapes. An empty field
  // is passed on too, which turns its placeholder into a bare "|".
  if (!LayoutArquivoTXT.empty()) gtCampo(tag, content.empty ? std::string_view() : text);

  // An empty mandatory field still gets an element, an empty optional one gets none. What counts
  // is content.empty, not the text: an optional tcInt of 0 has the text "0" but is flagged empty
  // and left out, while a mandatory 0 is written.
  if (ocorrencias == 1 && content.empty) {
    AppendField(tag, atributo, {}, Opcoes.TagVaziaNoFormatoResumido);
  } else if (ocorrencias == 1 || !content.empty) {
    // With ParseTextoXML false the text goes in as it is, so the caller answers for it being valid
    // XML content.
    if (!ParseTextoXML || ready) {
      AppendField(tag, atributo, text, false);
    } else {
      AppendField(tag, atributo,
                  PrepareTextForXml(Opcoes.RetirarEspacos, text, Opcoes.RetirarAcentos, true,
                                    Opcoes.QuebraLinha),
                  false);
    }
  }
}

// Fills c.text, c.empty and c.plain for one value. Where the text is made here it is kept in
// c.owned and c.text views it, so c.text has to be set again after every change to c.owned.
void TGerador::FormatContent(TpcnTipoCampo Tipo, std::string_view ID, std::string_view TAG,
                             int ocorrencias, const FieldValue* field,
                             const std::string* texto, std::string_view Descricao, Content& c) {
  if (IsTextType(Tipo)) {
    std::string_view text;
    if (texto) {
      text = *texto;
    } else if (const std::string* stored = field->StoredText()) {
      text = *stored;
    } else {
      // The text returned here is a temporary, so the content has to own it; the other two sources
      // outlive the call and are only viewed.
      c.Own(field->AsText());
      text = c.text;
    }
    c.text = Tipo == tcStrOrig ? text : text::TrimView(text);
    // Decided before the padding below: an empty tcNumStr with a minimum of 3 gets the text "000"
    // but still counts as empty.
    c.empty = c.text.empty();
    if (Tipo == tcNumStr) {
      const int length = CharLength(c.text);
      if (length < c.minimum) {
        std::string padded(c.text);
        // "42" with a minimum of 5 becomes "00042".
        PadWithZeros(padded, length, c.minimum);
        c.Own(std::move(padded));
      }
    }
    if (Tipo == tcEsp && !IsDigitsOnly(c.text)) wAlerta(ID, TAG, Descricao, kConteudoInvalido);
    return;
  }
  // Only the text types, which have returned by now, may come with texto, so field is not null
  // from here on.
  const FieldValue& valor = *field;
  switch (Tipo) {
    case tcInt:
    case tcInt64: {
      std::int64_t value = 0;
      const bool whole = valor.TryAsInt64(value) &&
                         (Tipo == tcInt64 || (value >= std::numeric_limits<std::int32_t>::min() &&
                                              value <= std::numeric_limits<std::int32_t>::max()));
      // A value that cannot be read as an integer, or does not fit 32 bits for tcInt, counts as 0.
      if (!whole) value = 0;
      c.empty = value == 0 && ocorrencias == 0;
      c.owned = std::to_string(value);
      PadWithZeros(c.owned, static_cast<int>(c.owned.size()), c.minimum, true);
      // Set after the padding, because the insertion may move the buffer that the view points to.
      c.text = c.owned;
      c.plain = true;
      break;
    }

    case tcDat:
    case tcDatCFe:
    case tcDatVcto:
    case tcDatHor:
    case tcDatHorCFe:
    case tcHor:
    case tcHorCFe: {
      const TDateTime dateTime = valor.AsDateTime();
      if (Tipo == tcHor || Tipo == tcHorCFe) {
        const CivilDateTime t = DecodeDateTime(dateTime);
        // Midnight counts as no value for the time types, so an optional field of 00:00:00 is left
        // out.
        c.empty = t.hour == 0 && t.minute == 0 && t.second == 0;
      } else {
        // Day 0 means no date, even when the value has a time of day.
        c.empty = DateOf(dateTime) == 0;
      }
      if (c.empty) break;
      c.Own(FormatDateTime(DateTimeMask(Tipo), dateTime));
      // The size limits apply to the result: 14:30:00 is 8 characters, its compact form 143000 is
      // 6.
      if (IsCompactDateTime(Tipo)) c.Own(KeepDigitsOnly(c.owned));
      c.plain = true;
      break;
    }

    case tcBoolStr:
      // Literals live for the whole program, so the view needs no owner. The content is not
      // flagged empty, so an optional false is still written.
      c.text = valor.AsBool() ? "true" : "false";
      c.plain = true;
      break;

    case tcDatBol:
      // No caller writes this type: the element is written empty.
      break;

    default:  // the decimal types
      FormatDecimal(DecimalPlacesOf(Tipo), ID, TAG, ocorrencias, valor, Descricao, c);
  }
}

// Money and other numbers take separate paths, so that money does not pass through a double. Both
// leave the text in c.owned and tell whether the value is zero and whether it is whole; padding
// and the final view are shared.
void TGerador::FormatDecimal(int decimals, std::string_view ID, std::string_view TAG,
                             int ocorrencias, const FieldValue& valor,
                             std::string_view Descricao, Content& c) {
  // The separator does not count against the layout's size.
  if (!Opcoes.SuprimirDecimais) {
    // A layout maximum of 15 with two decimals admits 1234567890123.45, which is 16 characters
    // with its separator.
    ++c.minimum;
    ++c.maximum;
  }
  const char separator = Opcoes.DecimalChar;
  bool zero = false;
  bool whole = false;
  Currency money;
  double number = 0;
  // Formatted straight into the content's own text.
  std::string& text = c.owned;
  if (valor.kind() == FieldValue::Kind::Money && valor.TryAsCurrency(money)) {
    zero = money.Raw() == 0;
    if (zero) {
      // Many amounts are zero: "0", the separator and as many zeros as places.
      text.assign(1, '0');
      if (decimals > 0) {
        text += separator;
        text.append(static_cast<std::size_t>(decimals), '0');
      }
    } else {
      // Money is formatted from its exact digits.
      const int shown = decimals < 4 ? decimals : 4;
      text = money.ToString(shown, separator);
      // Money supplies at most four places; 12.5 with six places is 12.5000 followed by two more
      // zeros.
      if (decimals > shown) text.append(static_cast<std::size_t>(decimals - shown), '0');
    }
    whole = money.Raw() % Currency::kScale == 0;
    // Replaces the text just made: 12.00 becomes 12, while 12.50 keeps its decimals.
    if (Opcoes.SuprimirDecimais && whole) text = std::to_string(money.Raw() / Currency::kScale);
  } else {
    if (valor.TryAsDouble(number)) {
      text = FormatFixedDecimals(number, decimals, separator);
    } else {
      // Zero makes an unreadable optional value count as empty: it gets the alert but no element.
      number = 0;
      text = std::string("0") + separator + "00";
      wAlerta(ID, TAG, Descricao, kConteudoInvalido);
    }
    // The number is tested as given, not as rounded for output, so 0.001 with two places is not
    // empty although it is shown as 0.00.
    zero = number == 0;
    whole = number == std::trunc(number);
    if (Opcoes.SuprimirDecimais && whole)
      text = FormatFloat("0", number, TFormatSettings::Invariant());
  }
  c.empty = zero && ocorrencias == 0;
  // Digits, a sign and the separator.
  c.plain = separator == '.' || separator == ',' ||
            IsReadyForXml(std::string_view(&separator, 1), Opcoes.RetirarEspacos);
  const int length = c.plain ? static_cast<int>(text.size()) : CharLength(text);
  // The minimum already includes the separator: 1.5 with two places and a layout minimum of 4 is
  // padded to 5 characters, 01.50.
  PadWithZeros(text, length, c.minimum, true);
  c.text = text;
}

void TGerador::wCampoCNPJCPF(std::string_view ID1, std::string_view ID2,
                             std::string_view CNPJCPF, bool obrigatorio, bool PreencheZeros) {
  std::string digits = KeepDigitsOnly(text::Trim(CNPJCPF));
  int n = CharLength(digits);
  const std::int16_t ocorrencias = obrigatorio ? 1 : 0;
  // One to eleven digits make a CPF. No digits at all, or twelve and more, go to the CNPJ element.
  if (n >= 1 && n <= 11) {
    if (PreencheZeros && n != 11) {
      digits = PadLeft(digits, 11, U'0');
      n = 11;
    }
    wCampo(tcStr, ID2, "CPF", 0, 11, ocorrencias, digits);
    if (!IsValidCPF(digits)) wAlerta(ID2, "CPF", "CPF", kConteudoInvalido);
  } else {
    // A mandatory empty number is filled up to 14 zeros, while an optional one stays empty and no
    // element is written.
    if (PreencheZeros && (obrigatorio || n > 0) && n != 14) {
      digits = PadLeft(digits, 14, U'0');
      n = 14;
    }
    wCampo(tcStr, ID1, "CNPJ", 0, 14, ocorrencias, digits);
    if (n > 0 && !IsValidCNPJ(digits)) wAlerta(ID1, "CNPJ", "CNPJ", kConteudoInvalido);
  }
  // Possible only without PreencheZeros, which sets n to 11 or 14. A number of 8 digits then goes
  // out as a CPF with an alert that names both IDs.
  if (n != 0 && n != 11 && n != 14)
    wAlerta(std::string(ID1) + "-" + std::string(ID2), "CNPJ-CPF", "CNPJ/CPF", kConteudoInvalido);
}

void TGerador::wCampoCNPJ(std::string_view ID, std::string_view CNPJ, std::int32_t cPais,
                          bool obrigatorio) {
  WriteBrazilianDocument(ID, "CNPJ", CNPJ, 14, "CNPJ(MF)", IsValidCNPJ, cPais, obrigatorio);
}

void TGerador::wCampoCPF(std::string_view ID, std::string_view CPF, std::int32_t cPais,
                         bool obrigatorio) {
  WriteBrazilianDocument(ID, "CPF", CPF, 11, "CPF", IsValidCPF, cPais, obrigatorio);
}

void TGerador::WriteBrazilianDocument(std::string_view ID, std::string_view TAG,
                                      std::string_view number, std::int16_t digits,
                                      std::string_view Descricao,
                                      bool (*isValid)(std::string_view), std::int32_t cPais,
                                      bool obrigatorio) {
  // The number is ignored here. The element is written even when obrigatorio is false, and its
  // minimum of 0 avoids the alert for a missing value.
  if (cPais != kBrasil) {
    wCampo(tcStr, ID, TAG, 0, 0, 1, "");
    return;
  }
  const std::string value = KeepDigitsOnly(text::Trim(number));
  // Minimum and maximum are the same, so a CNPJ of 13 digits gets a size alert; unlike in
  // wCampoCNPJCPF, it is not padded.
  wCampo(tcEsp, ID, TAG, digits, digits, obrigatorio ? 1 : 0, value, Descricao);
  if (!isValid(value)) wAlerta(ID, TAG, Descricao, kConteudoInvalido);
}

void TGerador::wAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta) {
  if (text::TrimView(Alerta).empty()) return;
  // The path is read at the moment of the alert, so it shows the groups open then. With the
  // default template, path "<NFe><ide>", ID B02 and tag cUF, the line begins "TAG:<NFe><ide>
  // ID:B02/cUF(". A token absent from the template drops its value.
  std::string line = text::ReplaceAll(Opcoes.FormatoAlerta, "%TAGNIVEL%", FTagNivel);
  line = text::ReplaceAll(line, "%TAG%", TAG);
  line = text::ReplaceAll(line, "%ID%", ID);
  line = text::ReplaceAll(line, "%MSG%", Alerta);
  line = text::ReplaceAll(line, "%DESCRICAO%", text::TrimView(Descricao));
  ListaDeAlertas.push_back(std::move(line));
}

void TGerador::wTexto(std::string_view Texto) { ArquivoFormatoXML += Texto; }

bool TGerador::SalvarArquivo(std::string_view CaminhoArquivo,
                             TpcnFormatoGravacao FormatoGravacao) const {
  // SaveBytesToFile returns quietly on an empty name, so the missing name has to be reported here.
  if (text::TrimView(CaminhoArquivo).empty())
    throw EFileError("Não foi possível gravar o arquivo: nome do arquivo não informado.");
  const std::string& content = FormatoGravacao == fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML;
  // The CR LF also keeps the data from being empty, which would leave an existing file unchanged.
  SaveBytesToFile(CaminhoArquivo, content + "\r\n");
  return true;
}

void TGerador::TxtAttribute(std::string_view tagText) {
  constexpr auto npos = std::string_view::npos;
  if (tagText.find("=\"") == npos && tagText.find("= \"") == npos) return;
  // The name runs from the first blank to the next "=", the value between the
  // first two double quotes.
  const std::size_t blank = tagText.find(' ');
  // In "det nItem="1"" the blank is at 3, the "=" at 9 and the quotes at 10 and 12, which gives
  // the name nItem and the value 1.
  const std::size_t equals = blank == npos ? npos : tagText.find('=', blank);
  const std::size_t open = tagText.find('"');
  const std::size_t close = open == npos ? npos : tagText.find('"', open + 1);
  if (equals == npos || close == npos) return;
  gtCampo(text::TrimView(tagText.substr(blank + 1, equals - blank - 1)),
          tagText.substr(open + 1, close - open - 1));
}

void TGerador::LoadTxtLayout(std::string_view layout) {
  LayoutArquivoTXT = NonEmptyLines(layout);
  // The recorded offsets belong to lines of the former layout. The TXT already produced is not
  // cleared.
  FRegistrosTXT.clear();
}

void TGerador::gtNivel(std::string_view ID) {
  // Closing tags have no ID; the others mostly ASCII codes.
  if (ID.empty())
    IDNivel.clear();
  else
    IDNivel.assign(ID);
  for (char& c : IDNivel) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      // The first byte outside ASCII discards the partial result and converts the whole ID. The
      // loop must end here, since the assignment may replace the string it walks over.
      IDNivel = text::UpperCase(ID);
      break;
    }
    c = AsciiUpper(c);
  }
  if (LayoutArquivoTXT.empty() || ID.empty()) return;
  const std::string key = "<" + std::string(ID) + ">";
  const std::size_t begin = ArquivoFormatoTXT.size();
  for (const std::string& line : LayoutArquivoTXT) {
    if (!HoldsRecordKey(line, key)) continue;
    ArquivoFormatoTXT += line;
    ArquivoFormatoTXT += '\r';
  }
  // A repeated group replaces the span of its ID, so for a second item gtCampo fills the newest
  // lines and leaves those of the first alone. The span is empty when no layout line matched.
  const auto same = std::find_if(FRegistrosTXT.begin(), FRegistrosTXT.end(),
                                 [&](const TxtRecordLines& r) { return r.id == IDNivel; });
  if (same == FRegistrosTXT.end())
    FRegistrosTXT.push_back({IDNivel, begin, ArquivoFormatoTXT.size()});
  else
    *same = {IDNivel, begin, ArquivoFormatoTXT.size()};
}

void TGerador::gtCampo(std::string_view Tag, std::string_view ConteudoProcessado) {
  if (LayoutArquivoTXT.empty()) return;
  const auto record = std::find_if(FRegistrosTXT.begin(), FRegistrosTXT.end(),
                                   [&](const TxtRecordLines& r) { return r.id == IDNivel; });
  // Offsets past the text belong to a text the caller has since emptied.
  if (record == FRegistrosTXT.end() || record->end > ArquivoFormatoTXT.size()) return;
  const std::string placeholder =
      "|" + text::AsciiUpperCase(text::TrimView(Tag)) + std::string(kTxtMarker);
  // The search stays within the record's own lines, so a field of the same name in another record
  // is not touched.
  const std::size_t found = std::string_view(ArquivoFormatoTXT)
                                .substr(record->begin, record->end - record->begin)
                                .find(placeholder);
  if (found == std::string_view::npos) return;
  const std::size_t at = record->begin + found;

  // The bar is kept but the marker goes, so a filled field is not found again; a second call with
  // the same tag fills the next such placeholder, if there is one.
  std::string value = "|";
  value += ConteudoProcessado.find_first_of("\r\n") == std::string_view::npos
               ? std::string(ConteudoProcessado)
               : ReplaceLineBreaks(ConteudoProcessado, Opcoes.QuebraLinha);
  ArquivoFormatoTXT.replace(at, placeholder.size(), value);
  // The lines after the change move; those of the record itself end elsewhere.
  for (TxtRecordLines& other : FRegistrosTXT) {
    // Filling "|NITEM¨" (8 bytes) with "|1" (2 bytes) moves later offsets back by 6: spans [0, 20)
    // and [20, 40) become [0, 14) and [14, 34). A record that begins at the change itself keeps
    // its begin.
    if (other.begin > at) other.begin = other.begin + value.size() - placeholder.size();
    if (other.end > at) other.end = other.end + value.size() - placeholder.size();
  }
}

void TGerador::gtAjustarRegistros(std::string_view ID) {
  if (LayoutArquivoTXT.empty()) return;
  // The views point into LayoutArquivoTXT, which must not change while the set is in use.
  std::unordered_set<std::string_view> untouched;
  for (const std::string& line : LayoutArquivoTXT)
    if (line.find(kTxtMarker) != std::string::npos) untouched.insert(line);

  std::string result;
  for (const std::string& line : NonEmptyLines(ArquivoFormatoTXT)) {
    // Such a line had no field filled. A layout line without placeholders is not in the set, so it
    // is kept.
    if (untouched.contains(line)) continue;
    // With "<B> 02|5|XNOME¨|" the unfilled field is cleared and the prefix cut, which leaves
    // "02|5||".
    const std::string record =
        StripRecordPrefix(ClearPlaceholders(text::ReplaceAll(line, "^ID^", ID)));
    if (record.empty()) continue;
    if (!result.empty()) result += "\r\n";
    result += record;
  }
  ArquivoFormatoTXT = std::move(result);
  // The offsets do not fit the rebuilt text, so gtCampo does nothing until gtNivel adds a record
  // again.
  FRegistrosTXT.clear();
}

}  // namespace velnor
