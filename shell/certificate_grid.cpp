// The per-issuer certificate grid of the settings screen over tbCertificados.

#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/text_routines.h"

namespace velnor {
namespace {

constexpr std::string_view kFillCnpjFirst = "Primeiro preencha o CNPJ do emitente";

bool Editing(const MemTable& table) {
  return table.Active() && (table.GetState() == MemTable::State::Edit ||
                            table.GetState() == MemTable::State::Insert);
}

std::string TextOf(const TableValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace

std::vector<TFrmPrincipal::CertificateGridRow> TFrmPrincipal::CertificateGridRows() {
  std::vector<CertificateGridRow> rows;
  if (!tbCertificados.Active()) return rows;
  const int cnpj = tbCertificados.FieldIndex("CNPJ");
  const int certificado = tbCertificados.FieldIndex("Certificado");
  const int senha = tbCertificados.FieldIndex("Senha");
  for (int i = 0; i < tbCertificados.RecordCount(); ++i) {
    const MemTable::Row& row = tbCertificados.RowAt(i);
    rows.push_back({TextOf(row[cnpj]), TextOf(row[certificado]), TextOf(row[senha])});
  }
  // The row being edited or added shows its unposted values.
  if (Editing(tbCertificados)) {
    CertificateGridRow current{tbCertificados.FieldByName("CNPJ").AsString(),
                               tbCertificados.FieldByName("Certificado").AsString(),
                               tbCertificados.FieldByName("Senha").AsString()};
    if (tbCertificados.GetState() == MemTable::State::Insert)
      rows.push_back(std::move(current));
    else if (certificateRow_ >= 0 && certificateRow_ < static_cast<int>(rows.size()))
      rows[static_cast<std::size_t>(certificateRow_)] = std::move(current);
  }
  return rows;
}

void TFrmPrincipal::PostCertificateRow() {
  if (!Editing(tbCertificados)) return;
  if (IsBlankDate(tbCertificados.FieldByName("Certificado").AsString()))
    tbCertificados.FieldByName("CNPJ").SetAsString("");
  tbCertificados.Post();
}

void TFrmPrincipal::SelectCertificateRow(int row) {
  if (row == certificateRow_ && Editing(tbCertificados)) return;
  PostCertificateRow();
  if (row < 0 || row >= tbCertificados.RecordCount()) return;
  tbCertificados.First();
  for (int i = 0; i < row; ++i) tbCertificados.Next();
  certificateRow_ = row;
}

void TFrmPrincipal::SetCertificateCnpj(std::string_view typed) {
  if (!tbCertificados.Active()) return;
  tbCertificados.Edit();
  if (tbCertificados.GetState() == MemTable::State::Insert && certificateRow_ < 0)
    certificateRow_ = tbCertificados.RecordCount();
  tbCertificados.FieldByName("CNPJ").SetAsString(StripNonDigits(typed));
}

void TFrmPrincipal::SetCertificateSenha(std::string_view senha) {
  if (!tbCertificados.Active()) return;
  tbCertificados.Edit();
  if (tbCertificados.GetState() == MemTable::State::Insert && certificateRow_ < 0)
    certificateRow_ = tbCertificados.RecordCount();
  tbCertificados.FieldByName("Senha").SetAsString(senha);
}

void TFrmPrincipal::CertificateCellClick() {
  if (!tbCertificados.Active() || certificateRow_ < 0 ||
      IsBlankDate(tbCertificados.FieldByName("CNPJ").AsString())) {
    ShowInformation(kFillCnpjFirst);
    return;
  }
  tbCertificados.Edit();
  tbCertificados.FieldByName("Certificado").SetAsString(Engine.SelecionaCertificado());
  PostCertificateRow();
}

void TFrmPrincipal::BtnIncluirCertificadoClick() {
  if (!tbCertificados.Active()) return;
  PostCertificateRow();
  tbCertificados.Append();
  certificateRow_ = tbCertificados.RecordCount();
}

void TFrmPrincipal::BtnExcluirCertificadoClick() {
  if (!tbCertificados.Active()) return;
  if (tbCertificados.GetState() == MemTable::State::Insert) {
    tbCertificados.Cancel();
  } else if (!tbCertificados.IsEmpty() && certificateRow_ >= 0) {
    tbCertificados.Delete();
  }
  const int count = tbCertificados.RecordCount();
  certificateRow_ = count == 0 ? -1 : std::min(certificateRow_, count - 1);
  if (certificateRow_ >= 0) SelectCertificateRow(certificateRow_);
}

}  // namespace velnor
