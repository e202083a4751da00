#pragma once

// The document's identifier and layout version (infNFe) and its identification
// group (ide) with the referenced documents (NFref).

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "nfe/model/model_list.h"
#include "nfe/model/nfe_codes.h"
#include "platform/time/datetime.h"

namespace velnor {

class TInfNFe {
 public:
  // "NFe" and the 44-digit access key.
  std::string ID;

  // 2.0 whenever the stored value is not above 0.
  double Versao() const { return FVersao > 0 ? FVersao : 2.0; }
  void SetVersao(double value) { FVersao = value; }
  // versao="4.00": the version with two decimals and a point.
  std::string VersaoStr() const;

  void Assign(const TInfNFe& source) { *this = source; }
  bool operator==(const TInfNFe&) const = default;

 private:
  double FVersao = 0;
};

// Referenced model 1/1A paper note.
class TRefNF {
 public:
  std::int32_t cUF = 0;
  std::string AAMM;
  std::string CNPJ;
  std::int32_t modelo = 0;
  std::int32_t serie = 0;
  std::int32_t nNF = 0;

  void Assign(const TRefNF& source) { *this = source; }
  bool operator==(const TRefNF&) const = default;
};

// Referenced rural producer's note.
class TRefNFP {
 public:
  std::int32_t cUF = 0;
  std::string AAMM;
  std::string CNPJCPF;
  std::string IE;
  std::string modelo;
  std::int32_t serie = 0;
  std::int32_t nNF = 0;

  void Assign(const TRefNFP& source) { *this = source; }
  bool operator==(const TRefNFP&) const = default;
};

// Referenced fiscal-printer coupon.
class TRefECF {
 public:
  TpcnECFModRef modelo{};
  std::string nECF;
  std::string nCOO;

  void Assign(const TRefECF& source) { *this = source; }
  bool operator==(const TRefECF&) const = default;
};

// One referenced document; an entry uses one of its alternatives.
class TNFrefCollectionItem {
 public:
  std::string refNFe;
  std::string refNFeSig;
  std::string refCTe;
  TRefNF RefNF;
  TRefNFP RefNFP;
  TRefECF RefECF;

  void Assign(const TNFrefCollectionItem& source) { *this = source; }
  bool operator==(const TNFrefCollectionItem&) const = default;
};
using TNFrefCollection = TModelList<TNFrefCollectionItem>;

class TIde {
 public:
  std::int32_t cUF = 0;
  // 0 lets the key builder draw one.
  std::int32_t cNF = 0;
  std::string natOp;
  TpcnIndicadorPagamento indPag{};
  std::int32_t modelo = 0;
  std::int32_t serie = 0;
  std::int32_t nNF = 0;
  TDateTime dEmi = 0;
  TDateTime dSaiEnt = 0;
  TDateTime hSaiEnt = 0;
  TpcnTipoNFe tpNF{};
  TpcnDestinoOperacao idDest{};
  std::int32_t cMunFG = 0;
  TNFrefCollection NFref;
  TpcnTipoImpressao tpImp{};
  TpcnTipoEmissao tpEmis{};
  std::int32_t cDV = 0;
  TpcnTipoAmbiente tpAmb{};
  TpcnFinalidadeNFe finNFe{};
  TpcnConsumidorFinal indFinal{};
  TpcnPresencaComprador indPres{};
  TindIntermed indIntermed{};
  TpcnProcessoEmissao procEmi{};
  std::string verProc;
  TDateTime dhCont = 0;
  std::string xJust;

  void Assign(const TIde& source) { *this = source; }
  bool operator==(const TIde&) const = default;
};

}  // namespace velnor
