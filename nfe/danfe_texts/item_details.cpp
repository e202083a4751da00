/*
 * Builds the blocks of detail text printed after an item's description. Each function fetches the
 * item through ItemAt and returns an empty string when there is no item or when the field or list
 * that marks that kind of detail is unset. Otherwise it opens the block with the separator and
 * ends each field with it, the option sets choosing most of the fields. ApproximateTaxes differs:
 * it writes a single text with a separator before it and none after. All results depend on the
 * arguments alone, so the blocks can be built in any order and then concatenated.
 */
#include "nfe/danfe_texts/item_details.h"

#include "nfe/danfe_texts/code_descriptions.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/danfe_texts/item_texts.h"
#include "nfe/model/nfe.h"
#include "platform/time/date_time_text.h"
#include "platform/time/datetime.h"

namespace velnor::danfe {
namespace {

// One printable vehicle field: the option that selects it, its label and how to read its value.
// The reader is a plain function pointer, so the lambdas in the table must not capture anything;
// that also lets the table be constexpr.
struct VehicleEntry {
  TDetVeiculo element;
  const char* label;
  std::string (*value)(const TveicProd&);
};

// The order of the entries is the order of printing. A new option value prints nothing until it
// has an entry here.
constexpr VehicleEntry kVehicleEntries[] = {
    {dv_tpOp, "TIPO DA OPERAÇÃO: ", [](const TveicProd& v) { return DescribeVehicleOperation(v.tpOP); }},
    {dv_chassi, "CHASSI: ", [](const TveicProd& v) { return v.chassi; }},
    {dv_cCor, "CÓDIGO DA COR: ", [](const TveicProd& v) { return v.cCor; }},
    {dv_xCor, "NOME DA COR: ", [](const TveicProd& v) { return v.xCor; }},
    {dv_pot, "POTÊNCIA DO MOTOR: ", [](const TveicProd& v) { return v.pot; }},
    {dv_cilin, "CILINDRADAS: ", [](const TveicProd& v) { return v.Cilin; }},
    {dv_pesoL, "PESO LÍQUIDO: ", [](const TveicProd& v) { return v.pesoL; }},
    {dv_pesoB, "PESO BRUTO: ", [](const TveicProd& v) { return v.pesoB; }},
    {dv_nSerie, "NÚMERO DE SÉRIE: ", [](const TveicProd& v) { return v.nSerie; }},
    {dv_tpComb, "COMBUSTÍVEL: ", [](const TveicProd& v) { return DescribeVehicleFuel(v.tpComb); }},
    {dv_nMotor, "NÚMERO DO MOTOR: ", [](const TveicProd& v) { return v.nMotor; }},
    {dv_CMT, "CAP. MÁX. TRAÇÃO: ", [](const TveicProd& v) { return v.CMT; }},
    {dv_dist, "DISTÂNCIA ENTRE EIXOS: ", [](const TveicProd& v) { return v.dist; }},
    {dv_anoMod, "ANO DO MODELO: ", [](const TveicProd& v) { return std::to_string(v.anoMod); }},
    {dv_anoFab, "ANO DE FABRICAÇÃO: ", [](const TveicProd& v) { return std::to_string(v.anoFab); }},
    {dv_tpPint, "TIPO DE PINTURA: ", [](const TveicProd& v) { return v.tpPint; }},
    {dv_tpVeic, "TIPO DE VEÍCULO: ", [](const TveicProd& v) { return DescribeVehicleType(v.tpVeic); }},
    {dv_espVeic, "ESPÉCIE DO VEÍCULO: ", [](const TveicProd& v) { return DescribeVehicleSpecies(v.espVeic); }},
    {dv_VIN, "VIN (CHASSI): ", [](const TveicProd& v) { return DescribeVehicleVin(v.VIN); }},
    {dv_condVeic, "CONDIÇÃO DO VEÍCULO: ",
     [](const TveicProd& v) { return DescribeVehicleCondition(v.condVeic); }},
    {dv_cMod, "CÓDIGO MARCA MODELO: ", [](const TveicProd& v) { return v.cMod; }},
    {dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ",
     [](const TveicProd& v) { return DescribeVehicleColor(v.cCorDENATRAN); }},
    {dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", [](const TveicProd& v) { return std::to_string(v.lota); }},
    {dv_tpRest, "RESTRIÇÃO: ", [](const TveicProd& v) { return DescribeVehicleRestriction(v.tpRest); }},
};

}  // namespace

std::string VehicleDetails(const TNFe& nfe, int item, const std::string& sep, const NFeTextOptions& nfeOptions) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  // The chassis marks whether the item is a vehicle: without it the block is dropped even if other
  // vehicle fields are filled.
  if (det == nullptr || det->Prod.veicProd.chassi.empty()) return "";
  std::string out = sep;
  // With separator " - " and just chassis and colour code chosen, the result is " - CHASSI: X -
  // CÓDIGO DA COR: 01 - ". Chosen fields are printed even when their value is empty.
  for (const VehicleEntry& e : kVehicleEntries)
    if (nfeOptions.DetVeiculos.contains(e.element)) out += e.label + e.value(det->Prod.veicProd) + sep;
  return out;
}

std::string MedicineDetails(const TNFe& nfe, int item, const std::string& sep, const NFeTextOptions& nfeOptions) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  if (det == nullptr || det->Prod.med.Count() == 0) return "";
  const auto& set = nfeOptions.DetMedicamentos;
  std::string out = sep;
  for (const TmedCollectionItem* med : det->Prod.med) {
    // The layout version decides between two sets of fields. From 4 on the ANVISA code is printed
    // whatever DetMedicamentos holds; before that, lot, quantity and dates each need their option.
    if (nfe.infNFe.Versao() >= 4) {
      out += "C.P. ANVISA " + med->cProdANVISA + sep;
    } else {
      if (set.contains(dm_nLote)) out += "LOTE: " + med->nLote + sep;
      if (set.contains(dm_qLote)) out += "QTD: " + Decimals(med->qLote.ToDouble(), 3) + sep;
      // "ddddd" is the short date of the format settings, so the look of these dates follows that
      // configuration.
      if (set.contains(dm_dFab)) out += "FAB: " + FormatDateTime("ddddd", med->dFab) + sep;
      if (set.contains(dm_dVal)) out += "VAL: " + FormatDateTime("ddddd", med->dVal) + sep;
    }
    // The maximum price stands outside the version test and so applies to both layouts, but needs
    // its option and a value above zero, Currency() being zero.
    if (set.contains(dm_vPMC) && med->vPMC > Currency()) out += "PMC: R$" + Money(med->vPMC) + sep;
  }
  return out;
}

