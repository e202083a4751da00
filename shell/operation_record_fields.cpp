// Field readers of the short input files of the query ("13"), print ("14"),
// cancellation ("15"), voiding ("16") and correction-letter ("40" and the text
// line after it) operations.

#include "shell/frm_principal.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

using enum FieldRule;

// Print mode: "1" preview, "2" printer dialog, "3" default printer, "4" PDF.
std::string PrintModeOrPreview(std::string_view line, int position) {
  return CodeInRange(LineField(line, position, 1), 1, 4, "1");
}

// "13"
constexpr FieldLayout kQueryAccessKey{{}, 3, 44};
constexpr FieldLayout kQueryUf{{}, 47, 2};
constexpr FieldLayout kQueryIssuerCnpj{{}, 49, 14};
constexpr FieldLayout kQueryEmissionType{{}, 63, 1};
constexpr FieldLayout kQueryPrintFlag{{}, 64, 1};
constexpr int kQueryPrintModePosition = 65;
constexpr FieldLayout kQueryAskEmailFlag{{}, 238, 1, {RightTrimmed}};

// "14"
constexpr int kPrintModePosition = 47;
constexpr FieldLayout kPrintEmailFlag{{}, 48, 1, {RightTrimmed}};
constexpr FieldLayout kPrintAskEmailFlag{{}, 49, 1};

// "15"
constexpr FieldLayout kCancelAccessKey{{}, 3, 44};
constexpr FieldLayout kCancelProtocol{{}, 47, 15};
constexpr FieldLayout kCancelUf{{}, 62, 2};
constexpr FieldLayout kCancelJustification{{}, 64, 255, {AccentsAndBlanks, RightTrimmed}};
constexpr FieldLayout kCancelExtraFlag{{}, 447, 1};
constexpr FieldLayout kCancelIssuerCnpj{{}, 448, 14};

// "16"
constexpr FieldLayout kVoidingIssuerCnpj{{}, 3, 14, {Digits}};
constexpr FieldLayout kVoidingYear{{}, 17, 2, {Digits}};
constexpr FieldLayout kVoidingUf{{}, 19, 2};
constexpr FieldLayout kVoidingModel{{}, 21, 2, {RightTrimmed}};
constexpr FieldLayout kVoidingSeries{{}, 23, 3, {RightTrimmed, AccentsAndBlanks}};
constexpr FieldLayout kVoidingFirstNumber{{}, 26, 9, {Trimmed}};
constexpr FieldLayout kVoidingLastNumber{{}, 35, 9, {Trimmed}};
constexpr FieldLayout kVoidingJustification{{}, 44, 255, {RightTrimmed}};

// "40"
constexpr FieldLayout kCorrectionUf{{}, 3, 2, {RightTrimmed}};
constexpr FieldLayout kCorrectionAccessKey{{}, 5, 44, {RightTrimmed}};
constexpr FieldLayout kCorrectionSequence{{}, 49, 2, {RightTrimmed}};
constexpr FieldLayout kCorrectionDate{{}, 51, 10, {RightTrimmed}};
constexpr FieldLayout kCorrectionIssuerCnpj{{}, 189, 14, {RightTrimmed}};
constexpr FieldLayout kCorrectionPrintMode{{}, 203, 1, {RightTrimmed}, {}, "1"};

// The text line: one field, so that a blank where the text crosses from one
// 250-character block of the line into the next stays between its words.
constexpr FieldLayout kCorrectionText{{}, 3, 1000, {RightTrimmed}};

}  // namespace

