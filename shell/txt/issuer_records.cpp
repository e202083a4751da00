// Readers of the issuer ("01") and note-header ("02") records of the send input.

#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/text/utf8.h"
#include "shell/txt/txt_reader.h"
#include "shell/text_routines.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/input_records.h"

namespace velnor {
namespace {

constexpr std::array<FieldLayout, 4> kEmission{{
    {"FinNFe", 108, 1, CodeIn(1, 4, "1")},
    {"DataConting", 257, 10, Date()},
    {"HoraConting", 267, 8, Time()},
    {"JustConting", 275, 256, Cleaned()},
}};

constexpr std::array<FieldLayout, 7> kHeader{{
    {"NaturezaOperacao", 36, 60, CleanedTrimmed()},
    {"TpPagto", 96, 1, CodeIn(0, 2, "0")},
    {"Modelo", 12, 2, RightTrimmed()},
    {"serie", 14, 3, Cleaned("0")},
    {"Emissao", 26, 10, AsIs()},
    {"tpNF", 107, 1, CodeIn(0, 1, "1")},
    // Trimmed: a blank field names no one (its blanks would become a CNPJ of zeros).
    {"autXML_CNPJ_CPF", 535, 14, Trimmed()},
}};

// One character of the line; empty when the line ends before it.
std::string Character(std::string_view line, int position) { return LineField(line, position, 1); }

// "1", "6", "7" and "9" stand as written; anything else is a normal emission.
std::string EmissionType(std::string_view code) {
  for (std::string_view kept : {"1", "6", "7", "9"})
    if (code == kept) return std::string(code);
  return "1";
}

// The note number as decimal text without leading zeros; "0" when it is no number.
std::string NoteNumber(std::string_view line) {
  return std::to_string(IntegerOrDefault(LineField(line, 3, 9), 0));
}

// Nine digits; a code that is zero or missing is replaced by the note number.
std::string NumericCode(std::string_view line) {
  const std::string code =
      FormatIntegerWithLeadingZeros(IntegerOrDefault(TrimRightBlanks(LineField(line, 17, 9)), 0), 9);
  return code == "000000000" ? NoteNumber(line) : code;
}

// Read only when it has exactly eight characters and is a time; otherwise `now`,
// the note's emission time, so that a departure left to the run departs with it.
std::string DepartureTime(std::string_view line, const std::string& now) {
  const std::string text = LineField(line, 238, 8);
  TDateTime time = 0;
  if (text::CharCount(TrimBlanks(text)) != 8 || !TryStrToTime(text, time)) return now;
  return FormatDateTime("hh:nn:ss", time);
}

// "1" in place of a blank; a line that ends before the character leaves it empty.
std::string BlankAsOne(std::string_view character) {
  return character == " " ? std::string("1") : std::string(character);
}

}  // namespace

void TxtReader::ReadIssuerRecord(std::string_view line) {
  WriteLayoutFields(Tables.TbNotas, kIssuerRecord.fields, line);
  Choices.mIdToken = Tables.TbNotas.FieldByName(kIssuerRecord["IdCSC"].field).AsString();
  Choices.mCSC = Tables.TbNotas.FieldByName(kIssuerRecord["CSC"].field).AsString();
}

void TxtReader::ReadNoteEmissionRecord(std::string_view line) {
  Choices.mTpEmiss = EmissionType(Character(line, 109));
  Tables.TbNotas.Edit();
  Tables.TbNotas.FieldByName("TpEmiss").SetAsString(Choices.mTpEmiss);
  WriteLayoutFields(Tables.TbNotas, kEmission, line);
  Tables.TbNotas.Post();
  Choices.mFormaEmissao = DefaultWhenEmpty(Character(line, 549), "1");
}

void TxtReader::ReadNoteHeaderRecord(std::string_view line) {
  mNumeroNota = NoteNumber(line);
  const std::string saida = LineField(line, 97, 10);
  Tables.TbNotas.Edit();
  WriteLayoutFields(Tables.TbNotas, kHeader, line);
  Tables.TbNotas.FieldByName("CodigoNumerico").SetAsString(NumericCode(line));
  Tables.TbNotas.FieldByName("NumeroNota").SetAsString(mNumeroNota);
  Tables.TbNotas.FieldByName("Saida").SetAsString(IsBlankDate(saida) ? std::string() : saida);
  const std::string now = FormatDateTime("hh:nn:ss", Now());
  Tables.TbNotas.FieldByName("Hora").SetAsString(now);
  Tables.TbNotas.FieldByName("Hora_Saida").SetAsString(DepartureTime(line, now));
  Tables.TbNotas.Post();

  Choices.mImprimir = Character(line, 531) != "N";
  Choices.mTpImpressao = BlankAsOne(Character(line, 532));
  Choices.mModeloDanfeNFCe = BlankAsOne(Character(line, 533));
  Choices.mEnviaEmail = Character(line, 534) == "S";
}

}  // namespace velnor
