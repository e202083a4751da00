#pragma once

// The NF-e component of a run and what the engine configuration last read for
// it: the layout version, the send modes and how the DANFE is printed. One per
// run, held by the main form; the operations configure and use it, the
// printing reads it.

#include <memory>
#include <string>

#include "nfe/model/nfe_codes.h"
#include "shell/danfe_options.h"

namespace velnor {

class TKespNFe;
class TNFe;

class NfeEngine {
 public:
  // Makes the component with the program's fixed settings.
  NfeEngine();
  ~NfeEngine();
  NfeEngine(const NfeEngine&) = delete;
  NfeEngine& operator=(const NfeEngine&) = delete;

  // The certificate picker: the chosen certificate's serial number, empty when
  // cancelled; errors of the certificate store reach the caller.
  std::string SelecionaCertificado();

  // Section "Danfe": mDanfeModelo2 and, when it is on, the DANFE components' options.
  void ConfiguraDanfeNovo();

  // The document collection's two entry points for the assembly: a new note,
  // and the model of the collection.
  TNFe& AddNoteToCollection();
  void SetCollectionModel(TpcnModeloDF model);

 private:
  std::unique_ptr<TKespNFe> component_;

 public:
  TKespNFe& KespNFe1;
  std::string mVersaoLayout;   // "VersaoLeiaute" as read
  bool mSincronoNFe = false;
  bool mSincronoNFCe = true;
  bool mDanfeModelo2 = false;  // print with the DANFE components
  DanfeComponentsOptions DanfeComponents;
};

}  // namespace velnor
