// The taxes of one item: the goods branch when `CST` is given, the service
// branch when `CSTISS` is given, both when both are.

#include <array>
#include <span>
#include <string>

#include "fiscal/codes/tax_codes.h"
#include "operations/assembly/column_mapping.h"
#include "operations/assembly/mapping_tables.h"
#include "operations/assembly/note_assembly.h"

namespace velnor::assembly {
namespace {

using IcmsMap = MappingsOf<TICMS>;
using Rows = std::span<const IcmsMap::Row>;
// Lets a tax column that was not filled in leave its field alone, which matters where both
// branches write to the same tax record.
constexpr When kNotEmpty = When::NotEmpty;

// The modes of the standard's tables without their empty code (and, for the
// substitution, without the operation's value, which the send's record does not
// take): an empty or unlisted mode leaves the default.
constexpr auto kModBC = FirstRows<4>(kTpcnDeterminacaoBaseIcmsCodes);
// FirstRows keeps rows by position, so this and the line above depend on the order of the
// standard's tables: moving or inserting a row there changes which modes are accepted here.
constexpr auto kModBCST = FirstRows<6>(kTpcnDeterminacaoBaseIcmsSTCodes);

// The ICMS sub-groups, each a set of columns filled when not empty.
const auto kOwnBase = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("BaseICMS", [](TICMS& i) -> auto& { return i.vBC; }, kNotEmpty),
    IcmsMap::Number("AliqICMS", [](TICMS& i) -> auto& { return i.pICMS; }, kNotEmpty),
    IcmsMap::Number("ValorICMS", [](TICMS& i) -> auto& { return i.vICMS; }, kNotEmpty),
});
// Kept apart from the own base because situations 00 and 10 take a base but no reduction.
const auto kReduction = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("PercRedBC", [](TICMS& i) -> auto& { return i.pRedBC; }, kNotEmpty),
});
// BaseST and ValorST are also read by the withheld group, into other fields. No situation combines
// the two groups, so one pair of columns serves both meanings.
const auto kSubstitution = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("MVA", [](TICMS& i) -> auto& { return i.pMVAST; }, kNotEmpty),
    IcmsMap::Number("PercRedBCST", [](TICMS& i) -> auto& { return i.pRedBCST; }, kNotEmpty),
    IcmsMap::Number("BaseST", [](TICMS& i) -> auto& { return i.vBCST; }, kNotEmpty),
    IcmsMap::Number("AliqST", [](TICMS& i) -> auto& { return i.pICMSST; }, kNotEmpty),
    IcmsMap::Number("ValorST", [](TICMS& i) -> auto& { return i.vICMSST; }, kNotEmpty),
});
// The fund on the operation itself, used by 10, 51, 70 and 90. Its substitution counterpart is a
// separate group because 30 and several CSOSN rows take only that one.
const auto kFund = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("vBCFCP", [](TICMS& i) -> auto& { return i.vBCFCP; }, kNotEmpty),
    IcmsMap::Number("pFCP", [](TICMS& i) -> auto& { return i.pFCP; }, kNotEmpty),
    IcmsMap::Number("vFCP", [](TICMS& i) -> auto& { return i.vFCP; }, kNotEmpty),
});
const auto kFundOnSubstitution = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("vBCFCPST", [](TICMS& i) -> auto& { return i.vBCFCPST; }, kNotEmpty),
    IcmsMap::Number("pFCPST", [](TICMS& i) -> auto& { return i.pFCPST; }, kNotEmpty),
    IcmsMap::Number("vFCPST", [](TICMS& i) -> auto& { return i.vFCPST; }, kNotEmpty),
});
// Used by situation 51 alone, next to its base, reduction and fund.
const auto kDeferral = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("pDif", [](TICMS& i) -> auto& { return i.pDif; }, kNotEmpty),
    IcmsMap::Number("vICMSDif", [](TICMS& i) -> auto& { return i.vICMSDif; }, kNotEmpty),
    IcmsMap::Number("vICMSOp", [](TICMS& i) -> auto& { return i.vICMSOp; }, kNotEmpty),
});
// For tax already withheld, used by 60 and CSOSN 500. BaseST of 80 goes to `vBCSTRet` here, while
// under situation 10 the same column goes to `vBCST`.
const auto kWithheld = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("BaseST", [](TICMS& i) -> auto& { return i.vBCSTRet; }, kNotEmpty),
    IcmsMap::Number("ValorST", [](TICMS& i) -> auto& { return i.vICMSSTRet; }, kNotEmpty),
    IcmsMap::Number("pST", [](TICMS& i) -> auto& { return i.pST; }, kNotEmpty),
    IcmsMap::Number("vICMSSubstituto", [](TICMS& i) -> auto& { return i.vICMSSubstituto; },
                    kNotEmpty),
    IcmsMap::Number("vBCFCPSTRet", [](TICMS& i) -> auto& { return i.vBCFCPSTRet; }, kNotEmpty),
    IcmsMap::Number("pFCPSTRet", [](TICMS& i) -> auto& { return i.pFCPSTRet; }, kNotEmpty),
    IcmsMap::Number("vFCPSTRet", [](TICMS& i) -> auto& { return i.vFCPSTRet; }, kNotEmpty),
    IcmsMap::Number("pRedBCEfet", [](TICMS& i) -> auto& { return i.pRedBCEfet; }, kNotEmpty),
    IcmsMap::Number("vBCEfet", [](TICMS& i) -> auto& { return i.vBCEfet; }, kNotEmpty),
    IcmsMap::Number("pICMSEfet", [](TICMS& i) -> auto& { return i.pICMSEfet; }, kNotEmpty),
    IcmsMap::Number("vICMSEfet", [](TICMS& i) -> auto& { return i.vICMSEfet; }, kNotEmpty),
});
// Only situation 60 takes these; CSOSN 500 shares the withheld group but not this one.
const auto kDestinationState = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("vBCSTDest", [](TICMS& i) -> auto& { return i.vBCSTDest; }, kNotEmpty),
    IcmsMap::Number("vICMSSTDest", [](TICMS& i) -> auto& { return i.vICMSSTDest; }, kNotEmpty),
});
// Used by CSOSN 101, 201 and 900, the rows of the situation table that carry the letter C.
const auto kSimplesCredit = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("AliqCredSN", [](TICMS& i) -> auto& { return i.pCredSN; }, kNotEmpty),
    IcmsMap::Number("ValorCredSN", [](TICMS& i) -> auto& { return i.vCredICMSSN; }, kNotEmpty),
});
// Money columns, always.
const auto kSingleStage = std::to_array<IcmsMap::Row>({
    IcmsMap::Number("qBCMonoRet", [](TICMS& i) -> auto& { return i.qBCMonoRet; }),
    IcmsMap::Number("adRemICMSRet", [](TICMS& i) -> auto& { return i.adRemICMSRet; }),
    IcmsMap::Number("vICMSMonoRet", [](TICMS& i) -> auto& { return i.vICMSMonoRet; }),
});

