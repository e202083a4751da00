/*
 * Holds the optional details of one product as plain value records that compute nothing apart from
 * the vehicle's fuel description and check nothing. Groups that can repeat are lists of item
 * records, and a record may own a list of its own, as an import declaration does, so assigning or
 * comparing the outer record takes in the inner entries too. Each Assign is the record's own copy
 * assignment under a name, and equality is defaulted member by member, so a new field joins both
 * without further code.
 */
#pragma once

// What the layout hangs under an item's product: classification extensions,
// import declarations with their additions, export details, batch traceability,
// new-vehicle data, medicines, weapons and fuel.

#include <cstdint>
#include <string>

#include "fiscal/codes/payment_transport_codes.h"
#include "nfe/model/model_list.h"
#include "nfe/model/nfe_codes.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

// A record of one text, so that a product can carry several codes or none in a list.
class TNVECollectionItem {
 public:
  std::string NVE;

  void Assign(const TNVECollectionItem& source) { *this = source; }
  bool operator==(const TNVECollectionItem&) const = default;
};
using TNVECollection = TModelList<TNVECollectionItem>;

// One addition of an import declaration.
class TAdiCollectionItem {
 public:
  std::int32_t nAdicao = 0;
  std::int32_t nSeqAdi = 0;
  std::string cFabricante;
  Currency vDescDI;
  // Kept as text, so leading zeros survive.
  std::string nDraw;

  void Assign(const TAdiCollectionItem& source) { *this = source; }
  bool operator==(const TAdiCollectionItem&) const = default;
};
using TAdiCollection = TModelList<TAdiCollectionItem>;

// One import declaration; it owns its additions.
class TDICollectionItem {
 public:
  std::string nDi;
  // Dates start at 0, so two declarations whose date was never set agree in this field.
  TDateTime dDi = 0;
  std::string xLocDesemb;
  std::string UFDesemb;
  TDateTime dDesemb = 0;
  // The empty braces give the enumeration's zero value, so an untouched field looks the same as
  // one set to that value.
  TpcnTipoViaTransp tpViaTransp{};
  Currency vAFRMM;
  TpcnTipoIntermedio tpIntermedio{};
  std::string CNPJ;
  std::string UFTerceiro;
  std::string cExportador;
  // Held by value: the additions live and die with their declaration.
  TAdiCollection adi;

  void Assign(const TDICollectionItem& source) { *this = source; }
  bool operator==(const TDICollectionItem&) const = default;
};
using TDICollection = TModelList<TDICollectionItem>;

class TdetExportCollectionItem {
 public:
  std::string nDraw;
  std::string nRE;
  // The access key has 44 digits, more than a 64-bit integer can hold, so it stays text.
  std::string chNFe;
  Currency qExport;

  void Assign(const TdetExportCollectionItem& source) { *this = source; }
  bool operator==(const TdetExportCollectionItem&) const = default;
};
using TdetExportCollection = TModelList<TdetExportCollectionItem>;

class TRastroCollectionItem {
 public:
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  std::string cAgreg;

  void Assign(const TRastroCollectionItem& source) { *this = source; }
  bool operator==(const TRastroCollectionItem&) const = default;
};
using TRastroCollection = TModelList<TRastroCollectionItem>;

// The batch fields here repeat those of TRastroCollectionItem, but the two lists are separate and
// filling one leaves the other as it was.
class TmedCollectionItem {
 public:
  std::string cProdANVISA;
  std::string xMotivoIsencao;
  std::string nLote;
  Currency qLote;
  TDateTime dFab = 0;
  TDateTime dVal = 0;
  Currency vPMC;

  void Assign(const TmedCollectionItem& source) { *this = source; }
  bool operator==(const TmedCollectionItem&) const = default;
};
using TmedCollection = TModelList<TmedCollectionItem>;

class TarmaCollectionItem {
 public:
  TpcnTipoArma tpArma{};
  std::string nSerie;
  std::string nCano;
  std::string descr;

  void Assign(const TarmaCollectionItem& source) { *this = source; }
  bool operator==(const TarmaCollectionItem&) const = default;
};
using TarmaCollection = TModelList<TarmaCollectionItem>;

class TveicProd {
 public:
  TpcnTipoOperacao tpOP{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string Cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  // Kept as given, "2" and "02" alike; CombDescricao reads it on each call and stores nothing.
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  std::int32_t anoMod = 0;
  std::int32_t anoFab = 0;
  std::string tpPint;
  std::int32_t tpVeic = 0;
  std::int32_t espVeic = 0;
  std::string VIN;
  TpcnCondicaoVeiculo condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  std::int32_t lota = 0;
  std::int32_t tpRest = 0;

  // The description of the fuel code tpComb ("02 - GASOLINA" for "2" and
  // "02"); tpComb itself for a code without one.
  std::string CombDescricao() const;

  void Assign(const TveicProd& source) { *this = source; }
  bool operator==(const TveicProd&) const = default;
};

// Base, rate and amount are independent: setting qBCProd and vAliqProd leaves vCIDE unchanged.
class TCIDE {
 public:
  Currency qBCProd;
  Currency vAliqProd;
  Currency vCIDE;

  void Assign(const TCIDE& source) { *this = source; }
  bool operator==(const TCIDE&) const = default;
};

// Fuel ICMS of layout 2.00.
class TICMSComb {
 public:
  Currency vBCICMS;
  Currency vICMS;
  Currency vBCICMSST;
  Currency vICMSST;

  void Assign(const TICMSComb& source) { *this = source; }
  bool operator==(const TICMSComb&) const = default;
};

class TICMSInter {
 public:
  Currency vBCICMSSTDest;
  Currency vICMSSTDest;

  void Assign(const TICMSInter& source) { *this = source; }
  bool operator==(const TICMSInter&) const = default;
};

class TICMSCons {
 public:
  Currency vBCICMSSTCons;
  Currency vICMSSTCons;
  // Separate from the UFcons of TComb; setting one does not set the other.
  std::string UFcons;

  void Assign(const TICMSCons& source) { *this = source; }
  bool operator==(const TICMSCons&) const = default;
};

// Pump meter readings.
class Tencerrante {
 public:
  std::int32_t nBico = 0;
  std::int32_t nBomba = 0;
  std::int32_t nTanque = 0;
  Currency vEncIni;
  Currency vEncFin;

  void Assign(const Tencerrante& source) { *this = source; }
  bool operator==(const Tencerrante&) const = default;
};

class TorigCombCollectionItem {
 public:
  TindImport indImport{};
  std::int32_t cUFOrig = 0;
  Currency pOrig;

  void Assign(const TorigCombCollectionItem& source) { *this = source; }
  bool operator==(const TorigCombCollectionItem&) const = default;
};
using TorigCombCollection = TModelList<TorigCombCollectionItem>;

// Held by value in TProd, so it exists for products that are not fuel too; an untouched one
// compares equal to TComb{}.
class TComb {
 public:
  std::int32_t cProdANP = 0;
  Currency pMixGN;
  std::string descANP;
  Currency pGLP;
  Currency pGNn;
  Currency pGNi;
  Currency vPart;
  std::string CODIF;
  Currency qTemp;
  std::string UFcons;
  TCIDE CIDE;
  // Of type TICMSComb, not the TICMS that TImposto holds under the same name.
  TICMSComb ICMS;
  TICMSInter ICMSInter;
  TICMSCons ICMSCons;
  Tencerrante encerrante;
  Currency pBio;
  TorigCombCollection origComb;

  void Assign(const TComb& source) { *this = source; }
  bool operator==(const TComb&) const = default;
};

}  // namespace velnor
