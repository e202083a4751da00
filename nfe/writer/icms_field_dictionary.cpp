// Every element of the ICMS groups: tag, layout ID, kind and alert description.

#include <array>
#include <cstddef>

#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/writer/icms_group_tables.h"

namespace velnor {
namespace {

using F = IcmsField;
using K = IcmsKind;

// Row i describes the enumerator whose value is i, which lets a lookup be a plain index. Numeric
// rows point to the TICMS member that holds the value. Text rows have a null pointer, since their
// value comes from IcmsFieldText. Layout IDs are not unique: N15 stands for vBC as well as
// qBCMono, and N27a for vBCFCPSTRet as well as vICMSDeson, so an ID can't serve as a key. A step
// in the group tables may replace the ID, description or kind given here. A new field needs an
// enumerator before Count and a row at the same position.
constexpr auto kFields = std::to_array<IcmsFieldSpec>({
    {F::None, "", "", K::Text, 0, 0, nullptr, ""},
    {F::orig, "orig", "N11", K::Text, 1, 1, nullptr, "Origem da mercadoria"},
    {F::CST, "CST", "N12", K::Text, 2, 2, nullptr, "Código da situação tributária "},
    {F::CSOSN, "CSOSN", "N12a", K::Text, 3, 3, nullptr,
     "Código de Situação da Operação – Simples Nacional"},
    {F::modBC, "modBC", "N13", K::Text, 1, 1, nullptr, "Modalidade de determinação da BC do ICMS"},
    {F::pRedBC, "pRedBC", "N14", K::Rate, 0, 0, &TICMS::pRedBC, "Percentual da Redução de BC"},
    {F::vBC, "vBC", "N15", K::Amount, 0, 0, &TICMS::vBC, "Valor da BC do ICMS"},
    {F::pICMS, "pICMS", "N16", K::Rate, 0, 0, &TICMS::pICMS, "Alíquota do imposto"},
    {F::vICMSOp, "vICMSOp", "N16a", K::Amount, 0, 0, &TICMS::vICMSOp, "Valor do ICMS"},
    {F::pDif, "pDif", "N16b", K::Rate, 0, 0, &TICMS::pDif, "Percentual do diferimento"},
    {F::vICMSDif, "vICMSDif", "N16c", K::Amount, 0, 0, &TICMS::vICMSDif, "Valor do ICMS"},
    {F::vICMS, "vICMS", "N17", K::Amount, 0, 0, &TICMS::vICMS, "Valor do ICMS"},
    {F::vBCFCP, "vBCFCP", "N17a", K::Amount, 0, 0, &TICMS::vBCFCP,
     "Valor da Base de Cálculo do FCP"},
    {F::pFCP, "pFCP", "N17b", K::Rate, 0, 0, &TICMS::pFCP,
     "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {F::vFCP, "vFCP", "N17c", K::Amount, 0, 0, &TICMS::vFCP,
     "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {F::pFCPDif, "pFCPDif", "N17d", K::Rate, 0, 0, &TICMS::pFCPDif,
     "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {F::vFCPDif, "vFCPDif", "N17e", K::Amount, 0, 0, &TICMS::vFCPDif,
     "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"},
    {F::vFCPEfet, "vFCPEfet", "N17f", K::Amount, 0, 0, &TICMS::vFCPEfet,
     "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {F::modBCST, "modBCST", "N18", K::Text, 1, 1, nullptr,
     "Modalidade de determinação da BC do ICMS ST"},
    {F::pMVAST, "pMVAST", "N19", K::Rate, 0, 0, &TICMS::pMVAST,
     "Percentual da margem de valor Adicionado do ICMS ST"},
    {F::pRedBCST, "pRedBCST", "N20", K::Rate, 0, 0, &TICMS::pRedBCST,
     "Percentual da Redução de BC do ICMS ST"},
    {F::vBCST, "vBCST", "N21", K::Amount, 0, 0, &TICMS::vBCST, "Valor da BC do ICMS ST"},
    {F::pICMSST, "pICMSST", "N22", K::Rate, 0, 0, &TICMS::pICMSST,
     "Alíquota do imposto do ICMS ST"},
    {F::vICMSST, "vICMSST", "N23", K::Amount, 0, 0, &TICMS::vICMSST,
     "Valor do ICMS Substituição Tributaria"},
    {F::vBCFCPST, "vBCFCPST", "N23a", K::Amount, 0, 0, &TICMS::vBCFCPST,
     "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {F::pFCPST, "pFCPST", "N23b", K::Rate, 0, 0, &TICMS::pFCPST,
     "Percentual do FCP retido por Substituição Tributária"},
    {F::vFCPST, "vFCPST", "N23d", K::Amount, 0, 0, &TICMS::vFCPST,
     "Valor do FCP retido por Substituição Tributária"},
    {F::UFST, "UFST", "N24", K::Text, 2, 2, nullptr, "UF para qual é devido o ICMS ST"},
    {F::pBCOp, "pBCOp", "N25", K::Rate, 0, 0, &TICMS::pBCOp, "Percentual da BC operação própria"},
    {F::vBCSTRet, "vBCSTRet", "N26", K::Amount, 0, 0, &TICMS::vBCSTRet,
     "Valor da BC do ICMS ST Retido"},
    {F::pST, "pST", "N26a", K::Rate, 0, 0, &TICMS::pST, "Alíquota suportada pelo Consumidor Final"},
    {F::vICMSSubstituto, "vICMSSubstituto", "N26b", K::Amount, 0, 0, &TICMS::vICMSSubstituto,
     "Valor do ICMS Substituto"},
    {F::vICMSSTRet, "vICMSSTRet", "N27", K::Amount, 0, 0, &TICMS::vICMSSTRet,
     "Valor do ICMS Substituição Tributaria Retido"},
    {F::vBCFCPSTRet, "vBCFCPSTRet", "N27a", K::Amount, 0, 0, &TICMS::vBCFCPSTRet,
     "Valor da Base de Cálculo do FCP por Substituição Tributária"},
    {F::pFCPSTRet, "pFCPSTRet", "N27b", K::Rate, 0, 0, &TICMS::pFCPSTRet,
     "Percentual do FCP retido anteriormente por Substituição Tributária"},
    {F::vFCPSTRet, "vFCPSTRet", "N27d", K::Amount, 0, 0, &TICMS::vFCPSTRet,
     "Valor do FCP retido por Substituição Tributária"},
    {F::vICMSDeson, "vICMSDeson", "N27a", K::Amount, 0, 0, &TICMS::vICMSDeson,
     "Valor do ICMS Desoneração"},
    {F::motDesICMS, "motDesICMS", "N28", K::Text, 1, 2, nullptr, "Motivo da desoneração do ICMS"},
    {F::pCredSN, "pCredSN", "N29", K::Rate, 0, 0, &TICMS::pCredSN,
     "Alíquota aplicável de cálculo do crédito (Simples Nacional)."},
    {F::vCredICMSSN, "vCredICMSSN", "N30", K::Amount, 0, 0, &TICMS::vCredICMSSN,
     "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples "
     "Nacional)"},
    {F::vBCSTDest, "vBCSTDest", "N31", K::Amount, 0, 0, &TICMS::vBCSTDest,
     "BC do ICMS ST da UF de destino"},
    {F::vICMSSTDest, "vICMSSTDest", "N32", K::Amount, 0, 0, &TICMS::vICMSSTDest,
     "Valor do ICMS ST da UF de destino"},
    {F::vICMSSTDeson, "vICMSSTDeson", "N33a", K::Amount, 0, 0, &TICMS::vICMSSTDeson,
     "Valor do ICMS- ST desonerado"},
    {F::motDesICMSST, "motDesICMSST", "N33b", K::Text, 1, 2, nullptr,
     "Motivo da desoneração do ICMS- ST"},
    {F::pRedBCEfet, "pRedBCEfet", "N34", K::Rate, 0, 0, &TICMS::pRedBCEfet,
     "Percentual de redução da base de cálculo efetiva"},
    {F::vBCEfet, "vBCEfet", "N35", K::Amount, 0, 0, &TICMS::vBCEfet,
     "Valor da base de cálculo efetiva"},
    {F::pICMSEfet, "pICMSEfet", "N36", K::Rate, 0, 0, &TICMS::pICMSEfet,
     "Alíquota do ICMS efetiva"},
    {F::vICMSEfet, "vICMSEfet", "N37", K::Amount, 0, 0, &TICMS::vICMSEfet, "Valor do ICMS efetivo"},
    {F::qBCMono, "qBCMono", "N15", K::Quantity, 0, 0, &TICMS::qBCMono, "Quantidade tributada"},
    {F::adRemICMS, "adRemICMS", "N15", K::AdRem, 0, 0, &TICMS::adRemICMS,
     "Alíquota ad rem do imposto"},
    {F::vICMSMono, "vICMSMono", "N17", K::Amount, 0, 0, &TICMS::vICMSMono, "Valor do ICMS próprio"},
    {F::qBCMonoReten, "qBCMonoReten", "N15", K::Quantity, 0, 0, &TICMS::qBCMonoReten,
     "Quantidade tributada sujeita a retenção"},
    {F::adRemICMSReten, "adRemICMSReten", "N15", K::AdRem, 0, 0, &TICMS::adRemICMSReten,
     "Alíquota ad rem do imposto com retenção "},
    {F::vICMSMonoReten, "vICMSMonoReten", "N17", K::Amount, 0, 0, &TICMS::vICMSMonoReten,
     "Valor do ICMS com retenção"},
    {F::pRedAdRem, "pRedAdRem", "N17", K::TwoDecimals, 0, 0, &TICMS::pRedAdRem,
     "Percentual de redução do valor da alíquota adrem do ICMS"},
    {F::motRedAdRem, "motRedAdRem", "N33b", K::Text, 1, 1, nullptr, "Motivo da redução do adrem"},
    {F::vICMSMonoOp, "vICMSMonoOp", "N17", K::Amount, 0, 0, &TICMS::vICMSMonoOp,
     "Valor do ICMS da operação"},
    {F::vICMSMonoDif, "vICMSMonoDif", "N17", K::Amount, 0, 0, &TICMS::vICMSMonoDif,
     "Valor do ICMS diferido"},
    {F::qBCMonoRet, "qBCMonoRet", "N15", K::Quantity, 0, 0, &TICMS::qBCMonoRet,
     "Quantidade tributada retida anteriormente"},
    {F::adRemICMSRet, "adRemICMSRet", "N15", K::AdRem, 0, 0, &TICMS::adRemICMSRet,
     "Alíquota ad rem do imposto retido anteriormente"},
    {F::vICMSMonoRet, "vICMSMonoRet", "N17", K::Amount, 0, 0, &TICMS::vICMSMonoRet,
     "Valor do ICMS retido anteriormente"},
});

// Compares each row's field with its index. If the rows of vBC (6) and pICMS (7) were swapped,
// index 6 would hold a field of value 7 and the result would be false. Only order and count are
// checked; a wrong tag, ID or member pointer in a row goes unnoticed.
constexpr bool RowsFollowFieldOrder() {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (static_cast<std::size_t>(kFields[i].field) != i) return false;
  // The loop alone can't see rows missing at the end: without the last one, vICMSMonoRet, the
  // remaining rows would still match their indexes. Comparing the size with Count catches that,
  // which requires Count to stay directly after the last real field.
  return kFields.size() == static_cast<std::size_t>(IcmsField::Count);
}
// Makes a misplaced or forgotten row a compile error. The lookup below relies on this, because it
// indexes the table without comparing the row's field.
static_assert(RowsFollowFieldOrder());

}  // namespace

// Returns a reference into the constant table, so it stays valid for the whole run and nothing is
// copied. None is accepted and gives the blank first row.
const IcmsFieldSpec& IcmsFieldSpecOf(IcmsField field) {
  // There is no range check: field must be below Count, as Count itself would already index one
  // past the last row.
  return kFields[static_cast<std::size_t>(field)];
}

// Gives the text of the fields whose row has kind Text, each through the converter of its code
// type. Numeric fields yield an empty string even when they hold a value: for vBC the result is
// empty whatever icms.vBC is. A caller must therefore look at the row's kind first and take
// numbers through the member pointer. No length is checked here.
std::string IcmsFieldText(IcmsField field, const TICMS& icms) {
  switch (field) {
    case F::orig:
      return TpcnOrigemMercadoriaToStr(icms.orig);
    case F::CST:
      return TpcnCSTIcmsToStr(icms.CST);
    case F::CSOSN:
      return TpcnCSOSNIcmsToStr(icms.CSOSN);
    case F::modBC:
      return TpcnDeterminacaoBaseIcmsToStr(icms.modBC);
    // The base modality of the ST tax is a code type with its own converter, so it can't share the
    // one used for modBC.
    case F::modBCST:
      return TpcnDeterminacaoBaseIcmsSTToStr(icms.modBCST);
    // The state is already held as text and is returned as it stands, without a code conversion.
    case F::UFST:
      return icms.UFST;
    case F::motDesICMS:
      return TpcnMotivoDesoneracaoICMSToStr(icms.motDesICMS);
    // Uses the same converter as motDesICMS but reads the ST member, so the two reasons can differ
    // within one item.
    case F::motDesICMSST:
      return TpcnMotivoDesoneracaoICMSToStr(icms.motDesICMSST);
    case F::motRedAdRem:
      return TmotRedAdRemToStr(icms.motRedAdRem);
    // Reached by None and by the numeric fields. A Text field that has a row but no case here
    // would also end up in this branch and give an empty string. Neither the static_assert nor a
    // compiler warning about unhandled enumerators would point to it, as the former compares only
    // positions and the default label silences the latter.
    default:
      return {};
  }
}

}  // namespace velnor
