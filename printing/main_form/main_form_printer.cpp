/*
 * Ties the printer to the run's parts by reference and creates its reports on first request,
 * keeping them until it is destroyed.
 */
#include "printing/main_form/main_form_printer.h"

#include <memory>

#include "printing/main_form/main_form_reports.h"

namespace velnor {

MainFormPrinter::MainFormPrinter(const PrintParts& parts)
    : Run(parts.Run), Engine(parts.Engine), Tables(parts.Tables) {}

// Defined here because unique_ptr needs the complete MainFormReports, which the header only
// declares.
MainFormPrinter::~MainFormPrinter() = default;

MainFormReports& MainFormPrinter::Reports() {
  if (!reports_) reports_ = std::make_unique<MainFormReports>();
  return *reports_;
}

}  // namespace velnor