// Sub-group letters of the situation table.
enum SubGroup : unsigned {
  // Every letter has its own bit, so a situation can hold several: B | R is 1 + 2 = 3, and testing
  // 3 against S, which is 4, gives zero. A new letter needs an unused bit and a row in
  // kSubGroupColumns, or its columns are never applied.
  B = 1u << 0,   // own base, with its mode
  R = 1u << 1,   // reduction
  S = 1u << 2,   // substitution, with its mode
  F = 1u << 3,   // poverty fund
  FS = 1u << 4,  // poverty fund on substitution
  D = 1u << 5,   // deferral
  W = 1u << 6,   // withheld earlier
  T = 1u << 7,   // destination state
  C = 1u << 8,   // Simples Nacional credit
  M = 1u << 9,   // single-stage fuel values
};

// One accepted value of the CST column and what it brings. Exactly one of `cst` and `csosn` is
// meaningful and the other holds its Vazio value. With `groups` at 0 only the situation is
// recorded, without amounts.
struct IcmsSituation {
  std::string_view code;
  TpcnCSTIcms cst;
  TpcnCSOSNIcms csosn;
  unsigned groups;
};

// The situations the input gives, each by its code in the tables of
// tax_codes.def; `cst` cstVazio marks a CSOSN row. "60" becomes cstRep60 with
// the repass flag.
constexpr IcmsSituation Cst(TpcnCSTIcms cst, unsigned groups) {
  // The text is looked up from the enum value, so the code is written once, in the code table, and
  // cannot differ from it here.
  return {ReadCodeOf(kTpcnCSTIcmsRows, cst), cst, csosnVazio, groups};
}
// The cstVazio placed here is what AssembleIcmsSituation tests to choose the field to write.
constexpr IcmsSituation Csosn(TpcnCSOSNIcms csosn, unsigned groups) {
  return {ReadCodeOf(kTpcnCSOSNIcmsRows, csosn), cstVazio, csosn, groups};
}
// Both regimes share one list because the input gives either code in the same column. Codes must
// stay unique, since the search keeps the last match. Situation 51, for example, holds B | R | D |
// F, which is 1 + 2 + 32 + 8 = 43, so four column sets are applied to it.
constexpr auto kSituations = std::to_array<IcmsSituation>({
    Cst(cst00, B),
    Cst(cst10, B | S | F | FS),
    Cst(cst20, B | R),
    Cst(cst30, S | FS),
    Cst(cst40, 0),
    Cst(cst41, 0),
    Cst(cst50, 0),
    Cst(cst51, B | R | D | F),
    Cst(cst60, W | T),
    Cst(cst61, M),
    Cst(cst70, B | R | S | F | FS),
    Cst(cst90, B | R | S | F | FS),
    Csosn(csosn101, C),
    Csosn(csosn102, 0),
    Csosn(csosn103, 0),
    Csosn(csosn201, S | C | FS),
    Csosn(csosn202, S | FS),
    Csosn(csosn203, S | FS),
    Csosn(csosn300, 0),
    Csosn(csosn400, 0),
    Csosn(csosn500, W),
    Csosn(csosn900, B | R | S | C | FS),
});

