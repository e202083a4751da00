// Field readers of the short input files of the query ("13"), print ("14"),
// cancellation ("15"), voiding ("16") and correction-letter ("40" and the text
// line after it) operations.

#include "shell/frm_principal.h"
#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"

namespace velnor {
namespace {

// Print mode: "1" preview, "2" printer dialog, "3" default printer, "4" PDF.
std::string PrintModeOrPreview(std::string_view line, int position) {
  return CodeInRange(LineField(line, position, 1), 1, 4, "1");
}

std::string RightTrimmedField(std::string_view line, int position, int length) {
  return TrimRightBlanks(LineField(line, position, length));
}

}  // namespace

// "13"
std::string TFrmPrincipal::ReadQueryAccessKey(std::string_view line) {
  return LineField(line, 3, 44);
}
std::string TFrmPrincipal::ReadQueryUf(std::string_view line) { return LineField(line, 47, 2); }
std::string TFrmPrincipal::ReadQueryIssuerCnpj(std::string_view line) {
  return LineField(line, 49, 14);
}
std::string TFrmPrincipal::ReadQueryEmissionType(std::string_view line) {
  return LineField(line, 63, 1);
}
bool TFrmPrincipal::ReadQueryPrintFlag(std::string_view line) {
  return LineField(line, 64, 1) == "S";
}
std::string TFrmPrincipal::ReadQueryPrintMode(std::string_view line) {
  return PrintModeOrPreview(line, 65);
}
std::string TFrmPrincipal::ReadQueryAskEmailFlag(std::string_view line) {
  return RightTrimmedField(line, 238, 1);
}

// "14"
std::string TFrmPrincipal::ReadPrintMode(std::string_view line) {
  return PrintModeOrPreview(line, 47);
}
std::string TFrmPrincipal::ReadPrintEmailFlag(std::string_view line) {
  return RightTrimmedField(line, 48, 1);
}
std::string TFrmPrincipal::ReadPrintAskEmailFlag(std::string_view line) {
  return LineField(line, 49, 1);
}

// "15"
std::string TFrmPrincipal::ReadCancelAccessKey(std::string_view line) {
  return LineField(line, 3, 44);
}
std::string TFrmPrincipal::ReadCancelProtocol(std::string_view line) {
  return LineField(line, 47, 15);
}
std::string TFrmPrincipal::ReadCancelUf(std::string_view line) { return LineField(line, 62, 2); }
std::string TFrmPrincipal::ReadCancelJustification(std::string_view line) {
  return TrimRightBlanks(RemoveAccentsAndExtraBlanks(LineField(line, 64, 255)));
}
std::string TFrmPrincipal::ReadCancelExtraFlag(std::string_view line) {
  return LineField(line, 447, 1);
}
std::string TFrmPrincipal::ReadCancelIssuerCnpj(std::string_view line) {
  return LineField(line, 448, 14);
}

// "16"
std::string TFrmPrincipal::ReadVoidingIssuerCnpj(std::string_view line) {
  return StripNonDigits(LineField(line, 3, 14));
}
std::string TFrmPrincipal::ReadVoidingYear(std::string_view line) {
  return StripNonDigits(LineField(line, 17, 2));
}
std::string TFrmPrincipal::ReadVoidingUf(std::string_view line) { return LineField(line, 19, 2); }
std::string TFrmPrincipal::ReadVoidingModel(std::string_view line) {
  return RightTrimmedField(line, 21, 2);
}
std::string TFrmPrincipal::ReadVoidingSeries(std::string_view line) {
  return RemoveAccentsAndExtraBlanks(RightTrimmedField(line, 23, 3));
}
std::string TFrmPrincipal::ReadVoidingFirstNumber(std::string_view line) {
  return TrimBlanks(LineField(line, 26, 9));
}
std::string TFrmPrincipal::ReadVoidingLastNumber(std::string_view line) {
  return TrimBlanks(LineField(line, 35, 9));
}
std::string TFrmPrincipal::ReadVoidingJustification(std::string_view line) {
  return RightTrimmedField(line, 44, 255);
}

// "40"
std::string TFrmPrincipal::ReadCorrectionUf(std::string_view line) {
  return RightTrimmedField(line, 3, 2);
}
std::string TFrmPrincipal::ReadCorrectionAccessKey(std::string_view line) {
  return RightTrimmedField(line, 5, 44);
}
std::string TFrmPrincipal::ReadCorrectionSequence(std::string_view line) {
  return RightTrimmedField(line, 49, 2);
}
std::string TFrmPrincipal::ReadCorrectionDate(std::string_view line) {
  return RightTrimmedField(line, 51, 10);
}
std::string TFrmPrincipal::ReadCorrectionIssuerCnpj(std::string_view line) {
  return RightTrimmedField(line, 189, 14);
}
std::string TFrmPrincipal::ReadCorrectionPrintMode(std::string_view line) {
  return DefaultWhenEmpty(RightTrimmedField(line, 203, 1), "1");
}

// The text line: positions 3-1002 as one field, so that a blank where the text
// crosses from one 250-character block of the line into the next stays between
// its words.
std::string TFrmPrincipal::ReadCorrectionText(std::string_view line) {
  return RightTrimmedField(line, 3, 1000);
}

}  // namespace velnor
