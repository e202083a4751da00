// The entry point of the printing library: in libvelnor_printing.so, which the
// program loads on first use, and in the programs that link printing in.

#include "printing/main_form/layout_design.h"
#include "printing/main_form/main_form_printer.h"
#include "printing/main_form/main_form_printing.h"
#include "shell/printing_library.h"

// C linkage keeps the symbol's name unmangled, so a lookup by its plain name with dlsym can find
// it. Default visibility exports it even if the library is built with its symbols hidden.
extern "C" __attribute__((visibility("default"))) const velnor::PrintingLibrary* velnor_printing_library() {
  using velnor::MainFormPrinter;
  using velnor::NoteChoices;
  // The table is a constant built at compile time, so it needs no set-up on the first call.
  // Printers are created and deleted through the table, so new and delete both run in this code
  // and the caller needs no full definition of MainFormPrinter.
  static constexpr velnor::PrintingLibrary library{
      .PrepareFirstPrint = &velnor::PrepareFirstPrint,
      .PreviewReceivedNote = &velnor::PreviewReceivedNote,
      .MakePrinter = [](const velnor::PrintParts& parts) { return new MainFormPrinter(parts); },
      .DeletePrinter = [](MainFormPrinter* printer) { delete printer; },
      .PrintDanfe = [](MainFormPrinter& printer, const std::string& fileName, std::string_view modelo,
                       NoteChoices& choices, const std::string& filed, const std::string& filedPlain) {
        printer.PrintDanfe(fileName, modelo, choices, filed, filedPlain);
      },
      .EmailDocument = [](MainFormPrinter& printer, const std::string& xmlAttachment,
                          const std::string& pdfAttachment, int operation, const std::string& filed) {
        printer.EmailDocument(xmlAttachment, pdfAttachment, operation, filed);
      },
      .PrintCorrectionLetter = [](MainFormPrinter& printer, const std::string& letter,
                                  const NoteChoices& choices) { printer.PrintCorrectionLetter(letter, choices); },
      .DesignLayout = &velnor::DesignLayout,
  };
  // The static table outlives the call, and repeated calls return the same address.
  return &library;
}