std::string WeaponDetails(const TNFe& nfe, int item, const std::string& sep, const NFeTextOptions& nfeOptions) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  if (det == nullptr || det->Prod.arma.Count() == 0) return "";
  const auto& set = nfeOptions.DetArmamentos;
  std::string out = sep;
  // Weapons follow one another with no mark between them beyond the usual separator; the repeated
  // labels tell them apart.
  for (const TarmaCollectionItem* arma : det->Prod.arma) {
    if (set.contains(da_tpArma)) out += "TIPO DE ARMA: " + DescribeWeaponType(arma->tpArma) + sep;
    if (set.contains(da_nSerie)) out += "No. SÉRIE ARMA: " + arma->nSerie + sep;
    if (set.contains(da_nCano)) out += "No. SÉRIE CANO: " + arma->nCano + sep;
    if (set.contains(da_descr)) out += "DESCRIÇÃO ARMA: " + arma->descr + sep;
  }
  return out;
}

std::string FuelDetails(const TNFe& nfe, int item, const std::string& sep, const NFeTextOptions& nfeOptions) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  // A product code of zero or less means that the item carries no fuel data, which suppresses the
  // CIDE and pump parts too.
  if (det == nullptr || det->Prod.comb.cProdANP <= 0) return "";
  const TComb& comb = det->Prod.comb;
  const auto& set = nfeOptions.DetCombustiveis;
  std::string out = sep;
  if (set.contains(dc_cProdANP)) out += "CÓD. PRODUTO ANP: " + std::to_string(comb.cProdANP) + sep;
  // CODIF and the temperature-adjusted quantity need both the option and a value, while the
  // product code and the consumption state need just the option.
  if (set.contains(dc_CODIF) && !comb.CODIF.empty()) out += "AUTORIZAÇÃO/CODIF: " + comb.CODIF + sep;
  if (set.contains(dc_qTemp) && comb.qTemp > Currency())
    out += "QTD. FATURADA TEMP. AMBIENTE: " + Decimals(comb.qTemp.ToDouble(), 4) + sep;
  if (set.contains(dc_UFCons)) out += "UF DE CONSUMO: " + comb.UFcons + sep;
  // The base quantity gates the whole CIDE group: at zero, neither rate nor value is printed, even
  // when chosen.
  if (comb.CIDE.qBCProd > Currency()) {
    if (set.contains(dc_qBCProd))
      out += "BASE DE CÁLCULO CIDE: " + Decimals(comb.CIDE.qBCProd.ToDouble(), 4) + sep;
    if (set.contains(dc_vAliqProd))
      out += "ALÍQUOTA CIDE: " + Decimals(comb.CIDE.vAliqProd.ToDouble(), 4) + sep;
    if (set.contains(dc_vCIDE)) out += "VALOR CIDE: " + Money(comb.CIDE.vCIDE) + sep;
  }
  const Tencerrante& enc = comb.encerrante;
  // The pump counter depends on its data, not on DetCombustiveis, and a nozzle number above zero
  // marks it as present. With nozzle 3, pump 0 and tank 1 the block reads ENCERRANTE, BICO: 3,
  // TANQUE: 1 and then the two readings, the pump being left out.
  if (enc.nBico > 0) {
    out += "ENCERRANTE" + sep + "BICO: " + std::to_string(enc.nBico) + sep;
    if (enc.nBomba > 0) out += "BOMBA: " + std::to_string(enc.nBomba) + sep;
    out += "TANQUE: " + std::to_string(enc.nTanque) + sep;
    out += "NO INÍCIO: " + Decimals(enc.vEncIni.ToDouble(), 3) + sep;
    out += "NO FINAL: " + Decimals(enc.vEncFin.ToDouble(), 3) + sep;
  }
  return out;
}

