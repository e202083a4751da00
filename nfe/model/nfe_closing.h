/*
 * Holds the closing groups as plain values that are filled, copied and compared but compute
 * nothing. Groups and list entries pair Assign, a memberwise copy, with a defaulted equality, the
 * two operations TModelList calls on its entries. Repeated groups sit in such lists, so copying a
 * parent group rebuilds its lists with new entries owned by the copy.
 */
#pragma once

// The groups that close the document: additional information (infAdic), export
// (exporta), purchase (compra), sugar-cane supply (cana) and the NFC-e's
// supplementary data (infNFeSupl).

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/model/model_list.h"
#include "nfe/model/nfe_codes.h"
#include "platform/numbers/currency.h"

namespace velnor {

// Fields shared by the taxpayer's and the tax office's observations.
class TObservationFields {
 public:
  bool operator==(const TObservationFields&) const = default;

  std::string xCampo;
  std::string xTexto;
};

// Adds no fields; being a type of its own keeps its list from being mixed up with obsFisco's,
// although both store the same two texts.
class TobsContCollectionItem : public TObservationFields {
 public:
  void Assign(const TobsContCollectionItem& source) { *this = source; }
  bool operator==(const TobsContCollectionItem&) const = default;
};
using TobsContCollection = TModelList<TobsContCollectionItem>;

class TobsFiscoCollectionItem : public TObservationFields {
 public:
  void Assign(const TobsFiscoCollectionItem& source) { *this = source; }
  bool operator==(const TobsFiscoCollectionItem&) const = default;
};
using TobsFiscoCollection = TModelList<TobsFiscoCollectionItem>;

class TprocRefCollectionItem {
 public:
  std::string nProc;
  // Empty braces start it at the enumeration's zero value, whereas tpAto starts at a named one.
  TpcnIndicadorProcesso indProc{};
  TtpAto tpAto = taNenhum;

  void Assign(const TprocRefCollectionItem& source) { *this = source; }
  bool operator==(const TprocRefCollectionItem&) const = default;
};
using TprocRefCollection = TModelList<TprocRefCollectionItem>;

class TInfAdic {
 public:
  std::string infAdFisco;
  std::string infCpl;
  TobsContCollection obsCont;
  TobsFiscoCollection obsFisco;
  TprocRefCollection procRef;

  // Assigning from another object clears the three lists first, so pointers to their old entries
  // dangle: a target with three obsCont entries and a source with one ends with one new entry.
  void Assign(const TInfAdic& source) { *this = source; }
  bool operator==(const TInfAdic&) const = default;
};

class TExporta {
 public:
  // Layout 2.00.
  std::string UFembarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;

  void Assign(const TExporta& source) { *this = source; }
  bool operator==(const TExporta&) const = default;
};

class TCompra {
 public:
  std::string xNEmp;
  std::string xPed;
  std::string xCont;

  void Assign(const TCompra& source) { *this = source; }
  bool operator==(const TCompra&) const = default;
};

// One day's supply (forDia).
class TForDiaCollectionItem {
 public:
  std::int32_t dia = 0;
  Currency qtde;

  void Assign(const TForDiaCollectionItem& source) { *this = source; }
  bool operator==(const TForDiaCollectionItem&) const = default;
};
using TForDiaCollection = TModelList<TForDiaCollectionItem>;

class TDeducCollectionItem {
 public:
  std::string xDed;
  Currency vDed;

  void Assign(const TDeducCollectionItem& source) { *this = source; }
  bool operator==(const TDeducCollectionItem&) const = default;
};
using TDeducCollection = TModelList<TDeducCollectionItem>;

class TCana {
 public:
  std::string safra;
  std::string ref;
  TForDiaCollection fordia;
  // The three totals are stored as given, not summed from fordia. As doubles they are compared
  // exactly, so 0.1 + 0.2 does not equal 0.3.
  double qTotMes = 0;
  double qTotAnt = 0;
  double qTotGer = 0;
  TDeducCollection deduc;
  Currency vFor;
  Currency vTotDed;
  Currency vLiqFor;

  void Assign(const TCana& source) { *this = source; }
  // Lists match by position: days 1, 2 and days 2, 1 are unequal.
  bool operator==(const TCana&) const = default;
};

class TinfNFeSupl {
 public:
  std::string qrCode;
  std::string urlChave;

  void Assign(const TinfNFeSupl& source) { *this = source; }
  bool operator==(const TinfNFeSupl&) const = default;
};

}  // namespace velnor
