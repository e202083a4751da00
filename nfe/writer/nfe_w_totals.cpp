// Totals of the document: ICMSTot, ISSQNtot and retTrib, copied from the model.

#include <array>

#include "nfe/writer/nfe_w.h"
#include "nfe/writer/tax_field_writers.h"

namespace velnor {
namespace {

// Writes the document totals from tables whose rows pair a tag and field number with a pointer to
// the member holding the amount, so that one loop serves many fields. GerarTotal opens the outer
// group and calls the three group writers in order. ICMSTot is opened for every document, while
// ISSQNtot and retTrib return before writing anything unless one of their deciding amounts is
// above zero. Rows go out from top to bottom, so the table order is the order of the elements in
// the XML.
struct TotalRow {
  std::string_view tag;
  std::string_view id;
  // Occurrence turns this into 1 (required) or 0 (optional) for the field call.
  bool required;
  // Compared with >=, so a 3.10 row goes out for 3.10 and 4.00 but not for 2.00. Both sides are
  // doubles: Versao() has to give the same double as the literal 3.10 for a 3.10 document to pass.
  double fromVersion;  // 0: every version
  Currency TICMSTot::*value;
  std::string_view description;
};

// Keep new rows at their place in the layout, not at the end. In a 3.10 document the vFCP row
// (from 4.0) is skipped, so vBCST directly follows vICMSUFRemet.
constexpr auto kICMSTotRows = std::to_array<TotalRow>({
    {"vBC", "W03", true, 0, &TICMSTot::vBC, "Valor da BC do ICMS"},
    {"vICMS", "W04", true, 0, &TICMSTot::vICMS, "Valor do ICMS"},
    {"vICMSDeson", "W04a", true, 3.10, &TICMSTot::vICMSDeson, "Valor do ICMS Desoneração"},
    {"vFCPUFDest", "W04c", false, 3.10, &TICMSTot::vFCPUFDest, "Valor do ICMS"},
    {"vICMSUFDest", "W04e", false, 3.10, &TICMSTot::vICMSUFDest, "Valor do ICMS"},
    {"vICMSUFRemet", "W04g", false, 3.10, &TICMSTot::vICMSUFRemet, "Valor do ICMS"},
    {"vFCP", "W04h", true, 4.0, &TICMSTot::vFCP,
     "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {"vBCST", "W05", true, 0, &TICMSTot::vBCST, "Valor da BC do ICMS ST"},
    {"vST", "W06", true, 0, &TICMSTot::vST, "Valor TOTAL Icms substituição Tributária"},
    {"vFCPST", "W06a", true, 4.0, &TICMSTot::vFCPST,
     "Valor do FCP retido por Substituição Tributária"},
    {"vFCPSTRet", "W06b", true, 4.0, &TICMSTot::vFCPSTRet,
     "Valor do FCP retido por Substituição Tributária"},
    {"qBCMono", "W06b1", false, 4.0, &TICMSTot::qBCMono, "Quantidade tributada"},
    {"vICMSMono", "W06c", false, 4.0, &TICMSTot::vICMSMono, "Valor do ICMS próprio"},
    {"qBCMonoReten", "W06c1", false, 4.0, &TICMSTot::qBCMonoReten,
     "Quantidade tributada sujeita a retenção"},
    {"vICMSMonoReten", "W06d", false, 4.0, &TICMSTot::vICMSMonoReten, "Valor do ICMS com retenção"},
    {"qBCMonoRet", "W06d1", false, 4.0, &TICMSTot::qBCMonoRet,
     "Quantidade tributada retida anteriormente"},
    {"vICMSMonoRet", "W06e", false, 4.0, &TICMSTot::vICMSMonoRet,
     "Valor do ICMS retido anteriormente"},
    {"vProd", "W07", true, 0, &TICMSTot::vProd, "Valor Total Bruto dos Produtos ou Serviços"},
    {"vFrete", "W08", true, 0, &TICMSTot::vFrete, "Valor Total do Frete"},
    {"vSeg", "W09", true, 0, &TICMSTot::vSeg, "Valor Total do Seguro"},
    {"vDesc", "W10", true, 0, &TICMSTot::vDesc, "Valor do desconto"},
    {"vII", "W11", true, 0, &TICMSTot::vII, "Valor do Imposto de Importação"},
    {"vIPI", "W12", true, 0, &TICMSTot::vIPI, "Valor do Imposto sobre Produtos Industrializados"},
    {"vIPIDevol", "W12a", true, 4.0, &TICMSTot::vIPIDevol, "Valor do IPI Devolvido"},
    {"vPIS", "W13", true, 0, &TICMSTot::vPIS, "Valor do PIS"},
    {"vCOFINS", "W14", true, 0, &TICMSTot::vCOFINS, "Valor do COFINS"},
    {"vOutro", "W15", true, 0, &TICMSTot::vOutro, "Outras Despesas Acessórias"},
    {"vNF", "W16", true, 0, &TICMSTot::vNF, "Valor Total do DF-e"},
    {"vTotTrib", "W16a", false, 0, &TICMSTot::vTotTrib, "Valor Aproximado Total de Tributos"},
});

// Has no required flag because the rows of this table are written with occurrence 0.
struct ServiceTotalRow {
  std::string_view tag;
  std::string_view id;
  double fromVersion;
  Currency TISSQNtot::*value;
  std::string_view description;
};

// The first five decide whether ISSQNtot is written.
constexpr auto kISSQNtotRows = std::to_array<ServiceTotalRow>({
    {"vServ", "W18", 0, &TISSQNtot::vServ,
     "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço"},
    {"vBC", "W19", 0, &TISSQNtot::vBC, "Base de Cálculo do ISS"},
    {"vISS", "W20", 0, &TISSQNtot::vISS, "Valor do Imposto sobre Serviço"},
    {"vPIS", "W21", 0, &TISSQNtot::vPIS, "Valor do PIS"},
    {"vCOFINS", "W22", 0, &TISSQNtot::vCOFINS, "Valor do COFINS"},
    {"vDeducao", "W22b", 3.10, &TISSQNtot::vDeducao, "Valor da Dedução"},
    {"vOutro", "W22c", 3.10, &TISSQNtot::vOutro, "Valor Outras Deduções"},
    {"vDescIncond", "W22d", 3.10, &TISSQNtot::vDescIncond, "Valor Desconto Incondicionado"},
    {"vDescCond", "W22e", 3.10, &TISSQNtot::vDescCond, "Valor Desconto Condicionado"},
    {"vISSRet", "W22f", 3.10, &TISSQNtot::vISSRet, "Valor Retenção ISS"},
});
// Rows 0 to 4, vServ to vCOFINS, decide. The same number is the index of vDeducao, before which
// dCompet is written, so adding or moving a row among the first five means checking both uses.
constexpr std::size_t kISSQNtotDeciding = 5;

// Has neither version nor required flag: the rows apply to every layout version, with occurrence
// 0.
struct RetainedRow {
  std::string_view tag;
  std::string_view id;
  Currency TretTrib::*value;
  std::string_view description;
};

// Every row here also decides whether retTrib is written, a calculation base included: vBCIRRF of
// 100.00 with all the others zero is enough to open the group.
constexpr auto kRetTribRows = std::to_array<RetainedRow>({
    {"vRetPIS", "W24", &TretTrib::vRetPIS, "Valor Retido do PIS"},
    {"vRetCOFINS", "W25", &TretTrib::vRetCOFINS, "Valor Retido do COFINS"},
    {"vRetCSLL", "W26", &TretTrib::vRetCSLL,
     "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"},
    {"vBCIRRF", "W27", &TretTrib::vBCIRRF, "Base de Cálculo do IRRF"},
    {"vIRRF", "W28", &TretTrib::vIRRF, "Valor do Imposto de Renda Retido na Fonte"},
    {"vBCRetPrev", "W29", &TretTrib::vBCRetPrev,
     "Base de Cálculo da Retenção da Previdência Social"},
    {"vRetPrev", "W30", &TretTrib::vRetPrev, "Valor da Retenção da Previdência Social"},
});

}  // namespace

// The group is never empty, because ICMSTot is opened without a condition even when the other two
// write nothing.
void TNFeW::GerarTotal() {
  Gerador.wGrupo("total", "W01");
  GerarTotalICMSTotal();
  GerarTotalISSQNtotal();
  GerarTotalretTrib();
  Gerador.wGrupo("/total");
}

// Walks the table once and reads each amount through the row's member pointer; a row newer than
// the document's version is passed over without a field call.
void TNFeW::GerarTotalICMSTotal() {
  const TICMSTot& total = FNFe.Total.ICMSTot;
  const double versao = FNFe.infNFe.Versao();
  Gerador.wGrupo("ICMSTot", "W02");
  for (const TotalRow& row : kICMSTotRows)
    if (versao >= row.fromVersion)
      WriteAmount(Gerador, row.id, row.tag, Occurrence(row.required), total.*row.value,
                  row.description);
  Gerador.wGrupo("/ICMSTot");
}

void TNFeW::GerarTotalISSQNtotal() {
  const TISSQNtot& total = FNFe.Total.ISSQNtot;
  // The decision is made before the group is opened, so no empty ISSQNtot is left behind. Only
  // amounts above zero count: with the first five at zero and vDescIncond at 10.00, the group and
  // that discount are both left out.
  bool any = false;
  for (std::size_t r = 0; r < kISSQNtotDeciding; ++r)
    any = any || total.*kISSQNtotRows[r].value > Currency();
  if (!any) return;
  const double versao = FNFe.infNFe.Versao();
  Gerador.wGrupo("ISSQNtot", "W17");
  for (std::size_t r = 0; r < kISSQNtotRows.size(); ++r) {
    const ServiceTotalRow& row = kISSQNtotRows[r];
    // dCompet is a date and can't be a table row, so it is slotted in when the loop reaches index
    // 5, between vCOFINS and vDeducao. It has occurrence 1, unlike the amounts around it.
    if (r == kISSQNtotDeciding && versao >= 3.10)
      Gerador.wCampo(tcDat, "W22a", "dCompet", 10, 10, 1, FieldValue::FromDateTime(total.dCompet),
                     "Data da Prestação do Serviço");
    if (versao >= row.fromVersion)
      WriteAmount(Gerador, row.id, row.tag, 0, total.*row.value, row.description);
  }
  // Comes after the loop because cRegTrib closes the group; RTISSNenhum means there is no regime
  // to write.
  if (versao >= 3.10 && total.cRegTrib != RTISSNenhum)
    Gerador.wCampo(tcStr, "W22g", "cRegTrib", 1, 1, 0, TpcnRegTribISSQNToStr(total.cRegTrib),
                   "Código do Regime Especial de Tributação");
  Gerador.wGrupo("/ISSQNtot");
}

// Scans all the rows first and returns when none is above zero; otherwise each row is handed to
// WriteAmount, the zero ones too.
void TNFeW::GerarTotalretTrib() {
  const TretTrib& ret = FNFe.Total.retTrib;
  bool any = false;
  for (const RetainedRow& row : kRetTribRows) any = any || ret.*row.value > Currency();
  if (!any) return;
  Gerador.wGrupo("retTrib", "W23");
  for (const RetainedRow& row : kRetTribRows)
    WriteAmount(Gerador, row.id, row.tag, 0, ret.*row.value, row.description);
  Gerador.wGrupo("/retTrib");
}

}  // namespace velnor
