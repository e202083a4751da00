#pragma once

// The records the operations read from their input files, one field table
// each: a field's name, where it stands, how it is read, what it becomes when
// blank and whether it is secret. The operations read their fields through
// these tables (ReadField), the log masks the secret ones of its operation's
// records, and velnor-txtdump shows them all; no other code says where a field
// stands.
//
// The tables are constexpr arrays, not a list of macros included several
// times: an operation names its field with a constant expression
// (kQueryRecord["Csc"]), so a name no row bears does not compile, every field
// lives in one row that every reader of the table sees, and the checks below
// run at compile time.
//
// Of the send's records only the issuer's ("01") stands here, since it carries
// the CSC; the others stand beside their readers (shell/txt/*_records.cpp).

#include <array>
#include <span>
#include <stdexcept>
#include <string_view>

#include "shell/txt/field_layout.h"

namespace velnor {

struct InputRecord {
  std::string_view type;   // what its lines start with; empty: whatever they start with
  std::string_view title;  // what it is, as velnor-txtdump names it
  std::span<const FieldLayout> fields;
  // The line the operation reads it from (from 1); 0: every line that starts
  // with `type`.
  int line = 0;

  // The field of that name; a name that no field bears does not compile.
  consteval const FieldLayout& operator[](std::string_view name) const {
    for (const FieldLayout& f : fields)
      if (f.field == name) return f;
    throw std::logic_error("no such field");
  }
};

namespace input_fields {

// "01": the issuer of a send's note (operation 1), read into the note's row.
inline constexpr FieldLayout kIssuer[] = {
    {"EmitCNPJ", 3, 14, AsIs()},
    {"EmitUF", 17, 2, RightTrimmed()},
    {"EmitCodMunicipio", 19, 7, Digits("9999999"), WhenBlank::Default},
    {"EmitRazaoSocial", 26, 60, RightTrimmed()},
    {"EmitFantasia", 86, 60, RightTrimmed()},
    {"EmitLogradouro", 146, 60, Cleaned()},
    {"EmitNumero", 206, 10, Digits("SN"), WhenBlank::Default},
    {"EmitBairro", 216, 60, Cleaned("SEM BAIRRO"), WhenBlank::Default},
    {"EmitNmMunicipio", 276, 60, Cleaned()},
    {"EmitIE", 336, 14, Digits()},
    {"EmitCEP", 350, 8, Digits()},
    {"ControleInterno", 358, 30, Digits()},
    {"EmitIEST", 388, 14, Digits()},
    {"EmitInscMunicipal", 402, 15, Digits()},
    {"EmitCNAE", 417, 7, Digits()},
    {"EmitCodRegTrib", 424, 1, Digits()},
    {"EmitFone", 425, 14, Trimmed()},
    {"IdCSC", 439, 6, Trimmed()},
    {"CSC", 445, 36, Trimmed(), WhenBlank::Empty, kSecret},
    {"EmitComplemento", 481, 60, AsIs()},
};

// "13": the note whose situation is queried (operation 2).
inline constexpr FieldLayout kQuery[] = {
    {"AccessKey", 3, 44, AsIs()},
    {"Uf", 47, 2, AsIs()},
    {"IssuerCnpj", 49, 14, AsIs()},
    {"EmissionType", 63, 1, AsIs()},  // "6", "7", "9" or normal
    {"PrintFlag", 64, 1, AsIs()},     // "S" prints an authorised note
    // 1 preview, 2 dialog, 3 printer, 4 PDF
    {"PrintMode", 65, 1, CodeIn(1, 4, "1"), WhenBlank::Default},
    {"DanfceModel", 66, 1, AsIs()},
    {"EmailFlag", 67, 1, AsIs()},  // "S" mails the note
    {"CscId", 68, 6, Trimmed()},
    {"Csc", 74, 36, Trimmed(), WhenBlank::Empty, kSecret},
    {"AskEmailFlag", 238, 1, RightTrimmed()},
};

// "14": an archived note to print (operation 3); the print mode, the address
// question, the DANFCe model and the CSC are the first line's, for the run.
inline constexpr FieldLayout kPrint[] = {
    {"AccessKey", 3, 44, AsIs()},
    {"PrintMode", 47, 1, CodeIn(1, 4, "1"), WhenBlank::Default},
    {"EmailFlag", 48, 1, RightTrimmed()},
    {"AskEmailFlag", 49, 1, AsIs()},
    {"DanfceModel", 50, 1, AsIs()},
    {"CscId", 51, 6, Trimmed()},
    {"Csc", 57, 36, Trimmed(), WhenBlank::Empty, kSecret},
};

// "15": the note to cancel (operation 5).
inline constexpr FieldLayout kCancel[] = {
    {"AccessKey", 3, 44, AsIs()},
    {"Protocol", 47, 15, AsIs()},
    {"Uf", 62, 2, AsIs()},
    {"Justification", 64, 255, Cleaned()},
    {"ExtraFlag", 447, 1, AsIs()},  // read by no one
    {"IssuerCnpj", 448, 14, AsIs()},
};

// "16": the number range to void (operation 6).
inline constexpr FieldLayout kVoiding[] = {
    {"IssuerCnpj", 3, 14, Digits()},
    {"Year", 17, 2, Digits()},
    {"Uf", 19, 2, AsIs()},
    {"Model", 21, 2, RightTrimmed()},
    {"Series", 23, 3, Cleaned()},
    {"FirstNumber", 26, 9, Trimmed()},
    {"LastNumber", 35, 9, Trimmed()},
    {"Justification", 44, 255, RightTrimmed()},
};

// "40": the correction letter (operation 7).
inline constexpr FieldLayout kCorrection[] = {
    {"Uf", 3, 2, RightTrimmed()},
    {"AccessKey", 5, 44, RightTrimmed()},
    {"Sequence", 49, 2, RightTrimmed()},
    {"Date", 51, 10, RightTrimmed()},  // the time of sending is added
    {"IssuerCnpj", 189, 14, RightTrimmed()},
    {"PrintMode", 203, 1, RightTrimmed("1"), WhenBlank::Default},
};

// The line after "40": the correction as one field, so that a blank where the
// text crosses from one 250-character block of the line into the next stays
// between its words.
inline constexpr FieldLayout kCorrectionText[] = {
    {"Text", 3, 1000, RightTrimmed()},
};

// "42": the filed correction letter to print again (operation 8).
inline constexpr FieldLayout kLetterReprint[] = {
    {"AccessKey", 3, 44, AsIs()},
    {"Sequence", 47, 2, Trimmed()},
    {"EmailFlag", 49, 1, AsIs()},
    {"PrintMode", 50, 1, RightTrimmed("1"), WhenBlank::Default},
};

// "42": one recipient manifestation (operation 31), taken as it stands.
inline constexpr FieldLayout kManifestation[] = {
    {"Cnpj", 3, 14, AsIs()},
    {"AccessKey", 17, 44, AsIs()},
    {"Organ", 61, 2, AsIs()},  // cOrgao
    {"Kind", 63, 1, AsIs()},   // "0" awareness, "1" confirmation, "2" unknown, "3" not done
    {"Justification", 64, 100, AsIs()},
};

// The postal-code lookups (operations 21 and 22): one value a line, the last
// line of a kind counting.
inline constexpr FieldLayout kPostalCode[] = {{"Cep", 6, 8, AsIs()}};
inline constexpr FieldLayout kStreetCity[] = {{"City", 13, 200, AsIs()}};
inline constexpr FieldLayout kStreetType[] = {{"StreetType", 13, 50, AsIs()}};
inline constexpr FieldLayout kStreetName[] = {{"Street", 13, 200, AsIs()}};
inline constexpr FieldLayout kStreetUf[] = {{"Uf", 13, 2, AsIs()}};
inline constexpr FieldLayout kStreetDistrict[] = {{"District", 13, 200, AsIs()}};

// The first line of the received-documents window (operation 30): the recipient.
inline constexpr FieldLayout kRecipient[] = {
    {"Uf", 12, 2, AsIs()},
    {"Cnpj", 14, 14, AsIs()},
};

}  // namespace input_fields

inline constexpr InputRecord kIssuerRecord{"01", "Emitente", input_fields::kIssuer};
inline constexpr InputRecord kQueryRecord{"13", "Consulta de nota", input_fields::kQuery, 1};
inline constexpr InputRecord kPrintRecord{"14", "Impressão de nota", input_fields::kPrint};
inline constexpr InputRecord kCancelRecord{"15", "Cancelamento", input_fields::kCancel, 1};
inline constexpr InputRecord kVoidingRecord{"16", "Inutilização de numeração", input_fields::kVoiding, 1};
inline constexpr InputRecord kCorrectionRecord{"40", "Carta de correção", input_fields::kCorrection, 1};
inline constexpr InputRecord kCorrectionTextRecord{"", "Texto da carta de correção", input_fields::kCorrectionText,
                                                   2};
inline constexpr InputRecord kLetterReprintRecord{"42", "Reimpressão da carta de correção",
                                                  input_fields::kLetterReprint, 1};
inline constexpr InputRecord kManifestationRecord{"42", "Manifestação do destinatário",
                                                  input_fields::kManifestation};
inline constexpr InputRecord kPostalCodeRecord{"01CEP", "CEP", input_fields::kPostalCode};
// The street search's records, in the order of its arguments.
inline constexpr std::array<InputRecord, 5> kStreetRecords{{
    {"01LOGRADOURO", "Município", input_fields::kStreetCity},
    {"02LOGRADOURO", "Tipo de logradouro", input_fields::kStreetType},
    {"03LOGRADOURO", "Logradouro", input_fields::kStreetName},
    {"04LOGRADOURO", "UF", input_fields::kStreetUf},
    {"05LOGRADOURO", "Bairro", input_fields::kStreetDistrict},
}};
inline constexpr InputRecord kRecipientRecord{"", "Destinatário", input_fields::kRecipient, 1};

// Each operation's input, as its row of the dispatch table names it.
inline constexpr std::array kSendInput{kIssuerRecord};
inline constexpr std::array kQueryInput{kQueryRecord};
inline constexpr std::array kPrintInput{kPrintRecord};
inline constexpr std::array kCancelInput{kCancelRecord};
inline constexpr std::array kVoidingInput{kVoidingRecord};
inline constexpr std::array kCorrectionInput{kCorrectionRecord, kCorrectionTextRecord};
inline constexpr std::array kLetterReprintInput{kLetterReprintRecord};
inline constexpr std::array kManifestationInput{kManifestationRecord};
inline constexpr std::array kPostalCodeInput{kPostalCodeRecord};
inline constexpr std::array kRecipientInput{kRecipientRecord};

// The send input's records (operation 1): the issuer's above, the others
// beside their readers (shell/txt/*_records.cpp). A record's type is what its
// lines start with, a sub-code or a CST included: a line holds the fields of the
// records of the longest type it starts with (several may share a type).
std::span<const InputRecord> SendInputRecords();

// A record's fields stand after its type, in order, without overlapping; a
// secret field stands in a record its type tells (the log finds it by type);
// a record for every line has a type.
constexpr bool WellFormed(const InputRecord& record) {
  int next = static_cast<int>(record.type.size()) + 1;
  for (const FieldLayout& f : record.fields) {
    if (f.length <= 0 || f.position < next) return false;
    if (f.secret && record.type.empty()) return false;
    next = f.position + f.length;
  }
  return !record.fields.empty() && (record.line > 0 || !record.type.empty());
}

template <std::size_t N>
constexpr bool WellFormed(const std::array<InputRecord, N>& input) {
  for (const InputRecord& record : input)
    if (!WellFormed(record)) return false;
  return true;
}

static_assert(WellFormed(kSendInput) && WellFormed(kQueryInput) && WellFormed(kPrintInput) &&
              WellFormed(kCancelInput) && WellFormed(kVoidingInput) && WellFormed(kCorrectionInput) &&
              WellFormed(kLetterReprintInput) && WellFormed(kManifestationInput) &&
              WellFormed(kPostalCodeInput) && WellFormed(kStreetRecords) && WellFormed(kRecipientInput));

}  // namespace velnor
