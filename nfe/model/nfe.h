#pragma once

// TNFe: one NF-e (model 55) or NFC-e (model 65) in memory, every group of the
// layout with the names of its elements. It has no behaviour beyond building,
// freeing, copying itself and reading its XML: the assembly and the readers fill
// it, the writer and the printers read it.

#include <string_view>

#include "nfe/model/nfe_closing.h"
#include "nfe/model/nfe_identification.h"
#include "nfe/model/nfe_items.h"
#include "nfe/model/nfe_parties.h"
#include "nfe/model/nfe_payment.h"
#include "nfe/model/nfe_totals.h"
#include "nfe/model/nfe_transport.h"
#include "nfe/model/proc_nfe.h"
#include "nfe/model/signature.h"

namespace velnor {

class TNFe {
 public:
  // Version unset (reads 2.00); issuer's and recipient's country 1058 "BRASIL".
  TNFe();
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;

  // Makes this an independent copy of `source`, signature values and protocol
  // included; the element writers of the signature and the protocol stay.
  void Assign(const TNFe& source);
  // Every value equal, signature and protocol included.
  bool operator==(const TNFe&) const = default;

  // Reads the XML of a note into this model: UTF-8 bytes, or Windows-1252 when
  // they are not valid UTF-8. Raises what the reader raises, leaving the model
  // partly filled.
  void SetXMLString(std::string_view AValue);

  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TinfIntermed infIntermed;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TinfNFeSupl infNFeSupl;
  TSignature signature;
  TProcNFe procNFe;
  TinfRespTec infRespTec;
};

}  // namespace velnor
