#pragma once

// The notes the assembly fills, in order, with the model of the last one
// assembled. It stands where the fiscal-document component's collection
// (NotasFiscais) and its general model setting (ModeloDF) will be; the form
// reaches it only through AddNoteToCollection and SetCollectionModel
// (operations/assembled_notes_seam.cpp).

#include <memory>
#include <vector>

#include "nfe/model/nfe.h"
#include "nfe/model/nfe_codes.h"
#include "platform/errors.h"

namespace velnor {

class AssembledNotes {
 public:
  // A new note with an empty model, appended.
  TNFe& Add() { return *notes_.emplace_back(std::make_unique<TNFe>()); }
  int Count() const { return static_cast<int>(notes_.size()); }
  // Zero-based; EListError outside 0..Count-1.
  TNFe& Items(int index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index);
    return *notes_[static_cast<std::size_t>(index)];
  }
  void Clear() { notes_.clear(); }

  TpcnModeloDF ModeloDF = moNFe;

 private:
  std::vector<std::unique_ptr<TNFe>> notes_;
};

}  // namespace velnor
