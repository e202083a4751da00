#pragma once

// The items of the document (det): the product group (prod) with its details,
// the item's taxes, returned-tax data, additional information and observations.

#include <cstdint>
#include <string>

#include "fiscal/codes/tax_codes.h"
#include "nfe/model/model_list.h"
#include "nfe/model/nfe_codes.h"
#include "nfe/model/nfe_product_details.h"
#include "nfe/model/nfe_taxes.h"
#include "platform/numbers/currency.h"

namespace velnor {

class TProd {
 public:
  std::string cProd;
  // The det element's nItem attribute.
  std::int32_t nItem = 0;
  std::string cEAN;
  std::string cBarra;
  std::string xProd;
  std::string NCM;
  TNVECollection NVE;
  std::string EXTIPI;
  // Stored exactly as given.
  std::string CFOP;
  std::string uCom;
  Currency qCom;
  double vUnCom = 0;
  Currency vProd;
  std::string cEANTrib;
  std::string cBarraTrib;
  std::string uTrib;
  Currency qTrib;
  double vUnTrib = 0;
  Currency vFrete;
  Currency vSeg;
  Currency vDesc;
  Currency vOutro;
  TpcnIndicadorTotal IndTot{};
  TDICollection DI;
  std::string xPed;
  std::string nItemPed;
  TdetExportCollection detExport;
  TRastroCollection rastro;
  TveicProd veicProd;
  TmedCollection med;
  TarmaCollection arma;
  TComb comb;
  std::string nRECOPI;
  std::string nFCI;
  std::string CEST;
  TpcnIndEscala indEscala = ieNenhum;
  std::string CNPJFab;
  std::string cBenef;

  void Assign(const TProd& source) { *this = source; }
  bool operator==(const TProd&) const = default;
};

// An observation of the item (obsCont, obsFisco).
class TobsItem {
 public:
  std::string xCampo;
  std::string xTexto;

  void Assign(const TobsItem& source) { *this = source; }
  bool operator==(const TobsItem&) const = default;
};

class TDetCollectionItem {
 public:
  TProd Prod;
  TImposto Imposto;
  // impostoDevol
  Currency pDevol;
  Currency vIPIDevol;
  std::string infAdProd;
  TobsItem obsCont;
  TobsItem obsFisco;

  void Assign(const TDetCollectionItem& source) { *this = source; }
  bool operator==(const TDetCollectionItem&) const = default;
};
using TDetCollection = TModelList<TDetCollectionItem>;

}  // namespace velnor
