// The settings screen's grid over the certificates table.

#include "shell/certificate_grid.h"

#include <algorithm>

#include "platform/tables/mem_table.h"
#include "shell/application.h"
#include "shell/certificate_fields.h"
#include "shell/nfe_engine.h"
#include "shell/text_routines.h"

namespace velnor {
namespace {

constexpr std::string_view kFillCnpjFirst = "Primeiro preencha o CNPJ do emitente";

// Active() is tested first, so a closed table counts as not editing.
bool Editing(const MemTable& table) {
  return table.Active() && (table.GetState() == MemTable::State::Edit ||
                            table.GetState() == MemTable::State::Insert);
}

// A value that holds no string reads as empty text, where std::get would throw.
std::string TextOf(const TableValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace

std::vector<CertificateGrid::CertificateGridRow> CertificateGrid::CertificateGridRows() {
  std::vector<CertificateGridRow> rows;
  if (!tbCertificados_.Active()) return rows;
  const int cnpj = tbCertificados_.FieldIndex(kCertificateCnpjField);
  const int certificado = tbCertificados_.FieldIndex(kCertificateField);
  const int senha = tbCertificados_.FieldIndex(kCertificatePasswordField);
  for (int i = 0; i < tbCertificados_.RecordCount(); ++i) {
    const MemTable::Row& row = tbCertificados_.RowAt(i);
    rows.push_back({TextOf(row[cnpj]), TextOf(row[certificado]), TextOf(row[senha])});
  }
  // The row being edited or added shows its unposted values.
  if (Editing(tbCertificados_)) {
    CertificateGridRow current{tbCertificados_.FieldByName(kCertificateCnpjField).AsString(),
                               tbCertificados_.FieldByName(kCertificateField).AsString(),
                               tbCertificados_.FieldByName(kCertificatePasswordField).AsString()};
    // An added row is not among the posted ones yet, so it goes after them; an edited row is
    // already listed and is replaced at its index. With 3 posted rows, the added one shows at
    // index 3, the value certificateRow_ gets when a row is added.
    if (tbCertificados_.GetState() == MemTable::State::Insert)
      rows.push_back(std::move(current));
    else if (certificateRow_ >= 0 && certificateRow_ < static_cast<int>(rows.size()))
      rows[static_cast<std::size_t>(certificateRow_)] = std::move(current);
  }
  return rows;
}

void CertificateGrid::PostCertificateRow() {
  if (!Editing(tbCertificados_)) return;
  // A row whose CNPJ is emptied here is passed over when GravaMultCertificados writes the section.
  if (IsBlankDate(tbCertificados_.FieldByName(kCertificateField).AsString()))
    tbCertificados_.FieldByName(kCertificateCnpjField).SetAsString("");
  tbCertificados_.Post();
}

void CertificateGrid::SelectCertificateRow(int row) {
  // Selecting the row already in editing must not post it: without a certificate chosen yet,
  // posting would empty the CNPJ just typed.
  if (row == certificateRow_ && Editing(tbCertificados_)) return;
  PostCertificateRow();
  // Checked after the post, so that a row just added counts. An index out of range leaves the
  // current row as it was.
  if (row < 0 || row >= tbCertificados_.RecordCount()) return;
  tbCertificados_.First();
  for (int i = 0; i < row; ++i) tbCertificados_.Next();
  certificateRow_ = row;
}

void CertificateGrid::SetCertificateCnpj(std::string_view typed) {
  if (!tbCertificados_.Active()) return;
  tbCertificados_.Edit();
  // Edit can leave the table in Insert with no current row in the grid; the new row then takes the
  // index after the posted ones, 0 when there are none.
  if (tbCertificados_.GetState() == MemTable::State::Insert && certificateRow_ < 0)
    certificateRow_ = tbCertificados_.RecordCount();
  tbCertificados_.FieldByName(kCertificateCnpjField).SetAsString(StripNonDigits(typed));
}

void CertificateGrid::SetCertificateSenha(std::string_view senha) {
  if (!tbCertificados_.Active()) return;
  tbCertificados_.Edit();
  if (tbCertificados_.GetState() == MemTable::State::Insert && certificateRow_ < 0)
    certificateRow_ = tbCertificados_.RecordCount();
  tbCertificados_.FieldByName(kCertificatePasswordField).SetAsString(senha);
}

void CertificateGrid::CertificateCellClick() {
  // The order of the tests matters: the CNPJ is read only when the table is open and a row is
  // current.
  if (!tbCertificados_.Active() || certificateRow_ < 0 ||
      IsBlankDate(tbCertificados_.FieldByName(kCertificateCnpjField).AsString())) {
    ShowInformation(kFillCnpjFirst);
    return;
  }
  tbCertificados_.Edit();
  tbCertificados_.FieldByName(kCertificateField).SetAsString(engine_.SelecionaCertificado());
  PostCertificateRow();
}

void CertificateGrid::BtnIncluirCertificadoClick() {
  if (!tbCertificados_.Active()) return;
  // Posting first applies the blank-certificate rule to the row being left, before Append starts
  // another.
  PostCertificateRow();
  tbCertificados_.Append();
  certificateRow_ = tbCertificados_.RecordCount();
}

void CertificateGrid::BtnExcluirCertificadoClick() {
  if (!tbCertificados_.Active()) return;
  // A row being added was never posted, so cancelling is enough to drop it; Delete is for posted
  // rows.
  if (tbCertificados_.GetState() == MemTable::State::Insert) {
    tbCertificados_.Cancel();
  } else if (!tbCertificados_.IsEmpty() && certificateRow_ >= 0) {
    tbCertificados_.Delete();
  }
  const int count = tbCertificados_.RecordCount();
  // Keeps the index inside the remaining rows: deleting row 2 of 3 leaves 2 rows, so min(2, 1)
  // selects row 1, while deleting row 0 stays at 0.
  certificateRow_ = count == 0 ? -1 : std::min(certificateRow_, count - 1);
  // Moves the table's own record to the row the grid now shows.
  if (certificateRow_ >= 0) SelectCertificateRow(certificateRow_);
}

}  // namespace velnor
