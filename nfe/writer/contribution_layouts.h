/*
 * Supplies compile-time data and plain value carriers, with no logic of its own. A layout holds
 * what is fixed for one tax and a values struct holds what changes with each item, so writing a
 * group takes one of each. The layouts are filled by position and their members are nearly all
 * string views, so two swapped texts still compile and end up under the wrong element. Views in
 * the layouts refer to literals, whereas the text behind a view in a values struct must be kept
 * alive by whoever fills it.
 */
#pragma once

// PIS and COFINS share one shape, as do PISST and COFINSST: these layouts hold
// what differs (group names, layout IDs, tags and texts), so that one writer
// serves each pair.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/numbers/currency.h"

namespace velnor {

// PIS / COFINS: the inner group by CST.
enum class ContributionGroup : std::uint8_t { Aliquota, Quantidade, NaoTributado, Outros };

struct ContributionLayout {
  std::string_view group;
  std::string_view groupId;
  // Indexed by ContributionGroup.
  std::array<std::string_view, 4> inner;
  // Runs parallel to inner, so one index serves both: Quantidade is 1 and gives PISQtde with Q03
  // for PIS.
  std::array<std::string_view, 4> innerIds;
  std::string_view cstId, vBCId, rateId, qBCProdId, vAliqProdId, valueId;
  std::string_view rateTag, valueTag;
  std::string_view vBCDescription, rateDescription, qBCProdDescription, valueDescription;
  std::string_view combinationDescription, combinationMessage;
};

// The values of one item in either tax. cstOrdinal is the CST's position in
// the shared code list (01 .. 09, 49 .. 99).
struct ContributionValues {
  std::string_view cst;
  // Not the number that cst spells: 49 follows 09 directly in the list.
  int cstOrdinal;
  Currency vBC, rate, value, qBCProd, vAliqProd;
};

// PISST / COFINSST.
struct SubstitutionLayout {
  std::string_view group;
  std::string_view groupId;
  // The order differs from ContributionLayout: there is no CST ID, and the indicator's ID comes
  // last.
  std::string_view vBCId, rateId, qBCProdId, vAliqProdId, valueId, indicatorId;
  std::string_view rateTag, valueTag, indicatorTag;
  std::string_view vBCDescription, rateDescription, qBCProdDescription, valueDescription,
      indicatorDescription;
  std::string_view combinationDescription, combinationMessage;
};

struct SubstitutionValues {
  Currency vBC, rate, qBCProd, vAliqProd, value;
  std::string_view indicator;  // empty: not written
};

inline constexpr std::string_view kAliquotaReais = "Valor da alíquota (em reais)";

// Q09 closes the IDs because valueId is declared after the two quantity IDs: Q10 goes to
// qBCProdId, Q11 to vAliqProdId and Q09 to valueId.
inline constexpr ContributionLayout kPisLayout{
    "PIS", "Q01",
    {"PISAliq", "PISQtde", "PISNT", "PISOutr"}, {"Q02", "Q03", "Q04", "Q05"},
    "Q06", "Q07", "Q08", "Q10", "Q11", "Q09",
    "pPIS", "vPIS",
    "Valor da Base de Cálculo do PIS", "Alíquota do PIS (em percentual)",
    "Quantidade Vendida", "Valor do PIS",
    "Grupo PIS outras operações",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>"};

// Here the IDs rise without a jump, so the value has the highest one, S11.
inline constexpr ContributionLayout kCofinsLayout{
    "COFINS", "S01",
    {"COFINSAliq", "COFINSQtde", "COFINSNT", "COFINSOutr"}, {"S02", "S03", "S04", "S05"},
    "S06", "S07", "S08", "S09", "S10", "S11",
    "pCOFINS", "vCOFINS",
    "Valor da Base de Cálculo da COFINS", "Alíquota da COFINS (em percentual)",
    "Quantidade Vendida", "Valor do COFINS",
    "Grupo COFINS outras operações",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>"};

inline constexpr SubstitutionLayout kPisSTLayout{
    "PISST", "R01",
    "R02", "R03", "R04", "R05", "R06", "R07",
    "pPIS", "vPIS", "indSomaPISST",
    "Valor da Base de Cálculo do PIS ST", "Alíquota do PIS (em percentual)",
    "Quantidade Vendida", "Valor do PIS",
    "Indica se o valor do PIS ST compõe o valor total da NF-e",
    "Grupo PIS Substituição Tributária",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>"};

inline constexpr SubstitutionLayout kCofinsSTLayout{
    "COFINSST", "T01",
    "T02", "T03", "T04", "T05", "T06", "T07",
    "pCOFINS", "vCOFINS", "indSomaCOFINSST",
    "Valor da Base de Cálculo da COFINS ST", "Alíquota da COFINS (em percentual)",
    "Quantidade Vendida", "Valor do COFINS",
    "Indica se o valor da COFINS ST compõe o valor total da NF-e",
    "Grupo de COFINS Substituição Tributária",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>"};

}  // namespace velnor