std::string TFrmPrincipal::ReadQueryAccessKey(std::string_view line) {
  return ReadField(line, kQueryAccessKey);
}
std::string TFrmPrincipal::ReadQueryUf(std::string_view line) { return ReadField(line, kQueryUf); }
std::string TFrmPrincipal::ReadQueryIssuerCnpj(std::string_view line) {
  return ReadField(line, kQueryIssuerCnpj);
}
std::string TFrmPrincipal::ReadQueryEmissionType(std::string_view line) {
  return ReadField(line, kQueryEmissionType);
}
bool TFrmPrincipal::ReadQueryPrintFlag(std::string_view line) {
  return ReadField(line, kQueryPrintFlag) == "S";
}
std::string TFrmPrincipal::ReadQueryPrintMode(std::string_view line) {
  return PrintModeOrPreview(line, kQueryPrintModePosition);
}
std::string TFrmPrincipal::ReadQueryAskEmailFlag(std::string_view line) {
  return ReadField(line, kQueryAskEmailFlag);
}

std::string TFrmPrincipal::ReadPrintMode(std::string_view line) {
  return PrintModeOrPreview(line, kPrintModePosition);
}
std::string TFrmPrincipal::ReadPrintEmailFlag(std::string_view line) {
  return ReadField(line, kPrintEmailFlag);
}
std::string TFrmPrincipal::ReadPrintAskEmailFlag(std::string_view line) {
  return ReadField(line, kPrintAskEmailFlag);
}

std::string TFrmPrincipal::ReadCancelAccessKey(std::string_view line) {
  return ReadField(line, kCancelAccessKey);
}
std::string TFrmPrincipal::ReadCancelProtocol(std::string_view line) {
  return ReadField(line, kCancelProtocol);
}
std::string TFrmPrincipal::ReadCancelUf(std::string_view line) {
  return ReadField(line, kCancelUf);
}
std::string TFrmPrincipal::ReadCancelJustification(std::string_view line) {
  return ReadField(line, kCancelJustification);
}
std::string TFrmPrincipal::ReadCancelExtraFlag(std::string_view line) {
  return ReadField(line, kCancelExtraFlag);
}
std::string TFrmPrincipal::ReadCancelIssuerCnpj(std::string_view line) {
  return ReadField(line, kCancelIssuerCnpj);
}

std::string TFrmPrincipal::ReadVoidingIssuerCnpj(std::string_view line) {
  return ReadField(line, kVoidingIssuerCnpj);
}
std::string TFrmPrincipal::ReadVoidingYear(std::string_view line) {
  return ReadField(line, kVoidingYear);
}
std::string TFrmPrincipal::ReadVoidingUf(std::string_view line) {
  return ReadField(line, kVoidingUf);
}
std::string TFrmPrincipal::ReadVoidingModel(std::string_view line) {
  return ReadField(line, kVoidingModel);
}
std::string TFrmPrincipal::ReadVoidingSeries(std::string_view line) {
  return ReadField(line, kVoidingSeries);
}
std::string TFrmPrincipal::ReadVoidingFirstNumber(std::string_view line) {
  return ReadField(line, kVoidingFirstNumber);
}
std::string TFrmPrincipal::ReadVoidingLastNumber(std::string_view line) {
  return ReadField(line, kVoidingLastNumber);
}
std::string TFrmPrincipal::ReadVoidingJustification(std::string_view line) {
  return ReadField(line, kVoidingJustification);
}

std::string TFrmPrincipal::ReadCorrectionUf(std::string_view line) {
  return ReadField(line, kCorrectionUf);
}
std::string TFrmPrincipal::ReadCorrectionAccessKey(std::string_view line) {
  return ReadField(line, kCorrectionAccessKey);
}
std::string TFrmPrincipal::ReadCorrectionSequence(std::string_view line) {
  return ReadField(line, kCorrectionSequence);
}
std::string TFrmPrincipal::ReadCorrectionDate(std::string_view line) {
  return ReadField(line, kCorrectionDate);
}
std::string TFrmPrincipal::ReadCorrectionIssuerCnpj(std::string_view line) {
  return ReadField(line, kCorrectionIssuerCnpj);
}
std::string TFrmPrincipal::ReadCorrectionPrintMode(std::string_view line) {
  return ReadField(line, kCorrectionPrintMode);
}
std::string TFrmPrincipal::ReadCorrectionText(std::string_view line) {
  return ReadField(line, kCorrectionText);
}

}  // namespace velnor
