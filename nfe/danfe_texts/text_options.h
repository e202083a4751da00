#pragma once

// The settings the DANFE's texts follow, as plain values the DANFE components
// keep and hand in.

#include <cstdint>
#include <set>

#include "fiscal/codes/enums_without_codes.h"
#include "nfe/model/nfe_codes.h"

namespace velnor {

// Where an item's infAdProd is printed: nowhere, in its description, apart.
enum TinfAdcProd : std::uint8_t { infNenhum, infDescricao, infSeparadamente };
// The item's values an item's net value adds or takes off its vProd.
enum TValorLiquido : std::uint8_t { TVLFrete, TVLDesconto, TVLOutros, TVLSeguros };
using TValoresLiquido = std::set<TValorLiquido>;

// The fields of each item detail the NF-e DANFE prints.
enum TDetVeiculo : std::uint8_t {
  dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb,
  dv_nMotor, dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN,
  dv_condVeic, dv_cMod, dv_cCorDENATRAN, dv_lota, dv_tpRest,
};
enum TDetMedicamento : std::uint8_t { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento : std::uint8_t { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel : std::uint8_t {
  dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE,
};
enum TDetRastro : std::uint8_t { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
// The parts of a payment's description on the DANFCe.
enum TDescricaoPagamento : std::uint8_t { icaTipo, icaBandeira, icaAutorizacao };

using TDetVeiculos = std::set<TDetVeiculo>;
using TDetMedicamentos = std::set<TDetMedicamento>;
using TDetArmamentos = std::set<TDetArmamento>;
using TDetCombustiveis = std::set<TDetCombustivel>;
using TDetRastros = std::set<TDetRastro>;
using TDescricaoPagamentos = std::set<TDescricaoPagamento>;

namespace danfe {

// The settings every DANFE layout's texts follow.
struct TextOptions {
  bool QuebraLinhaEmDetalhamentos = true;  // detail texts each on a line, else after " - "
  bool ImprimeTotalLiquido = false;        // an item's total less its discount
  bool ExibeICMSDesoneradoComoDesconto = false;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  bool ImprimeXPedNItemPed = false;
};

// The NF-e DANFE's settings of item details, discounts, approximate taxes and
// the additional-information box.
struct NFeTextOptions {
  bool ImprimeDescPorPercentual = false;
  bool ImprimeDetalhamentoEspecifico = true;
  TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
  bool ExibeDadosDocReferenciados = true;
  bool ExibeDadosInscricaoSuframa = true;
  TDetVeiculos DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
  TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
  TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons,
                                   dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
  TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
  TpcnInformacoesDePagamento ExibeCampoDePagamento = eipNunca;
  // The base of an item's share of approximate taxes.
  TpcnPercentualTributos TributosPercentual = ptValorProdutos;
  // The share printed when the base is ptPersonalizado.
  double TributosPercentualPersonalizado = 0;
};

}  // namespace danfe

}  // namespace velnor
