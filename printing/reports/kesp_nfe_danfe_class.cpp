// The DANFE components' settings and the NF-e DANFE's texts of item details and
// additional information.

#include "printing/reports/kesp_nfe_danfe_class.h"

#include <array>
#include <functional>

#include "fiscal/codes/number_utils.h"
#include "fiscal/codes/uf_table.h"
#include "fiscal/validators/document_formatters.h"
#include "nfe/dfe/access_key.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/danfe_texts.h"
#include "nfe/model/nfe.h"
#include "platform/date_time_text.h"
#include "platform/datetime.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

const TDetCollectionItem* Item(const TNFe& nfe, int index) {
  return index >= 0 && index < nfe.Det.Count() ? nfe.Det.Items(index) : nullptr;
}

std::string Decimals(double value, int decimals) {
  return FormatFloatCommaDecimal(value, BuildDecimalMask(static_cast<std::int16_t>(decimals), true));
}

std::string Money(Currency value) { return FormatFloatCommaDecimal(value.ToDouble()); }

struct VehicleEntry {
  TDetVeiculo element;
  const char* label;
  std::function<std::string(const TveicProd&)> value;
};

const std::array<VehicleEntry, 24>& VehicleEntries() {
  static const std::array<VehicleEntry, 24> entries{{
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
      {dv_espVeic,
       "ESPÉCIE DO VEÍCULO: ", [](const TveicProd& v) { return DescribeVehicleSpecies(v.espVeic); }},
      {dv_VIN, "VIN (CHASSI): ", [](const TveicProd& v) { return DescribeVehicleVin(v.VIN); }},
      {dv_condVeic,
       "CONDIÇÃO DO VEÍCULO: ", [](const TveicProd& v) { return DescribeVehicleCondition(v.condVeic); }},
      {dv_cMod, "CÓDIGO MARCA MODELO: ", [](const TveicProd& v) { return v.cMod; }},
      {dv_cCorDENATRAN,
       "CÓDIGO COR DENATRAN: ", [](const TveicProd& v) { return DescribeVehicleColor(v.cCorDENATRAN); }},
      {dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", [](const TveicProd& v) { return std::to_string(v.lota); }},
      {dv_tpRest, "RESTRIÇÃO: ", [](const TveicProd& v) { return DescribeVehicleRestriction(v.tpRest); }},
  }};
  return entries;
}

// Adds one entry to gathered texts: the label once, entries after ", ".
void Gather(std::string& gathered, const std::string& label, const std::string& entry, bool inParentheses) {
  if (gathered.empty())
    gathered = label;
  else if (gathered.find(label) != std::string::npos)
    gathered += ", ";
  else
    gathered += ", " + label;
  gathered += inParentheses ? "(" + entry + ")" : entry;
}

}  // namespace

void TKespNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos value) {
  FTributosPercentual = value;
  if (value != ptPersonalizado) FTributosPercentualPersonalizado = 0;
}

void TKespNFeDANFEClass::SetTributosPercentualPersonalizado(double value) {
  FTributosPercentualPersonalizado = FTributosPercentual == ptPersonalizado ? value : 0;
}

std::string TKespNFeDANFEClass::ManterinfAdProd(const TNFe& ANFe, int inItem) const {
  std::string out = TKespDFeDANFeReport::ManterinfAdProd(ANFe, inItem) + ManterValAprox(ANFe, inItem);
  if (ImprimeDetalhamentoEspecifico)
    out += ManterVeiculos(ANFe, inItem) + ManterMedicamentos(ANFe, inItem) + ManterRastro(ANFe, inItem) +
           ManterArma(ANFe, inItem) + ManterCombustivel(ANFe, inItem);
  return out;
}

std::string TKespNFeDANFEClass::ManterVeiculos(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr || item->Prod.veicProd.chassi.empty()) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  for (const VehicleEntry& e : VehicleEntries())
    if (DetVeiculos.contains(e.element)) out += e.label + e.value(item->Prod.veicProd) + sep;
  return out;
}

