/*
 * Forwards a run's print and e-mail calls to the function table of the printing library. The calls
 * that need a printer share one, made by the first of them and kept for the session; designing a
 * layout goes straight to the table.
 */
#include "shell/printing_session.h"

#include "shell/printing_library.h"

namespace velnor {

MainFormPrinter& PrintingSession::Printer() {
  if (!printer_) {
    const PrintingLibrary& library = LoadedPrintingLibrary();
    // The library's own deleter is stored with the pointer. If MakePrinter throws, printer_ stays
    // null and the next call tries again.
    printer_ = {library.MakePrinter(parts_), library.DeletePrinter};
  }
  return *printer_;
}

void PrintingSession::PrintDanfe(const std::string& fileName, std::string_view modelo, NoteChoices& choices,
                                 const std::string& filed, const std::string& filedPlain) {
  MainFormPrinter& printer = Printer();
  LoadedPrintingLibrary().PrintDanfe(printer, fileName, modelo, choices, filed, filedPlain);
}

void PrintingSession::EmailDocument(const std::string& xmlAttachment, const std::string& pdfAttachment,
                                    int operation, const std::string& filed) {
  MainFormPrinter& printer = Printer();
  LoadedPrintingLibrary().EmailDocument(printer, xmlAttachment, pdfAttachment, operation, filed);
}

void PrintingSession::PrintCorrectionLetter(const std::string& letter, const NoteChoices& choices) {
  MainFormPrinter& printer = Printer();
  LoadedPrintingLibrary().PrintCorrectionLetter(printer, letter, choices);
}

void PrintingSession::DesignLayout(const std::string& file, std::string_view reportName) {
  LoadedPrintingLibrary().DesignLayout(file, reportName);
}

}  // namespace velnor
