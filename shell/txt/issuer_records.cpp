// Readers of the issuer ("01") and note-header ("02") records of the send input.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"
#include "platform/time/datetime.h"
#include "shell/text_routines.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/input_records.h"
#include "shell/txt/send_record_layouts.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

// "02": the note's header. Its first reader writes the emission's fields into
// the note's row, its second the header's; the fields read as they stand are
// turned by the rules below.
constexpr FieldLayout kNoteHeaderFields[] = {
    {"NumeroNota", 3, 9, AsIs()},
    {"Modelo", 12, 2, RightTrimmed()},
    {"serie", 14, 3, Cleaned("0"), WhenBlank::Default},
    {"CodigoNumerico", 17, 9, RightTrimmed(), WhenBlank::Computed},
    {"Emissao", 26, 10, AsIs()},
    {"NaturezaOperacao", 36, 60, CleanedTrimmed()},
    {"TpPagto", 96, 1, CodeIn(0, 2, "0"), WhenBlank::Default},
    {"Saida", 97, 10, AsIs()},
    {"tpNF", 107, 1, CodeIn(0, 1, "1"), WhenBlank::Default},
    {"FinNFe", 108, 1, CodeIn(1, 4, "1"), WhenBlank::Default},
    {"TpEmiss", 109, 1, AsIs(), WhenBlank::Default},
    {"Hora_Saida", 238, 8, AsIs(), WhenBlank::Moment},
    {"DataConting", 257, 10, Date(), WhenBlank::Moment},
    {"HoraConting", 267, 8, Time(), WhenBlank::Moment},
    {"JustConting", 275, 256, Cleaned()},
    {"Imprimir", 531, 1, AsIs()},  // "N" does not print
    {"TpImpressao", 532, 1, BlankAs("1"), WhenBlank::Default},
    {"ModeloDanfeNFCe", 533, 1, BlankAs("1"), WhenBlank::Default},
    {"EnviaEmail", 534, 1, AsIs()},  // "S" mails the note
    // Trimmed: a blank field names no one (its blanks would become a CNPJ of zeros).
    {"autXML_CNPJ_CPF", 535, 14, Trimmed()},
    {"FormaEmissao", 549, 1, AsIs("1")},
};
constexpr InputRecord kNoteHeaderRecord{"02", "Cabeçalho da nota", kNoteHeaderFields};
static_assert(WellFormed(kNoteHeaderRecord));

constexpr std::array kEmission{
    kNoteHeaderRecord["FinNFe"],
    kNoteHeaderRecord["DataConting"],
    kNoteHeaderRecord["HoraConting"],
    kNoteHeaderRecord["JustConting"],
};

constexpr std::array kHeader{
    kNoteHeaderRecord["NaturezaOperacao"],
    kNoteHeaderRecord["TpPagto"],
    kNoteHeaderRecord["Modelo"],
    kNoteHeaderRecord["serie"],
    kNoteHeaderRecord["Emissao"],
    kNoteHeaderRecord["tpNF"],
    kNoteHeaderRecord["autXML_CNPJ_CPF"],
};

// "1", "6", "7" and "9" stand as written; anything else is a normal emission.
std::string EmissionType(std::string_view code) {
  for (std::string_view kept : {"1", "6", "7", "9"})
    if (code == kept) return std::string(code);
  return "1";
}

// The note number as decimal text without leading zeros; "0" when it is no number.
std::string NoteNumber(std::string_view line) {
  return std::to_string(IntegerOrDefault(ReadField(line, kNoteHeaderRecord["NumeroNota"]), 0));
}

// Nine digits; a code that is zero or missing is replaced by the note number.
std::string NumericCode(std::string_view line) {
  const std::string code =
      FormatIntegerWithLeadingZeros(IntegerOrDefault(ReadField(line, kNoteHeaderRecord["CodigoNumerico"]), 0), 9);
  return code == "000000000" ? NoteNumber(line) : code;
}

// Read only when it has exactly eight characters and is a time; otherwise none:
// the departure is left to the run.
std::optional<std::string> DepartureTime(std::string_view line) {
  const std::string text = ReadField(line, kNoteHeaderRecord["Hora_Saida"]);
  TDateTime time = 0;
  if (text::CharCount(TrimBlanks(text)) != 8 || !TryStrToTime(text, time)) return std::nullopt;
  return FormatDateTime("hh:nn:ss", time);
}

}  // namespace

void TxtReader::ReadIssuerRecord(std::string_view line) {
  WriteLayoutFields(Tables.TbNotas, kIssuerRecord.fields, line);
  Choices.mIdToken = Tables.TbNotas.FieldByName(kIssuerRecord["IdCSC"].field).AsString();
  Choices.mCSC = Tables.TbNotas.FieldByName(kIssuerRecord["CSC"].field).AsString();
}

void TxtReader::ReadNoteEmissionRecord(std::string_view line) {
  Choices.mTpEmiss = EmissionType(ReadField(line, kNoteHeaderRecord["TpEmiss"]));
  Tables.TbNotas.Edit();
  Tables.TbNotas.FieldByName(kNoteHeaderRecord["TpEmiss"].field).SetAsString(Choices.mTpEmiss);
  WriteLayoutFields(Tables.TbNotas, kEmission, line);
  Tables.TbNotas.Post();
  Choices.mFormaEmissao = ReadField(line, kNoteHeaderRecord["FormaEmissao"]);
}

void TxtReader::ReadNoteHeaderRecord(std::string_view line) {
  mNumeroNota = NoteNumber(line);
  const std::string saida = ReadField(line, kNoteHeaderRecord["Saida"]);
  Tables.TbNotas.Edit();
  WriteLayoutFields(Tables.TbNotas, kHeader, line);
  Tables.TbNotas.FieldByName(kNoteHeaderRecord["CodigoNumerico"].field).SetAsString(NumericCode(line));
  Tables.TbNotas.FieldByName(kNoteHeaderRecord["NumeroNota"].field).SetAsString(mNumeroNota);
  Tables.TbNotas.FieldByName(kNoteHeaderRecord["Saida"].field).SetAsString(IsBlankDate(saida) ? std::string() : saida);
  // The emission's time is the run's; a departure left to the run departs with it.
  const std::string now = FormatDateTime("hh:nn:ss", Now());
  Tables.TbNotas.FieldByName("Hora").SetAsString(now);
  MarkFilledIn(Tables.TbNotas, "Hora");
  const std::optional<std::string> departure = DepartureTime(line);
  Tables.TbNotas.FieldByName(kNoteHeaderRecord["Hora_Saida"].field).SetAsString(departure.value_or(now));
  if (!departure) MarkFilledIn(Tables.TbNotas, kNoteHeaderRecord["Hora_Saida"].field);
  Tables.TbNotas.Post();

  Choices.mImprimir = ReadField(line, kNoteHeaderRecord["Imprimir"]) != "N";
  Choices.mTpImpressao = ReadField(line, kNoteHeaderRecord["TpImpressao"]);
  Choices.mModeloDanfeNFCe = ReadField(line, kNoteHeaderRecord["ModeloDanfeNFCe"]);
  Choices.mEnviaEmail = ReadField(line, kNoteHeaderRecord["EnviaEmail"]) == "S";
}

void send_records::AddNoteHeader(std::vector<InputRecord>& records) { records.push_back(kNoteHeaderRecord); }

}  // namespace velnor
