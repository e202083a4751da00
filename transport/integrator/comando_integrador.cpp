/*
 * Trades one command for one answer through two folders. EnviaComando empties the last state,
 * writes the command file, looks through the output folder until the session's answer appears or
 * time runs out, removes what is left of the command and takes the content out of the answer.
 * Answers are matched by the session number inside them, not by file name. The results stay in
 * members until the next command, so one object serves one command at a time.
 */
#include "transport/integrator/comando_integrador.h"

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "fiscal/files/file_utils.h"
#include "nfe/messages/message_io.h"
#include "platform/base/file_faults.h"
#include "platform/base/wait.h"
#include "platform/files/files.h"
#include "platform/files/named_file.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"
#include "transport/integrator/exchange_files.h"
#include "transport/integrator/integrador_exceptions.h"

namespace velnor {
namespace {

constexpr std::int32_t kMinimumTimeoutSeconds = 25;
constexpr double kResendSeconds = 5;
constexpr std::uint32_t kLookIntervalMs = 100;
constexpr std::uint32_t kListingPauseMs = 50;
constexpr std::uint32_t kReadRetryPauseMs = 500;
constexpr int kReadAttempts = 5;

// TDateTime counts in days, so 5 seconds become 5000 / 86400000 of a day.
TDateTime SecondsAfter(TDateTime moment, double seconds) { return moment + seconds * 1000.0 / kMSecsPerDay; }

// An empty folder stays empty; adding the slash would turn it into the root folder.
std::string WithTrailingSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool FileExists(const std::string& path) {
  // The error code keeps an unreadable path from raising; it counts as not there.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  RemoveFile(path, ec);
}

}  // namespace

TComandoIntegrador::TComandoIntegrador(TKespIntegrador& AOwner)
    : FOwner(AOwner), FPastaInput(DefaultIntegratorFolder("input")), FPastaOutput(DefaultIntegratorFolder("output")) {}

void TComandoIntegrador::SetPastaInput(const std::string& value) {
  if (value != FPastaInput) FPastaInput = WithTrailingSlash(value);
}

void TComandoIntegrador::SetPastaOutput(const std::string& value) {
  if (value != FPastaOutput) FPastaOutput = WithTrailingSlash(value);
}

void TComandoIntegrador::Clear() {
  FErro.clear();
  FErroTimeout = false;
  FResposta.clear();
  FIntegradorResposta.Clear();
}

void TComandoIntegrador::Raise(const std::string& message) {
  Log("EComandoIntegradorException: " + message);
  throw EComandoIntegradorException(message);
}

std::string TComandoIntegrador::EnviaComando(std::int32_t ANumeroSessao, const std::string& ANome,
                                             const std::string& AComando, std::int32_t ATimeout) {
  Clear();
  const std::string baseName = FPastaInput + text::LowerCase(ANome) + "-" + std::to_string(ANumeroSessao);
  std::string commandFile = WriteCommandFile(baseName, AComando);

  // The minimum applies to both sources: an argument of 10 waits 25 seconds, and 0 takes FTimeout,
  // 30 unless set otherwise.
  const std::int32_t seconds = std::max(ATimeout > 0 ? ATimeout : FTimeout, kMinimumTimeoutSeconds);
  const TDateTime deadline = SecondsAfter(Now(), seconds);
  TDateTime resendAt = SecondsAfter(Now(), kResendSeconds);

  std::string plain;
  std::string answer = WaitForAnswerFile(ANumeroSessao, plain);
  // The deadline is tested only between looks, so a look that is retrying a file can run past it.
  while (answer.empty() && Now() < deadline) {
    Wait(kLookIntervalMs);
    answer = WaitForAnswerFile(ANumeroSessao, plain);
    if (!answer.empty() || Now() <= resendAt) continue;
    // The interval starts anew even if the command file is gone. A command that was taken is only
    // waited for, not sent a second time.
    resendAt = SecondsAfter(Now(), kResendSeconds);
    // Nobody took the command: it goes again under a new name.
    if (FileExists(commandFile)) {
      Log("Apagando arquivo não processado: " + commandFile);
      RemoveQuietly(commandFile);
      // The time is added to the original base name, so suffixes don't pile up: "abc-123" becomes
      // "abc-123-143005". The new path must be kept, as the clean-up after the loop deletes by it.
      commandFile = WriteCommandFile(baseName + "-" + FormatDateTime("hhnnss", Now()), AComando);
    }
  }

  // Done before the time-out is raised, so that a command the caller has given up on isn't picked
  // up later.
  if (FileExists(commandFile)) {
    Log("Apagando arquivo: " + commandFile);
    RemoveQuietly(commandFile);
  }
  if (answer.empty()) {
    FErroTimeout = true;
    Raise("Sem Resposta do Integrador");
  }

  SaveBackupCopy(ANome + "-resposta-" + std::to_string(ANumeroSessao) + ".xml", answer);
  Log("RespostaIntegrador: " + answer);
  FResposta = answer;
  // Has to come before ExtractAnswer, which takes the plain form over.
  FIntegradorResposta.ReadPlainForm(plain);
  return FIntegradorResposta.Codigo == "EE" ? answer : ExtractAnswer(answer, std::move(plain));
}

std::string TComandoIntegrador::WriteCommandFile(const std::string& baseName, const std::string& AComando) {
  const std::string tmp = baseName + ".tmp";
  const std::string xml = baseName + ".xml";
  Log("Criando arquivo: " + tmp);
  if (!WriteExchangeFile(tmp, AComando) || !FileExists(tmp)) Raise("Erro ao criar o arquivo: " + tmp);
  SaveBackupCopy(std::filesystem::path(tmp).filename().string(), AComando);
  Log("Renomeando arquivo: " + tmp + " para: " + xml);
  // The rename makes the ".xml" appear with its whole content, so a reader looking for that
  // extension doesn't meet a half-written command.
  if (RenameAt(AT_FDCWD, tmp.c_str(), AT_FDCWD, xml.c_str()) != 0) {
    RemoveQuietly(tmp);
    Raise("Erro ao renomear o arquivo: " + tmp + " para: " + xml);
  }
  return xml;
}

std::string TComandoIntegrador::WaitForAnswerFile(std::int32_t ANumeroSessao, std::string& plain) {
  Log(DateTimeToStr(Now()) + " - AguardaArqResposta, sessao: " + std::to_string(ANumeroSessao));
  std::vector<std::string> files;
  ListFilesMatching(FPastaOutput + "*.xml", files, true, kListUnsorted);
  Wait(kListingPauseMs);
  for (const std::string& file : files) {
    if (!FileExists(file)) continue;
    const std::string answer = ReadAnswerFile(file);
    // Files of other sessions, and files still being written or that do not
    // parse, stay.
    if (AnsweredSession(answer, &plain) != ANumeroSessao) continue;
    // Deleted once matched, or a later command with the same session number would take this old
    // answer for its own.
    RemoveQuietly(file);
    return text::Trim(answer);
  }
  return {};
}

// Only an exception leads to another attempt: five at most, with half a second after each, so one
// file can hold up a look for 2.5 seconds. The empty text returned in the end matches no session,
// and the file stays for the next look.
std::string TComandoIntegrador::ReadAnswerFile(const std::string& path) {
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    try {
      const std::optional<std::string> bytes = ReadNamedFile(path);
      return bytes ? AnswerFileText(*bytes) : std::string();
    } catch (const std::exception&) {
      Wait(kReadRetryPauseMs);
    }
  }
  return {};
}

