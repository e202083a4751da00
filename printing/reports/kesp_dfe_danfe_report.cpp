/*
 * Gives the DANFE components their common behaviour: print calls that refuse until a subclass
 * overrides them, the PDF folder of the loaded document, and the texts of the layouts. Each text
 * method hands its arguments, and FTextos where settings matter, to a function in the danfe
 * namespace and keeps no result. A text that needs another one asks for it through a virtual
 * method, so a subclass changes the combined text by overriding one piece. Cancelada is the only
 * state changed here during a print.
 */
#include "printing/reports/kesp_dfe_danfe_report.h"

#include "nfe/danfe_texts/additional_information.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/item_texts.h"
#include "nfe/danfe_texts/item_values.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe.h"
#include "platform/time/clock.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {

void TKespDFeDANFeReport::SetTipoDANFE(TpcnTipoImpressao value) {
  if (value != FTipoDANFE) FTipoDANFE = value;
}

// Reached from PathPDF when UsaSeparadorPathPDF is on. Without a linked component or a loaded
// document there is nothing to derive a folder from, so the path comes back unchanged. With
// several documents loaded, the first one decides the folder for them all.
std::string TKespDFeDANFeReport::GetSeparatedPathPDF(const std::string& aPath) {
  TKespNFe* kesp = KespNFe();
  if (kesp == nullptr || kesp->NotasFiscais().Count() == 0) return aPath;
  const TNFe& nfe = kesp->NotasFiscais().Items(0).NFe();
  auto& arquivos = kesp->Configuracoes().Arquivos();
  // The folder's date is the document's issue date or the current time, as EmissaoPathNFe chooses;
  // with the latter, the same document can get another folder on another day.
  const TDateTime data = arquivos.EmissaoPathNFe() ? nfe.Ide.dEmi : Now();
  // Model 55 gives "NFe" and 65 gives "NFCe". A document whose model is still 0 takes the name
  // from the component, and any other number gives an empty name.
  const std::string modelo = nfe.Ide.modelo == 55   ? "NFe"
                             : nfe.Ide.modelo == 65 ? "NFCe"
                             : nfe.Ide.modelo == 0  ? kesp->GetNomeModeloDFe()
                                                    : "";
  // AdicionarLiteral governs only this argument; the model name is still passed to GetPath as its
  // last one.
  const std::string literal = arquivos.AdicionarLiteral() ? modelo : "";
  return arquivos.GetPath(aPath, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, modelo);
}

// ClassName is virtual, so the message names whatever class the object reports, as in
// "ImprimirEVENTO não implementado em: TKespDFeDANFeReport". A subclass that does not override it
// is reported under its parent's name.
void TKespDFeDANFeReport::Recusar(const char* operacao) const {
  throw EKespNFeException(std::string(operacao) + " não implementado em: " + ClassName());
}

void TKespDFeDANFeReport::ImprimirDANFE(TNFe*) { Recusar("ImprimirDANFE"); }

void TKespDFeDANFeReport::ImprimirDANFECancelado(TNFe* NFe) {
  // Set before the call because ImprimirDANFE receives only the document; an override has to read
  // the flag from the component. In this base the call still ends in the refusal of ImprimirDANFE.
  Cancelada = true;
  try {
    ImprimirDANFE(NFe);
  } catch (...) {
    // The component outlives a failed print, so the flag is cleared before rethrowing; otherwise
    // the next ordinary print would still be marked as cancelled. Both exits leave it false, even
    // if the caller had set it to true beforehand.
    Cancelada = false;
    throw;
  }
  Cancelada = false;
}

void TKespDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { Recusar("ImprimirDANFEResumido"); }
void TKespDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { Recusar("ImprimirDANFEPDF"); }
// The stream and file overloads refuse with the same operation name, so the message does not tell
// which of the two was called.
void TKespDFeDANFeReport::ImprimirDANFEPDF(std::ostream&, TNFe*) { Recusar("ImprimirDANFEPDF"); }
void TKespDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { Recusar("ImprimirDANFEResumidoPDF"); }
void TKespDFeDANFeReport::ImprimirDANFEResumidoPDF(std::ostream&, TNFe*) {
  Recusar("ImprimirDANFEResumidoPDF");
}
void TKespDFeDANFeReport::ImprimirEVENTO(TNFe*) { Recusar("ImprimirEVENTO"); }
void TKespDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { Recusar("ImprimirEVENTOPDF"); }
void TKespDFeDANFeReport::ImprimirEVENTOPDF(std::ostream&, TNFe*) { Recusar("ImprimirEVENTOPDF"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { Recusar("ImprimirINUTILIZACAO"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { Recusar("ImprimirINUTILIZACAOPDF"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAOPDF(std::ostream&, TNFe*) {
  Recusar("ImprimirINUTILIZACAOPDF");
}

// The texts every DANFE layout prints alike, with this component's settings;
// a text made through another of them calls it through its slot.

std::string TKespDFeDANFeReport::SeparadorDetalhamentos() const { return danfe::DetailSeparator(FTextos); }

std::string TKespDFeDANFeReport::ManterCodigo(const std::string& scEAN, const std::string& scProd) const {
  return danfe::ItemCode(FTextos, scEAN, scProd);
}

std::string TKespDFeDANFeReport::ManterNomeImpresso(const std::string& sXNome,
                                                    const std::string& sXFant) const {
  return danfe::PrintedName(FTextos, sXNome, sXFant);
}

std::string TKespDFeDANFeReport::ManterUnidades(const std::string& sUCom, const std::string& sUTrib) const {
  return danfe::Units(sUCom, sUTrib);
}

std::string TKespDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) const {
  // The formatter is passed as a callback that calls the virtual FormatarQuantidade, so an
  // override applies to both quantities. Forcing the decimals keeps them on whole values too.
  return danfe::CommercialAndTaxable(dQCom, dQTrib, [this](double q) { return FormatarQuantidade(q, true); });
}

std::string TKespDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) const {
  return danfe::CommercialAndTaxable(dVCom, dVTrib, [this](double v) { return FormatarValorUnitario(v); });
}

std::string TKespDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const { return danfe::FiscalInformation(ANFe); }

std::string TKespDFeDANFeReport::TrataDocumento(const std::string& sCNPJCPF) const {
  return danfe::DocumentWithLabel(sCNPJCPF);
}

std::string TKespDFeDANFeReport::ManterinfAdProd(const TNFe& ANFe, int inItem) const {
  // The separator comes from the virtual method rather than straight from FTextos, so an
  // overridden separator also reaches this text.
  return danfe::ItemAdditionalInformation(ANFe, inItem, SeparadorDetalhamentos(), FTextos);
}

std::string TKespDFeDANFeReport::ManterXPedNItemPed(const TNFe& ANFe, int inItem) const {
  return danfe::PurchaseOrder(ANFe, inItem, SeparadorDetalhamentos(), FTextos);
}

std::string TKespDFeDANFeReport::ManterXProd(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* det = danfe::ItemAt(ANFe, inItem);
  // An index for which ItemAt finds no item gives an empty description, and the two texts below
  // are not asked for.
  if (det == nullptr) return "";
  // Both pieces are virtual calls: in TKespNFeDANFEClass the first also brings the approximate
  // taxes and the specific item details into the description.
  return danfe::ProductDescription(*det, ManterinfAdProd(ANFe, inItem), ManterXPedNItemPed(ANFe, inItem));
}

// The field is returned as it stands, without trimming or separators.
std::string TKespDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

std::string TKespDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
  return danfe::TaxpayerObservations(ANFe, FTextos);
}

std::string TKespDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const { return danfe::FiscalObservations(ANFe); }

std::string TKespDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
  return danfe::ReferencedProcesses(ANFe);
}

std::string TKespDFeDANFeReport::ManterVprod(double dvProd, double dvDesc) const {
  return danfe::ProductTotal(dvProd, dvDesc, FTextos);
}

std::string TKespDFeDANFeReport::ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const {
  return danfe::CstText(dCRT, dCSOSN, dCST);
}

std::string TKespDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const {
  return danfe::ItemTaxTotal(dvTotTrib, FTextos);
}

double TKespDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem,
                                                     const TValoresLiquido& AValores) const {
  return danfe::ItemNetValue(ANFe, inItem, AValores, FTextos);
}

double TKespDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem) const {
  // The short form fixes the set of components that enter the net value; a caller that needs
  // another set uses the overload above.
  return CalcularValorLiquidoItem(ANFe, inItem, {TVLFrete, TVLDesconto, TVLOutros, TVLSeguros});
}

double TKespDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFe, int inItem) const {
  return danfe::ItemDiscount(ANFe, inItem, FTextos);
}

double TKespDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFe) const {
  return danfe::TotalDiscount(ANFe, FTextos);
}

}  // namespace velnor
