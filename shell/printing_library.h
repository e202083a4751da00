#pragma once

// Printing and e-mail build into a library of their own that is loaded when an
// operation first needs it, so that runs that print nothing never load Qt. The
// main form's print methods forward to it. (The windows are a library of their
// own: shell/windows_library.h.)

#include <string>
#include <string_view>

namespace velnor {

class TFrmPrincipal;
class TKespNFe;

class PrintingLibrary {
 public:
  virtual ~PrintingLibrary() = default;

  // What the first print of a run needs, prepared on another thread while the
  // run goes on: the NF-e DANFE's built-in layout (others are read when first
  // printed with) and, with `fonts`, the font configuration that laying out a
  // page needs. Failures are left to the print.
  virtual void PrepareFirstPrint(bool fonts) = 0;
  virtual void PrintDanfe(TFrmPrincipal& form, const std::string& fileName, std::string_view modelo) = 0;
  virtual void EmailDocument(TFrmPrincipal& form, const std::string& xmlAttachment,
                             const std::string& pdfAttachment, int operation) = 0;
  virtual void PrintCorrectionLetter(TFrmPrincipal& form, const std::string& eventFile) = 0;
  virtual void ReprintCorrectionLetter(TFrmPrincipal& form) = 0;
  virtual void DesignLayout(TFrmPrincipal& form, const std::string& file, std::string_view reportName) = 0;
  // Previews a received note with a DANFE component of its own; raises on failure.
  virtual void PreviewReceivedNote(TKespNFe& nfe, const std::string& xml) = 0;
};

// The library, loaded on first use; raises std::runtime_error with a
// Portuguese message when it cannot be loaded.
PrintingLibrary& LoadedPrintingLibrary();

// The library's own object (defined in the library).
PrintingLibrary& MainFormPrintingLibrary();

// File name of the library beside the executable.
inline constexpr const char* kPrintingLibraryFile = "libvelnor_printing.so";
// Name of its entry point: extern "C" velnor::PrintingLibrary* velnor_printing_library().
inline constexpr const char* kPrintingLibraryEntry = "velnor_printing_library";

}  // namespace velnor
