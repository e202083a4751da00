#pragma once

// What the operations on a short input file share: reading its lines, the
// working XML folder, the model of an access key, batch numbers from the clock
// and the notice of what this version does not do yet.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/dfe/file_name_key.h"
#include "nfe/model/nfe_codes.h"
#include "fiscal/files/document_environment.h"

namespace velnor {

class RunContext;
class TxtReader;

// The lines of an input text (RunContext::ReadInput) without their line ends.
std::vector<std::string> InputLines(std::string_view text);
// The first line without its line end; empty for an empty text.
std::string FirstInputLine(std::string_view text);
// For the operations that answer "Erro: ..." in one line: reads the input's
// lines, logged under `title` + the input file (RunContext::ReadInput); an input that cannot
// be read is refused (RefuseInput) with "Erro: " + the reason and a line end,
// and nothing is returned.
std::optional<std::vector<std::string>> ReadInputLinesOrRefuse(RunContext& run, std::string_view title);

// "Xml" of "Diretórios" (default "xmlsalvo" beside the program) with a final "/".
std::string WorkingXmlFolder();

// moNFe for a key whose characters 21-22 are "55", moNFCe for anything else.
TpcnModeloDF ModelOfKey(std::string_view key);
// "55" or another text: moNFe only for "55".
TpcnModeloDF ModelOfCode(std::string_view model);

// Raises EKespNFeException 'Chave "<key>" inválida.' for a key that is not 44 digits.
void RequireWholeAccessKey(std::string_view key);

// The clock read through `format` ("mmddhhnn", "yymmddhhnn") as a number.
std::int64_t BatchNumberFromClock(std::string_view format);

// Sets the reader's mRegistro from characters 1-2 of the first line. When they
// are not `record`: `message` in an information box (an error box with
// `errorBox`) whatever "MostraErros" says, the input refused with `answer`
// (RefuseInput), and false.
bool CheckFirstRecord(RunContext& run, TxtReader& txt, std::string_view line, std::string_view record,
                      std::string_view message, std::string_view answer, bool errorBox = false);

// The text as an integer; EConvertError "'<text>' não é um valor inteiro válido".
int IntegerOf(std::string_view text);

// Deletes the run's environment's file of each name of `names` in `folder`,
// where it exists; the other environment's stays.
void DeleteWorkingFiles(const std::string& folder, const std::vector<std::string>& names);

// The environment the settings choose ("Ambiente" "1" production, any other
// text homologation), the run's.
DocumentEnvironment ConfiguredEnvironment();

}  // namespace velnor
