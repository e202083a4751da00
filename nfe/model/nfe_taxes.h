/*
 * Keeps one item's taxes as value records under a single root, so each tax exists for every item,
 * whether or not it applies. No amount is calculated and no field checked: bases, rates and
 * amounts are independent, and picking a situation code does not clear the fields another
 * situation uses. Code that fills an item therefore sets each amount itself, and code that reuses
 * one starts from a fresh record to get rid of old values.
 */
#pragma once

// The taxes of one item (imposto): ICMS under every situation, the interstate
// sharing for final consumers, IPI, import tax, PIS and COFINS with their
// substitution forms, and ISSQN. The model holds the union of the fields; the
// writer picks them by situation code and layout version.

#include <cstdint>
#include <string>

#include "fiscal/codes/enums_without_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/model/nfe_codes.h"
#include "platform/numbers/currency.h"

namespace velnor {

class TICMS {
 public:
  TpcnOrigemMercadoria orig{};
  // CST serves the normal regime and CSOSN the Simples Nacional. Both always hold some value, so
  // this record alone does not tell which applies.
  TpcnCSTIcms CST{};
  TpcnCSOSNIcms CSOSN{};
  TpcnDeterminacaoBaseIcms modBC{};
  Currency pRedBC;
  Currency vBC;
  Currency pICMS;
  Currency vICMS;
  TpcnDeterminacaoBaseIcmsST modBCST{};
  Currency pMVAST;
  Currency pRedBCST;
  Currency vBCST;
  Currency pICMSST;
  Currency vICMSST;
  std::string UFST;
  Currency pBCOp;
  // The Ret fields hold tax substitution retained in an earlier operation, apart from vBCST and
  // vICMSST of this one.
  Currency vBCSTRet;
  Currency vICMSSTRet;
  TpcnMotivoDesoneracaoICMS motDesICMS{};
  Currency pCredSN;
  Currency vCredICMSSN;
  Currency vBCSTDest;
  Currency vICMSSTDest;
  Currency vICMSDeson;
  Currency vICMSOp;
  Currency pDif;
  Currency vICMSDif;
  Currency vBCFCP;
  Currency pFCP;
  Currency vFCP;
  Currency vBCFCPST;
  Currency pFCPST;
  Currency vFCPST;
  Currency vBCFCPSTRet;
  Currency pFCPSTRet;
  Currency vFCPSTRet;
  Currency pST;
  Currency pRedBCEfet;
  Currency vBCEfet;
  Currency pICMSEfet;
  Currency vICMSEfet;
  Currency vICMSSubstituto;
  Currency vICMSSTDeson;
  // Same type as motDesICMS, but the reason for relieving the substitution tax, vICMSSTDeson.
  TpcnMotivoDesoneracaoICMS motDesICMSST{};
  Currency pFCPDif;
  Currency vFCPDif;
  Currency vFCPEfet;
  // An amount per unit, not a percentage: a qBCMono of 100 at 1.50 means a vICMSMono of 150, which
  // the caller supplies.
  Currency adRemICMS;
  Currency vICMSMono;
  Currency qBCMono;
  Currency adRemICMSReten;
  Currency vICMSMonoReten;
  Currency qBCMonoReten;
  Currency pRedAdRem;
  TmotRedAdRem motRedAdRem{};
  Currency vICMSMonoOp;
  Currency vICMSMonoDif;
  Currency adRemICMSRet;
  Currency vICMSMonoRet;
  Currency qBCMonoRet;

  void Assign(const TICMS& source) { *this = source; }
  bool operator==(const TICMS&) const = default;
};

// Has room for both ways of charging: 5 percent on a vBC of 200 gives 10, and so do 20 units of
// qUnid at a vUnid of 0.50.
class TIPI {
 public:
  std::string clEnq;
  std::string CNPJProd;
  std::string cSelo;
  std::int32_t qSelo = 0;
  std::string cEnq;
  TpcnCstIpi CST{};
  Currency vBC;
  Currency qUnid;
  Currency vUnid;
  Currency pIPI;
  Currency vIPI;

  void Assign(const TIPI& source) { *this = source; }
  bool operator==(const TIPI&) const = default;
};

// Import tax.
class TII {
 public:
  // Spelled vBc here and in TPISST, but vBC in the other records that have it.
  Currency vBc;
  Currency vDespAdu;
  Currency vII;
  Currency vIOF;

  void Assign(const TII& source) { *this = source; }
  bool operator==(const TII&) const = default;
};

class TPIS {
 public:
  TpcnCstPis CST{};
  Currency vBC;
  Currency pPIS;
  Currency vPIS;
  Currency qBCProd;
  Currency vAliqProd;

  void Assign(const TPIS& source) { *this = source; }
  bool operator==(const TPIS&) const = default;
};

// A record of its own rather than a flag on TPIS, so an item can carry both the tax and its
// substitution.
class TPISST {
 public:
  Currency vBc;
  Currency pPis;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vPIS;
  TIndSomaPISST indSomaPISST{};

  void Assign(const TPISST& source) { *this = source; }
  bool operator==(const TPISST&) const = default;
};

class TCOFINS {
 public:
  TpcnCstCofins CST{};
  Currency vBC;
  Currency pCOFINS;
  Currency vCOFINS;
  // Carried only: the XML's quantity base is qBCProd.
  Currency vBCProd;
  Currency vAliqProd;
  Currency qBCProd;

  void Assign(const TCOFINS& source) { *this = source; }
  bool operator==(const TCOFINS&) const = default;
};

class TCOFINSST {
 public:
  Currency vBC;
  Currency pCOFINS;
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCOFINS;
  TIndSomaCOFINSST indSomaCOFINSST{};

  void Assign(const TCOFINSST& source) { *this = source; }
  bool operator==(const TCOFINSST&) const = default;
};

class TISSQN {
 public:
  Currency vBC;
  Currency vAliq;
  Currency vISSQN;
  std::int32_t cMunFG = 0;
  std::string cListServ;
  TpcnISSQNcSitTrib cSitTrib{};
  Currency vDeducao;
  Currency vOutro;
  Currency vDescIncond;
  Currency vDescCond;
  TpcnindISSRet indISSRet{};
  Currency vISSRet;
  TpcnindISS indISS{};
  std::string cServico;
  std::int32_t cMun = 0;
  std::int32_t cPais = 0;
  std::string nProcesso;
  TpcnindIncentivo indIncentivo{};

  void Assign(const TISSQN& source) { *this = source; }
  bool operator==(const TISSQN&) const = default;
};

// Interstate ICMS sharing for a final consumer.
class TICMSUFDest {
 public:
  Currency vBCUFDest;
  Currency vBCFCPUFDest;
  Currency pFCPUFDest;
  Currency pICMSUFDest;
  Currency pICMSInter;
  Currency pICMSInterPart;
  Currency vFCPUFDest;
  Currency vICMSUFDest;
  Currency vICMSUFRemet;

  void Assign(const TICMSUFDest& source) { *this = source; }
  bool operator==(const TICMSUFDest&) const = default;
};

// Assigning it replaces all taxes of the item, also those the source never set.
class TImposto {
 public:
  // Approximate total of the item's taxes.
  Currency vTotTrib;
  TICMS ICMS;
  TIPI IPI;
  TII II;
  TPIS PIS;
  TPISST PISST;
  TCOFINS COFINS;
  TCOFINSST COFINSST;
  TISSQN ISSQN;
  TICMSUFDest ICMSUFDest;

  void Assign(const TImposto& source) { *this = source; }
  bool operator==(const TImposto&) const = default;
};

}  // namespace velnor
