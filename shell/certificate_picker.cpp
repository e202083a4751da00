/*
 * Lists the certificates found in the store and returns the serial number of the one the user
 * picks. SelecionaCertificado gives the security facade the PKCS#11 modules from the settings
 * before it reads the store, then turns the resulting list into rows for the screen.
 */
#include "shell/certificate_picker.h"

#include "platform/base/format_settings.h"
#include "platform/time/datetime.h"
#include "shell/nfe_engine.h"
#include "shell/screens.h"
#include "shell/settings_file.h"
#include "transport/security/dados_certificado.h"
#include "transport/security/dfe_ssl.h"
#include "transport/webservices/kesp_nfe.h"

namespace velnor {

std::vector<CertificatePickerRow> CertificatePickerRows(const TListaCertificados& list) {
  // "/" whatever the settings say.
  TFormatSettings dates;
  dates.DateSeparator = '/';
  std::vector<CertificatePickerRow> rows;
  for (int i = 0; i < list.Count(); ++i) {
    const TDadosCertificado& item = *list.GetItem(i);
    if (item.CNPJ().empty()) continue;
    rows.push_back({item.NumeroSerie(), item.RazaoSocial(), item.CNPJ(),
                    FormatDateTime("dd/mm/yyyy", item.DataVenc(), dates), item.Certificadora()});
  }
  return rows;
}

std::string NfeEngine::SelecionaCertificado() {
  TDFeSSL& ssl = KespNFe1.SSL();
  ssl.SetModulosPKCS11(ReadString(OpenSettingsFile(), kKeyModulosPKCS11));
  ssl.LerCertificadosStore();
  const std::vector<CertificatePickerRow> rows = CertificatePickerRows(ssl.ListaCertificados());
  const int chosen = Screens().ShowCertificatePicker(rows);
  // A negative index or one past the end gives an empty serial number.
  if (chosen < 0 || chosen >= static_cast<int>(rows.size())) return {};
  // The index counts the rows shown, not the certificate list, because entries without a CNPJ were
  // left out.
  return rows[static_cast<std::size_t>(chosen)].numeroSerie;
}

}  // namespace velnor
