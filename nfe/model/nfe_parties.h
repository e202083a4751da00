#pragma once

// The parties of the document: issuer (emit), issuing tax office (avulsa),
// recipient (dest), pick-up and delivery places (retirada, entrega), persons
// allowed to download the XML (autXML), the sale's intermediary (infIntermed)
// and the software's technical person (infRespTec).

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/model/model_list.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

// Fields of an address: the issuer's, the recipient's, a pick-up or delivery place.
class TAddressFields {
 public:
  bool operator==(const TAddressFields&) const = default;

  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  std::int32_t cMun = 0;
  std::string xMun;
  std::string UF;
  // A number; the writer pads it to eight digits.
  std::int32_t CEP = 0;
  std::int32_t cPais = 0;
  std::string xPais;
  std::string fone;
};

class TenderEmit : public TAddressFields {
 public:
  void Assign(const TenderEmit& source) { *this = source; }
  bool operator==(const TenderEmit&) const = default;
};

class TenderDest : public TAddressFields {
 public:
  void Assign(const TenderDest& source) { *this = source; }
  bool operator==(const TenderDest&) const = default;
};

class TEmit {
 public:
  // CNPJ or CPF: the writer picks the tag by the number of digits.
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TpcnCRT CRT = crtRegimeNormal;

  void Assign(const TEmit& source) { *this = source; }
  bool operator==(const TEmit&) const = default;
};

class TAvulsa {
 public:
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;

  void Assign(const TAvulsa& source) { *this = source; }
  bool operator==(const TAvulsa&) const = default;
};

class TDest {
 public:
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TenderDest EnderDest;
  TpcnindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string Email;

  void Assign(const TDest& source) { *this = source; }
  bool operator==(const TDest&) const = default;
};

// Fields of the pick-up and the delivery place: an address with its party.
class TPlaceFields : public TAddressFields {
 public:
  bool operator==(const TPlaceFields&) const = default;

  std::string CNPJCPF;
  std::string xNome;
  std::string Email;
  std::string IE;
};

class TRetirada : public TPlaceFields {
 public:
  void Assign(const TRetirada& source) { *this = source; }
  bool operator==(const TRetirada&) const = default;
};

class TEntrega : public TPlaceFields {
 public:
  void Assign(const TEntrega& source) { *this = source; }
  bool operator==(const TEntrega&) const = default;
};

class TautXMLCollectionItem {
 public:
  std::string CNPJCPF;

  void Assign(const TautXMLCollectionItem& source) { *this = source; }
  bool operator==(const TautXMLCollectionItem&) const = default;
};
using TautXMLCollection = TModelList<TautXMLCollectionItem>;

class TinfIntermed {
 public:
  std::string CNPJ;
  std::string idCadIntTran;

  void Assign(const TinfIntermed& source) { *this = source; }
  bool operator==(const TinfIntermed&) const = default;
};

class TinfRespTec {
 public:
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  std::int32_t idCSRT = 0;
  std::string hashCSRT;

  void Assign(const TinfRespTec& source) { *this = source; }
  bool operator==(const TinfRespTec&) const = default;
};

}  // namespace velnor
