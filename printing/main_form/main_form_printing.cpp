// The printing library's routines beside the main form's printer: the
// preparation of the first print and the received notes' preview.

#include "printing/main_form/main_form_printing.h"

#include "platform/qt/qt_application.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/main_form/editable_printing.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {

void PrepareFirstPrint(bool fonts) {
  // Fonts first: a second preparation, started for the fonts once they are
  // known to be needed, then reads them beside the first one's layout.
  if (fonts) LoadFontConfiguration();
  EditableReport::ReadBuiltInLayout("ppReport1");
}

void PreviewReceivedNote(TKespNFe& nfe, const std::string& xml) {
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

}  // namespace velnor
