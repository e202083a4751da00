// The texts every DANFE layout prints alike, from one document of the model.

#include "fiscal/codes/number_utils.h"
#include "fiscal/validators/document_formatters.h"
#include "nfe/model/nfe.h"
#include "platform/text/string_basics.h"
#include "transport/component/danfe_report.h"

namespace velnor {
namespace {

constexpr const char* kCRLF = "\r\n";

// Indexes are zero-based, and one outside the list gives null rather than failing, so each method
// taking inItem tests that one pointer. The result points into nfe and is valid only as long as
// nfe keeps the item.
const TDetCollectionItem* Item(const TNFe& nfe, int index) {
  return index >= 0 && index < nfe.Det.Count() ? nfe.Det.Items(index) : nullptr;
}

// "campo: texto" of each observation, joined by ";", then "; ".
template <typename List>
std::string JoinObservations(const List& list) {
  // An empty list gives no text at all, not even the closing "; ", so nothing stray is printed.
  // Two observations A/1 and B/2 give "A: 1;B: 2; ", ready for more text to be added after them.
  if (list.Count() == 0) return "";
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ";";
    out += list.Items(i)->xCampo + ": " + list.Items(i)->xTexto;
  }
  return out + "; ";
}

}  // namespace

std::string TKespDFeDANFeReport::SeparadorDetalhamentos() const {
  return FQuebraLinhaEmDetalhamentos ? kCRLF : " - ";
}

// The EAN is printed when the option is on and the trimmed code is neither empty nor exactly "SEM
// GTIN"; otherwise the trimmed product code stands in. With the option on, "SEM GTIN" and " 001 "
// give "001".
std::string TKespDFeDANFeReport::ManterCodigo(const std::string& scEAN, const std::string& scProd) const {
  const std::string ean = text::Trim(scEAN);
  if (FImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return text::Trim(scProd);
}

std::string TKespDFeDANFeReport::ManterNomeImpresso(const std::string& sXNome,
                                                    const std::string& sXFant) const {
  return FImprimeNomeFantasia && !sXFant.empty() ? sXFant : sXNome;
}

// The taxable unit goes on a second line when it has text, even if it equals the commercial one:
// "CX" and "UN" give two lines, "CX" and blanks give one.
std::string TKespDFeDANFeReport::ManterUnidades(const std::string& sUCom, const std::string& sUTrib) const {
  std::string out = text::Trim(sUCom);
  if (const std::string trib = text::Trim(sUTrib); !trib.empty()) out += kCRLF + trib;
  return out;
}

// Here the second line depends on a taxable quantity above zero, not on the unit's text, so this
// cell and the one from ManterUnidades decide on their line counts separately.
std::string TKespDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) const {
  std::string out = FormatarQuantidade(dQCom, true);
  if (dQTrib > 0) out += kCRLF + FormatarQuantidade(dQTrib, true);
  return out;
}

std::string TKespDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) const {
  std::string out = FormatarValorUnitario(dVCom);
  if (dVTrib > 0) out += kCRLF + FormatarValorUnitario(dVTrib);
  return out;
}

// The separator is added only when infCpl also has text, since it divides the two: "A" becomes "A;
// ", while "A;" stays as it is, so the semicolon is not doubled.
std::string TKespDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const {
  std::string out = ANFe.InfAdic.infAdFisco;
  if (!out.empty() && !ANFe.InfAdic.infCpl.empty() && out.back() != ';') out += "; ";
  return out;
}

// The label follows from the length alone: 14 characters make a CNPJ, any other non-empty length a
// CPF. The number must therefore come without punctuation, as a punctuated CNPJ has 18 characters
// and would take the CPF label.
std::string TKespDFeDANFeReport::TrataDocumento(const std::string& sCNPJCPF) const {
  if (sCNPJCPF.empty()) return "";
  return (sCNPJCPF.size() == 14 ? " CNPJ: " : " CPF: ") + FormatCNPJOrCPF(sCNPJCPF);
}

std::string TKespDFeDANFeReport::ManterinfAdProd(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (FExibeInforAdicProduto != infDescricao || item == nullptr) return "";
  // With the " - " separator, "Lote 1;Cor 2" becomes " - Lote 1 - Cor 2". The leading separator is
  // there because ManterXProd appends this text straight after the product's name; an empty text
  // gets none.
  const std::string text = text::ReplaceAll(text::Trim(item->infAdProd), ";", SeparadorDetalhamentos());
  return text.empty() ? text : SeparadorDetalhamentos() + text;
}