// Pairs a letter with its columns. `rows` is only a view, so the table behind it must outlive this
// list, as the constants above do.
struct SubGroupColumns {
  SubGroup group;
  Rows rows;
};
// The groups write to different fields, so their order here has no effect on the result.
const std::array<SubGroupColumns, 10> kSubGroupColumns{{
    {B, kOwnBase},
    {R, kReduction},
    {S, kSubstitution},
    {F, kFund},
    {FS, kFundOnSubstitution},
    {D, kDeferral},
    {W, kWithheld},
    {T, kDestinationState},
    {C, kSimplesCredit},
    {M, kSingleStage},
}};

// Finds the situation by its code, records it, then fills the modes and the sub-groups its letters
// name. A column outside those groups is ignored even when filled: with "20", values in BaseST or
// vFCP do not reach the note.
void AssembleIcmsSituation(const StagedRow& item, TICMS& icms) {
  const std::string code = item.Text("CST");
  const IcmsSituation* situation = nullptr;
  // The loop variable is a reference, so the pointer refers to the table's own entry and stays
  // valid after the loop.
  for (const IcmsSituation& s : kSituations)
    if (s.code == code) situation = &s;
  // A code that is not in the list leaves the situation, modes and amounts as they were.
  if (situation == nullptr) return;
  if (situation->cst == cstVazio) {
    icms.CSOSN = situation->csosn;
  } else {
    icms.CST = situation->cst;
    // Only the exact text "S" switches to the repass form. The groups still come from the row for
    // 60, so both forms get the withheld and destination columns.
    if (icms.CST == cst60 && item.Text("GrupoRepasseICMSST") == "S") icms.CST = cstRep60;
  }
  // The modes are enums and need a code table, so they are handled here and not in the column
  // groups, but they depend on the same letters.
  if (situation->groups & B) MapCode(item, "ModBC", kModBC, icms.modBC);
  if (situation->groups & S) MapCode(item, "ModBCST", kModBCST, icms.modBCST);
  for (const SubGroupColumns& sub : kSubGroupColumns)
    if (situation->groups & sub.group) ApplyMappings(item, icms, sub.rows);
}

