#include "shell/log.h"

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "platform/base/errors.h"
#include "platform/base/program_folder.h"
#include "platform/files/files.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "shell/application.h"
#include "shell/return_file.h"
#include "shell/run_context.h"
#include "shell/txt/input_file_text.h"
#include "shell/txt/input_records.h"

namespace velnor {
namespace {

// The log is best effort: a failure to write it is told once on stderr, the
// operation goes on and the run ends with exit status 1. A call's lines are
// written whole or not at all.
void AppendToLog(const RunContext& run, const std::string& path, std::string_view bytes) {
  try {
    AppendWholeLines(path, bytes, true, 0600);
  } catch (const std::exception& e) {
    run.Application().RaiseExitStatus(kExitRecordNotWritten);
    if (!run.FirstLogFailure()) return;
    std::cerr << "O log não pôde ser gravado: " << e.what() << '\n' << std::flush;
  }
}

std::string LogPath() { return ProgramFolder() + std::string(kLogFileName); }

}  // namespace

std::string MaskSecrets(std::string inputText, std::span<const InputRecord> records) {
  int lineNumber = 0;
  for (std::size_t start = 0; start < inputText.size();) {
    ++lineNumber;
    std::size_t end = inputText.find('\n', start);
    if (end == std::string::npos) end = inputText.size();
    std::size_t lineEnd = end;
    if (lineEnd > start && inputText[lineEnd - 1] == '\r') --lineEnd;
    // A mark left before the first record (a file not wholly UTF-8) does not
    // hide the record from the mask.
    std::size_t lineStart = start;
    if (lineNumber == 1 && std::string_view(inputText).substr(start, lineEnd - start).starts_with(kByteOrderMark))
      lineStart += kByteOrderMark.size();
    const std::string_view line = std::string_view(inputText).substr(lineStart, lineEnd - lineStart);
    for (const InputRecord& record : records) {
      const bool read = record.line == lineNumber || (!record.type.empty() && line.starts_with(record.type));
      if (!read) continue;
      for (const FieldLayout& field : record.fields) {
        if (!field.secret) continue;
        const auto first = static_cast<std::size_t>(field.position - 1);
        const std::size_t last = std::min(line.size(), first + static_cast<std::size_t>(field.length));
        for (std::size_t at = lineStart + first; at < lineStart + last; ++at)
          if (inputText[at] != ' ') inputText[at] = '*';
      }
    }
    start = end + 1;
  }
  return inputText;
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
  const TDateTime now = Now();
  std::optional<std::string> attached;
  try {
    // The return file's name may hold another hand's file or link by now
    // (a shared folder): only what the run wrote is copied. Other files are
    // copied as the operations read them, in Windows-1252.
    if (attachedFile == ReturnFilePath() && !attachedFile.empty()) {
      attached = AnswerWritten(*this);
    } else if (!attachedFile.empty()) {
      std::vector<int> unmapped;
      attached = ReadInputText(std::string(attachedFile), unmapped);
      if (attached && attachedFile == Arquivo) attached = MaskSecrets(std::move(*attached), mInputRecords);
    }
  } catch (...) {
    // The call's own line is written before the failure surfaces.
    AppendToLog(*this, LogPath(), LogLines(now, mVersaoVelnor, description, std::nullopt));
    throw;
  }
  AppendToLog(*this, LogPath(), LogLines(now, mVersaoVelnor, description, attached));
}

std::string RunContext::ReadInput(std::string_view description) const {
  const TDateTime now = Now();
  std::vector<int> unmapped;
  std::optional<std::string> text;
  try {
    text = ReadInputText(Arquivo, unmapped);
  } catch (...) {
    if (LogEnabled()) AppendToLog(*this, LogPath(), LogLines(now, mVersaoVelnor, description, std::nullopt));
    throw;
  }
  if (LogEnabled()) {
    const std::optional<std::string> masked = text ? std::optional(MaskSecrets(*text, mInputRecords)) : std::nullopt;
    AppendToLog(*this, LogPath(), LogLines(now, mVersaoVelnor, description, masked));
  }
  if (!text) throw EFileError(FileErrorMessage("abrir", Arquivo, ENOENT));
  WarnUnmappedLines(Arquivo, unmapped);
  return std::move(*text);
}

}  // namespace velnor
