#pragma once

// The settings screen's window: five tabs over the screen's controls. Each
// change goes at once into the screen's fields and runs its handler; OK and
// Cancel are the screen's.

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QTableWidget;

namespace velnor {

class CertificateGrid;
class SettingsScreenController;

class SettingsScreenWindow : public QDialog {
 public:
  explicit SettingsScreenWindow(SettingsScreenController& screen, QWidget* parent = nullptr);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* DirectoriesTab();
  QWidget* DanfeTab();
  QWidget* CertificateTab();
  QWidget* EmailTab();
  QWidget* OtherTab();
  QWidget* CertificateGridPage();

  // Shows the screen's values again after a handler changed them.
  void Refresh();
  void RefreshGrid();

  SettingsScreenController& screen_;
  CertificateGrid& certificates_;
  QLabel* panel0_ = nullptr;
  QLabel* panel1_ = nullptr;
  QTableWidget* grid_ = nullptr;
  bool refreshing_ = false;
  // Each puts one value of the screen into its widget.
  std::vector<std::function<void()>> refreshers_;
};

}  // namespace velnor
