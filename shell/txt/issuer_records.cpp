// Readers of the issuer ("01") and note-header ("02") records of the send input.

#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/text/utf8.h"
#include "shell/frm_principal.h"
#include "shell/text_routines.h"
#include "shell/txt/field_layout.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

using R = FieldReading;

constexpr LayoutField kIdCsc{"IdCSC", 439, 6, R::Trimmed};
constexpr LayoutField kCsc{"CSC", 445, 36, R::Trimmed};

constexpr std::array<LayoutField, 20> kIssuer{{
    {"EmitCNPJ", 3, 14, R::AsIs},
    {"EmitUF", 17, 2, R::RightTrimmed},
    {"EmitCodMunicipio", 19, 7, R::Digits, {}, "9999999"},
    {"EmitRazaoSocial", 26, 60, R::RightTrimmed},
    {"EmitFantasia", 86, 60, R::RightTrimmed},
    {"EmitLogradouro", 146, 60, R::Cleaned},
    {"EmitNumero", 206, 10, R::Digits, {}, "SN"},
    {"EmitBairro", 216, 60, R::Cleaned, {}, "SEM BAIRRO"},
    {"EmitNmMunicipio", 276, 60, R::Cleaned},
    {"EmitIE", 336, 14, R::Digits},
    {"EmitCEP", 350, 8, R::Digits},
    {"ControleInterno", 358, 30, R::Digits},
    {"EmitIEST", 388, 14, R::Digits},
    {"EmitInscMunicipal", 402, 15, R::Digits},
    {"EmitCNAE", 417, 7, R::Digits},
    {"EmitCodRegTrib", 424, 1, R::Digits},
    {"EmitFone", 425, 14, R::Trimmed},
    kIdCsc,
    kCsc,
    {"EmitComplemento", 481, 60, R::AsIs},
}};

constexpr std::array<LayoutField, 3> kEmission{{
    {"DataConting", 257, 10, R::Date},
    {"HoraConting", 267, 8, R::Time},
    {"JustConting", 275, 256, R::Cleaned},
}};

constexpr std::array<LayoutField, 5> kHeader{{
    {"NaturezaOperacao", 36, 60, R::CleanedTrimmed},
    {"Modelo", 12, 2, R::RightTrimmed},
    {"serie", 14, 3, R::Cleaned, {}, "0"},
    {"Emissao", 26, 10, R::AsIs},
    // Trimmed: a blank field names no one (blanks would become a CNPJ of zeros).
    {"autXML_CNPJ_CPF", 535, 14, R::Trimmed},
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

// Read only when it has exactly eight characters; otherwise the current time.
std::string DepartureTime(std::string_view line) {
  const std::string text = LineField(line, 238, 8);
  return text::CharCount(TrimBlanks(text)) == 8 ? TimeOrNow(text) : TimeOrNow({});
}

// "1" in place of a blank; a line that ends before the character leaves it empty.
std::string BlankAsOne(std::string_view character) {
  return character == " " ? std::string("1") : std::string(character);
}

}  // namespace

void TFrmPrincipal::ReadIssuerRecord(std::string_view line) {
  WriteLayout(TbNotas, line, kIssuer);
  mIdToken = ReadLayoutText(line, kIdCsc);
  mCSC = ReadLayoutText(line, kCsc);
}

void TFrmPrincipal::ReadNoteEmissionRecord(std::string_view line) {
  mTpEmiss = EmissionType(Character(line, 109));
  TbNotas.Edit();
  TbNotas.FieldByName("TpEmiss").SetAsString(mTpEmiss);
  TbNotas.FieldByName("FinNFe").SetAsString(CodeInRange(Character(line, 108), 1, 4, "1"));
  WriteLayout(TbNotas, line, kEmission);
  TbNotas.Post();
  mFormaEmissao = DefaultWhenEmpty(Character(line, 549), "1");
}

void TFrmPrincipal::ReadNoteHeaderRecord(std::string_view line) {
  mNumeroNota = NoteNumber(line);
  const std::string saida = LineField(line, 97, 10);
  TbNotas.Edit();
  WriteLayout(TbNotas, line, kHeader);
  TbNotas.FieldByName("TpPagto").SetAsString(CodeInRange(Character(line, 96), 0, 2, "0"));
  TbNotas.FieldByName("CodigoNumerico").SetAsString(NumericCode(line));
  TbNotas.FieldByName("NumeroNota").SetAsString(mNumeroNota);
  TbNotas.FieldByName("Saida").SetAsString(IsBlankDate(saida) ? std::string() : saida);
  TbNotas.FieldByName("Hora").SetAsString(FormatDateTime("hh:nn:ss", Now()));
  TbNotas.FieldByName("Hora_Saida").SetAsString(DepartureTime(line));
  TbNotas.FieldByName("tpNF").SetAsString(CodeInRange(Character(line, 107), 0, 1, "1"));
  TbNotas.Post();

  mImprimir = Character(line, 531) != "N";
  mTpImpressao = BlankAsOne(Character(line, 532));
  mModeloDanfeNFCe = BlankAsOne(Character(line, 533));
  mEnviaEmail = Character(line, 534) == "S";
}

}  // namespace velnor
