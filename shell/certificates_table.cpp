// The per-issuer certificate list of section "Certificados" in its staging table.

#include <string>

#include "shell/frm_principal.h"
#include "shell/settings_file.h"

namespace velnor {

void TFrmPrincipal::PreencheMultCertificados() {
  if (!tbCertificados.Exists()) {
    tbCertificados.CreateTable();
    tbCertificados.Open();
  }
  tbCertificados.Close();
  tbCertificados.EmptyTable();
  tbCertificados.Open();

  // Entries numbered below the number of keys of the section.
  const MemIniFile ini = OpenSettingsFile().Snapshot();
  const std::size_t keys = ini.ReadSection(kSectionCertificados).size();
  for (std::size_t n = 0; n < keys; ++n) {
    const std::string number = std::to_string(n);
    const std::string cnpj = ini.ReadString(kSectionCertificados, "CertCNPJ" + number, "");
    if (cnpj.empty()) continue;
    tbCertificados.Append();
    tbCertificados.FieldByName("CNPJ").SetAsString(cnpj);
    tbCertificados.FieldByName("Certificado")
        .SetAsString(ini.ReadString(kSectionCertificados, "CertNSerie" + number, ""));
    tbCertificados.FieldByName("Senha")
        .SetAsString(ini.ReadString(kSectionCertificados, "CertSenha" + number, ""));
    tbCertificados.Post();
  }
}

}  // namespace velnor

namespace velnor {

void TFrmPrincipal::GravaMultCertificados() {
  // A list that was never loaded leaves the section as it is.
  if (!tbCertificados.Active()) return;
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
