/*
 * Cuts single fields out of the fixed-width lines of the short operation files. Positions count
 * from 1 and the record type takes the first two, so data starts at 3. Each reader passes a
 * position and length to LineField, and some then trim, filter or default the result. Nothing is
 * shared between readers, so they can be called in any order, but a line must go to the readers of
 * its own record: position 47 starts the UF in "13", the print mode in "14" and the protocol in
 * "15".
 */
#include "shell/operation_record_fields.h"

#include "shell/text_routines.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

// Print mode: "1" preview, "2" printer dialog, "3" default printer, "4" PDF.
std::string PrintModeOrPreview(std::string_view line, int position) {
  return CodeInRange(LineField(line, position, 1), 1, 4, "1");
}

// Leaves an all-blank field empty, which the default in ReadCorrectionPrintMode relies on.
std::string RightTrimmedField(std::string_view line, int position, int length) {
  return TrimRightBlanks(LineField(line, position, length));
}

}  // namespace

// "13"
std::string ReadQueryAccessKey(std::string_view line) {
  return LineField(line, 3, 44);
}
std::string ReadQueryUf(std::string_view line) { return LineField(line, 47, 2); }
std::string ReadQueryIssuerCnpj(std::string_view line) {
  return LineField(line, 49, 14);
}
std::string ReadQueryEmissionType(std::string_view line) {
  return LineField(line, 63, 1);
}
bool ReadQueryPrintFlag(std::string_view line) {
  // Exact match: a lower-case "s" or a blank counts as no.
  return LineField(line, 64, 1) == "S";
}
std::string ReadQueryPrintMode(std::string_view line) {
  return PrintModeOrPreview(line, 65);
}
std::string ReadQueryAskEmailFlag(std::string_view line) {
  return RightTrimmedField(line, 238, 1);
}

// "14"
std::string ReadPrintMode(std::string_view line) {
  return PrintModeOrPreview(line, 47);
}
std::string ReadPrintEmailFlag(std::string_view line) {
  return RightTrimmedField(line, 48, 1);
}
std::string ReadPrintAskEmailFlag(std::string_view line) {
  return LineField(line, 49, 1);
}

// "15"
std::string ReadCancelAccessKey(std::string_view line) {
  return LineField(line, 3, 44);
}
std::string ReadCancelProtocol(std::string_view line) {
  return LineField(line, 47, 15);
}
std::string ReadCancelUf(std::string_view line) { return LineField(line, 62, 2); }
std::string ReadCancelJustification(std::string_view line) {
  // Trimming comes last, so that a blank the clean-up leaves at the end goes too.
  return TrimRightBlanks(TxtReader::RemoveAccentsAndExtraBlanks(LineField(line, 64, 255)));
}
std::string ReadCancelExtraFlag(std::string_view line) {
  return LineField(line, 447, 1);
}
std::string ReadCancelIssuerCnpj(std::string_view line) {
  return LineField(line, 448, 14);
}

// "16"
std::string ReadVoidingIssuerCnpj(std::string_view line) {
  // Digits are filtered after the cut, so punctuation uses up positions: "12.345.678/000" fills
  // all 14 and yields 11 digits.
  return StripNonDigits(LineField(line, 3, 14));
}
std::string ReadVoidingYear(std::string_view line) {
  return StripNonDigits(LineField(line, 17, 2));
}
std::string ReadVoidingUf(std::string_view line) { return LineField(line, 19, 2); }
std::string ReadVoidingModel(std::string_view line) {
  return RightTrimmedField(line, 21, 2);
}
std::string ReadVoidingSeries(std::string_view line) {
  return TxtReader::RemoveAccentsAndExtraBlanks(RightTrimmedField(line, 23, 3));
}
std::string ReadVoidingFirstNumber(std::string_view line) {
  // Trimmed on both sides, so "12" gives the same text whether it stands left or right in its nine
  // positions, 26 to 34.
  return TrimBlanks(LineField(line, 26, 9));
}
std::string ReadVoidingLastNumber(std::string_view line) {
  return TrimBlanks(LineField(line, 35, 9));
}
std::string ReadVoidingJustification(std::string_view line) {
  // Accents stay in this text, unlike in ReadCancelJustification.
  return RightTrimmedField(line, 44, 255);
}

// "40"
std::string ReadCorrectionUf(std::string_view line) {
  return RightTrimmedField(line, 3, 2);
}
std::string ReadCorrectionAccessKey(std::string_view line) {
  return RightTrimmedField(line, 5, 44);
}
std::string ReadCorrectionSequence(std::string_view line) {
  return RightTrimmedField(line, 49, 2);
}
std::string ReadCorrectionDate(std::string_view line) {
  return RightTrimmedField(line, 51, 10);
}
std::string ReadCorrectionIssuerCnpj(std::string_view line) {
  return RightTrimmedField(line, 189, 14);
}
std::string ReadCorrectionPrintMode(std::string_view line) {
  // Only an empty field becomes "1"; other characters pass unchanged, without the 1 to 4 check of
  // PrintModeOrPreview.
  return DefaultWhenEmpty(RightTrimmedField(line, 203, 1), "1");
}

// The text line: positions 3-1002 as one field, so that a blank where the text
// crosses from one 250-character block of the line into the next stays between
// its words.
std::string ReadCorrectionText(std::string_view line) {
  return RightTrimmedField(line, 3, 1000);
}

}  // namespace velnor
