#pragma once

// The thirteen in-memory staging tables of the main form. A send copies every
// record of its input file into them before the first note is assembled; printing
// refills some of them from a stored document; `CCe` holds the correction letter
// being printed and `Certificados` the certificate chosen for each issuer.
//
// Besides their published fields, the tables that hold a note's rows carry the
// hidden field `_NotaSeq`: the sequence (from 1, in file order) of the note the
// row belongs to, set when the row is added. So the rows of payments, references
// and observations, lots, vehicles and fuel, which have no note key of their own,
// never mix between the notes of one file. `Notas` also keeps the reason a note
// could not be read whole and the note's choices (shell/note_choices.h).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/mem_table.h"

namespace velnor {

// Hidden fields (names beginning with "_").
inline constexpr std::string_view kNoteSequenceField = "_NotaSeq";
inline constexpr std::string_view kNoteFaultField = "_Falha";
// Hidden field of every table holding a note's rows: the names of the row's
// fields that the reading filled in itself (from the clock) rather than took
// from the input, each followed by a line break.
inline constexpr std::string_view kFilledInField = "_Preenchidos";

// Structures of the tables, fields in their published order and then the hidden ones.
TableDef NotasTableDef();
TableDef ItensNotaTableDef();
TableDef ParcelasTableDef();
TableDef PagamentosTableDef();
TableDef RastroTableDef();
TableDef DetVeiculosTableDef();
TableDef DetImportacaoTableDef();
TableDef DetDIImportacaoTableDef();
TableDef DetCombTableDef();
TableDef DocReferenciadoTableDef();
TableDef InfAdicObsContTableDef();
TableDef CCeTableDef();
TableDef CertificadosTableDef();

// Marks the field of the table's current row (in edit or insert mode) as
// filled in by the reading.
void MarkFilledIn(MemTable& table, std::string_view field);
// The fields of the table's current row that the reading filled in; none for a
// table without the hidden field.
std::vector<std::string> FieldsFilledIn(MemTable& table);

class StagingTables {
 public:
  StagingTables();
  StagingTables(const StagingTables&) = delete;
  StagingTables& operator=(const StagingTables&) = delete;

  MemTable TbNotas{NotasTableDef()};
  MemTable TbItensNota{ItensNotaTableDef()};
  MemTable TbParcelas{ParcelasTableDef()};
  MemTable TbPagamentos{PagamentosTableDef()};
  MemTable TbRastro{RastroTableDef()};
  MemTable TbDetVeiculos{DetVeiculosTableDef()};
  MemTable tbDetImportacao{DetImportacaoTableDef()};
  MemTable tbDetDIImportacao{DetDIImportacaoTableDef()};
  MemTable tbDetComb{DetCombTableDef()};
  MemTable TbDocReferenciado{DocReferenciadoTableDef()};
  MemTable TbInfAdicObsCont{InfAdicObsContTableDef()};
  MemTable tbCCe{CCeTableDef()};
  MemTable tbCertificados{CertificadosTableDef()};

  // All thirteen, in the order above.
  std::array<MemTable*, 13> AllTables();

  // Before a send reads its file: each of `Notas`, `ItensNota`, `Parcelas`,
  // `Pagamentos`, `DetComb`, `DetDIImportacao`, `DetImportacao`, `DetVeiculos`,
  // `Rastro`, `DocReferenciado` and `InfAdicObsCont`, in that order, is created
  // when missing (and opened), closed and emptied; then `Parcelas`, `Pagamentos`,
  // `DocReferenciado` and `InfAdicObsCont` are opened again. Note sequences start
  // again from 1.
  void PrepareSendTables();

  // Sequence of the note whose rows are being added: the one of the last row
  // appended to `Notas` (0 before the first).
  int CurrentNoteSequence() const { return noteSequence_; }

 private:
  int noteSequence_ = 0;
};

}  // namespace velnor