using ImpostoMap = MappingsOf<TImposto>;
// Unconditional rows: AssembleGoodsTaxes decides on vBCUFDest alone, and once that is filled the
// whole group is written, including empty columns.
const auto kUfDestination = std::to_array<ImpostoMap::Row>({
    ImpostoMap::Number("vBCUFDest", [](TImposto& i) -> auto& { return i.ICMSUFDest.vBCUFDest; }),
    ImpostoMap::Number("vBCFCPUFDest",
                       [](TImposto& i) -> auto& { return i.ICMSUFDest.vBCFCPUFDest; }),
    ImpostoMap::Number("pFCPUFDest", [](TImposto& i) -> auto& { return i.ICMSUFDest.pFCPUFDest; }),
    ImpostoMap::Number("pICMSUFDest",
                       [](TImposto& i) -> auto& { return i.ICMSUFDest.pICMSUFDest; }),
    ImpostoMap::Number("pICMSInter", [](TImposto& i) -> auto& { return i.ICMSUFDest.pICMSInter; }),
    ImpostoMap::Number("pICMSInterPart",
                       [](TImposto& i) -> auto& { return i.ICMSUFDest.pICMSInterPart; }),
    ImpostoMap::Number("vFCPUFDest", [](TImposto& i) -> auto& { return i.ICMSUFDest.vFCPUFDest; }),
    ImpostoMap::Number("vICMSUFDest",
                       [](TImposto& i) -> auto& { return i.ICMSUFDest.vICMSUFDest; }),
    ImpostoMap::Number("vICMSUFRemet",
                       [](TImposto& i) -> auto& { return i.ICMSUFDest.vICMSUFRemet; }),
});
// Also read the other way by the print through IpiMappings. The situation is not here, because it
// needs a code table.
const auto kIpiValues = std::to_array<ImpostoMap::Row>({
    ImpostoMap::Text("cEnqIPI", [](TImposto& i) -> auto& { return i.IPI.cEnq; }, kNotEmpty),
    ImpostoMap::Number("VlBaseIPI", [](TImposto& i) -> auto& { return i.IPI.vBC; }, kNotEmpty),
    ImpostoMap::Number("AliqIPI", [](TImposto& i) -> auto& { return i.IPI.pIPI; }, kNotEmpty),
    ImpostoMap::Number("ValorIPI", [](TImposto& i) -> auto& { return i.IPI.vIPI; }, kNotEmpty),
});
// Written as a whole or not at all, depending on whether VlBCII is filled.
const auto kImportTax = std::to_array<ImpostoMap::Row>({
    ImpostoMap::Number("VlBCII", [](TImposto& i) -> auto& { return i.II.vBc; }),
    ImpostoMap::Number("VlDespAdII", [](TImposto& i) -> auto& { return i.II.vDespAdu; }),
    ImpostoMap::Number("VlII", [](TImposto& i) -> auto& { return i.II.vII; }),
    ImpostoMap::Number("VlIOFII", [](TImposto& i) -> auto& { return i.II.vIOF; }),
});
const auto kIssqn = std::to_array<ImpostoMap::Row>({
    ImpostoMap::Number("VlBaseISS", [](TImposto& i) -> auto& { return i.ISSQN.vBC; }),
    ImpostoMap::Number("AliqISS", [](TImposto& i) -> auto& { return i.ISSQN.vAliq; }),
    ImpostoMap::Number("ValorISS", [](TImposto& i) -> auto& { return i.ISSQN.vISSQN; }),
    ImpostoMap::Whole("CodMunFG", [](TImposto& i) -> auto& { return i.ISSQN.cMunFG; }),
    ImpostoMap::Text("CodListServ", [](TImposto& i) -> auto& { return i.ISSQN.cListServ; }),
});

// PIS or COFINS: the situation column, the three value columns and the target
// fields of the plain group and of the substitution group.
struct Contribution {
  // Column names only; the fields they fill are passed separately, so PIS and COFINS can share one
  // routine although their records name fields differently.
  std::string_view cst, base, rate, value;
};
constexpr Contribution kPis{"CstPIS", "VlBasePIS", "AliqPIS", "ValorPIS"};
constexpr Contribution kCofins{"CstCOFINS", "VlBaseCOFINS", "AliqCOFINS", "ValorCOFINS"};

// Pointers into the caller's tax record, used only during the call. They have the same type and
// are filled by position, so swapping two of them would still compile and would put amounts in the
// wrong fields.
struct ContributionFields {
  Currency *vBC, *rate, *value;
  Currency *stBase, *stRate, *stQuantity, *stAliquot, *stValue;
};

// The situation (the service branch leaves the substitution out), the plain
// values (`always` or each when not empty) and, for the substitution, its group.
template <typename E, std::size_t N>
void AssembleContribution(const StagedRow& item, const Contribution& c,
                          const std::array<CodeEntry<E>, N>& codes, E substitution, E& cst,
                          const ContributionFields& f, bool serviceBranch) {
  const std::string code = item.Text(c.cst);
  // Decided from the input text and not from `cst`, because the service branch may leave `cst`
  // unset while the substitution amounts still have to be filled.
  const bool substituted = code == ReadCodeOf(codes, substitution);
  if (!(serviceBranch && substituted)) MapCode(item, c.cst, codes, cst);
  // In the goods branch an empty column keeps the field's value; in the service branch it is
  // written regardless, replacing what the goods branch may have put there.
  const auto take = [&](std::string_view name, Currency* target) {
    const StagedRow::Column column = item.At(name);
    if (serviceBranch || !item.Empty(column)) *target = item.Number(column);
  };
  take(c.base, f.vBC);
  take(c.rate, f.rate);
  take(c.value, f.value);
  // The substitution record takes the same three numbers, with base and rate each stored twice:
  // base 200, rate 3 and value 6 give `stBase` and `stQuantity` 200, `stRate` and `stAliquot` 3,
  // and `stValue` 6. The plain fields above have been filled as well.
  if (substituted) {
    *f.stBase = *f.stQuantity = item.Number(c.base);
    *f.stRate = *f.stAliquot = item.Number(c.rate);
    *f.stValue = item.Number(c.value);
  }
}

