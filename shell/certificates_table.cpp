// The per-issuer certificate list of section "Certificados" in its staging table.

#include <string>

#include "platform/tables/mem_table.h"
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
    const std::string number = std::to_string(n);
    const std::string cnpj = ini.ReadString(kSectionCertificados, "CertCNPJ" + number, "");
    if (cnpj.empty()) continue;
    tbCertificados_.Append();
    tbCertificados_.FieldByName("CNPJ").SetAsString(cnpj);
    tbCertificados_.FieldByName("Certificado")
        .SetAsString(ini.ReadString(kSectionCertificados, "CertNSerie" + number, ""));
    tbCertificados_.FieldByName("Senha")
        .SetAsString(ini.ReadString(kSectionCertificados, "CertSenha" + number, ""));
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
  int counter = 1;
  for (const CertificateGridRow& row : CertificateGridRows()) {
    if (row.cnpj.empty() || row.certificado.empty()) continue;
    const std::string number = std::to_string(counter++);
    ini.WriteString(kSectionCertificados, "CertCNPJ" + number, row.cnpj);
    ini.WriteString(kSectionCertificados, "CertNSerie" + number, row.certificado);
    ini.WriteString(kSectionCertificados, "CertSenha" + number, row.senha);
  }
}

}  // namespace velnor
