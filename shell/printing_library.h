#pragma once

// Printing and e-mail build into a library of their own that is loaded when an
// operation first needs it, so that runs that print nothing never load Qt. The
// library hands over the main form's print and e-mail methods, which it
// defines (printing/main_form/), and two routines of its own; the program's
// code calls them through this table:
//   (form.*LoadedPrintingLibrary().PrintDanfe)(fileName, modelo, choices, {});
// (The windows are a library of their own: shell/windows_library.h.)

#include <string>
#include <string_view>

namespace velnor {

class TFrmPrincipal;
class TKespNFe;
struct NoteChoices;

struct PrintingLibrary {
  // What the first print of a run needs, prepared on another thread while the
  // run goes on: the NF-e DANFE's built-in layout (others are read when first
  // printed with) and, with `fonts`, the font configuration that laying out a
  // page needs. Failures are left to the print.
  void (*PrepareFirstPrint)(bool fonts);
  // Previews a received note with a DANFE component of its own; raises on failure.
  void (*PreviewReceivedNote)(TKespNFe& nfe, const std::string& xml);
  void (TFrmPrincipal::*PrintDanfe)(const std::string& fileName, std::string_view modelo, NoteChoices& choices,
                                    const std::string& filed);
  void (TFrmPrincipal::*EmailDocument)(const std::string& xmlAttachment, const std::string& pdfAttachment,
                                       int operation);
  void (TFrmPrincipal::*PrintCorrectionLetter)(const std::string& eventFile);
  void (TFrmPrincipal::*DesignLayout)(const std::string& file, std::string_view reportName);
};

// The library: the one linked into the program when it is (tests, tools),
// else libvelnor_printing.so beside the executable, loaded on first use.
// Raises std::runtime_error with a Portuguese message when it cannot be loaded.
const PrintingLibrary& LoadedPrintingLibrary();

// File name of the library beside the executable.
inline constexpr const char* kPrintingLibraryFile = "libvelnor_printing.so";
// Name of its entry point, extern "C" (app/printing_library_entry.cpp).
inline constexpr const char* kPrintingLibraryEntry = "velnor_printing_library";

}  // namespace velnor
