/*
 * Holds the document's totals as they are given. Nothing here adds up the items, so changing an
 * item leaves these amounts as they were until the caller sets them again.
 */
#pragma once

// The document's totals (total): ICMS totals, service totals and retained taxes.

#include "fiscal/codes/tax_codes.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

// vBC, vPIS, vCOFINS and vOutro also appear in TISSQNtot; the two records are filled separately.
class TICMSTot {
 public:
  Currency vBC;
  Currency vICMS;
  Currency vICMSDeson;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;
  Currency vFCP;
  Currency vBCST;
  Currency vST;
  Currency vFCPST;
  Currency vFCPSTRet;
  Currency vProd;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vII;
  Currency vIPI;
  Currency vIPIDevol;
  Currency vPIS;
  Currency vCOFINS;
  Currency vOutro;
  // Not derived from the fields around it: altering vProd or vDesc leaves it unchanged.
  Currency vNF;
  Currency vTotTrib;
  Currency vICMSMono;
  Currency vICMSMonoReten;
  Currency vICMSMonoRet;
  Currency qBCMono;
  Currency qBCMonoReten;
  Currency qBCMonoRet;

  void Assign(const TICMSTot& source) { *this = source; }
  bool operator==(const TICMSTot&) const = default;
};

class TISSQNtot {
 public:
  Currency vServ;
  Currency vBC;
  Currency vISS;
  Currency vPIS;
  Currency vCOFINS;
  // 0 while no date is set.
  TDateTime dCompet = 0;
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  Currency vISSRet;
  TpcnRegTribISSQN cRegTrib{};

  void Assign(const TISSQNtot& source) { *this = source; }
  bool operator==(const TISSQNtot&) const = default;
};

class TretTrib {
 public:
  Currency vRetPIS;
  Currency vRetCOFINS;
  Currency vRetCSLL;
  Currency vBCIRRF;
  Currency vIRRF;
  Currency vBCRetPrev;
  Currency vRetPrev;

  void Assign(const TretTrib& source) { *this = source; }
  bool operator==(const TretTrib&) const = default;
};

// The three groups are held by value, so each exists even for a document without services or
// retained taxes.
class TTotal {
 public:
  TICMSTot ICMSTot;
  TISSQNtot ISSQNtot;
  TretTrib retTrib;

  void Assign(const TTotal& source) { *this = source; }
  bool operator==(const TTotal&) const = default;
};

}  // namespace velnor
