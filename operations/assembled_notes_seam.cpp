// Where the assembly meets the document collection. The fiscal-document
// component replaces AssembledNotes here: Add becomes its NotasFiscais.Add()
// (the new note's NFe) and the model its Configuracoes.Geral.ModeloDF.

#include "shell/frm_principal.h"

namespace velnor {

TNFe& TFrmPrincipal::AddNoteToCollection() { return NotasAssembled.Add(); }

void TFrmPrincipal::SetCollectionModel(TpcnModeloDF model) { NotasAssembled.ModeloDF = model; }

}  // namespace velnor
