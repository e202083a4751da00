#pragma once

// "Selecionar Certificado Digital": a grid of the store's certificates that carry
// a CNPJ, one of which the user chooses.

#include <QDialog>

#include <vector>

#include "shell/screens.h"

class QTableWidget;

namespace velnor {

class CertificatePickerWindow : public QDialog {
 public:
  explicit CertificatePickerWindow(const std::vector<CertificatePickerRow>& rows,
                                   QWidget* parent = nullptr);
  // Modal; the chosen row (0 for the empty data row of an empty list), -1 on
  // Cancel or close.
  int Choose();

 private:
  QTableWidget* grid_;
};

}  // namespace velnor
