#pragma once

// Field readers of the short input files of the query ("13"), print ("14"),
// cancellation ("15"), voiding ("16") and correction-letter ("40" and the text
// line after it) operations. Each takes the whole line (Windows-1252 bytes) and
// returns one field; none checks the record type or the line's length.

#include <string>
#include <string_view>

namespace velnor {

// "13": query of a sent note.
std::string ReadQueryAccessKey(std::string_view line);
std::string ReadQueryUf(std::string_view line);
std::string ReadQueryIssuerCnpj(std::string_view line);
std::string ReadQueryEmissionType(std::string_view line);
bool ReadQueryPrintFlag(std::string_view line);          // "S"
std::string ReadQueryPrintMode(std::string_view line);   // "1" to "4", else "1"
std::string ReadQueryAskEmailFlag(std::string_view line);
// "14": print archived notes.
std::string ReadPrintMode(std::string_view line);        // "1" to "4", else "1"
std::string ReadPrintEmailFlag(std::string_view line);
std::string ReadPrintAskEmailFlag(std::string_view line);
// "15": cancellation.
std::string ReadCancelAccessKey(std::string_view line);
std::string ReadCancelProtocol(std::string_view line);
std::string ReadCancelUf(std::string_view line);
std::string ReadCancelJustification(std::string_view line);
std::string ReadCancelExtraFlag(std::string_view line);
std::string ReadCancelIssuerCnpj(std::string_view line);
// "16": voiding of a number range.
std::string ReadVoidingIssuerCnpj(std::string_view line);
std::string ReadVoidingYear(std::string_view line);
std::string ReadVoidingUf(std::string_view line);
std::string ReadVoidingModel(std::string_view line);
std::string ReadVoidingSeries(std::string_view line);
std::string ReadVoidingFirstNumber(std::string_view line);
std::string ReadVoidingLastNumber(std::string_view line);
std::string ReadVoidingJustification(std::string_view line);
// "40": correction letter.
std::string ReadCorrectionUf(std::string_view line);
std::string ReadCorrectionAccessKey(std::string_view line);
std::string ReadCorrectionSequence(std::string_view line);
std::string ReadCorrectionDate(std::string_view line);
std::string ReadCorrectionIssuerCnpj(std::string_view line);
std::string ReadCorrectionPrintMode(std::string_view line);  // "1" when empty
// The line after "40": the correction, positions 3-1002 as one text without its
// trailing blanks (blanks between words stay wherever they fall).
std::string ReadCorrectionText(std::string_view line);

}  // namespace velnor
