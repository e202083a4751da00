#include "shell/program_entry.h"

#include <exception>
#include <iostream>
#include <new>

#include "platform/base/background_work.h"
#include "platform/base/process_limits.h"
#include "shell/application.h"
#include "shell/return_file.h"

namespace velnor {

int RunProgram(std::vector<std::string> arguments,
               const TFrmPrincipal::OperationTable& operations) {
  TFrmPrincipal form(std::move(arguments));
  form.UseOperations(operations);
  try {
    form.FormCreate();
  } catch (const std::bad_alloc&) {
    // Nothing more can be told than that: the run has no answer of its own.
    std::cerr << kOutOfMemoryMessage << '\n' << std::flush;
    form.Run.Application().RaiseExitStatus(kExitNoAnswer);
  } catch (const std::exception& e) {
    form.ReportUncaughtError(e.what());
    form.Run.Application().RaiseExitStatus(1);
  } catch (...) {
    form.ReportUncaughtError("erro desconhecido");
    form.Run.Application().RaiseExitStatus(1);
  }
  KeepAnswerInPlace(form.Run);
  // Nothing started early may outlive the run's objects.
  WaitForBackgroundWork();
  return form.Run.Application().ExitStatus();
}

}  // namespace velnor
