#pragma once

// The main form shown as the settings screen: five tabs over the form's settings
// controls. Each change goes at once into the form's SettingsScreen and runs
// the form's handler; OK and Cancel are the form's.

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QTableWidget;

namespace velnor {

class TFrmPrincipal;

class SettingsScreenWindow : public QDialog {
 public:
  explicit SettingsScreenWindow(TFrmPrincipal& form, QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* DirectoriesTab();
  QWidget* DanfeTab();
  QWidget* CertificateTab();
  QWidget* EmailTab();
  QWidget* OtherTab();
  QWidget* CertificateGrid();

  // Shows the form's values again after a handler changed them.
  void Refresh();
  void RefreshGrid();

  TFrmPrincipal& form_;
  QLabel* panel0_ = nullptr;
  QLabel* panel1_ = nullptr;
  QTableWidget* grid_ = nullptr;
  bool refreshing_ = false;
  // Each puts one value of the form into its widget.
  std::vector<std::function<void()>> refreshers_;
};

}  // namespace velnor
