/*
 * Turns the segment tables for one item's tax code into XML elements. WriteIcmsGroup picks the CST
 * or the CSOSN branch, opens the outer and inner groups, writes orig and the code, then hands the
 * branch's segments to WriteSegments. There each guard is tested against the item and the context,
 * and the steps of a segment that passes go to WriteStep in table order. Nothing is remembered
 * between calls; the output is what reaches the gerador.
 */
#include "nfe/writer/icms_group_writer.h"

#include <string>

#include "nfe/writer/icms_group_tables.h"
#include "nfe/writer/tax_field_writers.h"

namespace velnor {
namespace {

// The field must have an amount pointer. Text fields hold a null one, so a guard may name only
// numeric fields in anyPositive.
bool IsPositive(const TICMS& icms, IcmsField field) {
  return (icms.*IcmsFieldSpecOf(field).amount) > Currency();
}

bool SpecialHolds(IcmsSpecial special, const TICMS& icms) {
  switch (special) {
    case IcmsSpecial::ModBCGiven:
      return icms.modBC != dbiNenhum;
    case IcmsSpecial::UFSTOrPBCOpGiven:
      return !icms.UFST.empty() || icms.pBCOp != Currency();
    case IcmsSpecial::PRedAdRemGiven:
      return icms.pRedAdRem != Currency();
    case IcmsSpecial::None:
      break;
  }
  // Reached only for None, which sets no condition and so lets the guard go on.
  return true;
}

// Version range, special rule and value test must all pass. The floor is inclusive and the ceiling
// exclusive: with 3.10 and 4.00, layout 3.10 passes and 4.00 does not.
bool GuardHolds(const IcmsGuard& guard, const TICMS& icms, const IcmsWriteContext& context) {
  if (guard.fromVersion > 0 && context.versao < guard.fromVersion) return false;
  if (guard.belowVersion > 0 && context.versao >= guard.belowVersion) return false;
  if (!SpecialHolds(guard.special, icms)) return false;
  // An empty first slot means no value test, so a list of fields has to start at index 0 or it is
  // ignored.
  if (guard.anyPositive[0] == IcmsField::None) return true;
  // Forcing replaces only the positive-value test; the version and special conditions above have
  // already been met.
  if (guard.orForced == IcmsForcing::Rule938 && context.rule938) return true;
  if (guard.orForced == IcmsForcing::Rule906 && context.rule906) return true;
  for (IcmsField field : guard.anyPositive)
    if (field != IcmsField::None && IsPositive(icms, field)) return true;
  return false;
}

void WriteStep(TGerador& gerador, const IcmsStep& step, const TICMS& icms,
               const IcmsWriteContext& context) {
  const IcmsFieldSpec& spec = IcmsFieldSpecOf(step.field);
  const std::string_view id = step.id.empty() ? spec.id : step.id;
  const std::string_view description =
      step.description.empty() ? spec.description : step.description;
  const std::int16_t occurrence =
      step.occurrence == IcmsOccurrence::Required ||
              (step.occurrence == IcmsOccurrence::RequiredUnderRule938 && context.rule938)
          ? 1
          : 0;
  const IcmsKind kind = step.kind == IcmsKind::Default ? spec.kind : step.kind;
  if (kind == IcmsKind::Text) {
    const std::int16_t maxSize = step.maxSize > 0 ? step.maxSize : spec.maxSize;
    gerador.wCampo(tcStr, id, spec.tag, spec.minSize, maxSize, occurrence,
                   IcmsFieldText(step.field, icms), description);
    // Text must leave here, because the amount pointer read below is null for it.
    return;
  }
  const Currency value = icms.*spec.amount;
  switch (kind) {
    case IcmsKind::Rate:
      WriteRate(gerador, context.usarDe4, id, spec.tag, occurrence, value, description);
      break;
    case IcmsKind::TwoDecimals:
      gerador.wCampo(tcDe2, id, spec.tag, 1, 5, occurrence, value, description);
      break;
    case IcmsKind::Quantity:
      gerador.wCampo(tcDe4, id, spec.tag, 1, 15, occurrence, value, description);
      break;
    case IcmsKind::AdRem:
      gerador.wCampo(tcDe4, id, spec.tag, 1, 5, occurrence, value, description);
      break;
    default:
      WriteAmount(gerador, id, spec.tag, occurrence, value, description);
      break;
  }
}

void WriteSegments(TGerador& gerador, IcmsSegments segments, const TICMS& icms,
                   const IcmsWriteContext& context) {
  for (const IcmsSegment& segment : segments) {
    if (!GuardHolds(segment.guard, icms, context)) continue;
    for (const IcmsStep& step : segment.steps) WriteStep(gerador, step, icms, context);
  }
}

}  // namespace

bool ForcingHolds(TForcarGeracaoTag option, TpcnTipoAmbiente tpAmb) {
  return option == fgtSempre || (option == fgtSomenteProducao && tpAmb == taProducao) ||
         (option == fgtSomenteHomologacao && tpAmb == taHomologacao);
}

void WriteIcmsGroup(TGerador& gerador, const TICMS& icms, const IcmsWriteContext& context) {
  gerador.wGrupo("ICMS", "N01");
  // A monophasic CST wins over the tax regime: such an item takes the CST branch even when crt is
  // crtSimplesNacional.
  const bool simplesBranch = !IsMonophasicIcmsCst(icms.CST) && context.crt == crtSimplesNacional;
  std::string group;
  IcmsSegments segments;
  if (simplesBranch) {
    group = "ICMSSN" + TpcnCSOSNIcmsToGroupCode(icms.CSOSN);
    gerador.wGrupo(group, "N" + TpcnCSOSNIcmsToGroupId(icms.CSOSN));
    segments = IcmsCsosnSegments(icms.CSOSN);
  } else {
    group = "ICMS" + std::string(IcmsGroupOfCst(icms.CST, context.versao));
    gerador.wGrupo(group, "N" + TpcnCSTIcmsToGroupId(icms.CST));
    segments = IcmsCstSegments(icms.CST);
  }
  WriteStep(gerador, {IcmsField::orig}, icms, context);
  WriteStep(gerador, {simplesBranch ? IcmsField::CSOSN : IcmsField::CST}, icms, context);
  WriteSegments(gerador, segments, icms, context);
  gerador.wGrupo("/" + group);
  gerador.wGrupo("/ICMS");
}

}  // namespace velnor
