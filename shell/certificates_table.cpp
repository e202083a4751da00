// The per-issuer certificate list of section "Certificados" in its staging table.

#include <string>

#include "platform/tables/mem_table.h"
#include "shell/certificate_fields.h"
#include "shell/certificate_grid.h"
#include "shell/settings_file.h"

namespace velnor {

void CertificateGrid::PreencheMultCertificados() {
  if (!tbCertificados_.Exists()) {
    tbCertificados_.CreateTable();
    tbCertificados_.Open();
  }
  tbCertificados_.Close();
  tbCertificados_.EmptyTable();
  tbCertificados_.Open();

  // Entries numbered below the number of keys of the section.
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  const std::size_t keys = ini.ReadSection(kSectionCertificados).size();
  for (std::size_t n = 0; n < keys; ++n) {
    const std::string cnpj = ReadNumbered(ini, kKeyCertCNPJPrefix, n);
    if (cnpj.empty()) continue;
    tbCertificados_.Append();
    tbCertificados_.FieldByName(kCertificateCnpjField).SetAsString(cnpj);
    tbCertificados_.FieldByName(kCertificateField)
        .SetAsString(ReadNumbered(ini, kKeyCertNSeriePrefix, n));
    tbCertificados_.FieldByName(kCertificatePasswordField)
        .SetAsString(ReadNumbered(ini, kKeyCertSenhaPrefix, n));
    tbCertificados_.Post();
  }
  certificateRow_ = -1;
}

void CertificateGrid::GravaMultCertificados() {
  // A list that was never loaded leaves the section as it is.
  if (!tbCertificados_.Active()) return;
  PostCertificateRow();
  IniFile ini = OpenSettingsFile();
  ini.EraseSection(kSectionCertificados);
  std::size_t number = 1;
  for (const CertificateGridRow& row : CertificateGridRows()) {
    if (row.cnpj.empty() || row.certificado.empty()) continue;
    WriteNumbered(ini, kKeyCertCNPJPrefix, number, row.cnpj);
    WriteNumbered(ini, kKeyCertNSeriePrefix, number, row.certificado);
    WriteNumbered(ini, kKeyCertSenhaPrefix, number, row.senha);
    ++number;
  }
}

}  // namespace velnor
