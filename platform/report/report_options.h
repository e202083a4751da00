#pragma once

// What a print of a report is sent with: printer, copies, two-sided printing, dialog, job name.

#include <string>

namespace velnor::report {

struct PrintOptions {
  std::string printer;     // a CUPS destination; empty: the default printer
  int copies = 1;          // 0 leaves the printer's own copy count
  bool duplexOff = false;  // switch two-sided printing off
  bool showDialog = false;
  std::string jobName = "Relatório";
};

}  // namespace velnor::report
