// Where the assembly meets the document collection of the NF-e component.

#include "shell/frm_principal.h"
#include "transport/component/nota_fiscal.h"
#include "transport/component/notas_fiscais.h"

namespace velnor {

TNFe& TFrmPrincipal::AddNoteToCollection() { return KespNFe1.NotasFiscais().Add().NFe(); }

void TFrmPrincipal::SetCollectionModel(TpcnModeloDF model) {
  KespNFe1.Configuracoes().Geral().SetModeloDF(model);
}

}  // namespace velnor