std::string TKespNFeDANFEClass::ManterMedicamentos(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr || item->Prod.med.Count() == 0) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  for (const TmedCollectionItem* med : item->Prod.med) {
    if (ANFe.infNFe.Versao() >= 4) {
      out += "C.P. ANVISA " + med->cProdANVISA + sep;
    } else {
      if (DetMedicamentos.contains(dm_nLote)) out += "LOTE: " + med->nLote + sep;
      if (DetMedicamentos.contains(dm_qLote)) out += "QTD: " + Decimals(med->qLote.ToDouble(), 3) + sep;
      if (DetMedicamentos.contains(dm_dFab)) out += "FAB: " + FormatDateTime("ddddd", med->dFab) + sep;
      if (DetMedicamentos.contains(dm_dVal)) out += "VAL: " + FormatDateTime("ddddd", med->dVal) + sep;
    }
    if (DetMedicamentos.contains(dm_vPMC) && med->vPMC > Currency())
      out += "PMC: R$" + Money(med->vPMC) + sep;
  }
  return out;
}

std::string TKespNFeDANFEClass::ManterArma(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr || item->Prod.arma.Count() == 0) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  for (const TarmaCollectionItem* arma : item->Prod.arma) {
    if (DetArmamentos.contains(da_tpArma)) out += "TIPO DE ARMA: " + DescribeWeaponType(arma->tpArma) + sep;
    if (DetArmamentos.contains(da_nSerie)) out += "No. SÉRIE ARMA: " + arma->nSerie + sep;
    if (DetArmamentos.contains(da_nCano)) out += "No. SÉRIE CANO: " + arma->nCano + sep;
    if (DetArmamentos.contains(da_descr)) out += "DESCRIÇÃO ARMA: " + arma->descr + sep;
  }
  return out;
}

std::string TKespNFeDANFEClass::ManterCombustivel(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr || item->Prod.comb.cProdANP <= 0) return "";
  const TComb& comb = item->Prod.comb;
  const std::string sep = SeparadorDetalhamentos();
  const auto& set = DetCombustiveis;
  std::string out = sep;
  if (set.contains(dc_cProdANP)) out += "CÓD. PRODUTO ANP: " + std::to_string(comb.cProdANP) + sep;
  if (set.contains(dc_CODIF) && !comb.CODIF.empty()) out += "AUTORIZAÇÃO/CODIF: " + comb.CODIF + sep;
  if (set.contains(dc_qTemp) && comb.qTemp > Currency())
    out += "QTD. FATURADA TEMP. AMBIENTE: " + Decimals(comb.qTemp.ToDouble(), 4) + sep;
  if (set.contains(dc_UFCons)) out += "UF DE CONSUMO: " + comb.UFcons + sep;
  if (comb.CIDE.qBCProd > Currency()) {
    if (set.contains(dc_qBCProd))
      out += "BASE DE CÁLCULO CIDE: " + Decimals(comb.CIDE.qBCProd.ToDouble(), 4) + sep;
    if (set.contains(dc_vAliqProd))
      out += "ALÍQUOTA CIDE: " + Decimals(comb.CIDE.vAliqProd.ToDouble(), 4) + sep;
    if (set.contains(dc_vCIDE)) out += "VALOR CIDE: " + Money(comb.CIDE.vCIDE) + sep;
  }
  const Tencerrante& enc = comb.encerrante;
  if (enc.nBico > 0) {
    out += "ENCERRANTE" + sep + "BICO: " + std::to_string(enc.nBico) + sep;
    if (enc.nBomba > 0) out += "BOMBA: " + std::to_string(enc.nBomba) + sep;
    out += "TANQUE: " + std::to_string(enc.nTanque) + sep;
    out += "NO INÍCIO: " + Decimals(enc.vEncIni.ToDouble(), 3) + sep;
    out += "NO FINAL: " + Decimals(enc.vEncFin.ToDouble(), 3) + sep;
  }
  return out;
}