// Runs the shared routine once per contribution. The field lists must follow the member order of
// ContributionFields: three plain fields, then five for the substitution.
void AssemblePisCofins(const StagedRow& item, TImposto& imposto, bool serviceBranch) {
  AssembleContribution(item, kPis, kTpcnCstPisCodes, pis05, imposto.PIS.CST,
                       {&imposto.PIS.vBC, &imposto.PIS.pPIS, &imposto.PIS.vPIS,
                        &imposto.PISST.vBc, &imposto.PISST.pPis, &imposto.PISST.qBCProd,
                        &imposto.PISST.vAliqProd, &imposto.PISST.vPIS},
                       serviceBranch);
  AssembleContribution(item, kCofins, kTpcnCstCofinsCodes, cof05, imposto.COFINS.CST,
                       {&imposto.COFINS.vBC, &imposto.COFINS.pCOFINS, &imposto.COFINS.vCOFINS,
                        &imposto.COFINSST.vBC, &imposto.COFINSST.pCOFINS,
                        &imposto.COFINSST.qBCProd, &imposto.COFINSST.vAliqProd,
                        &imposto.COFINSST.vCOFINS},
                       serviceBranch);
}

// Taxes of an item sold as goods. Optional groups are gated by one column each, so a group whose
// gate is empty stays untouched.
void AssembleGoodsTaxes(const StagedRow& item, TImposto& imposto) {
  if (!item.Empty("ValorTributos")) imposto.vTotTrib = item.Number("ValorTributos");
  if (!item.Empty("vBCUFDest")) ApplyMappings(item, imposto, kUfDestination);
  // "9" is reserved: like any unlisted text it leaves the origin.
  const TpcnOrigemMercadoria* origin = FindCode(item.Text("Origem"), kTpcnOrigemMercadoriaCodes);
  // The lookup gives null for an unlisted text, so that is tested before the value is read. The
  // upper bound relies on the declaration order of the enum, and a new origin placed after it
  // would be refused.
  if (origin != nullptr && *origin <= oeNacionalConteudoImportacaoSuperior70)
    imposto.ICMS.orig = *origin;
  AssembleIcmsSituation(item, imposto.ICMS);

  TIPI& ipi = imposto.IPI;
  MapCode(item, "CstIPI", kTpcnCstIpiCodes, ipi.CST, ipi99);
  // The input has no columns for the class, producer and seal fields, so they are reset explicitly
  // and not left to earlier content.
  ipi.clEnq.clear();
  ipi.CNPJProd.clear();
  ipi.cSelo.clear();
  ipi.qSelo = 0;
  ApplyMappings(item, imposto, kIpiValues);

  if (!item.Empty("VlBCII")) ApplyMappings(item, imposto, kImportTax);
  AssemblePisCofins(item, imposto, false);
}

// Taxes of an item sold as a service. When the item has both kinds it runs second, so its PIS,
// COFINS and IPI results replace those of the goods branch, while ICMS and import tax remain.
void AssembleServiceTaxes(const StagedRow& item, TImposto& imposto) {
  ApplyMappings(item, imposto, kIssqn);
  // A fixed situation, not read from the item.
  imposto.ISSQN.cSitTrib = ISSQNcSitTribISENTA;
  AssemblePisCofins(item, imposto, true);
  // The reset discards IPI values set by the goods branch. It must come before the situation is
  // assigned, or ipi99 would be lost with the rest.
  imposto.IPI = TIPI();
  imposto.IPI.CST = ipi99;
}

}  // namespace

// Exposes only base, rate and value; the mode is handled by AssembleIcmsSituation and is not part
// of the table.
std::span<const ColumnMapping<TICMS>> OwnIcmsMappings() { return kOwnBase; }
std::span<const ColumnMapping<TImposto>> IpiMappings() { return kIpiValues; }

// The two tests are independent, and their order matters because the service branch overwrites
// fields shared with the goods branch. With both columns empty the item's taxes stay as they were.
void AssembleItemTaxes(const StagedRow& item, TDetCollectionItem& det) {
  if (!item.Empty("CST")) AssembleGoodsTaxes(item, det.Imposto);
  if (!item.Empty("CSTISS")) AssembleServiceTaxes(item, det.Imposto);
}

}  // namespace velnor::assembly
