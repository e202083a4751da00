/*
 * Fixes the margins, decimals, paper and font of the two consumer-note components when the report
 * set is constructed.
 */
#include "printing/main_form/main_form_reports.h"

namespace velnor {
namespace {

struct Margins {
  double inferior, superior, esquerda, direita;  // millimetres
};

// What the main form sets alike on both DANFCe components.
void LayOut(TKespNFeDANFCEClass& danfce, const Margins& m, TpcnTipoImpressao tipo) {
  danfce.SetMargemInferior(m.inferior);
  danfce.SetMargemSuperior(m.superior);
  danfce.SetMargemEsquerda(m.esquerda);
  danfce.SetMargemDireita(m.direita);
  TCasasDecimais& casas = danfce.CasasDecimais();
  casas.SetFormato(tdetInteger);
  casas.SetqCom(2);
  casas.SetvUnCom(2);
  casas.SetMaskqCom(",0.00");
  casas.SetMaskvUnCom(",0.00");
  danfce.SetTipoDANFE(tipo);
  danfce.SetImprimeNomeFantasia(true);
  danfce.SetFormularioContinuo(true);
}

}  // namespace

MainFormReports::MainFormReports() {
  LayOut(danfe_NFCe_Fortes, {0.8, 0.8, 0.1, 0.1}, tiNFCe);
  danfe_NFCe_Fortes.LarguraBobina = 280;
  // A character height of 9 pixels.
  danfe_NFCe_Fortes.FonteLinhaItem.name = "Lucida Console";
  // Points are 1/72 inch, so the pixel height is scaled by 72 over the design resolution.
  danfe_NFCe_Fortes.FonteLinhaItem.size = 9 * 72.0 / report::kDesignDpi;
  // This type is provisional: ComponentOf sets tiRetrato whenever it picks the A4 component.
  LayOut(danfe_NFCe_A4_Fortes, {8.0, 8.0, 6.0, 5.1}, tiSemGeracao);
}

}  // namespace velnor
