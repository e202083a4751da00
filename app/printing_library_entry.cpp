// The entry point of the printing library: in libvelnor_printing.so, which the
// program loads on first use, and in the programs that link printing in.

#include "printing/main_form/main_form_printing.h"
#include "shell/frm_principal.h"
#include "shell/printing_library.h"

extern "C" __attribute__((visibility("default"))) const velnor::PrintingLibrary* velnor_printing_library() {
  using velnor::TFrmPrincipal;
  static constexpr velnor::PrintingLibrary library{
      .PrepareFirstPrint = &velnor::PrepareFirstPrint,
      .PreviewReceivedNote = &velnor::PreviewReceivedNote,
      .PrintDanfe = &TFrmPrincipal::PrintDanfe,
      .EmailDocument = &TFrmPrincipal::EmailDocument,
      .PrintCorrectionLetter = &TFrmPrincipal::PrintCorrectionLetter,
      .DesignLayout = &TFrmPrincipal::DesignLayout,
  };
  return &library;
}