std::string TKespNFeDANFEClass::ManterRastro(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr || DetRastros.empty() || item->Prod.rastro.Count() == 0) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  for (const TRastroCollectionItem* r : item->Prod.rastro) {
    if (DetRastros.contains(dr_nLote)) out += "LOTE: " + r->nLote + sep;
    if (DetRastros.contains(dr_qLote)) out += "QTD: " + Money(r->qLote) + sep;
    if (DetRastros.contains(dr_dFab)) out += "FAB: " + FormatDateWithSlashes(r->dFab) + sep;
    if (DetRastros.contains(dr_dVal)) out += "VAL: " + FormatDateWithSlashes(r->dVal) + sep;
    if (DetRastros.contains(dr_cAgreg) && !r->cAgreg.empty()) out += "C.AGREGAÇÃO: " + r->cAgreg + sep;
  }
  return out;
}

std::string TKespNFeDANFEClass::ManterValAprox(const TNFe& ANFe, int inItem) const {
  const TDetCollectionItem* item = Item(ANFe, inItem);
  if (item == nullptr || !ExibeTotalTributosItem() || item->Imposto.vTotTrib == Currency()) return "";
  const TProd& prod = item->Prod;
  std::string out = SeparadorDetalhamentos() + "Val Aprox Tributos: " + Money(item->Imposto.vTotTrib);
  double base = prod.vProd.ToDouble();
  if (FTributosPercentual == ptValorNF)
    base = (prod.vProd + prod.vFrete + prod.vOutro + prod.vSeg + item->Imposto.IPI.vIPI +
            item->Imposto.ICMS.vICMSST)
               .ToDouble();
  if (base != 0) out += " (" + FormatFloatCommaDecimal(item->Imposto.vTotTrib.ToDouble() * 100 / base) + "%)";
  return out;
}

double TKespNFeDANFEClass::ManterVDesc(double dvDesc, double dvUnCom, double dqCom) const {
  if (!ImprimeDescPorPercentual) return dvDesc;
  if (dvDesc > 0 && dvUnCom > 0 && dqCom > 0) return dvDesc * 100 / (dvUnCom * dqCom);
  return 0;
}

double TKespNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const {
  switch (FTributosPercentual) {
    case ptValorProdutos:
      return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
    case ptValorNF:
      return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
    case ptPersonalizado:
      return FTributosPercentualPersonalizado;
  }
  return 0;
}

bool TKespNFeDANFEClass::ManterColunaDesconto(double dvDesc) const {
  switch (ImprimeDescAcrescItem) {
    case idaiSempre:
      return true;
    case idaiNunca:
      return false;
    case idaiComValor:
      return dvDesc > 0;
  }
  return false;
}

std::string TKespNFeDANFEClass::ManterProtocolo(const TNFe& ANFe) const {
  const bool contingencia = ANFe.Ide.tpEmis == teContingencia || ANFe.Ide.tpEmis == teFSDA;
  if (!contingencia || ANFe.procNFe.cStat != kUseAuthorised) return "";
  return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + ANFe.procNFe.nProt + " " +
         FormatDateTimeWithSlashes(ANFe.procNFe.dhRecbto) + ";";
}

std::string TKespNFeDANFEClass::ManterSuframa(const TNFe& ANFe) const {
  if (ANFe.Dest.ISUF.empty() || !ExibeDadosInscricaoSuframa) return "";
  return "INSCRIÇÃO SUFRAMA: " + ANFe.Dest.ISUF + ";";
}

std::string TKespNFeDANFEClass::ManterPagamentos(const TNFe& ANFe) const {
  if (ExibeCampoDePagamento != eipAdicionais || ANFe.pag.Count() == 0) return "";
  std::string out;
  for (const TpagCollectionItem* p : ANFe.pag)
    Gather(out, "Pagamento(s): (",
           TpcnFormaPagamentoAndXPagToDescription(p->tPag, p->xPag) + " R$" + Money(p->vPag), false);
  return out + ")" + SeparadorDetalhamentos();
}

