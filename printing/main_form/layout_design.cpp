// The settings screen's layout design: there is no visual designer, so the
// template file is opened in the desktop's editor, written first from the
// built-in layout when it does not exist.

#include "printing/main_form/layout_design.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/base/dialogs.h"
#include "platform/report/layout_json.h"
#include "printing/main_form/editable_printing.h"

extern char** environ;

namespace velnor {
namespace {

// Starts "xdg-open file" without waiting for the editor.
void OpenInDesktopEditor(const std::string& file) {
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", file.c_str(), nullptr};
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    std::cerr << "Não foi possível abrir o editor para " << file << '\n';
}

}  // namespace

void DesignLayout(const std::string& file, std::string_view reportName) {
  if (file.empty()) return;
  if (!std::filesystem::exists(file)) report::SaveLayoutFile(EditableReport::BuiltIn(reportName), file);
  if (DisplayAvailable()) {
    OpenInDesktopEditor(file);
  } else {
    std::cerr << "Layout em " << file << '\n';
  }
}

}  // namespace velnor
