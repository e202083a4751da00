/*
 * Implements the DANFE report base: a two-way link to the NF-e component, print slots that throw
 * until a derived report overrides them, and the texts and amounts that layouts place on the page.
 * The text methods pick values according to this report's settings and leave the wording to the
 * danfe functions. Methods that take an item index look the item up first and yield an empty text
 * or zero when there is none. The linked component also supplies the archive rules behind the
 * separated PDF folder.
 */
#include "transport/webservices/kesp_dfe_danfe_report.h"

#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/danfe_texts.h"
#include "nfe/model/nfe.h"
#include "platform/clock.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {

TKespDFeDANFeReport::~TKespDFeDANFeReport() { SetKespNFe(nullptr); }

void TKespDFeDANFeReport::SetTipoDANFE(TpcnTipoImpressao value) {
  if (value != FTipoDANFE) FTipoDANFE = value;
}

// The field changes before either component is called, so a call back into this setter with the
// same value stops at the first test. The old component is cleared only if it still points to this
// report, otherwise a report that has since taken this one's place would be unlinked. Passing null
// only unlinks, which is what the destructor relies on.
void TKespDFeDANFeReport::SetKespNFe(TKespNFe* value) {
  if (value == FKespNFe) return;
  TKespNFe* old = FKespNFe;
  FKespNFe = value;
  if (old != nullptr && old->DANFE() == this) old->SetDANFE(nullptr);
  if (value != nullptr) value->SetDANFE(this);
}

// Reached from PathPDF when UsaSeparadorPathPDF is on. Without a linked component or a loaded
// document there is nothing to derive a folder from, so the given path comes back unchanged. With
// several documents loaded, the first one alone decides the folder.
std::string TKespDFeDANFeReport::GetSeparatedPathPDF(const std::string& aPath) {
  if (FKespNFe == nullptr || FKespNFe->NotasFiscais().Count() == 0) return aPath;
  const TNFe& nfe = FKespNFe->NotasFiscais().Items(0).NFe();
  auto& arquivos = FKespNFe->Configuracoes().Arquivos();
  // Unless the emission date is configured, the folder follows the clock, so the same document can
  // land in another folder on a later call.
  const TDateTime data = arquivos.EmissaoPathNFe() ? nfe.Ide.dEmi : Now();
  // Model 65 gives "NFCe", a model still at 0 takes the component's configured name, and any other
  // unknown model gives an empty text. The name is passed to GetPath in any case; AdicionarLiteral
  // only governs the literal.
  const std::string modelo = nfe.Ide.modelo == 55   ? "NFe"
                             : nfe.Ide.modelo == 65 ? "NFCe"
                             : nfe.Ide.modelo == 0  ? FKespNFe->GetNomeModeloDFe()
                                                    : "";
  const std::string literal = arquivos.AdicionarLiteral() ? modelo : "";
  return arquivos.GetPath(aPath, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, modelo);
}

// Never returns, so the slots need nothing after it. ClassName is virtual, so the message names
// the derived report that lacks the operation.
void TKespDFeDANFeReport::Recusar(const char* operacao) const {
  throw EKespNFeException(std::string(operacao) + " não implementado em: " + ClassName());
}

void TKespDFeDANFeReport::ImprimirDANFE(TNFe*) { Recusar("ImprimirDANFE"); }

// ImprimirDANFE is virtual, so the derived report's own print runs while the flag is set. The
// exception is passed on after the reset; without the reset, the next ordinary print would still
// be marked as cancelled.
void TKespDFeDANFeReport::ImprimirDANFECancelado(TNFe* NFe) {
  Cancelada = true;
  try {
    ImprimirDANFE(NFe);
  } catch (...) {
    Cancelada = false;
    throw;
  }
  Cancelada = false;
}

// The stream overloads below refuse under the same operation name as their file counterparts, so
// the message alone does not tell which one was called.
void TKespDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { Recusar("ImprimirDANFEResumido"); }
void TKespDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { Recusar("ImprimirDANFEPDF"); }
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

// The texts every DANFE layout prints alike, with this printer's settings.

std::string TKespDFeDANFeReport::SeparadorDetalhamentos() const {
  return danfe::DetailSeparator(FQuebraLinhaEmDetalhamentos);
}

std::string TKespDFeDANFeReport::ManterCodigo(const std::string& scEAN, const std::string& scProd) const {
  return danfe::ItemCode(FImprimeCodigoEan, scEAN, scProd);
}

std::string TKespDFeDANFeReport::ManterNomeImpresso(const std::string& sXNome,
                                                    const std::string& sXFant) const {
  return danfe::PrintedName(FImprimeNomeFantasia, sXNome, sXFant);
}

std::string TKespDFeDANFeReport::ManterUnidades(const std::string& sUCom, const std::string& sUTrib) const {
  return danfe::OneOrTwoLines(text::Trim(sUCom), text::Trim(sUTrib));
}