std::string TraceabilityDetails(const TNFe& nfe, int item, const std::string& sep,
                                const NFeTextOptions& nfeOptions) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  const auto& set = nfeOptions.DetRastros;
  // An empty option set ends here with an empty string; in the vehicle, medicine and weapon
  // functions it would still leave at least the opening separator.
  if (det == nullptr || set.empty() || det->Prod.rastro.Count() == 0) return "";
  std::string out = sep;
  for (const TRastroCollectionItem* r : det->Prod.rastro) {
    if (set.contains(dr_nLote)) out += "LOTE: " + r->nLote + sep;
    if (set.contains(dr_qLote)) out += "QTD: " + Money(r->qLote) + sep;
    if (set.contains(dr_dFab)) out += "FAB: " + FormatDateWithSlashes(r->dFab) + sep;
    if (set.contains(dr_dVal)) out += "VAL: " + FormatDateWithSlashes(r->dVal) + sep;
    // The aggregation code is the one field here that is also skipped when empty; the others print
    // their label regardless.
    if (set.contains(dr_cAgreg) && !r->cAgreg.empty()) out += "C.AGREGAÇÃO: " + r->cAgreg + sep;
  }
  return out;
}

std::string ApproximateTaxes(const TNFe& nfe, int item, const std::string& separator, const TextOptions& options,
                             const NFeTextOptions& nfeOptions) {
  const TDetCollectionItem* det = ItemAt(nfe, item);
  if (det == nullptr || !options.ExibeTotalTributosItem || det->Imposto.vTotTrib == Currency()) return "";
  const TProd& prod = det->Prod;
  std::string out = separator + "Val Aprox Tributos: " + Money(det->Imposto.vTotTrib);
  double base = prod.vProd.ToDouble();
  // The percentage is taken of the product value, or under ptValorNF of the product plus freight,
  // other costs, insurance, IPI and ICMS ST, with no discount taken off. Taxes of 30 on a product
  // of 200 give "(15,00%)"; adding freight of 40 makes the base 240 and the result "(12,50%)".
  if (nfeOptions.TributosPercentual == ptValorNF)
    base = (prod.vProd + prod.vFrete + prod.vOutro + prod.vSeg + det->Imposto.IPI.vIPI + det->Imposto.ICMS.vICMSST)
               .ToDouble();
  // A zero base would make the division infinite, so the amount is then printed without a
  // percentage.
  if (base != 0) out += " (" + FormatFloatCommaDecimal(det->Imposto.vTotTrib.ToDouble() * 100 / base) + "%)";
  return out;
}

}  // namespace velnor::danfe
