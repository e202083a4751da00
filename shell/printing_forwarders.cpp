// The main form's print and e-mail methods: their bodies live in the printing
// library, loaded here on first use.

#include "shell/frm_principal.h"
#include "shell/printing_library.h"

namespace velnor {

void TFrmPrincipal::PrintDanfe(const std::string& fileName, std::string_view modelo) {
  LoadedPrintingLibrary().PrintDanfe(*this, fileName, modelo);
}

void TFrmPrincipal::EmailDocument(const std::string& xmlAttachment, const std::string& pdfAttachment,
                                  int operation) {
  LoadedPrintingLibrary().EmailDocument(*this, xmlAttachment, pdfAttachment, operation);
}

void TFrmPrincipal::PrintCorrectionLetter(const std::string& eventFile) {
  LoadedPrintingLibrary().PrintCorrectionLetter(*this, eventFile);
}

void TFrmPrincipal::ReprintCorrectionLetter() { LoadedPrintingLibrary().ReprintCorrectionLetter(*this); }

void TFrmPrincipal::DesignLayout(const std::string& file, std::string_view reportName) {
  LoadedPrintingLibrary().DesignLayout(*this, file, reportName);
}

}  // namespace velnor
