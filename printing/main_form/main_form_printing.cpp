// The printing library's object: the main form's print bodies and the received
// notes' preview.

#include "shell/printing_library.h"

#include "platform/qt/qt_application.h"
#include "printing/kesp_nfe_danfe_rl.h"
#include "printing/main_form/editable_printing.h"
#include "shell/frm_principal.h"
#include "transport/component/notas_fiscais.h"

namespace velnor {
namespace {

class MainFormPrinting final : public PrintingLibrary {
 public:
  void PrepareFirstPrint(bool fonts) override {
    // Fonts first: a second preparation, started for the fonts once they are
    // known to be needed, then reads them beside the first one's layout.
    if (fonts) LoadFontConfiguration();
    EditableReport::ReadBuiltInLayout("ppReport1");
  }
  void PrintDanfe(TFrmPrincipal& form, const std::string& fileName, std::string_view modelo) override {
    form.PrintDanfeHere(fileName, modelo);
  }
  void EmailDocument(TFrmPrincipal& form, const std::string& xmlAttachment,
                     const std::string& pdfAttachment, int operation) override {
    form.EmailDocumentHere(xmlAttachment, pdfAttachment, operation);
  }
  void PrintCorrectionLetter(TFrmPrincipal& form, const std::string& eventFile) override {
    form.PrintCorrectionLetterHere(eventFile);
  }
  void ReprintCorrectionLetter(TFrmPrincipal& form) override { form.ReprintCorrectionLetterHere(); }
  void DesignLayout(TFrmPrincipal& form, const std::string& file, std::string_view reportName) override {
    form.DesignLayoutHere(file, reportName);
  }

  void PreviewReceivedNote(TKespNFe& nfe, const std::string& xml) override {
    TKespNFeDANFeRL danfe;
    danfe.SetSistema("Velnor");
    danfe.SetMargemInferior(8.0);
    danfe.SetMargemSuperior(8.0);
    danfe.SetMargemEsquerda(6.0);
    danfe.SetMargemDireita(5.1);
    danfe.ExpandeLogoMarcaConfig() = TExpandeLogoMarcaConfig{};
    danfe.CasasDecimais().SetFormato(tdetInteger);
    danfe.CasasDecimais().SetqCom(2);
    danfe.CasasDecimais().SetvUnCom(2);
    danfe.CasasDecimais().SetMaskqCom(",0.00");
    danfe.CasasDecimais().SetMaskvUnCom(",0.00");
    nfe.SetDANFE(&danfe);
    danfe.SetMostraPreview(true);
    try {
      nfe.NotasFiscais().Clear();
      nfe.NotasFiscais().LoadFromString(xml, false);
      nfe.NotasFiscais().Imprimir();
    } catch (...) {
      nfe.SetDANFE(nullptr);
      throw;
    }
    nfe.SetDANFE(nullptr);
  }
};

}  // namespace

PrintingLibrary& MainFormPrintingLibrary() {
  static MainFormPrinting library;
  return library;
}

}  // namespace velnor
