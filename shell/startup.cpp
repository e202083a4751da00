// The main form's start-up: the command line, the start-up settings, and the
// dispatch of the operation code with what its row asks for before it runs.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "nfe/model/nfe_event_codes.h"
#include "platform/base/format_settings.h"
#include "platform/base/program_folder.h"
#include "platform/base/program_version.h"
#include "platform/base/test_seams.h"
#include "platform/base/warnings.h"
#include "platform/files/file_lock.h"
#include "platform/numbers/number_format.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/internet_settings.h"
#include "shell/log.h"
#include "shell/program_folder_trust.h"
#include "shell/return_file.h"
#include "shell/settings_file.h"
#include "shell/text_routines.h"

namespace velnor {
namespace {

constexpr std::string_view kMissingInputMessage =
    "É necessário passar um arquivo como parametro. Em caso de dúvidas, verifique o Manual na "
    "pasta de Instalação do Velnor.";
constexpr std::string_view kMissingOperationMessage =
    "É necessário informar o tipo de transmissão. Em caso de dúvidas, verifique o Manual na "
    "pasta de Instalação do Velnor.";

// A code the dispatch has no operation for (stderr only: the run shows no message).
constexpr std::string_view kNoOperationForCodePrefix = "Nenhuma operação para o tipo de transmissão ";

constexpr std::string_view kRegistryNotWritten = "Registro do usuário não gravado: ";

// Argument 2 when it is missing or not a number.
constexpr int kNoOperation = 99;

}  // namespace

TFrmPrincipal::TFrmPrincipal(std::vector<std::string> arguments)
    : Run(std::move(arguments)) {}

TFrmPrincipal::~TFrmPrincipal() {
  if (routesWarnings_) SetWarningSink({});
}

std::string TFrmPrincipal::GetVersion(const std::string& fileName) {
  const auto version = FileVersionOf(fileName);
  return version ? VersionText(*version) : std::string();
}

const TFrmPrincipal::Operation* TFrmPrincipal::OperationOfCode(int code) const {
  if (operations_ == nullptr || code < 0 || code >= kOperationCount) return nullptr;
  const Operation& operation = (*operations_)[static_cast<std::size_t>(code)];
  return operation.run ? &operation : nullptr;
}

void TFrmPrincipal::FormCreate() {
  RegisterNFeEventConverter();
  // Problems that do not stop an operation go to the log as well as to stderr.
  routesWarnings_ = true;
  // A warning is told once: a file refused to every note of a send, say.
  SetWarningSink([this](std::string_view warning) {
    if (!Run.Application().FirstTellingOf(std::string(warning))) return;
    std::cerr << warning << '\n';
    try {
      GravaLog(warning);
    } catch (const std::exception&) {
      // A log that cannot be written must not end the operation.
    }
  });
  // The short date format is "dd/mm/yyyy": FormatSettings() holds no other.
  const std::optional<std::string> registryFailure = ApplyInternetSettings();
  mVersaoVelnor = GetVersion(ProgramFile());
  // A seam for tests of whole runs: a program of another version.
  if (const char* version = TestSeamValue(EnvironmentSeam::kTestVersion)) mVersaoVelnor = version;

  // Until the earlier answer is removed, a failure (the settings unreadable, a
  // file operation refused) leaves the return file as it was: exit status 2
  // says that none of it is this run's answer.
  try {
    if (!StartUp(registryFailure)) return;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n' << std::flush;
    Run.Application().RaiseExitStatus(kExitNoAnswer);
    Run.Application().Terminate();
    return;
  }
  dispatched_ = true;
  operation_->run(*this);
  lock_.reset();
  Run.Application().Terminate();
}

bool TFrmPrincipal::StartUp(const std::optional<std::string>& registryFailure) {
  // A run with no operation to do answers nothing: the return file stays as it
  // was, and exit status 2 says that none of it is this run's answer.
  bool told = false;
  if (ParamStr(1).empty()) {
    ShowInformation(kMissingInputMessage);
    told = true;
  } else {
    Run.ReadStartupSettings();
    TellUntrustedProgramFolder();
    // The registry is left as it is; the run goes on with the defaults.
    if (registryFailure) GravaLog(std::string(kRegistryNotWritten) + *registryFailure);
    Arquivo = ParamStr(1);
    const int code = StrToIntDef(ParamStr(2), kNoOperation);
    if (code == kNoOperation) {
      ShowInformation(kMissingOperationMessage);
      told = true;
    } else {
      TipoTransmissao = code;
      ArqRecibo = TrimBlanks(ParamStr(3));
      if (ArqRecibo.empty()) ArqRecibo = "recibo.txt";
      const Operation* operation = OperationOfCode(TipoTransmissao);
      if (operation && operation->showsSettingsScreenFirst) Screen.ShowSettingsScreen();
    }
  }

  // A run without input reads no settings, so it has no certificate list to load.
  if (!ParamStr(1).empty()) Certificates.PreencheMultCertificados();
  const Operation* operation = OperationOfCode(TipoTransmissao);
  if (!operation) {
    if (!told) std::cerr << kNoOperationForCodePrefix << TipoTransmissao << '\n' << std::flush;
    Run.Application().RaiseExitStatus(kExitNoAnswer);
    Run.Application().Terminate();
    return false;
  }
  Run.mInputRecords = operation->input;
  // Under a memory limit the run cannot work in, nothing is done.
  if (!CheckAddressSpace(Run)) {
    Run.Application().Terminate();
    return false;
  }
  // An operation that may call the authority sends nothing without the
  // folders its answer and its documents go to.
  if (operation->callsAuthority &&
      ((operation->answersInReturnFile && !CheckReturnFolder(Run)) || !CheckDocumentFolders(Run))) {
    Run.Application().Terminate();
    return false;
  }
  // Runs given one return file take turns, each for its whole run; without
  // the lock nothing is done.
  if (!ArqRecibo.empty() && !LockReturnFile(Run, lock_)) {
    Run.Application().Terminate();
    return false;
  }
  // No earlier run's answer may be read as this run's, whatever this run ends with.
  if (operation->answersInReturnFile && !RemoveEarlierAnswer(Run)) {
    Run.Application().Terminate();
    return false;
  }
  // An operation that keeps the journal does nothing when the journal cannot take its lines.
  if (operation->writesJournal && !CheckJournal(Run)) {
    Run.Application().Terminate();
    return false;
  }
  operation_ = operation;
  return true;
}

void TFrmPrincipal::FormClose() { Run.Application().Terminate(); }

void TFrmPrincipal::ReportUncaughtError(std::string_view message) const {
  // The return file holds only what the operation wrote; the error goes to the log.
  const std::string line = "Ocorreu um erro: " + std::string(message);
  std::cerr << line << '\n' << std::flush;
  if (!dispatched_) return;
  try {
    GravaLog(line);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n' << std::flush;
  }
}

}  // namespace velnor
