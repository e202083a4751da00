/*
 * Turns input text into lines, checks the first record and the access key, and supplies the
 * settings and clock values an operation needs. An operation usually reads its lines first and
 * then checks their record type; a failure at either step refuses the input through RefuseInput
 * and tells the caller to stop, by an empty optional or false. The working folder and the
 * environment are read from the settings file again at each call, so nothing is cached here.
 */
#include "operations/operation_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "fiscal/files/environment_names.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe_codes.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/files/entered_folder.h"
#include "platform/files/files.h"
#include "platform/numbers/number_format.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shell/application.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/settings_file.h"
#include "shell/txt/field_rules.h"
#include "shell/txt/txt_reader.h"

namespace velnor {

std::vector<std::string> InputLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  // A final line end adds no empty line, but blank lines in between are kept: "a\r\n\r\nb\r\n"
  // gives "a", "" and "b".
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // Without a further '\n' the rest must be emptied by hand, since npos + 1 wraps to 0 and would
    // start the text over.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

std::string FirstInputLine(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return std::string(text);
}

std::optional<std::vector<std::string>> ReadInputLinesOrRefuse(RunContext& run, std::string_view title) {
  try {
    return InputLines(run.ReadInput(std::string(title) + run.Arquivo));
  } catch (const std::exception& e) {
    RefuseInput(run, std::string("Erro: ") + e.what() + "\r\n");
    return std::nullopt;
  }
}

std::string WorkingXmlFolder() {
  std::string folder = ReadString(OpenSettingsFile(), kKeyXml);
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

TpcnModeloDF ModelOfKey(std::string_view key) {
  // Characters 21-22 are at offset 20. A shorter key passes an empty code, which avoids an
  // out-of-range substr and ends as moNFCe.
  return ModelOfCode(key.size() >= 22 ? key.substr(20, 2) : std::string_view());
}

TpcnModeloDF ModelOfCode(std::string_view model) { return IsModelCode(model, moNFe) ? moNFe : moNFCe; }

void RequireWholeAccessKey(std::string_view key) {
  if (!IsWholeAccessKey(key))
    throw EKespNFeException("Chave \"" + std::string(key) + "\" inválida.");
}

std::int64_t BatchNumberFromClock(std::string_view format) {
  // Leading zeros are lost: "03050708" becomes 3050708. stoll throws if the formatted text does
  // not start with a number.
  return std::stoll(FormatDateTime(format, Now()));
}

bool CheckFirstRecord(RunContext& run, TxtReader& txt, std::string_view line, std::string_view record,
                      std::string_view message, std::string_view answer, bool errorBox) {
  // The reader keeps this record type even when the check fails; on success a caller can go on
  // from it.
  txt.mRegistro = LineField(line, 1, 2);
  if (txt.mRegistro == record) return true;
  if (errorBox)
    ShowError(message);
  else
    ShowInformation(message);
  RefuseInput(run, answer);
  return false;
}

int IntegerOf(std::string_view text) {
  int value = 0;
  if (!TryStrToInt(text, value))
    throw EConvertError("'" + std::string(text) + "' não é um valor inteiro válido");
  return value;
}

void DeleteWorkingFiles(const std::string& folder, const std::vector<std::string>& names) {
  // Within the folder entered by its lexical path, as the files were written.
  std::optional<EnteredFolder> entered;
  try {
    entered = EnteredFolder::Find(std::filesystem::path(folder).lexically_normal(), {});
  } catch (const EFileError&) {
    // A folder that cannot be entered ends the deletion quietly; other exceptions still reach the
    // caller.
    return;
  }
  if (!entered) return;
  // Read once, so every name is judged against the same environment.
  const DocumentEnvironment runs = ConfiguredEnvironment();
  for (const std::string& name : names) RemoveOwnEnvironmentsFile(*entered, name, runs);
}

DocumentEnvironment ConfiguredEnvironment() {
  // As the component is configured: "1" production, anything else homologation.
  return EnvironmentOfSetting(ReadString(OpenSettingsFile(), kKeyAmbiente));
}

}  // namespace velnor
