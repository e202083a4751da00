#pragma once

// Printing and e-mail build into a library of their own that is loaded when an
// operation first needs it, so that runs that print nothing never load Qt. The
// library hands over a printer over the run's parts (printing/main_form/), its
// print and e-mail functions, and routines of its own; the program's code calls
// them through this table (shell/printing_session.h holds a run's printer):
//   LoadedPrintingLibrary().PrintDanfe(printer, fileName, modelo, choices, {}, {});
// (The windows are a library of their own: shell/windows_library.h.)

#include <string>
#include <string_view>

namespace velnor {

class MainFormPrinter;
class TKespNFe;
struct NoteChoices;
struct PrintParts;

struct PrintingLibrary {
  // What the first print of a run needs, prepared on another thread while the
  // run goes on: the NF-e DANFE's built-in layout (others are read when first
  // printed with) and, with `fonts`, the font configuration that laying out a
  // page needs. Failures are left to the print.
  void (*PrepareFirstPrint)(bool fonts);
  // Previews a received note with a DANFE component of its own; raises on failure.
  void (*PreviewReceivedNote)(TKespNFe& nfe, const std::string& xml);
  // A printer over a run's parts, and its deletion.
  MainFormPrinter* (*MakePrinter)(const PrintParts& parts);
  void (*DeletePrinter)(MainFormPrinter* printer);
  // The printer's print and e-mail (printing/main_form/main_form_printer.h).
  void (*PrintDanfe)(MainFormPrinter& printer, const std::string& fileName, std::string_view modelo,
                     NoteChoices& choices, const std::string& filed, const std::string& filedPlain);
  void (*EmailDocument)(MainFormPrinter& printer, const std::string& xmlAttachment,
                        const std::string& pdfAttachment, int operation, const std::string& filed);
  void (*PrintCorrectionLetter)(MainFormPrinter& printer, const std::string& letter,
                                const NoteChoices& choices);
  // A layout's design action; no printer needed.
  void (*DesignLayout)(const std::string& file, std::string_view reportName);
};

// The library: the one linked into the program when it is (tests, tools),
// else libvelnor_printing.so beside the executable, loaded on first use.
// Raises EKespException with a Portuguese message when it cannot be loaded.
const PrintingLibrary& LoadedPrintingLibrary();

// File name of the library beside the executable.
inline constexpr const char* kPrintingLibraryFile = "libvelnor_printing.so";
// Name of its entry point, extern "C" (app/printing_library_entry.cpp).
inline constexpr const char* kPrintingLibraryEntry = "velnor_printing_library";

}  // namespace velnor
