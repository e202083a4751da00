#pragma once

// The per-issuer certificate list: section "Certificados" of the settings file,
// its staging table tbCertificados and the settings screen's grid over it. The
// grid edits the table row by row; a row stays in editing until the grid leaves
// it, a certificate is chosen for it or OK saves.

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class MemTable;
class NfeEngine;

class CertificateGrid {
 public:
  // `tbCertificados` is the staging table; `engine` runs the certificate picker.
  CertificateGrid(MemTable& tbCertificados, NfeEngine& engine)
      : tbCertificados_(tbCertificados), engine_(engine) {}
  CertificateGrid(const CertificateGrid&) = delete;
  CertificateGrid& operator=(const CertificateGrid&) = delete;

  // Reloads the table from section "Certificados"; no row is current after it.
  void PreencheMultCertificados();
  // Rewrites section "Certificados" from the table: complete rows only,
  // numbered from 1.
  void GravaMultCertificados();

  struct CertificateGridRow {
    std::string cnpj;         // 14 digits
    std::string certificado;  // serial number
    std::string senha;
  };
  // Every row as the grid shows it, the one being edited or added included.
  std::vector<CertificateGridRow> CertificateGridRows();
  // The grid's current row (-1 on an empty table).
  int CurrentCertificateRow() const { return certificateRow_; }
  // Moves to a row, posting the one being edited first.
  void SelectCertificateRow(int row);
  // The CNPJ as typed in the mask: its digits are stored.
  void SetCertificateCnpj(std::string_view typed);
  void SetCertificateSenha(std::string_view senha);
  // The certificate cell: the picker for a row that has a CNPJ.
  void CertificateCellClick();
  void BtnIncluirCertificadoClick();  // "&Incluir"
  void BtnExcluirCertificadoClick();  // "&Excluir"
  // Posts the row being edited or added; a blank certificate empties its CNPJ.
  void PostCertificateRow();

 private:
  MemTable& tbCertificados_;
  NfeEngine& engine_;
  int certificateRow_ = -1;  // current row of the grid
};

}  // namespace velnor
