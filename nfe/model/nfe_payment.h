#pragma once

// Billing (cobr: invoice and instalments) and payment (pag: payment details and
// the change given).

#include <string>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/payment_transport_codes.h"
#include "nfe/model/model_list.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor {

class TFat {
 public:
  std::string nFat;
  Currency vOrig;
  Currency vDesc;
  Currency vLiq;

  void Assign(const TFat& source) { *this = source; }
  bool operator==(const TFat&) const = default;
};

class TDupCollectionItem {
 public:
  std::string nDup;
  TDateTime dVenc = 0;
  Currency vDup;

  void Assign(const TDupCollectionItem& source) { *this = source; }
  bool operator==(const TDupCollectionItem&) const = default;
};
using TDupCollection = TModelList<TDupCollectionItem>;

class TCobr {
 public:
  TFat Fat;
  TDupCollection Dup;

  void Assign(const TCobr& source) { *this = source; }
  bool operator==(const TCobr&) const = default;
};

// One payment (detPag).
class TpagCollectionItem {
 public:
  TpcnIndicadorPagamento indPag = ipNenhum;
  TpcnFormaPagamento tPag{};
  std::string xPag;
  Currency vPag;
  TtpIntegra tpIntegra{};
  std::string CNPJ;
  // The absent value (255) when no brand is given.
  TpcnBandeiraCartao tBand = kAbsentValue<TpcnBandeiraCartao>;
  std::string cAut;

  void Assign(const TpagCollectionItem& source) { *this = source; }
  bool operator==(const TpagCollectionItem&) const = default;
};

// The payments and the change; Clear keeps the change.
class TpagCollection : public TModelList<TpagCollectionItem> {
 public:
  Currency vTroco;

  // The change, then copies of the entries.
  void Assign(const TpagCollection& source) { *this = source; }
  bool operator==(const TpagCollection&) const = default;
};

}  // namespace velnor
