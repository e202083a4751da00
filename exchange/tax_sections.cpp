/*
 * Writes and reads the tax sections of one item, each named by a tax and the item number. Constant
 * tables pair INI keys with struct members and serve both directions. WriteItemTaxes decides which
 * groups are worth a section, while ReadItemTaxes looks each section up and tests a key or two
 * before it fills the group. PIS and COFINS have a table type of their own, because their CST
 * decides which values are written. A group that fails its test keeps its other members as they
 * were.
 */
#include <array>

#include "exchange/ini_values.h"
#include "exchange/nfe_ini_groups.h"
#include "platform/base/errors.h"

namespace velnor::exchange {
namespace {

// One flat table covers notes that use CST and notes that use CSOSN, since both kinds share TICMS.
// ReadItemTaxes applies it when at least one of the two codes is filled. The first entry of a row
// is the key to write, the second the accepted spellings separated by a bar.
constexpr auto kICMS = std::to_array<Field<TICMS>>({
    {"orig", "orig|Origem", Kind::Code, At<&TICMS::orig>, "0"},
    {"CST", "", Kind::Code, At<&TICMS::CST>, "00"},
    {"CSOSN", "", Kind::Code, At<&TICMS::CSOSN>},
    {"modBC", "modBC|Modalidade", Kind::Code, At<&TICMS::modBC>, "0"},
    {"pRedBC", "pRedBC|PercentualReducao", Kind::Money, At<&TICMS::pRedBC>},
    {"vBC", "vBC|ValorBase", Kind::Money, At<&TICMS::vBC>},
    {"pICMS", "pICMS|Aliquota", Kind::Money, At<&TICMS::pICMS>},
    {"vICMS", "vICMS|Valor", Kind::Money, At<&TICMS::vICMS>},
    {"vBCFCP", "vBCFCP|ValorBaseFCP", Kind::Money, At<&TICMS::vBCFCP>},
    {"pFCP", "pFCP|PercentualFCP", Kind::Money, At<&TICMS::pFCP>},
    {"vFCP", "vFCP|ValorFCP", Kind::Money, At<&TICMS::vFCP>},
    {"modBCST", "modBCST|ModalidadeST", Kind::Code, At<&TICMS::modBCST>, "0"},
    {"pMVAST", "pMVAST|PercentualMargemST", Kind::Money, At<&TICMS::pMVAST>},
    {"pRedBCST", "pRedBCST|PercentualReducaoST", Kind::Money, At<&TICMS::pRedBCST>},
    {"vBCST", "vBCST|ValorBaseST", Kind::Money, At<&TICMS::vBCST>},
    {"pICMSST", "pICMSST|AliquotaST", Kind::Money, At<&TICMS::pICMSST>},
    {"vICMSST", "vICMSST|ValorST", Kind::Money, At<&TICMS::vICMSST>},
    {"vBCFCPST", "vBCFCPST|ValorBaseFCPST", Kind::Money, At<&TICMS::vBCFCPST>},
    {"pFCPST", "pFCPST|PercentualFCPST", Kind::Money, At<&TICMS::pFCPST>},
    {"vFCPST", "vFCPST|ValorFCPST", Kind::Money, At<&TICMS::vFCPST>},
    {"UFST", "", Kind::Text, At<&TICMS::UFST>},
    {"pBCOp", "", Kind::Money, At<&TICMS::pBCOp>},
    {"vBCSTRet", "", Kind::Money, At<&TICMS::vBCSTRet>},
    {"pST", "", Kind::Money, At<&TICMS::pST>},
    {"vICMSSTRet", "", Kind::Money, At<&TICMS::vICMSSTRet>},
    {"vBCFCPSTRet", "vBCFCPSTRet|ValorBaseFCPSTRes", Kind::Money, At<&TICMS::vBCFCPSTRet>},
    {"pFCPSTRet", "pFCPSTRet|PercentualFCPSTRet", Kind::Money, At<&TICMS::pFCPSTRet>},
    {"vFCPSTRet", "vFCPSTRet|ValorFCPSTRet", Kind::Money, At<&TICMS::vFCPSTRet>},
    {"motDesICMS", "", Kind::Code, At<&TICMS::motDesICMS>, "0"},
    {"pCredSN", "", Kind::Money, At<&TICMS::pCredSN>},
    {"vCredICMSSN", "", Kind::Money, At<&TICMS::vCredICMSSN>},
    {"vBCSTDest", "", Kind::Money, At<&TICMS::vBCSTDest>},
    {"vICMSSTDest", "", Kind::Money, At<&TICMS::vICMSSTDest>},
    {"vICMSDeson", "", Kind::Money, At<&TICMS::vICMSDeson>},
    {"vICMSOp", "", Kind::Money, At<&TICMS::vICMSOp>},
    {"pDif", "", Kind::Money, At<&TICMS::pDif>},
    {"vICMSDif", "", Kind::Money, At<&TICMS::vICMSDif>},
    {"pRedBCEfet", "", Kind::Money, At<&TICMS::pRedBCEfet>},
    {"vBCEfet", "", Kind::Money, At<&TICMS::vBCEfet>},
    {"pICMSEfet", "", Kind::Money, At<&TICMS::pICMSEfet>},
    {"vICMSEfet", "", Kind::Money, At<&TICMS::vICMSEfet>},
    {"vICMSSubstituto", "", Kind::Money, At<&TICMS::vICMSSubstituto>},
    {"vICMSSTDeson", "", Kind::Money, At<&TICMS::vICMSSTDeson>},
    {"motDesICMSST", "", Kind::Code, At<&TICMS::motDesICMSST>, "0"},
    {"pFCPDif", "", Kind::Money, At<&TICMS::pFCPDif>},
    {"vFCPDif", "", Kind::Money, At<&TICMS::vFCPDif>},
    {"vFCPEfet", "", Kind::Money, At<&TICMS::vFCPEfet>},
    {"adRemICMS", "", Kind::Money, At<&TICMS::adRemICMS>},
    {"vICMSMono", "", Kind::Money, At<&TICMS::vICMSMono>},
    {"adRemICMSReten", "", Kind::Money, At<&TICMS::adRemICMSReten>},
    {"vICMSMonoReten", "", Kind::Money, At<&TICMS::vICMSMonoReten>},
    {"vICMSMonoDif", "", Kind::Money, At<&TICMS::vICMSMonoDif>},
    {"adRemICMSRet", "", Kind::Money, At<&TICMS::adRemICMSRet>},
    {"vICMSMonoRet", "", Kind::Money, At<&TICMS::vICMSMonoRet>},
    {"qBCMono", "", Kind::Money, At<&TICMS::qBCMono>},
    {"qBCMonoReten", "", Kind::Money, At<&TICMS::qBCMonoReten>},
    {"pRedAdRem", "", Kind::Money, At<&TICMS::pRedAdRem>},
    {"motRedAdRem", "", Kind::Code, At<&TICMS::motRedAdRem>, "0"},
    {"qBCMonoRet", "", Kind::Money, At<&TICMS::qBCMonoRet>},
    {"vICMSMonoOp", "", Kind::Money, At<&TICMS::vICMSMonoOp>},
});

// Reading this group hangs on vBCUFDest alone: without it ReadItemTaxes ignores the other eight
// keys. Writing has no such test.
constexpr auto kICMSUFDest = std::to_array<Field<TICMSUFDest>>({
    {"vBCUFDest", "", Kind::Money, At<&TICMSUFDest::vBCUFDest>},
    {"vBCFCPUFDest", "", Kind::Money, At<&TICMSUFDest::vBCFCPUFDest>},
    {"pICMSUFDest", "", Kind::Money, At<&TICMSUFDest::pICMSUFDest>},
    {"pICMSInter", "", Kind::Money, At<&TICMSUFDest::pICMSInter>},
    {"pICMSInterPart", "", Kind::Money, At<&TICMSUFDest::pICMSInterPart>},
    {"vICMSUFDest", "", Kind::Money, At<&TICMSUFDest::vICMSUFDest>},
    {"vICMSUFRemet", "", Kind::Money, At<&TICMSUFDest::vICMSUFRemet>},
    {"pFCPUFDest", "", Kind::Money, At<&TICMSUFDest::pFCPUFDest>},
    {"vFCPUFDest", "", Kind::Money, At<&TICMSUFDest::vFCPUFDest>},
});

// The CST is read apart: a code outside its table stops the reading of the group.
constexpr auto kIPI = std::to_array<Field<TIPI>>({
    {"CST", "", Kind::Code, At<&TIPI::CST>, "", kNotRead},
    {"cEnq", "cEnq|CodigoEnquadramento", Kind::Text, At<&TIPI::cEnq>},
    {"clEnq", "clEnq|ClasseEnquadramento", Kind::Text, At<&TIPI::clEnq>},
    {"CNPJProd", "CNPJProd|CNPJProdutor", Kind::Text, At<&TIPI::CNPJProd>},
    {"cSelo", "cSelo|CodigoSeloIPI", Kind::Text, At<&TIPI::cSelo>},
    {"qSelo", "qSelo|QuantidadeSelos", Kind::Integer, At<&TIPI::qSelo>},
    {"vBC", "vBC|ValorBase", Kind::Money, At<&TIPI::vBC>},
    {"qUnid", "qUnid|Quantidade", Kind::Money, At<&TIPI::qUnid>},
    {"vUnid", "vUnid|ValorUnidade", Kind::Money, At<&TIPI::vUnid>},
    {"pIPI", "pIPI|Aliquota", Kind::Money, At<&TIPI::pIPI>},
    {"vIPI", "vIPI|Valor", Kind::Money, At<&TIPI::vIPI>},
});

// All four rows are Kind::Money, so AnyAboveZero considers each of them when it decides whether
// the section is written.
constexpr auto kII = std::to_array<Field<TII>>({
    {"vBc", "vBC|ValorBase", Kind::Money, At<&TII::vBc>},
    {"vDespAdu", "vDespAdu|ValorDespAduaneiras", Kind::Money, At<&TII::vDespAdu>},
    {"vII", "vII|ValorII", Kind::Money, At<&TII::vII>},
    {"vIOF", "vIOF|ValorIOF", Kind::Money, At<&TII::vIOF>},
});

// Which value keys of PIS and COFINS a CST carries.
enum ValueKeys : unsigned { kBase = 1, kRate = 2, kQuantity = 4, kUnitRate = 8, kValue = 16 };

// Codes are compared as text; for two digits, text order equals number order. The result is a mask
// of ValueKeys: "01" gives 1 + 2 + 16 = 19, "03" gives 4 + 8 + 16 = 28, and "50", lying between
// "49" and "99", gives all five bits, 31.
unsigned KeysOfCst(const std::string& cst) {
  if (cst == "01" || cst == "02") return kBase | kRate | kValue;
  if (cst == "03") return kQuantity | kUnitRate | kValue;
  if (cst.size() == 2 && cst >= "49" && cst <= "99") return kBase | kRate | kQuantity | kUnitRate | kValue;
  // Any other code, such as "04", has no value keys, so its section holds just the CST line.
  return 0;
}

// PIS and COFINS: the CST, then the value keys in the order the CST gives.
struct ContributionRow {
  std::string_view key;
  std::string_view reads;
  // Tested against the mask from KeysOfCst when writing; reading does not look at it.
  ValueKeys bit;
};
// Describes one contribution for the struct G that holds it, so that PIS and COFINS share the same
// code although their members differ in type and name.
template <typename G>
struct Contribution {
  std::string_view section;
  std::array<ContributionRow, 5> rows;
  // Parallel to rows: refs[k] reaches the member for rows[k]. Both arrays must be reordered
  // together, or values land under the wrong key.
  std::array<FieldRef (*)(G&), 5> refs;
  // Must yield a CodeRef, because ReadContribution takes that alternative with std::get, which
  // throws on another one.
  FieldRef (*cst)(G&);
};

constexpr Contribution<TPIS> kPIS{
    "PIS",
    {{{"vBC", "vBC|ValorBase", kBase},
      {"pPIS", "pPIS|Aliquota", kRate},
      {"qBCProd", "qBCProd|Quantidade", kQuantity},
      {"vAliqProd", "vAliqProd|ValorAliquota", kUnitRate},
      {"vPIS", "vPIS|Valor", kValue}}},
    {At<&TPIS::vBC>, At<&TPIS::pPIS>, At<&TPIS::qBCProd>, At<&TPIS::vAliqProd>, At<&TPIS::vPIS>},
    At<&TPIS::CST>};

// Same layout as kPIS. Only the rate and value rows have other keys, and the row order has to
// match the references below it.
constexpr Contribution<TCOFINS> kCOFINS{
    "COFINS",
    {{{"vBC", "vBC|ValorBase", kBase},
      {"pCOFINS", "pCOFINS|Aliquota", kRate},
      {"qBCProd", "qBCProd|Quantidade", kQuantity},
      {"vAliqProd", "vAliqProd|ValorAliquota", kUnitRate},
      {"vCOFINS", "vCOFINS|Valor", kValue}}},
    {At<&TCOFINS::vBC>, At<&TCOFINS::pCOFINS>, At<&TCOFINS::qBCProd>, At<&TCOFINS::vAliqProd>,
     At<&TCOFINS::vCOFINS>},
    At<&TCOFINS::CST>};

// Writes the section for item i whatever the amounts are. Which values follow the CST depends on
// the code alone, so a zero amount is still written if its key belongs to the code.
template <typename G>
void WriteContribution(const WriteContext& ctx, const Contribution<G>& table, const G& group, int i) {
  G& g = const_cast<G&>(group);  // the refs only read here
  ctx.out.Begin(SectionName(table.section, {{i, 3}}));
  // The mask is derived from the text that goes into the INI, not from the enum value, so
  // KeysOfCst works on the codes of the format.
  const std::string cst = WriteValue(table.cst(g), Kind::Code, ctx.fs);
  ctx.out.Key("CST", cst);
  const unsigned keys = KeysOfCst(cst);
  // For "03" the mask 28 skips rows 0 and 1 (1 and 2) and lets rows 2, 3 and 4 (4, 8 and 16)
  // through: quantity, unit rate and value, in table order.
  for (std::size_t k = 0; k < table.rows.size(); ++k) {
    if (keys & table.rows[k].bit)
      ctx.out.Key(table.rows[k].key, WriteValue(table.refs[k](g), Kind::Money, ctx.fs));
  }
}

// Reads the group's CST; false when the group is not read further.
bool ReadCst(const IniSection* section, CodeRef cst) {
  // The section pointer may be null when the INI lacks the section; that counts as a missing CST.
  const std::string* text = section != nullptr ? section->Value("CST") : nullptr;
  if (text == nullptr || text->empty()) return false;
  bool ok = false;
  *cst.value = cst.codec->fromStr(*text, ok);
  // The result of fromStr is already stored at this point. With a rejected code the CST member has
  // therefore been assigned, while the caller leaves the rest of the group alone.
  return ok;
}

// The counterpart of WriteContribution, with the CST as the entry condition: if it is missing,
// empty or unknown, none of the values are read.
template <typename G>
void ReadContribution(const ReadContext& ctx, const Contribution<G>& table, G& group, int i) {
  const IniSection* section = ctx.ini.Find(SectionName(table.section, {{i, 3}}));
  if (!ReadCst(section, std::get<CodeRef>(table.cst(group)))) return;
  // All five rows are tried whatever the CST is; KeysOfCst limits only the writing. An INI that
  // gives a rate next to code "03" still gets it read.
  for (std::size_t k = 0; k < table.rows.size(); ++k)
    ReadValue(section, table.rows[k].key, table.rows[k].reads, Kind::Money, table.refs[k](group),
              "", 0, ctx);
}

// The indicator in the last row is a code, so it does not count for AnyAboveZero: an indicator
// without a positive amount writes no section.
constexpr auto kPISST = std::to_array<Field<TPISST>>({
    {"vBc", "vBC|ValorBase", Kind::Money, At<&TPISST::vBc>},
    {"pPis", "pPis|AliquotaPerc", Kind::Money, At<&TPISST::pPis>},
    {"qBCProd", "qBCProd|Quantidade", Kind::Money, At<&TPISST::qBCProd>},
    {"vAliqProd", "vAliqProd|AliquotaValor", Kind::Money, At<&TPISST::vAliqProd>},
    {"vPIS", "vPIS|ValorPISST", Kind::Money, At<&TPISST::vPIS>},
    {"indSomaPISST", "", Kind::Code, At<&TPISST::indSomaPISST>},
});

// Keep this in step with kPISST. Both go through the same SubstitutionGiven test, which looks for
// ValorBase, Quantidade, vBC and qBCProd.
constexpr auto kCOFINSST = std::to_array<Field<TCOFINSST>>({
    {"vBC", "vBC|ValorBase", Kind::Money, At<&TCOFINSST::vBC>},
    {"pCOFINS", "pCOFINS|AliquotaPerc", Kind::Money, At<&TCOFINSST::pCOFINS>},
    {"qBCProd", "qBCProd|Quantidade", Kind::Money, At<&TCOFINSST::qBCProd>},
    {"vAliqProd", "vAliqProd|AliquotaValor", Kind::Money, At<&TCOFINSST::vAliqProd>},
    {"vCOFINS", "vCOFINS|ValorCOFINSST", Kind::Money, At<&TCOFINSST::vCOFINS>},
    {"indSomaCOFINSST", "", Kind::Code, At<&TCOFINSST::indSomaCOFINSST>},
});

// vBC and cMunFG are read apart: the base decides whether the group is read and a
// missing municipality fails the reading.
constexpr auto kISSQN = std::to_array<Field<TISSQN>>({
    {"vBC", "ValorBase|vBC", Kind::Money, At<&TISSQN::vBC>, "", kNotRead},
    {"vAliq", "vAliq|Aliquota", Kind::Money, At<&TISSQN::vAliq>},
    {"vISSQN", "vISSQN|ValorISSQN", Kind::Money, At<&TISSQN::vISSQN>},
    {"cMunFG", "cMunFG|MunicipioFatoGerador", Kind::Integer, At<&TISSQN::cMunFG>, "", kNotRead},
    {"cListServ", "cListServ|CodigoServico", Kind::Text, At<&TISSQN::cListServ>},
    {"cSitTrib", "", Kind::Code, At<&TISSQN::cSitTrib>},
    {"vDeducao", "vDeducao|ValorDeducao", Kind::Money, At<&TISSQN::vDeducao>},
    {"vOutro", "vOutro|ValorOutro", Kind::Money, At<&TISSQN::vOutro>},
    {"vDescIncond", "vDescIncond|ValorDescontoIncondicional", Kind::Money, At<&TISSQN::vDescIncond>},
    {"vDescCond", "vDescCond|vDescontoCondicional", Kind::Money, At<&TISSQN::vDescCond>},
    {"vISSRet", "vISSRet|ValorISSRetido", Kind::Money, At<&TISSQN::vISSRet>},
    {"indISS", "", Kind::Code, At<&TISSQN::indISS>},
    {"cServico", "", Kind::Text, At<&TISSQN::cServico>},
    {"cMun", "", Kind::Integer, At<&TISSQN::cMun>},
    {"cPais", "", Kind::Integer, At<&TISSQN::cPais>, "1058"},
    {"nProcesso", "", Kind::Text, At<&TISSQN::nProcesso>},
    {"indIncentivo", "", Kind::Code, At<&TISSQN::indIncentivo>},
});

// The substitution groups are read when their base or quantity is given.
bool SubstitutionGiven(const IniSection* section) {
  // The two fallbacks join to "FIM" exactly when both keys are missing. With ValorBase=10.00 and
  // no Quantidade the text is "10.00IM", which differs from "FIM", so the group counts as given.
  std::string a = ValueOr(section, "ValorBase", "F") + ValueOr(section, "Quantidade", "IM");
  // The second pair of spellings is tried only if the first gave "FIM". A base of FIM with an
  // empty quantity also joins to that word and leads here.
  if (a == "FIM") a = ValueOr(section, "vBC", "F") + ValueOr(section, "qBCProd", "IM");
  // Empty text means that both keys are present but blank, which is as good as not given.
  return a != "FIM" && !a.empty();
}

// Tells whether a group has something to write. Negative amounts count as nothing, just like zero.
template <typename G, std::size_t N>
bool AnyAboveZero(const G& group, const std::array<Field<G>, N>& fields) {
  G& g = const_cast<G&>(group);  // the refs only read here
  // The kind has to be tested first: std::get for Currency* would throw on the reference of a code
  // or text row.
  for (const Field<G>& f : fields)
    if (f.kind == Kind::Money && *std::get<Currency*>(f.ref(g)) > Currency()) return true;
  return false;
}

template <typename G, std::size_t N>
void WriteGroup(const WriteContext& ctx, std::string_view prefix, int i, const G& group,
                const std::array<Field<G>, N>& fields) {
  ctx.out.Begin(SectionName(prefix, {{i, 3}}));
  WriteFields<G>(ctx, group, fields);
}

}  // namespace

// ICMS, ICMSUFDEST, PIS and COFINS get a section for each item. The others appear only when their
// own test finds content, which keeps empty groups out of the INI.
void WriteItemTaxes(const WriteContext& ctx, const TDetCollectionItem& det, int i) {
  const TImposto& imposto = det.Imposto;
  WriteGroup(ctx, "ICMS", i, imposto.ICMS, kICMS);
  WriteGroup(ctx, "ICMSUFDEST", i, imposto.ICMSUFDest, kICMSUFDest);
  // The test is the cEnq text, not the amounts: an IPI group with a value but no cEnq is not
  // written.
  if (!imposto.IPI.cEnq.empty()) WriteGroup(ctx, "IPI", i, imposto.IPI, kIPI);
  if (AnyAboveZero(imposto.II, kII)) WriteGroup(ctx, "II", i, imposto.II, kII);
  WriteContribution(ctx, kPIS, imposto.PIS, i);
  if (AnyAboveZero(imposto.PISST, kPISST)) WriteGroup(ctx, "PISST", i, imposto.PISST, kPISST);
  WriteContribution(ctx, kCOFINS, imposto.COFINS, i);
  if (AnyAboveZero(imposto.COFINSST, kCOFINSST))
    WriteGroup(ctx, "COFINSST", i, imposto.COFINSST, kCOFINSST);
  // The base alone decides here, matching ReadItemTaxes, which also demands a base above zero
  // before it reads the group.
  if (imposto.ISSQN.vBC > Currency()) WriteGroup(ctx, "ISSQN", i, imposto.ISSQN, kISSQN);
}

// Fills the taxes of an item from the sections numbered i. Each group is independent: a missing
// section skips that group and the next one is still tried. Only the ISSQN part at the end may
// return early or throw.
void ReadItemTaxes(const ReadContext& ctx, TDetCollectionItem& det, int i) {
  TImposto& imposto = det.Imposto;
  const IniSection* icms = ctx.ini.Find(SectionName("ICMS", {{i, 3}}));
  if (Filled(icms, "CST") || Filled(icms, "CSOSN")) ReadFields<TICMS>(ctx, icms, imposto.ICMS, kICMS);

  const IniSection* ufDest = ctx.ini.Find(SectionName("ICMSUFDest", {{i, 3}}));
  if (Filled(ufDest, "vBCUFDest")) ReadFields<TICMSUFDest>(ctx, ufDest, imposto.ICMSUFDest, kICMSUFDest);

  const IniSection* ipi = ctx.ini.Find(SectionName("IPI", {{i, 3}}));
  // ReadCst does two jobs here: it stores the code and decides about the rest. ReadFields then
  // passes over the CST row because of its kNotRead mark.
  if (ReadCst(ipi, std::get<CodeRef>(At<&TIPI::CST>(imposto.IPI))))
    ReadFields<TIPI>(ctx, ipi, imposto.IPI, kIPI);

  const IniSection* ii = ctx.ini.Find(SectionName("II", {{i, 3}}));
  const std::string* iiBase = FirstPresent(ii, "vBC|ValorBase");
  // A base that is absent, empty or "FIM" skips the group, even when the section gives other
  // amounts such as vII.
  if (!IsListEnd(iiBase)) ReadFields<TII>(ctx, ii, imposto.II, kII);

  ReadContribution(ctx, kPIS, imposto.PIS, i);
  const IniSection* pisst = ctx.ini.Find(SectionName("PISST", {{i, 3}}));
  if (SubstitutionGiven(pisst)) ReadFields<TPISST>(ctx, pisst, imposto.PISST, kPISST);
  ReadContribution(ctx, kCOFINS, imposto.COFINS, i);
  const IniSection* cofinsst = ctx.ini.Find(SectionName("COFINSST", {{i, 3}}));
  if (SubstitutionGiven(cofinsst)) ReadFields<TCOFINSST>(ctx, cofinsst, imposto.COFINSST, kCOFINSST);

  const IniSection* issqn = ctx.ini.Find(SectionName("ISSQN", {{i, 3}}));
  const std::string* base = FirstPresent(issqn, "ValorBase|vBC");
  // Returning is enough because ISSQN is the last group. A group added below would be skipped for
  // items without ISSQN, so it belongs above this block. After this test base is not null and may
  // be dereferenced.
  if (IsListEnd(base)) return;
  const auto vBC = ParseCurrency(*base);
  // Text that is no amount is treated like a base of zero: the group is skipped without an error.
  if (!vBC || *vBC <= Currency()) return;
  // Stored before the municipality is checked, so the item keeps this base even if the exception
  // below ends the reading.
  imposto.ISSQN.vBC = *vBC;
  const std::string municipality = ValueOr(issqn, "cMunFG|MunicipioFatoGerador", "");
  // Unlike the base, a municipality that does not parse is an error once a positive base is known.
  // With the key missing, the message quotes an empty text.
  const auto cMunFG = ParseInteger(municipality);
  if (!cMunFG) throw EConvertError("'" + municipality + "' não é um valor inteiro válido");
  imposto.ISSQN.cMunFG = *cMunFG;
  // Fills the remaining members. The rows for vBC and cMunFG are marked kNotRead, so the two
  // values checked above are not read again.
  ReadFields<TISSQN>(ctx, issqn, imposto.ISSQN, kISSQN);
}

}  // namespace velnor::exchange