std::string TKespDFeDANFeReport::ManterXPedNItemPed(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (!FImprimeXPedNItemPed || item == nullptr) return "";
  const TProd& prod = item->Prod;
  // One filled field is enough to print both labels: order "123" without an item number gives
  // "N.Pedido = 123  N.Item = " after the separator.
  if (prod.xPed.empty() && prod.nItemPed.empty()) return "";
  return SeparadorDetalhamentos() + "N.Pedido = " + prod.xPed + "  N.Item = " + prod.nItemPed;
}

std::string TKespDFeDANFeReport::ManterXProd(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr) return "";
  // The parts are joined with nothing between them because the last two bring their own leading
  // separator, or are empty when switched off or without data.
  return item->Prod.xProd + ManterinfAdProd(ANFe, inItem) + ManterXPedNItemPed(ANFe, inItem);
}

std::string TKespDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const { return ANFe.InfAdic.infCpl; }

std::string TKespDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
  return FImprimeInfContr ? JoinObservations(ANFe.InfAdic.obsCont) : "";
}

std::string TKespDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const {
  return JoinObservations(ANFe.InfAdic.obsFisco);
}

std::string TKespDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
  const auto& list = ANFe.InfAdic.procRef;
  if (list.Count() == 0) return "";
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) out += ";";
    out += "PROCESSO OU ATO CONCESSÓRIO Nº: " + list.Items(i)->nProc +
           " - ORIGEM: " + TpcnIndicadorProcessoToDescription(list.Items(i)->indProc);
  }
  return out + "; ";
}

std::string TKespDFeDANFeReport::ManterVprod(double dvProd, double dvDesc) const {
  // With the net option on, 100.00 less a discount of 10.00 prints 90.00; with it off, dvDesc is
  // ignored.
  return FormatFloatCommaDecimal(FImprimeTotalLiquido ? dvProd - dvDesc : dvProd);
}

std::string TKespDFeDANFeReport::ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const {
  // Outside crtSimplesNacional the CST is printed. Within it the CSOSN is, except for these four
  // CST values, which are printed as CST even there; a further exception belongs in this
  // condition.
  const bool cst =
      dCRT != crtSimplesNacional || dCST == cst02 || dCST == cst15 || dCST == cst53 || dCST == cst61;
  return cst ? TpcnCSTIcmsToStr(dCST) : TpcnCSOSNIcmsToStr(dCSOSN);
}

std::string TKespDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const {
  // Switching the option off prints a formatted zero, not an empty cell.
  return FormatFloatCommaDecimal(FExibeTotalTributosItem ? dvTotTrib : 0);
}

double TKespDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem,
                                                     const TValoresLiquido& AValores) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr) return 0;
  const TProd& prod = item->Prod;
  double desconto = 0, outros = 0, freteSeguro = 0;
  if (AValores.contains(TVLDesconto)) desconto = CalcularValorDescontoItem(ANFe, inItem);
  if (AValores.contains(TVLOutros)) outros = prod.vOutro.ToDouble();
  // Either member of the set brings in both freight and insurance, and having both does not add
  // them twice.
  if (AValores.contains(TVLFrete) || AValores.contains(TVLSeguros))
    freteSeguro = prod.vFrete.ToDouble() + prod.vSeg.ToDouble();
  // With all four parts, 100 of product, 10 of discount, 5 of other costs, 8 of freight and 2 of
  // insurance give 100 - 10 + 5 + 10 = 105.
  return prod.vProd.ToDouble() - desconto + outros + freteSeguro;
}

double TKespDFeDANFeReport::CalcularValorLiquidoItem(const TNFe& ANFe, int inItem) const {
  return CalcularValorLiquidoItem(ANFe, inItem, {TVLFrete, TVLDesconto, TVLOutros, TVLSeguros});
}

double TKespDFeDANFeReport::CalcularValorDescontoItem(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr) return 0;
  double desconto = item->Prod.vDesc.ToDouble();
  // A discount of 10 with 3 of relieved ICMS becomes 13 when the option is on.
  // CalcularValorLiquidoItem takes its discount from here, so the option lowers the net value too.
  if (FExibeICMSDesoneradoComoDesconto) desconto += item->Imposto.ICMS.vICMSDeson.ToDouble();
  return desconto;
}

double TKespDFeDANFeReport::CalcularValorDescontoTotal(const TNFe& ANFe) const {
  // The total is read from the document's own totals, not summed over its items; the same option
  // governs both, so that item and total discounts are made up alike.
  double desconto = ANFe.Total.ICMSTot.vDesc.ToDouble();
  if (FExibeICMSDesoneradoComoDesconto) desconto += ANFe.Total.ICMSTot.vICMSDeson.ToDouble();
  return desconto;
}

}  // namespace velnor
