/*
 * Describes how the goods travel, as value records gathered under one root that computes and
 * checks nothing. Carrier, retained tax and towing vehicle are single members and exist even when
 * unused, while volumes and trailers are lists that may be empty; each volume has its own list of
 * seals.
 */
#pragma once

// Transport (transp): freight modality, carrier, ICMS retained on the transport,
// towing vehicle, trailers and volumes with their seals.

#include <cstdint>
#include <string>

#include "nfe/model/model_list.h"
#include "nfe/model/nfe_codes.h"
#include "platform/numbers/currency.h"

namespace velnor {

class TTransporta {
 public:
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  std::string xEnder;
  std::string xMun;
  std::string UF;

  void Assign(const TTransporta& source) { *this = source; }
  bool operator==(const TTransporta&) const = default;
};

class TretTransp {
 public:
  Currency vServ;
  Currency vBCRet;
  Currency pICMSRet;
  Currency vICMSRet;
  std::string CFOP;
  std::int32_t cMunFG = 0;

  void Assign(const TretTransp& source) { *this = source; }
  bool operator==(const TretTransp&) const = default;
};

// Fields shared by the towing vehicle and a trailer.
class TVehicleFields {
 public:
  // The derived records default their own comparison, which compares this base part through this
  // operator; without it theirs would be deleted.
  bool operator==(const TVehicleFields&) const = default;

  std::string placa;
  std::string UF;
  std::string RNTC;
};

class TveicTransp : public TVehicleFields {
 public:
  void Assign(const TveicTransp& source) { *this = source; }
  bool operator==(const TveicTransp&) const = default;
};

// A type apart from TveicTransp, so a trailer cannot be assigned to the towing vehicle by mistake.
class TreboqueCollectionItem : public TVehicleFields {
 public:
  void Assign(const TreboqueCollectionItem& source) { *this = source; }
  bool operator==(const TreboqueCollectionItem&) const = default;
};
using TreboqueCollection = TModelList<TreboqueCollectionItem>;

class TLacresCollectionItem {
 public:
  std::string nLacre;

  void Assign(const TLacresCollectionItem& source) { *this = source; }
  bool operator==(const TLacresCollectionItem&) const = default;
};
using TLacresCollection = TModelList<TLacresCollectionItem>;

// One kind of volume; it owns its seals.
class TVolCollectionItem {
 public:
  // A 32-bit integer ends at 2,147,483,647, ten digits, hence the wider type.
  std::int64_t qVol = 0;  // up to 15 digits
  std::string esp;
  std::string marca;
  std::string nVol;
  Currency pesoL;
  Currency pesoB;
  TLacresCollection Lacres;

  void Assign(const TVolCollectionItem& source) { *this = source; }
  bool operator==(const TVolCollectionItem&) const = default;
};
using TVolCollection = TModelList<TVolCollectionItem>;

class TTransp {
 public:
  // Carried by a document that never sets another modality.
  TpcnModalidadeFrete modFrete = mfContaEmitente;
  TTransporta Transporta;
  TretTransp retTransp;
  TveicTransp veicTransp;
  // Their qVol and weights are not added up here.
  TVolCollection Vol;
  TreboqueCollection Reboque;
  std::string vagao;
  std::string balsa;

  void Assign(const TTransp& source) { *this = source; }
  bool operator==(const TTransp&) const = default;
};

}  // namespace velnor
