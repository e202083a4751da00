#pragma once

// The ICMS group of an item as data: the dictionary of its elements, and for
// each CST, CSOSN and monophasic-fuel code the list of segments to write. A
// segment is a run of elements under one guard (layout version, "one of these
// values is positive", the forcing rules 938 and 906, or a rule of its own).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_taxes.h"
#include "platform/numbers/currency.h"

namespace velnor {

enum class IcmsField : std::uint8_t {
  None,
  orig, CST, CSOSN, modBC, pRedBC, vBC, pICMS, vICMSOp, pDif, vICMSDif, vICMS,
  vBCFCP, pFCP, vFCP, pFCPDif, vFCPDif, vFCPEfet,
  modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST, vBCFCPST, pFCPST, vFCPST, UFST, pBCOp,
  vBCSTRet, pST, vICMSSubstituto, vICMSSTRet, vBCFCPSTRet, pFCPSTRet, vFCPSTRet,
  vICMSDeson, motDesICMS, pCredSN, vCredICMSSN, vBCSTDest, vICMSSTDest, vICMSSTDeson,
  motDesICMSST, pRedBCEfet, vBCEfet, pICMSEfet, vICMSEfet,
  qBCMono, adRemICMS, vICMSMono, qBCMonoReten, adRemICMSReten, vICMSMonoReten, pRedAdRem,
  motRedAdRem, vICMSMonoOp, vICMSMonoDif, qBCMonoRet, adRemICMSRet, vICMSMonoRet,
  Count
};

enum class IcmsKind : std::uint8_t {
  Default,      // the dictionary's kind (in a step)
  Text,         // tcStr with the dictionary's sizes
  Amount,       // tcDe2, 1 to 15
  Rate,         // tcDe4 1 to 7 from layout 3.10, else tcDe2 1 to 5
  TwoDecimals,  // tcDe2, 1 to 5, in every layout
  Quantity,     // tcDe4, 1 to 15
  AdRem,        // tcDe4, 1 to 5
};

struct IcmsFieldSpec {
  IcmsField field;
  std::string_view tag;
  std::string_view id;
  IcmsKind kind;
  std::int16_t minSize;  // text kinds only
  std::int16_t maxSize;
  Currency TICMS::*amount;  // null for the text kinds
  std::string_view description;
};

// Indexed by IcmsField.
const IcmsFieldSpec& IcmsFieldSpecOf(IcmsField field);
// The written text of a text element (code conversions, UFST).
std::string IcmsFieldText(IcmsField field, const TICMS& icms);

enum class IcmsOccurrence : std::uint8_t {
  Required,
  Optional,
  RequiredUnderRule938,  // required when rule 938 holds, else optional
};

struct IcmsStep {
  IcmsField field = IcmsField::None;
  IcmsOccurrence occurrence = IcmsOccurrence::Required;
  std::string_view id = {};           // empty: the dictionary's
  std::string_view description = {};  // empty: the dictionary's
  IcmsKind kind = IcmsKind::Default;
  std::int16_t maxSize = 0;  // 0: the dictionary's
};

// A guard tests nothing unless told to.
enum class IcmsForcing : std::uint8_t { None, Rule938, Rule906 };
enum class IcmsSpecial : std::uint8_t {
  None,
  ModBCGiven,        // modBC other than dbiNenhum
  UFSTOrPBCOpGiven,  // UFST not empty or pBCOp not 0
  PRedAdRemGiven,    // pRedAdRem not 0
};

struct IcmsGuard {
  double fromVersion = 0;   // 0: no floor
  double belowVersion = 0;  // 0: no ceiling
  // When any is named: one of them positive, or the forcing rule holding.
  std::array<IcmsField, 4> anyPositive{};
  IcmsForcing orForced = IcmsForcing::None;
  IcmsSpecial special = IcmsSpecial::None;
};

struct IcmsSegment {
  IcmsGuard guard;
  std::span<const IcmsStep> steps;
};

using IcmsSegments = std::span<const IcmsSegment>;

// Segments after orig and CST of the CST and monophasic branches.
IcmsSegments IcmsCstSegments(TpcnCSTIcms cst);
// Segments after orig and CSOSN of the Simples Nacional branch.
IcmsSegments IcmsCsosnSegments(TpcnCSOSNIcms csosn);

}  // namespace velnor