std::string TComandoIntegrador::ExtractAnswer(const std::string& answer, std::string plain) {
  FLeitor.Arquivo = std::move(plain);
  FLeitor.Grupo = FLeitor.Arquivo;
  std::string result;
  if (!FLeitor.rExtrai(1, "retorno").empty())
    result = ReadText(FLeitor, "retorno");
  else if (!FLeitor.rExtrai(1, "Resposta").empty())
    result = ReadText(FLeitor, "Resposta");
  if (const std::string erro = FLeitor.rExtrai(1, "Erro"); !erro.empty()) FErro = erro;
  // The whole answer is the fallback when neither content nor an error was found. With an "Erro"
  // group and no content the result is empty, and the caller has to read Erro().
  return result.empty() && FErro.empty() ? answer : result;
}

void TComandoIntegrador::SaveBackupCopy(const std::string& fileName, const std::string& content) {
  if (FPastaBackup.empty()) return;
  const std::filesystem::path folder = std::filesystem::path(FPastaBackup) / FormatDateTime("yyyymmdd", Now());
  std::error_code ec;
  // The error is ignored here because a missing folder also makes the write below fail, and that
  // result is dropped too.
  MakeFolders(folder, ec);
  // A copy that cannot be kept does not stop the command.
  WriteExchangeFile((folder / std::filesystem::path(fileName).replace_extension(".xml")).string(), content);
}

}  // namespace velnor
