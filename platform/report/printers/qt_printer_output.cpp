// Printers and the preview window on Qt Print Support.

#include <QDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/qt_application.h"
#include "platform/report/printer_output.h"
#include "platform/report/report_error.h"

namespace velnor::report {

// Applies the options to the printer before the dialog opens, so that the dialog starts from them
// and what the user changes there is what prints.
bool PrintOnPrinter(const PrintOptions& options, const PageRenderer& render) {
  EnsureQtApplication();
  QPrinter printer(QPrinter::HighResolution);
  if (!options.printer.empty()) {
    const QString name = QString::fromStdString(options.printer);
    if (!QPrinterInfo::availablePrinterNames().contains(name))
      throw EReportError("Impressora não encontrada: " + options.printer);
    printer.setPrinterName(name);
  } else if (QPrinterInfo::defaultPrinter().isNull()) {
    throw EReportError("Impressora não encontrada: nenhuma impressora padrão definida");
  }
  if (options.duplexOff) printer.setDuplex(QPrinter::DuplexNone);
  // Zero or less leaves the printer's own number of copies.
  if (options.copies > 0) printer.setCopyCount(options.copies);
  printer.setDocName(QString::fromStdString(options.jobName));
  if (options.showDialog && QtHasDisplay()) {
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  // Puts the origin at the paper's corner, since the pages' controls already include the margins
  // in their positions.
  printer.setFullPage(true);
  render(printer);
  // The routine returns nothing, so a failure is read from the printer's state afterwards.
  if (printer.printerState() == QPrinter::Error)
    throw EReportError("Erro ao imprimir na impressora " + printer.printerName().toStdString());
  return true;
}

void PreviewOnScreen(const std::string& caption, const PrintOptions& options, const PageRenderer& render) {
  EnsureWidgetApplication();
  QPrinter printer(QPrinter::HighResolution);
  if (!options.printer.empty()) printer.setPrinterName(QString::fromStdString(options.printer));
  printer.setDocName(QString::fromStdString(options.jobName));
  QPrintPreviewDialog dialog(&printer);
  dialog.setWindowTitle(QString::fromStdString(caption));
  // The dialog emits this whenever it needs the pages again, such as after a change of paper.
  // Holding `render` by reference works because exec() returns before this function does.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&render](QPrinter* target) {
    // Set on each request, as the page setup may have changed since the last.
    target->setFullPage(true);
    render(*target);
  });
  dialog.exec();
}

}  // namespace velnor::report
