#include "shell/printing_session.h"

#include "shell/frm_principal.h"
#include "shell/printing_library.h"

namespace velnor {

void PrintingSession::PrintDanfe(const std::string& fileName, std::string_view modelo, NoteChoices& choices,
                                 const std::string& filed) {
  (form_.*LoadedPrintingLibrary().PrintDanfe)(fileName, modelo, choices, filed);
}

void PrintingSession::EmailDocument(const std::string& xmlAttachment, const std::string& pdfAttachment,
                                    int operation) {
  (form_.*LoadedPrintingLibrary().EmailDocument)(xmlAttachment, pdfAttachment, operation);
}

void PrintingSession::PrintCorrectionLetter(const std::string& eventFile, const NoteChoices&) {
  (form_.*LoadedPrintingLibrary().PrintCorrectionLetter)(eventFile);
}

void PrintingSession::DesignLayout(const std::string& file, std::string_view reportName) {
  (form_.*LoadedPrintingLibrary().DesignLayout)(file, reportName);
}

}  // namespace velnor
