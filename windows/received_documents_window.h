#pragma once

// "Consulta Nota de Compra - Manifestação do Destinatário": the received
// documents in a grid, with the fetch, manifest, DANFE, save and search actions
// of TFrmConsultaNotaCompra.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace velnor {

class TFrmConsultaNotaCompra;

class ReceivedDocumentsWindow : public QDialog {
 public:
  explicit ReceivedDocumentsWindow(TFrmConsultaNotaCompra& window, QWidget* parent = nullptr);

 private:
  // Runs a handler and shows the window's values again.
  void Act(void (TFrmConsultaNotaCompra::*handler)());
  void Refresh();
  void SyncWait();
  void Move(int step);  // -2 first, -1 previous, 1 next, 2 last

  TFrmConsultaNotaCompra& window_;
  QTableWidget* grid_;
  QLineEdit* search_;
  QCheckBox* autoSave_;
  QLineEdit* folder_;
  QToolButton* folderButton_;
  QDialog* wait_;
  QLabel* waitLabel_;
  bool refreshing_ = false;
};

}  // namespace velnor
