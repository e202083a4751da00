#pragma once

// The stages of TNFeR::LerXml, in reading order. Each reads its groups from
// the whole document (level 0) through the reader's levels.

#include "nfe/model/nfe.h"
#include "nfe/reader/field_reader.h"

namespace velnor {

// An observation: its xCampo attribute and its xTexto.
template <typename T>
void ReadObservation(const FieldReader& r, T& observation) {
  observation.xCampo = r.Attribute("xCampo");
  observation.xTexto = r.Str("xTexto");
}

// While it lives, the whole document is the reader's Grupo, moved there
// rather than copied; Arquivo holds the former Grupo meanwhile. Only fields and
// attributes may be read: no group cut.
class DocumentAsGroup {
 public:
  explicit DocumentAsGroup(TLeitor& leitor) : leitor_(leitor) { leitor_.Grupo.swap(leitor_.Arquivo); }
  ~DocumentAsGroup() { leitor_.Grupo.swap(leitor_.Arquivo); }
  DocumentAsGroup(const DocumentAsGroup&) = delete;
  DocumentAsGroup& operator=(const DocumentAsGroup&) = delete;

 private:
  TLeitor& leitor_;
};

// ide with its referenced documents, emit, avulsa, dest, retirada, entrega and
// the autXML list.
void ReadHeaderGroups(const FieldReader& r, TNFe& nfe);

// Every det into nfe.Det, `quote` being the document's attribute quote. The
// reader's Arquivo holds each item in turn and the document again afterwards.
void ReadItems(const FieldReader& r, TNFe& nfe, char quote);

// The lists and specific groups of the current item's prod (level 2).
void ReadProductDetails(const FieldReader& r, TProd& prod);

// imposto and impostoDevol of the current item (level 1).
void ReadItemTaxes(const FieldReader& r, TDetCollectionItem& det, TpcnTipoNFe tpNF);

// total, transp, cobr and the payments.
void ReadTotalsTransportPayment(const FieldReader& r, TNFe& nfe);

// infIntermed, infAdic, exporta, compra, cana, infRespTec, the signature
// values, infNFeSupl and protNFe.
void ReadClosingGroups(const FieldReader& r, TNFe& nfe);

}  // namespace velnor