// Decimals are forced for both quantities, so whole numbers follow the quantity mask too. A
// taxable quantity of zero or less becomes an empty second text instead of a printed zero.
std::string TKespDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) const {
  return danfe::OneOrTwoLines(FormatarQuantidade(dQCom, true), dQTrib > 0 ? FormatarQuantidade(dQTrib, true) : "");
}

std::string TKespDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) const {
  return danfe::OneOrTwoLines(FormatarValorUnitario(dVCom), dVTrib > 0 ? FormatarValorUnitario(dVTrib) : "");
}

std::string TKespDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const { return danfe::FiscalInformation(ANFe); }

std::string TKespDFeDANFeReport::TrataDocumento(const std::string& sCNPJCPF) const {
  return danfe::DocumentWithLabel(sCNPJCPF);
}

// Any setting other than infDescricao yields an empty text, which keeps the information out of the
// description built by ManterXProd.
std::string TKespDFeDANFeReport::ManterinfAdProd(const TNFe& ANFe, int inItem) const {
  if (FExibeInforAdicProduto != infDescricao) return "";
  return danfe::ItemAdditionalInformation(ANFe, inItem, SeparadorDetalhamentos());
}

std::string TKespDFeDANFeReport::ManterXPedNItemPed(const TNFe& ANFe, int inItem) const {
  if (!FImprimeXPedNItemPed) return "";
  return danfe::PurchaseOrder(ANFe, inItem, SeparadorDetalhamentos());
}

// Joins name, additional information and purchase order in that order. No separator is added here:
// the two helpers receive SeparadorDetalhamentos and return an empty text when their setting is
// off, so the name then stands alone.
std::string TKespDFeDANFeReport::ManterXProd(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = danfe::ItemAt(ANFe, inItem);
  if (item == nullptr) return "";
  return item->Prod.xProd + ManterinfAdProd(ANFe, inItem) + ManterXPedNItemPed(ANFe, inItem);
}

std::string TKespDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

std::string TKespDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
  return FImprimeInfContr ? danfe::TaxpayerObservations(ANFe) : "";
}

std::string TKespDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const { return danfe::FiscalObservations(ANFe); }

std::string TKespDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
  return danfe::ReferencedProcesses(ANFe);
}

// With ImprimeTotalLiquido on, 100.00 less a discount of 10.00 is passed on as 90.00; with it off,
// as 100.00.
std::string TKespDFeDANFeReport::ManterVprod(double dvProd, double dvDesc) const {
  return danfe::Money(FImprimeTotalLiquido ? dvProd - dvDesc : dvProd);
}

std::string TKespDFeDANFeReport::ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const {
  return danfe::CstText(dCRT, dCSOSN, dCST);
}

// With the setting off, zero is still formatted as money, not replaced by an empty text.
std::string TKespDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const {
  return danfe::Money(FExibeTotalTributosItem ? dvTotTrib : 0);
}

// AValores selects which parts enter the sum. With all of them, a product of 100, discount 10,
// other costs 5, freight 8 and insurance 2 gives 100 - 10 + 5 + 10 = 105. The discount comes from
// CalcularValorDescontoItem, so it includes the exempted ICMS when that setting is on.
double TKespDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem,
                                                     const TValoresLiquido& AValores) const {
  const TDetCollectionItem* item = danfe::ItemAt(ANFe, inItem);
  if (item == nullptr) return 0;
  const TProd& prod = item->Prod;
  double desconto = 0, outros = 0, freteSeguro = 0;
  if (AValores.contains(TVLDesconto)) desconto = CalcularValorDescontoItem(ANFe, inItem);
  if (AValores.contains(TVLOutros)) outros = prod.vOutro.ToDouble();
  if (AValores.contains(TVLFrete) || AValores.contains(TVLSeguros))
    freteSeguro = prod.vFrete.ToDouble() + prod.vSeg.ToDouble();
  return prod.vProd.ToDouble() - desconto + outros + freteSeguro;
}

double TKespDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem) const {
  return CalcularValorLiquidoItem(ANFe, inItem, {TVLFrete, TVLDesconto, TVLOutros, TVLSeguros});
}

double TKespDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = danfe::ItemAt(ANFe, inItem);
  if (item == nullptr) return 0;
  double desconto = item->Prod.vDesc.ToDouble();
  if (FExibeICMSDesoneradoComoDesconto) desconto += item->Imposto.ICMS.vICMSDeson.ToDouble();
  return desconto;
}

// Reads the document's own totals instead of adding up the items, but applies the same exempted
// ICMS setting as the item discount, so both must change together.
double TKespDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFe) const {
  double desconto = ANFe.Total.ICMSTot.vDesc.ToDouble();
  if (FExibeICMSDesoneradoComoDesconto) desconto += ANFe.Total.ICMSTot.vICMSDeson.ToDouble();
  return desconto;
}

}  // namespace velnor
