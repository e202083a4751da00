#include "shell/log.h"

#include <algorithm>
#include <iostream>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/program_folder.h"
#include "platform/text/windows1252.h"
#include "shell/application.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/input_file_text.h"
#include "shell/txt/input_records.h"

namespace velnor {
namespace {

bool& LogSwitch() {
  static bool enabled = false;
  return enabled;
}

// Whether a failure to write the log was told since the switch was turned on.
bool& WriteFailureTold() {
  static bool told = false;
  return told;
}

// The log is best effort: a failure to write it is told once on stderr, the
// operation goes on and the run ends with exit status 1. A call's lines are
// written whole or not at all.
void AppendToLog(const std::string& path, std::string_view bytes) {
  try {
    AppendWholeLines(path, bytes, true, 0600);
  } catch (const std::exception& e) {
    Application().RaiseExitStatus(kExitRecordNotWritten);
    if (WriteFailureTold()) return;
    WriteFailureTold() = true;
    std::cerr << "O log não pôde ser gravado: " << e.what() << '\n' << std::flush;
  }
}

}  // namespace

std::string MaskSecrets(std::string inputBytes, std::span<const InputRecord> records) {
  for (std::size_t start = 0; start < inputBytes.size();) {
    std::size_t end = inputBytes.find('\n', start);
    if (end == std::string::npos) end = inputBytes.size();
    std::size_t lineEnd = end;
    if (lineEnd > start && inputBytes[lineEnd - 1] == '\r') --lineEnd;
    const std::string_view line = std::string_view(inputBytes).substr(start, lineEnd - start);
    for (const InputRecord& record : records) {
      if (record.type.empty() || !line.starts_with(record.type)) continue;
      for (const FieldLayout& field : record.fields) {
        if (!field.secret) continue;
        const auto first = static_cast<std::size_t>(field.position - 1);
        const std::size_t last = std::min(line.size(), first + static_cast<std::size_t>(field.length));
        for (std::size_t at = start + first; at < start + last; ++at)
          if (inputBytes[at] != ' ') inputBytes[at] = '*';
      }
    }
    start = end + 1;
  }
  return inputBytes;
}

bool LogEnabled() { return LogSwitch(); }
void SetLogEnabled(bool enabled) {
  if (enabled && !LogSwitch()) WriteFailureTold() = false;
  LogSwitch() = enabled;
}

std::string LogLines(TDateTime now, std::string_view version, std::string_view description,
                     const std::optional<std::string>& attachedBytes) {
  const std::string prefix =
      text::Utf8ToAnsi(DateTimeToStr(now) + " " + std::string(version) + ": " +
                       std::string(description) + " ");
  std::string out = prefix + "\r\n";
  if (!attachedBytes) return out;
  const std::string_view bytes = *attachedBytes;
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out += prefix;
    out += line;
    out += "\r\n";
    pos = end + 1;
  }
  return out;
}

void RunContext::GravaLog(std::string_view description, std::string_view attachedFile) const {
  if (!LogEnabled()) return;
  const std::string path = ProgramFolder() + std::string(kLogFileName);
  const TDateTime now = Now();
  std::optional<std::string> attached;
  try {
    // The return file's name may hold another hand's file or link by now
    // (a shared folder): only what the run wrote is copied.
    if (!attachedFile.empty())
      attached = attachedFile == ReturnFilePath() ? AnswerWritten(*this) : ReadInputFileBytes(std::string(attachedFile));
    if (attached && attachedFile == Arquivo) attached = MaskSecrets(std::move(*attached), mInputRecords);
  } catch (...) {
    // The call's own line is written before the failure surfaces.
    AppendToLog(path, LogLines(now, mVersaoVelnor, description, std::nullopt));
    throw;
  }
  AppendToLog(path, LogLines(now, mVersaoVelnor, description, attached));
}

}  // namespace velnor
