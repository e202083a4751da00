// The segments of each ICMS situation, in the layout's order.

#include "nfe/writer/icms_group_tables.h"

#include <array>

namespace velnor {
namespace {

using F = IcmsField;
using K = IcmsKind;
// The occurrence is the second entry of a step. After it come a layout ID, a description and a
// kind that apply to that step alone; a {} holds the place of an entry that is not replaced when a
// later one is.
constexpr auto Req = IcmsOccurrence::Required;
constexpr auto Opt = IcmsOccurrence::Optional;
constexpr auto Req938 = IcmsOccurrence::RequiredUnderRule938;

// Guards.
constexpr IcmsGuard kAlways{};
constexpr IcmsGuard From(double version) { return {.fromVersion = version}; }
// Takes the same number as a lower-bound guard in the same table, such as 2.0 in kCst60, to
// separate the older layout from the newer one.
constexpr IcmsGuard Below(double version) { return {.belowVersion = version}; }
// Shorter lists are allowed: the array entries left out become the enumerator of value zero, which
// is None. The default fromVersion of 0 sets no real lower limit.
constexpr IcmsGuard AnyOf(std::array<IcmsField, 4> fields, double fromVersion = 0,
                          IcmsForcing forcing = IcmsForcing::None) {
  return {.fromVersion = fromVersion, .anyPositive = fields, .orForced = forcing};
}
// For conditions that a list of positive numbers can't express, for example one on UFST, which is
// text and has no numeric member.
constexpr IcmsGuard When(IcmsSpecial special) { return {.special = special}; }

// One positive value opens the whole block: at 4.00 a pFCP of 2 is enough, even with vBCFCP and
// vFCP at zero.
constexpr IcmsGuard kAnyFCP4 = AnyOf({F::vBCFCP, F::pFCP, F::vFCP}, 4.0);
constexpr IcmsGuard kAnyFCPST4 = AnyOf({F::vBCFCPST, F::pFCPST, F::vFCPST}, 4.0);
constexpr IcmsGuard kAnyFCPSTRet4 = AnyOf({F::vBCFCPSTRet, F::pFCPSTRet, F::vFCPSTRet}, 4.0);
constexpr IcmsGuard kEffective4 =
    AnyOf({F::pRedBCEfet, F::vBCEfet, F::pICMSEfet, F::vICMSEfet}, 4.0, IcmsForcing::Rule906);
// The same fields and forcing as kEffective4 but without the version limit, for the repass group.
constexpr IcmsGuard kEffectiveAnyVersion =
    AnyOf({F::pRedBCEfet, F::vBCEfet, F::pICMSEfet, F::vICMSEfet}, 0, IcmsForcing::Rule906);
// These four values guard the base, rate and value segments together. If only pST is positive, the
// segments of vBCSTRet and vICMSSTRet are opened too.
constexpr std::array<IcmsField, 4> kRetainedValues{F::vBCSTRet, F::pST, F::vICMSSubstituto,
                                                   F::vICMSSTRet};
constexpr IcmsGuard Retained(double fromVersion) {
  return AnyOf(kRetainedValues, fromVersion, IcmsForcing::Rule938);
}
// Looks at the amount only, so a reason in motDesICMS without an amount does not open the block.
// The version differs by situation: 3.10 in most tables, 3.0 in kCst70.
constexpr IcmsGuard Exemption(double fromVersion) { return AnyOf({F::vICMSDeson}, fromVersion); }
constexpr IcmsGuard kSTExemption4 = AnyOf({F::vICMSSTDeson}, 4.0);
// The rate is not among the fields tested, so pICMS alone does not open the block.
constexpr IcmsGuard kOwnGiven = AnyOf({F::vBC, F::vICMS});
constexpr IcmsGuard kSTGiven = AnyOf({F::vBCST, F::vICMSST});

// Shared blocks.
constexpr auto kOwn = std::to_array<IcmsStep>({{F::modBC}, {F::vBC}, {F::pICMS}, {F::vICMS}});
// pRedBC stands before vBC here, but after it in the two blocks that follow. The array order is
// the element order, so these blocks can't be merged.
constexpr auto kOwnReduced =
    std::to_array<IcmsStep>({{F::modBC}, {F::pRedBC}, {F::vBC}, {F::pICMS}, {F::vICMS}});
constexpr auto kOwnPart = std::to_array<IcmsStep>(
    {{F::modBC}, {F::vBC}, {F::pRedBC, Opt, {}, {}, K::TwoDecimals}, {F::pICMS}, {F::vICMS}});
constexpr auto kOwnOptionalReduction =
    std::to_array<IcmsStep>({{F::modBC}, {F::vBC}, {F::pRedBC, Opt}, {F::pICMS}, {F::vICMS}});
constexpr auto kST = std::to_array<IcmsStep>(
    {{F::modBCST}, {F::pMVAST, Opt}, {F::pRedBCST, Opt}, {F::vBCST}, {F::pICMSST}, {F::vICMSST}});
// Differs from kST only in the two decimals of pMVAST.
constexpr auto kSTMarginTwoDecimals =
    std::to_array<IcmsStep>({{F::modBCST},
                             {F::pMVAST, Opt, {}, {}, K::TwoDecimals},
                             {F::pRedBCST, Opt},
                             {F::vBCST},
                             {F::pICMSST},
                             {F::vICMSST}});
constexpr auto kFCP = std::to_array<IcmsStep>({{F::vBCFCP}, {F::pFCP}, {F::vFCP}});
constexpr auto kFCPOptional =
    std::to_array<IcmsStep>({{F::vBCFCP, Opt}, {F::pFCP, Opt}, {F::vFCP, Opt}});
// Has no vBCFCP, which is why the guard in kCst00 tests just pFCP and vFCP.
constexpr auto kFCP00 = std::to_array<IcmsStep>({{F::pFCP}, {F::vFCP}});
// Replaces the dictionary's IDs N17a, N17b and N17c for this situation; tags and values stay the
// same.
constexpr auto kFCP70 = std::to_array<IcmsStep>(
    {{F::vBCFCP, Req, "N23a"}, {F::pFCP, Req, "N23b"}, {F::vFCP, Req, "N23d"}});
constexpr auto kFCPST = std::to_array<IcmsStep>({{F::vBCFCPST}, {F::pFCPST}, {F::vFCPST}});
constexpr auto kFCPSTOptional =
    std::to_array<IcmsStep>({{F::vBCFCPST, Opt}, {F::pFCPST, Opt}, {F::vFCPST, Opt}});
constexpr auto kFCPSTRet =
    std::to_array<IcmsStep>({{F::vBCFCPSTRet}, {F::pFCPSTRet}, {F::vFCPSTRet}});
constexpr auto kFCPSTRet60 =
    std::to_array<IcmsStep>({{F::vBCFCPSTRet, Req, "N23a"}, {F::pFCPSTRet}, {F::vFCPSTRet}});
constexpr auto kEffective =
    std::to_array<IcmsStep>({{F::pRedBCEfet}, {F::vBCEfet}, {F::pICMSEfet}, {F::vICMSEfet}});
constexpr auto kExemption = std::to_array<IcmsStep>({{F::vICMSDeson}, {F::motDesICMS}});
// The same two elements as kExemption, under N13a and N13b instead of N27a and N28.
constexpr auto kExemption40 =
    std::to_array<IcmsStep>({{F::vICMSDeson, Req, "N13a"}, {F::motDesICMS, Req, "N13b"}});
constexpr auto kSTExemption = std::to_array<IcmsStep>({{F::vICMSSTDeson}, {F::motDesICMSST}});
constexpr auto kCreditSN = std::to_array<IcmsStep>({{F::pCredSN}, {F::vCredICMSSN}});
constexpr auto kOwnOperation = std::to_array<IcmsStep>({{F::pBCOp}, {F::UFST}});
constexpr auto kRetainedBase = std::to_array<IcmsStep>({{F::vBCSTRet}});
constexpr auto kRetainedRate = std::to_array<IcmsStep>({{F::pST}, {F::vICMSSubstituto, Req938}});
// Differs from kRetainedRate only in the ID of pST, N26.1 instead of N26a.
constexpr auto kRetainedRateSN =
    std::to_array<IcmsStep>({{F::pST, Req, "N26.1"}, {F::vICMSSubstituto, Req938}});
constexpr auto kRetainedValue = std::to_array<IcmsStep>({{F::vICMSSTRet}});

// CST branch.
constexpr auto kCst00 = std::to_array<IcmsSegment>({
    {kAlways, kOwn},
    {AnyOf({F::pFCP, F::vFCP}, 4.0), kFCP00},
});
constexpr auto kCst10 = std::to_array<IcmsSegment>({
    {kAlways, kOwn},
    {kAnyFCP4, kFCP},
    {kAlways, kST},
    {kAnyFCPST4, kFCPST},
    {kSTExemption4, kSTExemption},
});
// Unlike kCst10 it has no FCP block for the own operation and no ST exemption, and it ends with
// pBCOp and UFST when either is given.
constexpr auto kCstPart10 = std::to_array<IcmsSegment>({
    {kAlways, kOwnPart},
    {kAlways, kST},
    {kAnyFCPST4, kFCPST},
    {When(IcmsSpecial::UFSTOrPBCOpGiven), kOwnOperation},
});
constexpr auto kCst20 = std::to_array<IcmsSegment>({
    {kAlways, kOwnReduced},
    {kAnyFCP4, kFCP},
    {Exemption(3.10), kExemption},
});
constexpr auto kCst30 = std::to_array<IcmsSegment>({
    {kAlways, kST},
    {kAnyFCPST4, kFCPST},
    {Exemption(3.10), kExemption},
});
constexpr auto kIcms40Below310 = std::to_array<IcmsStep>({{F::vICMS, Opt}});
constexpr auto kIcms40ReasonBelow310 =
    std::to_array<IcmsStep>({{F::motDesICMS, Opt, {}, {}, K::Default, 1}});
// The segments split at 3.10. With 3.10 and a vICMSDeson of 50, vICMSDeson and motDesICMS are
// selected. With 2.00 and a vICMS of 50, it is vICMS and then motDesICMS, and the reason is
// dropped if vICMS is zero.
constexpr auto kCst40 = std::to_array<IcmsSegment>({
    {Exemption(3.10), kExemption40},
    {Below(3.10), kIcms40Below310},
    {{.belowVersion = 3.10, .anyPositive = {F::vICMS}}, kIcms40ReasonBelow310},
});
// A segment of its own because modBC depends on a condition, while the steps after it are selected
// without one.
constexpr auto kIcms51Head = std::to_array<IcmsStep>({{F::modBC}});
constexpr auto kIcms51Body = std::to_array<IcmsStep>(
    {{F::pRedBC}, {F::vBC}, {F::pICMS}, {F::vICMSOp}, {F::pDif}, {F::vICMSDif}, {F::vICMS}});
constexpr auto kIcms51Deferral =
    std::to_array<IcmsStep>({{F::pFCPDif}, {F::vFCPDif}, {F::vFCPEfet, Opt}});
constexpr auto kCst51 = std::to_array<IcmsSegment>({
    {When(IcmsSpecial::ModBCGiven), kIcms51Head},
    {kAlways, kIcms51Body},
    {kAnyFCP4, kFCP},
    {AnyOf({F::pFCPDif, F::vFCPDif, F::vFCPEfet}, 4.0), kIcms51Deferral},
});
constexpr auto kIcms60Below200 = std::to_array<IcmsStep>({{F::vBCST}, {F::vICMSST}});
// Base, rate and value are separate segments because the rate exists only from 4.00 and has to
// stand between the other two. For 3.10 the order is vBCSTRet, vICMSSTRet; for 4.00 it is
// vBCSTRet, pST, vICMSSubstituto, vICMSSTRet. Below 2.00 only vBCST and vICMSST remain.
constexpr auto kCst60 = std::to_array<IcmsSegment>({
    {Retained(2.0), kRetainedBase},
    {Retained(4.0), kRetainedRate},
    {Retained(2.0), kRetainedValue},
    {kAnyFCPSTRet4, kFCPSTRet60},
    {kEffective4, kEffective},
    {Below(2.0), kIcms60Below200},
});
constexpr auto kCst70 = std::to_array<IcmsSegment>({
    {kAlways, kOwnReduced},
    {kAnyFCP4, kFCP70},
    {kAlways, kST},
    {kAnyFCPST4, kFCPST},
    {Exemption(3.0), kExemption},
    {kSTExemption4, kSTExemption},
});
// The own and ST blocks each depend on their own amounts, so either may appear without the other.
constexpr auto kCst90 = std::to_array<IcmsSegment>({
    {kOwnGiven, kOwnOptionalReduction},
    {kAnyFCP4, kFCPOptional},
    {kSTGiven, kSTMarginTwoDecimals},
    {kAnyFCPST4, kFCPSTOptional},
    {Exemption(3.10), kExemption},
    {kSTExemption4, kSTExemption},
});
constexpr auto kCstPart90 = std::to_array<IcmsSegment>({
    {kOwnGiven, kOwnOptionalReduction},
    {kSTGiven, kSTMarginTwoDecimals},
    {kAnyFCPST4, kFCPSTOptional},
    {When(IcmsSpecial::UFSTOrPBCOpGiven), kOwnOperation},
});
constexpr auto kRepassBase =
    std::to_array<IcmsStep>({{F::vBCSTRet, Req, {}, "BC do ICMS ST retido"}});
// Here pST also falls under rule 938, unlike in kRetainedRate.
constexpr auto kRepassRate =
    std::to_array<IcmsStep>({{F::pST, Req938}, {F::vICMSSubstituto, Req938}});
// Replaces the dictionary's descriptions, and the ID of vFCPSTRet becomes N27c instead of N27d.
constexpr auto kRepassFCP = std::to_array<IcmsStep>({
    {F::vBCFCPSTRet, Opt, "N27a", "Valor da Base de Cálculo do FCP"},
    {F::pFCPSTRet, Opt, "N27b", "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
    {F::vFCPSTRet, Opt, "N27c", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"},
});
constexpr auto kRepassDestination = std::to_array<IcmsStep>({{F::vBCSTDest}, {F::vICMSSTDest}});
constexpr auto kCstRepass = std::to_array<IcmsSegment>({
    {kAlways, kRepassBase},
    {From(4.0), kRepassRate},
    {kAlways, kRetainedValue},
    {AnyOf({F::vBCFCPSTRet, F::pFCPSTRet, F::vFCPSTRet}), kRepassFCP},
    {kAlways, kRepassDestination},
    {kEffectiveAnyVersion, kEffective},
});

// Monophasic fuels.
constexpr auto kIcms02 =
    std::to_array<IcmsStep>({{F::qBCMono, Opt}, {F::adRemICMS}, {F::vICMSMono}});
// The steps of kIcms02 followed by their counterparts for the retained tax.
constexpr auto kIcms15 = std::to_array<IcmsStep>({{F::qBCMono, Opt},
                                                  {F::adRemICMS},
                                                  {F::vICMSMono},
                                                  {F::qBCMonoReten, Opt},
                                                  {F::adRemICMSReten},
                                                  {F::vICMSMonoReten}});
constexpr auto kIcms15Reduction = std::to_array<IcmsStep>({{F::pRedAdRem}, {F::motRedAdRem}});
// Each step is optional here. pDif is a rate under N16b in the dictionary, but takes N17 and the
// quantity format in this group.
constexpr auto kIcms53 = std::to_array<IcmsStep>({{F::qBCMono, Opt},
                                                  {F::adRemICMS, Opt},
                                                  {F::vICMSMonoOp, Opt},
                                                  {F::pDif, Opt, "N17", {}, K::Quantity},
                                                  {F::vICMSMonoDif, Opt},
                                                  {F::vICMSMono, Opt}});
constexpr auto kIcms61 =
    std::to_array<IcmsStep>({{F::qBCMonoRet, Opt}, {F::adRemICMSRet}, {F::vICMSMonoRet}});
constexpr auto kCst02 = std::to_array<IcmsSegment>({{kAlways, kIcms02}});
constexpr auto kCst15 = std::to_array<IcmsSegment>({
    {kAlways, kIcms15},
    {When(IcmsSpecial::PRedAdRemGiven), kIcms15Reduction},
});
constexpr auto kCst53 = std::to_array<IcmsSegment>({{kAlways, kIcms53}});
constexpr auto kCst61 = std::to_array<IcmsSegment>({{kAlways, kIcms61}});

// CSOSN branch.
constexpr auto kCsosn101 = std::to_array<IcmsSegment>({{kAlways, kCreditSN}});
constexpr auto kCsosn201 = std::to_array<IcmsSegment>({
    {kAlways, kST},
    {kAnyFCPST4, kFCPST},
    {kAlways, kCreditSN},
});
constexpr auto kCsosn202 = std::to_array<IcmsSegment>({
    {kAlways, kST},
    {kAnyFCPST4, kFCPST},
});
// Follows kCst60 without its branch for versions below 2.00: the base and value have no version
// limit, and the rate still starts at 4.00.
constexpr auto kCsosn500 = std::to_array<IcmsSegment>({
    {Retained(0), kRetainedBase},
    {Retained(4.0), kRetainedRateSN},
    {Retained(0), kRetainedValue},
    {kAnyFCPSTRet4, kFCPSTRet},
    {kEffective4, kEffective},
});
// Uses the plain ST and FCP ST blocks, not the variants of kCst90. The credit block depends on
// pCredSN alone, so a vCredICMSSN without a rate does not open it.
constexpr auto kCsosn900 = std::to_array<IcmsSegment>({
    {kOwnGiven, kOwnOptionalReduction},
    {kSTGiven, kST},
    {kAnyFCPST4, kFCPST},
    {AnyOf({F::pCredSN}), kCreditSN},
});

}  // namespace

// Selects the table only; versions and amounts are left to the guards inside it. None of the
// tables contains orig, CST or CSOSN, so those elements are not part of the result. The tables are
// constants that last for the whole run, so a result referring to them does not expire.
IcmsSegments IcmsCstSegments(TpcnCSTIcms cst) {
  switch (cst) {
    case cst00:
      return kCst00;
    case cst10:
      return kCst10;
    case cstPart10:
      return kCstPart10;
    case cst20:
      return kCst20;
    case cst30:
      return kCst30;
    case cst40:
    case cst41:
    case cst50:
      return kCst40;
    case cst51:
      return kCst51;
    case cst60:
      return kCst60;
    case cst70:
      return kCst70;
    case cst90:
      return kCst90;
    case cstPart90:
      return kCstPart90;
    // Both repass situations share one table, which is separate from those of the ordinary 41 and
    // 60.
    case cstRep41:
    case cstRep60:
      return kCstRepass;
    case cst02:
      return kCst02;
    case cst15:
      return kCst15;
    case cst53:
      return kCst53;
    case cst61:
      return kCst61;
    // A CST without a case gives an empty list and no error, so a new code needs both a table and
    // a case.
    default:
      return {};  // 45, 80, 81, empty, other state, Simples Nacional
  }
}

// The counterpart of IcmsCsosnSegments' CST sibling for Simples Nacional codes, with the same
// empty result for a code that has no case.
IcmsSegments IcmsCsosnSegments(TpcnCSOSNIcms csosn) {
  switch (csosn) {
    case csosn101:
      return kCsosn101;
    case csosn201:
      return kCsosn201;
    case csosn202:
    case csosn203:
      return kCsosn202;
    case csosn500:
      return kCsosn500;
    case csosn900:
      return kCsosn900;
    default:
      return {};  // 102, 103, 300, 400, empty
  }
}

}  // namespace velnor
