// The DANFE components' settings and their calls for the NF-e DANFE's texts of
// item details and additional information and the DANFCe's payment texts. A
// text made of others calls each through its slot, so that a subclass's
// override is printed wherever the text is.

#include "printing/reports/kesp_nfe_danfe_class.h"

#include "nfe/danfe_texts/additional_information.h"
#include "nfe/danfe_texts/item_details.h"
#include "nfe/danfe_texts/item_values.h"
#include "nfe/danfe_texts/payment_description.h"

namespace velnor {

// The custom percentage only has meaning with ptPersonalizado, so choosing any other kind resets
// it to 0. Returning to ptPersonalizado later does not bring the old value back.
void TKespNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos value) {
  FTextosNFe.TributosPercentual = value;
  if (value != ptPersonalizado) FTextosNFe.TributosPercentualPersonalizado = 0;
}

// The kind must be set first: ptPersonalizado followed by 12.5 stores 12.5, but 12.5 given under
// another kind is stored as 0 and stays 0 when the kind changes afterwards.
void TKespNFeDANFEClass::SetTributosPercentualPersonalizado(double value) {
  FTextosNFe.TributosPercentualPersonalizado = FTextosNFe.TributosPercentual == ptPersonalizado ? value : 0;
}

std::string TKespNFeDANFEClass::ManterinfAdProd(const TNFe& ANFe, int inItem) const {
  // The qualified name calls the base version directly; an unqualified call would come back to
  // this override and never end. The approximate taxes are added whether or not
  // ImprimeDetalhamentoEspecifico is on.
  std::string texto = TKespDFeDANFeReport::ManterinfAdProd(ANFe, inItem) + ManterValAprox(ANFe, inItem);
  if (ImprimeDetalhamentoEspecifico)
    texto += ManterVeiculos(ANFe, inItem) + ManterMedicamentos(ANFe, inItem) + ManterRastro(ANFe, inItem) +
             ManterArma(ANFe, inItem) + ManterCombustivel(ANFe, inItem);
  return texto;
}

std::string TKespNFeDANFEClass::ManterVeiculos(const TNFe& ANFe, int inItem) const {
  return danfe::VehicleDetails(ANFe, inItem, SeparadorDetalhamentos(), FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterMedicamentos(const TNFe& ANFe, int inItem) const {
  return danfe::MedicineDetails(ANFe, inItem, SeparadorDetalhamentos(), FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterArma(const TNFe& ANFe, int inItem) const {
  return danfe::WeaponDetails(ANFe, inItem, SeparadorDetalhamentos(), FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterCombustivel(const TNFe& ANFe, int inItem) const {
  return danfe::FuelDetails(ANFe, inItem, SeparadorDetalhamentos(), FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterRastro(const TNFe& ANFe, int inItem) const {
  return danfe::TraceabilityDetails(ANFe, inItem, SeparadorDetalhamentos(), FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterValAprox(const TNFe& ANFe, int inItem) const {
  // Takes both sets of options, the base component's and the NF-e's own, unlike the detail texts
  // above, which take only the latter.
  return danfe::ApproximateTaxes(ANFe, inItem, SeparadorDetalhamentos(), OpcoesTextos(), FTextosNFe);
}

double TKespNFeDANFEClass::ManterVDesc(double dvDesc, double dvUnCom, double dqCom) const {
  return danfe::PrintedDiscount(dvDesc, dvUnCom, dqCom, FTextosNFe);
}

double TKespNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const {
  // The kind and the custom percentage travel together in FTextosNFe, which is why their setters
  // keep the pair consistent.
  return danfe::TaxShare(dVTotTrib, dVProd, dVNF, FTextosNFe);
}

bool TKespNFeDANFEClass::ManterColunaDesconto(double dvDesc) const {
  return danfe::ShowsDiscountColumn(dvDesc, FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterProtocolo(const TNFe& ANFe) const { return danfe::Protocol(ANFe); }

std::string TKespNFeDANFEClass::ManterSuframa(const TNFe& ANFe) const { return danfe::Suframa(ANFe, FTextosNFe); }

std::string TKespNFeDANFEClass::ManterPagamentos(const TNFe& ANFe) const {
  return danfe::Payments(ANFe, SeparadorDetalhamentos(), FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterDocreferenciados(const TNFe& ANFe) const {
  return danfe::ReferencedDocuments(ANFe, SeparadorDetalhamentos(), FTextosNFe);
}

std::string TKespNFeDANFEClass::ManterContingencia(const TNFe& ANFe) const { return danfe::Contingency(ANFe); }

std::string TKespNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& ANFe) const {
  // The pieces are printed in the order written, protocol first and contingency last, and joined
  // without anything between them here. C++ does not fix the order in which the operands are
  // evaluated, so an override of one piece must not depend on another having run before it.
  return danfe::AdditionalData(ManterProtocolo(ANFe) + ManterSuframa(ANFe) + ManterPagamentos(ANFe) +
                               ManterDocreferenciados(ANFe) + ManterInfAdFisco(ANFe) + ManterObsFisco(ANFe) +
                               ManterProcreferenciado(ANFe) + ManterInfContr(ANFe) + ManterInfCompl(ANFe) +
                               ManterContingencia(ANFe));
}

// One line and two lines exclude each other, so turning one on turns the other off. Turning one
// off leaves the other as it is, so both may be off, but these setters never leave both on.
void TKespNFeDANFCEClass::SetImprimeEmUmaLinha(bool value) {
  FImprimeEmUmaLinha = value;
  if (value) FImprimeEmDuasLinhas = false;
}

void TKespNFeDANFCEClass::SetImprimeEmDuasLinhas(bool value) {
  FImprimeEmDuasLinhas = value;
  if (value) FImprimeEmUmaLinha = false;
}

std::string TKespNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const {
  return danfe::PaymentDescription(aPagto, DescricaoPagamentos);
}

}  // namespace velnor
