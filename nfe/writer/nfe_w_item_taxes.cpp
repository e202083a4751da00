// Item taxes besides ICMS (IPI, II, PIS, PISST, COFINS, COFINSST, ISSQN,
// ICMSUFDest), the returned tax and the item's observations.

#include <string>

#include "fiscal/validators/fiscal_rules.h"
#include "nfe/writer/contribution_layouts.h"
#include "nfe/writer/nfe_w.h"
#include "nfe/writer/tax_field_writers.h"
#include "nfe/writer/writer_common.h"
#include "platform/numbers/number_format.h"
#include "platform/text/utf8.h"
#include "platform/text/xml_entities.h"

namespace velnor {
namespace {

// Writes the item's tax groups besides ICMS, plus the returned-tax and observation groups, from
// the item at the given index of FNFe.Det. PIS and COFINS share WriteContribution, and their
// substitution variants share WriteSubstitution; the callers supply a layout table with tags, ids
// and texts and a set of values, so the two taxes differ in data and not in logic. IPI, II and
// ISSQN have their own writers, which first decide whether the group is needed at all. Where a tax
// can be charged by rate or by quantity, the positive amounts choose the pair of fields. Output
// goes to the shared Gerador, so each opened group must be closed in reverse order.
constexpr std::string_view kDescricaoCST = "Código da situação tributária ";

// A negative amount is neither zero nor positive, so the two helpers are not opposites.
bool IsZero(Currency value) { return value == Currency(); }
bool IsPositive(Currency value) { return value > Currency(); }

// Works on the position of the CST in its enum, not on the printed code, so inserting or
// reordering enum values changes the result. Positions 0 and 1 are charged by rate, 2 by quantity,
// 3 to 8 are untaxed and the rest fall under Outros. CST 49, at position 9, is thus in Outros.
ContributionGroup ContributionGroupOf(int cstOrdinal) {
  if (cstOrdinal <= 1) return ContributionGroup::Aliquota;
  if (cstOrdinal == 2) return ContributionGroup::Quantidade;
  if (cstOrdinal <= 8) return ContributionGroup::NaoTributado;
  return ContributionGroup::Outros;
}

// CSTs 04 to 09, 49 and 99 keep the group of an NFC-e item with no values.
bool KeepsEmptyGroup(int cstOrdinal, int lastOrdinal) {
  // The range relies on the same enum order as ContributionGroupOf. lastOrdinal is passed in
  // because the position of CST 99 belongs to the enum of each tax.
  return (cstOrdinal >= 3 && cstOrdinal <= 9) || cstOrdinal == lastOrdinal;
}

// Writes the outer group, one inner group chosen from the CST, the CST itself and then the amounts
// that kind of group takes. The layout provides the names, and the values arrive already reduced
// to a common form for PIS and COFINS.
void WriteContribution(TGerador& gerador, bool usarDe4, bool modelo55,
                       const ContributionLayout& layout, const ContributionValues& v,
                       int lastOrdinal) {
  // Model 55 items keep the group even when it holds nothing but zeros. For another model, five
  // zero amounts drop it unless the CST is one of those that stand without values.
  if (!modelo55 && IsZero(v.vBC) && IsZero(v.rate) && IsZero(v.value) && IsZero(v.qBCProd) &&
      IsZero(v.vAliqProd) && !KeepsEmptyGroup(v.cstOrdinal, lastOrdinal))
    return;
  const ContributionGroup kind = ContributionGroupOf(v.cstOrdinal);
  // The enum value indexes both inner and innerIds, so the layout tables must list their entries
  // in the order of ContributionGroup.
  const auto index = static_cast<std::size_t>(kind);
  const std::string_view inner = layout.inner[index];
  gerador.wGrupo(layout.group, layout.groupId);
  gerador.wGrupo(inner, layout.innerIds[index]);
  // Adding the pair tests both amounts at once: with a base of 100 and a rate still at 0 the sum
  // is 100, which counts as charged by rate.
  const bool perRate = IsPositive(v.rate + v.vBC);
  const bool perUnit = IsPositive(v.vAliqProd + v.qBCProd);
  // Just Outros can take either pair, so the clash is tested there alone. The alert does not stop
  // the writing.
  if (kind == ContributionGroup::Outros && perRate && perUnit)
    gerador.wAlerta(layout.innerIds[index], inner, layout.combinationDescription,
                    layout.combinationMessage);
  gerador.wCampo(tcStr, layout.cstId, "CST", 2, 2, 1, v.cst, kDescricaoCST);
  // In Outros the quantity pair wins when both are filled. With no positive amounts the rate
  // branch is taken, so a CST 99 item with zeros gets vBC and the rate.
  const bool quantities =
      kind == ContributionGroup::Quantidade || (kind == ContributionGroup::Outros && perUnit);
  // An untaxed CST ends here with nothing but its code in the inner group.
  if (kind != ContributionGroup::NaoTributado) {
    if (quantities) {
      gerador.wCampo(tcDe4, layout.qBCProdId, "qBCProd", 1, 16, 1, v.qBCProd,
                     layout.qBCProdDescription);
      gerador.wCampo(tcDe4, layout.vAliqProdId, "vAliqProd", 1, 15, 1, v.vAliqProd, kAliquotaReais);
    } else {
      WriteAmount(gerador, layout.vBCId, "vBC", 1, v.vBC, layout.vBCDescription);
      WriteRate(gerador, usarDe4, layout.rateId, layout.rateTag, 1, v.rate, layout.rateDescription);
    }
    WriteAmount(gerador, layout.valueId, layout.valueTag, 1, v.value, layout.valueDescription);
  }
  gerador.wGrupo("/" + std::string(inner));
  gerador.wGrupo("/" + std::string(layout.group));
}

// There is no CST here, so the amounts alone decide what is written. The group name, ids and
// messages come from the layout, and versao4 enables the indicator field.
void WriteSubstitution(TGerador& gerador, bool usarDe4, bool versao4,
                       const SubstitutionLayout& layout, const SubstitutionValues& v) {
  const Currency zero;
  // Negative amounts count as absent here, unlike in WriteContribution, where the test is for
  // exactly zero.
  if (v.vBC <= zero && v.rate <= zero && v.qBCProd <= zero && v.vAliqProd <= zero &&
      v.value <= zero)
    return;
  const bool perRate = IsPositive(v.rate + v.vBC);
  const bool perUnit = IsPositive(v.vAliqProd + v.qBCProd);
  if (perRate && perUnit)
    gerador.wAlerta(layout.groupId, layout.group, layout.combinationDescription,
                    layout.combinationMessage);
  // Finishes a group that the calling branch has already opened: tax value, indicator, closing
  // tag. It must therefore be the last call of the branch.
  const auto writeTail = [&] {
    WriteAmount(gerador, layout.valueId, layout.valueTag, 1, v.value, layout.valueDescription);
    // The callers leave the indicator empty when none was chosen, which omits the field even in
    // version 4.
    if (versao4 && !v.indicator.empty())
      gerador.wCampo(tcStr, layout.indicatorId, layout.indicatorTag, 1, 1, 1, v.indicator,
                     layout.indicatorDescription);
    gerador.wGrupo("/" + std::string(layout.group));
  };
  if (perRate) {
    gerador.wGrupo(layout.group, layout.groupId);
    WriteAmount(gerador, layout.vBCId, "vBC", 1, v.vBC, layout.vBCDescription);
    WriteRate(gerador, usarDe4, layout.rateId, layout.rateTag, 1, v.rate, layout.rateDescription);
    writeTail();
  }
  if (perUnit) {
    gerador.wGrupo(layout.group, layout.groupId);
    gerador.wCampo(tcDe4, layout.qBCProdId, "qBCProd", 1, 16, 1, v.qBCProd,
                   layout.qBCProdDescription);
    gerador.wCampo(tcDe4, layout.vAliqProdId, "vAliqProd", 1, 15, 1, v.vAliqProd, kAliquotaReais);
    writeTail();
  }
}

// Opens an observation with its xCampo attribute (escaped, untrimmed) and the
// field-name alerts; xTexto follows.
void WriteItemObservation(TGerador& gerador, std::string_view group, std::string_view groupId,
                          std::string_view campoId, std::string_view textoId, const TobsItem& obs) {
  // The attribute travels inside the group name, so its text is escaped here. The closing call
  // uses the bare name without the attribute.
  gerador.wGrupo(std::string(group) + " xCampo=\"" + EscapeXmlText(obs.xCampo) + "\"", groupId);
  const std::string campo = text::Trim(obs.xCampo);
  // The limit of 20 counts characters, not bytes: "Observação" is 10 characters but 12 bytes in
  // UTF-8. Trimming affects just the two checks, so a field name made of spaces is reported as
  // missing.
  if (text::CharCount(campo) > 20)
    gerador.wAlerta(campoId, "xCampo", "Identificação do Campo", kTamanhoMaior);
  if (campo.empty())
    gerador.wAlerta(campoId, "xCampo", "Identificação do Campo", kNenhumValorInformado);
  gerador.wCampo(tcStr, textoId, "xTexto", 1, 60, 1, obs.xTexto, "Conteúdo do Campo");
  gerador.wGrupo("/" + std::string(group));
}

}  // namespace

void TNFeW::GerarDetImpostoIPI(int i) {
  if (FNFe.Ide.modelo != 55) return;
  // The reference is not const because an empty cEnq is filled in further down.
  TIPI& ipi = FNFe.Det.GetItem(i)->Imposto.IPI;
  // These four CSTs lead to IPITrib; the others lead to IPINT, and then only if the option asks
  // for untaxed items.
  const bool tributado =
      ipi.CST == ipi00 || ipi.CST == ipi49 || ipi.CST == ipi50 || ipi.CST == ipi99;
  if (!tributado && !Opcoes.GerarTagIPIparaNaoTributado()) return;
  // Recognises an IPI that was never filled in. A legal code, another CST or one nonzero amount is
  // enough to keep the group, so CST 99 with zeros is still written.
  if (ipi.cEnq.empty() && ipi.CST == ipi00 && IsZero(ipi.vBC) && IsZero(ipi.qUnid) &&
      IsZero(ipi.vUnid) && IsZero(ipi.pIPI) && IsZero(ipi.vIPI))
    return;

  Gerador.wGrupo("IPI", "O01");
  if (FNFe.infNFe.Versao() < 4)
    Gerador.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
                   "Classe de enquadramento do IPI para Cigarros e Bebidas");
  Gerador.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
                 "CNPJ do produtor da mercadoria, quando diferente do emitente");
  Gerador.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
  Gerador.wCampo(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  // The default is stored in the document itself, not just printed, so FNFe keeps "999" after this
  // call.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";
  Gerador.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");

  if (!tributado) {
    Gerador.wGrupo("IPINT", "O08");
    Gerador.wCampo(tcStr, "O09", "CST", 2, 2, 1, TpcnCstIpiToStr(ipi.CST), kDescricaoCST);
    Gerador.wGrupo("/IPINT");
  } else {
    // Quantity and unit value take precedence over base and rate. With qUnid 10, vUnid 2 and a vBC
    // of 100, the alert is raised and qUnid and vUnid are written.
    const bool porUnidade = IsPositive(ipi.vUnid + ipi.qUnid);
    if (IsPositive(ipi.pIPI + ipi.vBC) && porUnidade)
      Gerador.wAlerta("O07", "IPITrib", "IPI Tributável",
                      "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG "
                      "<qUnid> e <vUnid>");
    Gerador.wGrupo("IPITrib", "O07");
    Gerador.wCampo(tcStr, "O09", "CST", 2, 2, 1, TpcnCstIpiToStr(ipi.CST), kDescricaoCST);
    if (porUnidade) {
      Gerador.wCampo(tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
                     "Quantidade total na unidade padrão para tributação (somente para os "
                     "produtos tributados por unidade)");
      Gerador.wCampo(tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
    } else {
      WriteAmount(Gerador, "O10", "vBC", 1, ipi.vBC, "Valor da BC do IPI");
      WriteRate(Gerador, FUsar_tcDe4, "O13", "pIPI", 1, ipi.pIPI, "Alíquota do IPI");
    }
    WriteAmount(Gerador, "O14", "vIPI", 1, ipi.vIPI,
                "Valor do Imposto sobre Produtos Industrializados");
    Gerador.wGrupo("/IPITrib");
  }
  Gerador.wGrupo("/IPI");
}

void TNFeW::GerarDetImpostoII(int i) {
  const TDetCollectionItem& det = *FNFe.Det.GetItem(i);
  const TII& ii = det.Imposto.II;
  // A CFOP starting with 3, such as 3102, forces the group even when the four amounts are zero.
  // For other operations one positive amount is needed.
  if (!IsPositive(ii.vBc) && !IsPositive(ii.vDespAdu) && !IsPositive(ii.vII) &&
      !IsPositive(ii.vIOF) && !det.Prod.CFOP.starts_with('3'))
    return;
  Gerador.wGrupo("II", "P01");
  WriteAmount(Gerador, "P02", "vBC", 1, ii.vBc, "Valor BC do Imposto de Importação");
  WriteAmount(Gerador, "P03", "vDespAdu", 1, ii.vDespAdu, "Valor das despesas aduaneiras");
  WriteAmount(Gerador, "P04", "vII", 1, ii.vII, "Valor do Imposto de Importação");
  WriteAmount(Gerador, "P04", "vIOF", 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
  Gerador.wGrupo("/II");
}

// The CST goes in twice: as text for the tag and as enum position for choosing the inner group.
// The braces fill ContributionValues by position, so base, rate, value, quantity and unit rate
// must stay in that order.
void TNFeW::GerarDetImpostoPIS(int i) {
  const TPIS& pis = FNFe.Det.GetItem(i)->Imposto.PIS;
  const std::string cst = TpcnCstPisToStr(pis.CST);
  WriteContribution(
      Gerador, FUsar_tcDe4, FNFe.Ide.modelo == 55, kPisLayout,
      {cst, static_cast<int>(pis.CST), pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd},
      static_cast<int>(pis99));
}

// Maps the COFINS fields to the same positions as PIS; cof99 marks the end of its own enum.
void TNFeW::GerarDetImpostoCOFINS(int i) {
  const TCOFINS& cofins = FNFe.Det.GetItem(i)->Imposto.COFINS;
  const std::string cst = TpcnCstCofinsToStr(cofins.CST);
  WriteContribution(Gerador, FUsar_tcDe4, FNFe.Ide.modelo == 55, kCofinsLayout,
                    {cst, static_cast<int>(cofins.CST), cofins.vBC, cofins.pCOFINS, cofins.vCOFINS,
                     cofins.qBCProd, cofins.vAliqProd},
                    static_cast<int>(cof99));
}

void TNFeW::GerarDetImpostoPISST(int i) {
  const TPISST& st = FNFe.Det.GetItem(i)->Imposto.PISST;
  // ispNenhum becomes an empty string, which WriteSubstitution takes as no indicator.
  const std::string indicador =
      st.indSomaPISST == ispNenhum ? std::string() : TIndSomaPISSTToStr(st.indSomaPISST);
  WriteSubstitution(Gerador, FUsar_tcDe4, FNFe.infNFe.Versao() >= 4, kPisSTLayout,
                    {st.vBc, st.pPis, st.qBCProd, st.vAliqProd, st.vPIS, indicador});
}

// Same mapping as for PISST, with iscNenhum as the value that suppresses the indicator.
void TNFeW::GerarDetImpostoCOFINSST(int i) {
  const TCOFINSST& st = FNFe.Det.GetItem(i)->Imposto.COFINSST;
  const std::string indicador =
      st.indSomaCOFINSST == iscNenhum ? std::string() : TIndSomaCOFINSSTToStr(st.indSomaCOFINSST);
  WriteSubstitution(Gerador, FUsar_tcDe4, FNFe.infNFe.Versao() >= 4, kCofinsSTLayout,
                    {st.vBC, st.pCOFINS, st.qBCProd, st.vAliqProd, st.vCOFINS, indicador});
}

void TNFeW::GerarDetImpostoISSQN(int i) {
  const TISSQN& iss = FNFe.Det.GetItem(i)->Imposto.ISSQN;
  // A municipality or a service code alone is enough to write the group, even with no amounts.
  if (!IsPositive(iss.vBC) && !IsPositive(iss.vAliq) && !IsPositive(iss.vISSQN) &&
      iss.cMunFG <= 0 && iss.cListServ.empty())
    return;
  const double versao = FNFe.infNFe.Versao();
  Gerador.wGrupo("ISSQN", "U01");
  WriteAmount(Gerador, "U02", "vBC", 1, iss.vBC, "Valor da Base de Cálculo do ISSQN");
  WriteRate(Gerador, FUsar_tcDe4, "U03", "vAliq", 1, iss.vAliq, "Alíquota");
  WriteAmount(Gerador, "U04", "vISSQN", 1, iss.vISSQN,
              "Valor do Imposto sobre Serviço de Qualquer Natureza");
  Gerador.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, iss.cMunFG, "Código do Município FG");
  if (!IsValidMunicipalityCode(iss.cMunFG))
    Gerador.wAlerta("U05", "cMunFG", "Código do Município FG", kConteudoInvalido);

  // From 3.10 the code is written "NN.NN" and checked as its four digits.
  std::string servico = iss.cListServ;
  if (versao >= 3.10) {
    Gerador.wCampo(tcStr, "U06", "cListServ", 5, 5, 1, iss.cListServ,
                   "Lista Prestação de Serviços");
    // Skips the separator at position 2: "14.01" gives "14" and "01", checked as 1401. The size
    // test matters because substr(3) throws on a text shorter than three characters; "14" simply
    // stays "14".
    servico =
        iss.cListServ.substr(0, 2) + (iss.cListServ.size() > 3 ? iss.cListServ.substr(3, 2) : "");
  } else {
    Gerador.wCampo(tcStr, "U06", "cListServ", 3, 4, 1, iss.cListServ,
                   "Lista Prestação de Serviços");
  }
  // The check is optional and leaves an empty code to the field call above. Text that is not a
  // number is looked up as 0.
  if (Opcoes.ValidarListaServicos() && !iss.cListServ.empty() &&
      !IsValidServiceListCode(StrToIntDef(servico, 0)))
    Gerador.wAlerta("U06", "cListServ", "Lista Prestação de Serviços", kConteudoInvalido);

  // cSitTrib belongs to the 2.x layouts. A version from 3 up to but not including 3.10 gets
  // neither this field nor the block below.
  if (versao >= 2 && versao < 3)
    Gerador.wCampo(tcStr, "U07", "cSitTrib", 1, 1, 1, TpcnISSQNcSitTribToStr(iss.cSitTrib),
                   "Código de Tributação do ISSQN");
  // The deductions, discounts and withheld tax are passed as optional, while indISS and
  // indIncentivo are passed as mandatory and so need a meaningful value in the model.
  if (versao >= 3.10) {
    WriteAmount(Gerador, "U07", "vDeducao", 0, iss.vDeducao, "Valor da Dedução");
    WriteAmount(Gerador, "U08", "vOutro", 0, iss.vOutro, "Valor Outras Deduções");
    WriteAmount(Gerador, "U09", "vDescIncond", 0, iss.vDescIncond, "Valor Desconto Incondicionado");
    WriteAmount(Gerador, "U10", "vDescCond", 0, iss.vDescCond, "Valor Desconto Condicionado");
    WriteAmount(Gerador, "U12", "vISSRet", 0, iss.vISSRet, "Valor Retenção ISS");
    Gerador.wCampo(tcStr, "U13", "indISS", 1, 1, 1, TpcnindISSToStr(iss.indISS),
                   "Indicador da Exigibilidade do ISS");
    Gerador.wCampo(tcStr, "U14", "cServico", 1, 20, 0, iss.cServico, "Código do Serviço");
    Gerador.wCampo(tcInt, "U15", "cMun", 1, 7, 0, iss.cMun, "Código do Município");
    Gerador.wCampo(tcInt, "U16", "cPais", 1, 4, 0, iss.cPais, "Código do País");
    Gerador.wCampo(tcStr, "U17", "nProcesso", 1, 30, 0, iss.nProcesso, "Número do Processo");
    Gerador.wCampo(tcStr, "U18", "indIncentivo", 1, 1, 1, TpcnindIncentivoToStr(iss.indIncentivo),
                   "Indicador de Incentivo Fiscal");
  }
  Gerador.wGrupo("/ISSQN");
}

// Has no test of its own, so calling it writes the group even with zero amounts. The decision
// whether the item needs it lies with the caller.
void TNFeW::GerarDetImpostoICMSUFDest(int i) {
  const TICMSUFDest& uf = FNFe.Det.GetItem(i)->Imposto.ICMSUFDest;
  Gerador.wGrupo("ICMSUFDest", "NA01");
  WriteAmount(Gerador, "NA03", "vBCUFDest", 1, uf.vBCUFDest,
              "Valor da BC do ICMS na UF do destinatário");
  // The separate base for the poverty fund exists from version 4 on.
  if (FNFe.infNFe.Versao() >= 4)
    WriteAmount(Gerador, "NA04", "vBCFCPUFDest", 1, uf.vBCFCPUFDest,
                "Valor da BC do FCP na UF do destinatário");
  WriteRate(Gerador, FUsar_tcDe4, "NA05", "pFCPUFDest", 1, uf.pFCPUFDest,
            "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
  WriteRate(Gerador, FUsar_tcDe4, "NA07", "pICMSUFDest", 1, uf.pICMSUFDest,
            "Alíquota interna da UF do destinatário");
  // This rate goes out as tcDe2 directly, so it does not follow FUsar_tcDe4 as the other rates of
  // the group do.
  Gerador.wCampo(tcDe2, "NA09", "pICMSInter", 1, 5, 1, uf.pICMSInter,
                 "Alíquota interestadual das UF envolvidas");
  WriteRate(Gerador, FUsar_tcDe4, "NA11", "pICMSInterPart", 1, uf.pICMSInterPart,
            "Percentual provisório de partilha entre os Estados");
  WriteAmount(Gerador, "NA13", "vFCPUFDest", 1, uf.vFCPUFDest,
              "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
  WriteAmount(Gerador, "NA15", "vICMSUFDest", 1, uf.vICMSUFDest,
              "Valor do ICMS de partilha para a UF do destinatário");
  WriteAmount(Gerador, "NA17", "vICMSUFRemet", 1, uf.vICMSUFRemet,
              "Valor do ICMS de partilha para a UF do remetente");
  Gerador.wGrupo("/ICMSUFDest");
}

// Writes unconditionally, leaving the decision to the caller. The inner IPI group shares its tag
// with the one in GerarDetImpostoIPI but has its own id and holds just the returned value.
void TNFeW::GerarDetImpostoDevol(int i) {
  const TDetCollectionItem& det = *FNFe.Det.GetItem(i);
  Gerador.wGrupo("impostoDevol", "U50");
  Gerador.wCampo(tcDe2, "U51", "pDevol", 1, 5, 1, det.pDevol, "Percentual da Mercadoria Devolvida");
  Gerador.wGrupo("IPI", "U60");
  WriteAmount(Gerador, "U61", "vIPIDevol", 1, det.vIPIDevol, "Valor do IPI Devolvido");
  Gerador.wGrupo("/IPI");
  Gerador.wGrupo("/impostoDevol");
}

void TNFeW::GerarDetObsItem(int i) {
  const TDetCollectionItem& det = *FNFe.Det.GetItem(i);
  // xTexto decides whether an observation exists; a filled xCampo without text is ignored.
  // Returning here avoids an empty obsItem group.
  if (det.obsCont.xTexto.empty() && det.obsFisco.xTexto.empty()) return;
  Gerador.wGrupo("obsItem", "VA01");
  if (!det.obsCont.xTexto.empty())
    WriteItemObservation(Gerador, "obsCont", "VA02", "VA03", "VA04", det.obsCont);
  if (!det.obsFisco.xTexto.empty())
    WriteItemObservation(Gerador, "obsFisco", "VA05", "VA06", "VA07", det.obsFisco);
  Gerador.wGrupo("/obsItem");
}

}  // namespace velnor