std::string TKespNFeDANFEClass::ManterDocreferenciados(const TNFe& ANFe) const {
  if (!ExibeDadosDocReferenciados || ANFe.Ide.NFref.Count() == 0) return "";
  std::string out;
  for (const TNFrefCollectionItem* ref : ANFe.Ide.NFref) {
    if (!ref->refNFe.empty()) {
      const std::string model = ref->refNFe.size() >= 22 ? ref->refNFe.substr(20, 2) : "";
      const char* label = model == "59" ? "CFe-SAT Ref.:" : model == "65" ? "NFCe Ref.:" : "NFe Ref.:";
      Gather(out, label, FormatAccessKey(ref->refNFe), true);
    }
    if (!ref->refCTe.empty()) Gather(out, "CTe Ref.:", FormatAccessKey(ref->refCTe), true);
    if (const std::string modelo = TpcnECFModRefToStr(ref->RefECF.modelo); !modelo.empty())
      Gather(out,
             "ECF Ref.:", "modelo: " + modelo + " ECF: " + ref->RefECF.nECF + " COO: " + ref->RefECF.nCOO,
             true);
    if (!ref->RefNF.CNPJ.empty())
      Gather(out, "NF Ref.:",
             "série: " + std::to_string(ref->RefNF.serie) + " número: " + std::to_string(ref->RefNF.nNF) +
                 " emit: " + FormatCNPJOrCPF(ref->RefNF.CNPJ) +
                 " modelo: " + std::to_string(ref->RefNF.modelo),
             true);
    if (ref->RefNFP.nNF > 0)
      Gather(out, "NFP Ref.:",
             "série: " + std::to_string(ref->RefNFP.serie) + " número: " + std::to_string(ref->RefNFP.nNF) +
                 " modelo: " + ref->RefNFP.modelo + " emit: " + FormatCNPJOrCPF(ref->RefNFP.CNPJCPF) +
                 " IE: " + ref->RefNFP.IE + " UF: " + UFCodeToAcronym(ref->RefNFP.cUF),
             true);
  }
  if (!out.empty()) out += SeparadorDetalhamentos();
  return out;
}

std::string TKespNFeDANFEClass::ManterContingencia(const TNFe& ANFe) const {
  switch (ANFe.Ide.tpEmis) {
    case teNormal:
      return "";
    case teDPEC:
      return "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
             "DATA/HORA INÍCIO: " +
             (ANFe.Ide.dhCont == 0 ? std::string(" ") : DateTimeToStr(ANFe.Ide.dhCont)) +
             ";MOTIVO CONTINGÊNCIA: " + (ANFe.Ide.xJust.empty() ? std::string(" ") : ANFe.Ide.xJust) + ";";
    default:
      return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
  }
}

std::string TKespNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& ANFe) const {
  const std::string all = ManterProtocolo(ANFe) + ManterSuframa(ANFe) + ManterPagamentos(ANFe) +
                          ManterDocreferenciados(ANFe) + ManterInfAdFisco(ANFe) + ManterObsFisco(ANFe) +
                          ManterProcreferenciado(ANFe) + ManterInfContr(ANFe) + ManterInfCompl(ANFe) +
                          ManterContingencia(ANFe);
  return text::ReplaceAll(all, ";", "\r\n");
}

void TKespNFeDANFCEClass::SetImprimeEmUmaLinha(bool value) {
  FImprimeEmUmaLinha = value;
  if (value) FImprimeEmDuasLinhas = false;
}

void TKespNFeDANFCEClass::SetImprimeEmDuasLinhas(bool value) {
  FImprimeEmDuasLinhas = value;
  if (value) FImprimeEmUmaLinha = false;
}

std::string TKespNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const {
  const std::string forma = TpcnFormaPagamentoAndXPagToDescription(aPagto.tPag, aPagto.xPag);
  try {
    const std::string bandeira = TpcnBandeiraCartaoToDescription(aPagto.tBand);
    const std::string autorizacao = aPagto.cAut.empty() ? "" : "- Aut: " + aPagto.cAut;
    std::string out;
    if (DescricaoPagamentos.contains(icaTipo)) out += forma + " ";
    if (DescricaoPagamentos.contains(icaBandeira)) out += bandeira + " ";
    if (DescricaoPagamentos.contains(icaAutorizacao)) out += autorizacao;
    return out;
  } catch (const std::exception&) {
    return forma + " ";
  }
}

}  // namespace velnor
