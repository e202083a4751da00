/*
 * Builds the settings dialog as five tabs of controls bound to the fields of a
 * SettingsScreenController. The tab methods mostly use a Builder, whose controls write user
 * changes into screen_.Fields and add a function to refreshers_ that copies the field back.
 * Refresh runs those functions with refreshing_ set, so that signals raised by its own writes are
 * not taken for user input. A field change that triggers a controller handler is followed by
 * Refresh, since the handler may have changed other fields. The certificate grid goes through
 * certificates_ instead and is refilled by RefreshGrid.
 */
#include "windows/settings_screen_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "platform/base/program_folder.h"
#include "shell/application.h"
#include "shell/certificate_fields.h"
#include "shell/settings_keys.h"
#include "shell/settings_screen_controller.h"
#include "windows/qt_support.h"

namespace velnor {
namespace {

constexpr char kVendorPage[] = "https://velnor.example/";
// Captions and stored values at the same index belong together: "N" shows as Não and "S" as Sim.
const std::vector<std::string> kNoSim{"Não", "Sim"};
const std::vector<std::string> kNS{"N", "S"};

// A drop-down of the installed printers, read anew each time it opens; the text
// already in the box stays.
class PrinterComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    // clear and addItems change the current text, which the slot in Combo would copy into the
    // field. Signals are blocked and the old text is put back, so opening the list changes no
    // setting. setEditText needs an editable box, which Combo sets up.
    const QString text = currentText();
    blockSignals(true);
    clear();
    addItems(QPrinterInfo::availablePrinterNames());
    setEditText(text);
    blockSignals(false);
    QComboBox::showPopup();
  }
};

// The CNPJ cell's editor: the mask shows the punctuation, the table keeps the digits.
class CnpjDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* editor = new QLineEdit(parent);
    // Each 9 demands a digit and the part after the semicolon is the blank character, so an empty
    // cell opens as "__.___.___/____-__". The base delegate moves the text between cell and
    // editor, as it does for its own line edits.
    editor->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    return editor;
  }
};

int IndexOf(const std::vector<std::string>& values, const std::string& value) {
  // Gives -1 for a value not in the list, which makes Radio show no choice; with duplicates the
  // first one counts.
  const auto found = std::find(values.begin(), values.end(), value);
  return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

QGroupBox* Group(std::string_view title, QWidget* parent) {
  return new QGroupBox(ToQt(title), parent);
}

}  // namespace

// ---- Control builders ---------------------------------------------------------
// Each makes one control over a value of the screen, registers how to show the
// value again and copies each user change back before running the handler.

namespace {

// Makes bound controls for one tab. The object lives just as long as the tab method, while its
// lambdas live on with the controls; they therefore copy what they need from it, such as refresh
// and the refreshing pointer. Fields are captured by reference, so a field must outlive the
// controls bound to it.
struct Builder {
  // Points to the window's list, which the Builders of the different tabs share.
  std::vector<std::function<void()>>* refreshers;
  // The window's flag, true while Refresh runs; slots on signals that are also raised by
  // programmatic changes check it.
  bool* refreshing;
  // Shows the fields again; run after a change that may affect other controls.
  std::function<void()> refresh;

  // A secret key's edit shows its text masked.
  QLineEdit* Edit(QWidget* parent, const char* name, std::string& field, SettingKey key) {
    return Edit(parent, name, field, key->secret);
  }
  QLineEdit* Edit(QWidget* parent, const char* name, std::string& field, bool masked = false) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked) edit->setEchoMode(QLineEdit::Password);
    // Comparing first avoids a needless setText, which would move the cursor to the end while the
    // user is typing.
    refreshers->push_back([edit, &field] {
      if (edit->text() != ToQt(field)) edit->setText(ToQt(field));
    });
    // textEdited is raised by typing, not by setText, so the refreshing flag need not be checked
    // here.
    QObject::connect(edit, &QLineEdit::textEdited, [&field](const QString& text) { field = FromQt(text); });
    return edit;
  }

  // An edit and a "..." button that fills it from a dialog.
  QWidget* Picker(QWidget* parent, const char* name, std::string& field, const char* buttonName,
                  std::function<QString(QWidget*)> choose) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLineEdit* edit = Edit(row, name, field);
    auto* button = new QToolButton(row);
    button->setObjectName(buttonName);
    button->setText(QStringLiteral("..."));
    layout->addWidget(edit);
    layout->addWidget(button);
    // A copy, because the slot runs long after this Builder is gone.
    auto done = refresh;
    QObject::connect(button, &QToolButton::clicked, [row, &field, choose, done] {
      const QString chosen = choose(row);
      // The choosers return an empty string on cancel; the field then keeps its value.
      if (chosen.isEmpty()) return;
      // Just the field is set here; done then runs the refreshers, and the one from Edit writes
      // the text into the box.
      field = FromQt(chosen);
      done();
    });
    return row;
  }

  QGroupBox* Radio(QWidget* parent, const char* name, const char* title,
                   const std::vector<std::string>& items, int columns, std::function<int()> get,
                   std::function<void(int)> set) {
    QGroupBox* box = Group(title, parent);
    box->setObjectName(name);
    auto* layout = new QGridLayout(box);
    auto* buttons = new QButtonGroup(box);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      auto* radio = new QRadioButton(ToQt(items[static_cast<std::size_t>(i)]), box);
      radio->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(name)).arg(i));
      // The button's id is the item's index, the same number that get returns and set receives.
      buttons->addButton(radio, i);
      // Fills row by row: with two columns, item 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1.
      layout->addWidget(radio, i / columns, i % columns);
    }
    refreshers->push_back([buttons, get] {
      // An index without a button, such as -1 from IndexOf, leaves the group with nothing checked.
      const int item = get();
      if (QAbstractButton* button = buttons->button(item)) {
        button->setChecked(true);
      } else if (QAbstractButton* checked = buttons->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for a
        // moment.
        buttons->setExclusive(false);
        checked->setChecked(false);
        buttons->setExclusive(true);
      }
    });
    auto done = refresh;
    QObject::connect(buttons, &QButtonGroup::idClicked, [get, set, done](int item) {
      // A click on the item already chosen raises the signal too; it must not run the handler
      // again.
      if (item == get()) return;
      // done follows even when set fails with a standard exception, because RunHandler shows the
      // error and returns; the buttons then show whatever the field holds.
      RunHandler([&] { set(item); });
      done();
    });
    return box;
  }

  // A radio group whose items carry the values "N" / "S" and the like.
  QGroupBox* ValueRadio(QWidget* parent, const char* name, const char* title,
                        const std::vector<std::string>& items,
                        const std::vector<std::string>& values, std::string& field,
                        std::function<void()> changed = {}, int columns = 0) {
    // The number of columns defaults to the number of items, which puts them in a single row.
    // values needs an entry for each item, since the clicked index picks from it.
    return Radio(
        parent, name, title, items, columns > 0 ? columns : static_cast<int>(items.size()),
        [&field, values] { return IndexOf(values, field); },
        [&field, values, changed](int item) {
          // Stored before changed runs, so the handler reads the new value; with kNS, item 1
          // stores "S".
          field = values[static_cast<std::size_t>(item)];
          if (changed) changed();
        });
  }

  QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool& field,
                   std::function<void()> changed = {}) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(name);
    // setChecked does not raise clicked, so the refresher cannot set off the slot below.
    refreshers->push_back([box, &field] { box->setChecked(field); });
    auto done = refresh;
    QObject::connect(box, &QCheckBox::clicked, [&field, changed, done](bool checked) {
      field = checked;
      if (changed) RunHandler(changed);
      done();
    });
    return box;
  }

  QSpinBox* Spin(QWidget* parent, const char* name, int& field, SpinRange range) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // Comes before the connect: a minimum above the box's initial 0 changes its value, and that
    // must not reach the field.
    spin->setRange(range.minimum, range.maximum);
    // A field outside the range appears as the nearest limit, yet keeps its own value until the
    // user changes the box.
    refreshers->push_back([spin, &field] { spin->setValue(field); });
    bool* busy = refreshing;
    // valueChanged is raised by setValue as well, so changes made during Refresh are ignored.
    QObject::connect(spin, &QSpinBox::valueChanged, [&field, busy](int value) {
      if (!*busy) field = value;
    });
    return spin;
  }

  // An editable combo box over a text.
  QComboBox* Combo(QWidget* parent, const char* name, const std::vector<std::string>& items,
                   std::string& field, std::function<void()> changed = {},
                   QComboBox* combo = nullptr) {
    // A caller can pass a combo of its own class, already given a parent; otherwise a plain one is
    // made.
    if (!combo) combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Added before the connect, since the first item becomes the current text and would overwrite
    // the field.
    for (const std::string& item : items) combo->addItem(ToQt(item));
    refreshers->push_back([combo, &field] {
      if (combo->currentText() != ToQt(field)) combo->setEditText(ToQt(field));
    });
    bool* busy = refreshing;
    auto done = refresh;
    // Raised for list choices, typed characters and setEditText alike, so the flag has to filter
    // out the writes of Refresh. With changed set, the handler and a full refresh run for each new
    // text, not just when editing ends.
    QObject::connect(combo, &QComboBox::currentTextChanged,
                     [&field, busy, changed, done](const QString& text) {
                       if (*busy) return;
                       field = FromQt(text);
                       if (changed) {
                         RunHandler(changed);
                         done();
                       }
                     });
    return combo;
  }
};

QString ChooseFolder(QWidget* parent) {
  return QFileDialog::getExistingDirectory(parent, QString(), QString());
}

QString ChooseLayout(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                      QStringLiteral("Layouts (*.rtm)"));
}

QString ChoosePicture(QWidget* parent) {
  // Starts in the program folder rather than at the dialog's default place.
  return QFileDialog::getOpenFileName(parent, QString(), ToQt(ProgramFolder()),
                                      QStringLiteral("Imagens (*.jpg *.jpeg *.png *.bmp)"));
}

QString ChoosePfx(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QString(), QStringLiteral("."),
                                      QStringLiteral("Arquivos PFX (*.pfx *.PFX)"));
}

QVBoxLayout* Column(QWidget* page) {
  // Becomes the page's own layout; a widget holds one layout at a time, so this is called once per
  // page.
  auto* layout = new QVBoxLayout(page);
  layout->setSpacing(4);
  return layout;
}

QWidget* InGroup(const char* title, QWidget* content, QWidget* parent) {
  QGroupBox* box = Group(title, parent);
  auto* layout = new QVBoxLayout(box);
  // The content was made under the page; it moves into the box so that it is laid out and
  // destroyed with it.
  content->setParent(box);
  layout->addWidget(content);
  return box;
}

// A label above a control.
QWidget* Labelled(std::string_view caption, QWidget* control, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(new QLabel(ToQt(caption), holder));
  control->setParent(holder);
  layout->addWidget(control);
  return holder;
}

}  // namespace

// Builds the header, tabs, buttons and status bar and shows the values last, so the controller has
// to be filled beforehand. The window flags name the title, system menu and close box but no
// minimise or maximise button.
SettingsScreenWindow::SettingsScreenWindow(SettingsScreenController& screen, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      screen_(screen),
      certificates_(screen.Certificates()) {
  setObjectName("FrmPrincipal");
  setWindowTitle(ToQt(kMainWindowCaption));
  setFixedSize(593, 589);

  auto* header = new QFrame(this);
  header->setObjectName("PanelTitulo");
  header->setAutoFillBackground(true);
  header->setStyleSheet(QStringLiteral("#PanelTitulo { background: white; }"));
  auto* headerLayout = new QVBoxLayout(header);
  auto* title = new QLabel(QStringLiteral("Comunicador Velnor 4.0"), header);
  title->setAlignment(Qt::AlignCenter);
  QFont titleFont = title->font();
  titleFont.setPointSize(14);
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(kVendorPage), header);
  link->setObjectName("LinkLabel1");
  link->setAlignment(Qt::AlignCenter);
  link->setOpenExternalLinks(true);
  headerLayout->addWidget(title);
  headerLayout->addWidget(link);

  auto* pages = new QTabWidget(this);
  pages->setObjectName("PageControl3");
  // The tabs register their refreshers as they are built, so they must exist before the Refresh at
  // the end. CertificateTab also makes the grid that RefreshGrid fills.
  pages->addTab(DirectoriesTab(), QStringLiteral("Diretórios / Ambiente"));
  pages->addTab(DanfeTab(), QStringLiteral("DANFE"));
  pages->addTab(CertificateTab(), QStringLiteral("Certificado Digital"));
  pages->addTab(EmailTab(), ToQt(kSectionEmail));
  pages->addTab(OtherTab(), QStringLiteral("Outras Configurações"));
  pages->setCurrentIndex(0);

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName("BitBtn1");
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  cancel->setObjectName("BitBtn2");
  connect(ok, &QPushButton::clicked, this, [this] {
    // The fields already hold the edits, as the controls write each change at once; nothing has to
    // be gathered here.
    screen_.BitBtn1Click();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // The window itself undoes none of the edits in Fields; the controller is told before the
    // dialog closes.
    screen_.BitBtn2Click();
    reject();
  });
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 8, 0);
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  status->setSizeGripEnabled(false);
  panel0_ = new QLabel(status);
  panel0_->setObjectName("StatusPanel0");
  panel0_->setFixedWidth(260);
  panel1_ = new QLabel(status);
  panel1_->setObjectName("StatusPanel1");
  panel1_->setMinimumWidth(50);
  status->addWidget(panel0_);
  status->addWidget(panel1_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(header);
  layout->addWidget(pages, 1);
  layout->addLayout(bottom);
  layout->addWidget(status);

  // Group boxes with tight margins: five tabs of controls in a fixed window.
  for (QGroupBox* box : findChildren<QGroupBox*>()) {
    // This pass comes after the tabs are added, because findChildren returns just the boxes that
    // exist by then, nested ones included. A box without a layout is skipped.
    if (QLayout* inner = box->layout()) {
      inner->setContentsMargins(6, 2, 6, 2);
      inner->setSpacing(2);
    }
  }
  Refresh();
  CentreOnScreen(*this);
}

void SettingsScreenWindow::closeEvent(QCloseEvent* event) {
  // The close box ends the run, as closing the main form does.
  screen_.FormClose();
  // The base handler rejects the visible dialog, which ends exec.
  QDialog::closeEvent(event);
}

void SettingsScreenWindow::Refresh() {
  // Set before the first refresher, because spin boxes, combos, the message memo and the grid
  // raise their change signals for writes made here too.
  refreshing_ = true;
  for (const auto& refresher : refreshers_) refresher();
  const SettingsScreenFields& s = screen_.Fields;
  // These are the names DanfeTab gives the layout edits and their Editar buttons. A name that
  // finds nothing is passed over silently, so a renamed control must be renamed here as well.
  for (const char* name : {"EdLayoutDanfe", "BitBtn3", "EdLayoutDanfeNFCe", "BitBtn8",
                           "EdLayoutDanfeNFCeRed", "BitBtn9", "edLayoutCCe", "BitBtn5"})
    if (QWidget* control = findChild<QWidget*>(QString::fromUtf8(name)))
      control->setEnabled(s.layoutControlsEnabled);
  panel0_->setText(ToQt(s.StatusPanel0));
  panel1_->setText(ToQt(s.StatusPanel1));
  RefreshGrid();
  refreshing_ = false;
}

QWidget* SettingsScreenWindow::DirectoriesTab() {
  // The list and flag are passed by address, so the controls of the different tabs refresh
  // together.
  Builder b{&refreshers_, &refreshing_, [this] { Refresh(); }};
  // Refers into screen_, so lambdas that capture s stay usable after this method returns.
  SettingsScreenFields& s = screen_.Fields;
  auto* page = new QWidget;
  page->setObjectName("TabSheet5");
  QVBoxLayout* layout = Column(page);
  layout->addWidget(InGroup(
      "Diretório para armazenar os arquivos Xmls gerados (Envios e Retornos)",
      b.Picker(page, "EdDirXML", s.EdDirXML, "BtnDirXML", ChooseFolder), page));
  layout->addWidget(InGroup(
      "Diretório para armazenar os arquivos Xmls das NFEs válidas",
      b.Picker(page, "edDirXmlNotas", s.edDirXmlNotas, "BtnDirXmlNotas", ChooseFolder), page));
  layout->addWidget(InGroup(
      "Diretório para armazenar o arquivo Recibo.txt",
      b.Picker(page, "EdDirRecibo", s.EdDirRecibo, "BtnDirRecibo", ChooseFolder), page));
  // The stored value is the index: 0 for PRODUÇÃO, 1 for HOMOLOGAÇÃO. It is set before the
  // controller's handler runs, because that takes no argument.
  layout->addWidget(b.Radio(
      page, "rdgAmbiente", "Ambiente Autorização NF-e / NFC-e", {"PRODUÇÃO", "HOMOLOGAÇÃO"}, 2,
      [&s] { return s.rdgAmbiente; },
      [this, &s](int item) {
        s.rdgAmbiente = item;
        screen_.RdgAmbienteClick();
      }));
  // Likewise an index, 0 for Versão 3.10 and 1 for Versão 4.00, but with no controller handler to
  // run.
  layout->addWidget(b.Radio(
      page, "rdgVersaoLeiauteNFe", "Versão Leiaute NF-e / NFC-e", {"Versão 3.10", "Versão 4.00"},
      2, [&s] { return s.rdgVersaoLeiauteNFe; }, [&s](int item) { s.rdgVersaoLeiauteNFe = item; }));
  layout->addStretch();
  return page;
}

QWidget* SettingsScreenWindow::DanfeTab() {
  Builder b{&refreshers_, &refreshing_, [this] { Refresh(); }};
  SettingsScreenFields& s = screen_.Fields;
  auto* page = new QWidget;
  page->setObjectName("TabSheet9");
  QVBoxLayout* layout = Column(page);

  QGroupBox* model1 = Group("DANFE Modelo 1 - Editável", page);
  auto* model1Layout = new QVBoxLayout(model1);
  // Ties together what one layout needs: the caption, both object names, the bound field and the
  // kind passed to EditarLayoutClick.
  struct LayoutRow {
    const char* title;
    const char* edit;
    const char* button;
    std::string* field;
    SettingsScreenController::LayoutKind kind;
  };
  using K = SettingsScreenController::LayoutKind;
  const LayoutRow rows[] = {
      {"Nome do Layout do DANFE A4 - NF-e", "EdLayoutDanfe", "BitBtn3", &s.EdLayoutDanfe, K::Danfe},
      {"Nome do Layout do DANFE A4 - NFC-e", "EdLayoutDanfeNFCe", "BitBtn8", &s.EdLayoutDanfeNFCe,
       K::DanfeNFCe},
      {"Nome do Layout do DANFE Reduzido - NFC-e", "EdLayoutDanfeNFCeRed", "BitBtn9",
       &s.EdLayoutDanfeNFCeRed, K::DanfeNFCeRed},
      {"Nome do Layout do DANFE da Carta de Correção Eletrônica - CC-e", "edLayoutCCe", "BitBtn5",
       &s.edLayoutCCe, K::CCe},
  };
  for (const LayoutRow& row : rows) {
    QGroupBox* box = Group(row.title, model1);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(6, 2, 6, 2);
    // The picker button's name is built from the edit's, as in "EdLayoutDanfePicker". The
    // temporary string lives until the whole call ends, long enough for setObjectName to copy it.
    boxLayout->addWidget(b.Picker(box, row.edit, *row.field,
                                  (std::string(row.edit) + "Picker").c_str(), ChooseLayout));
    auto* edit = new QPushButton(QStringLiteral("&Editar"), box);
    edit->setObjectName(row.button);
    // Copied for the lambda, since rows ends with this method.
    const K kind = row.kind;
    connect(edit, &QPushButton::clicked, this, [this, kind] {
      RunHandler([&] { screen_.EditarLayoutClick(kind); });
    });
    boxLayout->addWidget(edit);
    model1Layout->addWidget(box);
  }
  layout->addWidget(model1);

  QGroupBox* model2 = Group("DANFE Modelo 2", page);
  auto* model2Layout = new QGridLayout(model2);
  // A grid of three columns: this check box spans them all, the logo pickers span the last two,
  // and the three printing options take one each.
  model2Layout->addWidget(b.Check(model2, "chkDanfeModelo2",
                                  "Utilizar DANFE Modelo 2 (NF-e / NFC-e / CC-e)",
                                  s.chkDanfeModelo2, [this] { screen_.ChkDanfeModelo2Click(); }),
                          0, 0, 1, 3);
  model2Layout->addWidget(new QLabel(QStringLiteral("Logo DANFE - NF-e / CC-e"), model2), 1, 0);
  model2Layout->addWidget(
      b.Picker(model2, "edtLogoDANFE", s.edtLogoDANFE, "btnAbrirLogo", ChoosePicture), 1, 1, 1, 2);
  model2Layout->addWidget(new QLabel(QStringLiteral("Logo DANFE - NFC-e"), model2), 2, 0);
  model2Layout->addWidget(b.Picker(model2, "edtLogoDanfeNFCe", s.edtLogoDanfeNFCe,
                                   "btnAbrirLogoNFCe", ChoosePicture),
                          2, 1, 1, 2);
  model2Layout->addWidget(b.Check(model2, "ChkDanfeMod2NFeLogoEmCima", "Impr. Logo em cima",
                                  s.ChkDanfeMod2NFeLogoEmCima),
                          3, 0);
  model2Layout->addWidget(b.Check(model2, "ChkDanfeMod2LogoLateral", "Impr. Logo lateral",
                                  s.ChkDanfeMod2LogoLateral),
                          3, 1);
  model2Layout->addWidget(b.Check(model2, "ChkDanfeMod2QrCodeLateral", "Impr. QrCode lateral",
                                  s.ChkDanfeMod2QrCodeLateral),
                          3, 2);
  layout->addWidget(model2);
  layout->addStretch();
  return page;
}

QWidget* SettingsScreenWindow::CertificateTab() {
  Builder b{&refreshers_, &refreshing_, [this] { Refresh(); }};
  SettingsScreenFields& s = screen_.Fields;
  auto* page = new QWidget;
  page->setObjectName("TabSheet6");
  QVBoxLayout* layout = Column(page);

  auto* inner = new QTabWidget(page);
  inner->setObjectName("PageControlCertificados");
  auto* single = new QWidget;
  QVBoxLayout* singleLayout = Column(single);
  singleLayout->addWidget(b.ValueRadio(single, "EdUtilizaCertPadrao", "Utilizar Certificado Padrão",
                                       kNoSim, kNS, s.EdUtilizaCertPadrao,
                                       [this] { screen_.EdUtilizaCertPadraoChange(); }));
  auto* certificateRow = new QWidget(single);
  auto* certificateLayout = new QHBoxLayout(certificateRow);
  certificateLayout->setContentsMargins(0, 0, 0, 0);
  QLineEdit* certificate = b.Edit(certificateRow, "EdCertificado", s.EdCertificado);
  // Typing is off; a new text appears just through a refresh, such as the one after Selecionar.
  certificate->setReadOnly(true);
  auto* select = new QPushButton(QStringLiteral("&Selecionar"), certificateRow);
  select->setObjectName("BtnSelecionar");
  connect(select, &QPushButton::clicked, this, [this] {
    RunHandler([&] { screen_.BtnSelecionarCertificadoClick(); });
    Refresh();
  });
  certificateLayout->addWidget(certificate);
  certificateLayout->addWidget(select);
  singleLayout->addWidget(Labelled("Certificado Digital Utilizado:", certificateRow, single));
  // Passing the setting's key picks the Edit overload that masks the text when the key is marked
  // secret.
  QLineEdit* password = b.Edit(single, "EdSenhaCert", s.EdSenhaCert, kKeyCertificadoSenha);
  singleLayout->addWidget(Labelled("Senha (Caso o certificado solicite senha)", password, single));
  singleLayout->addStretch();
  inner->addTab(single, QStringLiteral("Certificado Padrão"));
  inner->addTab(CertificateGridPage(), QStringLiteral("Múltiplos Certificados"));
  layout->addWidget(inner, 1);

  QGroupBox* pfx = Group("Certificado A1 - Arquivo PFX (Usar com SSLLib = OpenSSL)", page);
  auto* pfxLayout = new QGridLayout(pfx);
  pfxLayout->addWidget(new QLabel(QStringLiteral("Arquivo PFX"), pfx), 0, 0);
  pfxLayout->addWidget(b.Picker(pfx, "EdArquivoPFX", s.EdArquivoPFX, "BtnArquivoPFX", ChoosePfx),
                       0, 1);
  pfxLayout->addWidget(new QLabel(QStringLiteral("Senha"), pfx), 1, 0);
  pfxLayout->addWidget(b.Edit(pfx, "EdSenhaArquivoPFX", s.EdSenhaArquivoPFX, kKeySenhaArqPFX), 1, 1);
  layout->addWidget(pfx);
  return page;
}

QWidget* SettingsScreenWindow::CertificateGridPage() {
  auto* page = new QWidget;
  QVBoxLayout* layout = Column(page);
  grid_ = new QTableWidget(0, 3, page);
  grid_->setObjectName("DBGridCertificados");
  grid_->setHorizontalHeaderLabels(
      {ToQt(kCertificateCnpjField), ToQt(kCertificateField), ToQt(kCertificatePasswordField)});
  grid_->setColumnWidth(0, 140);
  grid_->setColumnWidth(1, 250);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Column 0 alone gets the masked editor. The delegate is made a child of the grid, because
  // setting it does not pass ownership.
  grid_->setItemDelegateForColumn(0, new CnpjDelegate(grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // Raised for a move within a row too, hence the comparison with the previous row. A row of -1
  // means there is no current cell.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (refreshing_ || row == previous || row < 0) return;
    RunHandler([&] { certificates_.SelectCertificateRow(row); });
    Refresh();
  });
  // setItem raises this as well, so the flag keeps the filling done by RefreshGrid from being
  // stored as edits.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (refreshing_) return;
    RunHandler([&] {
      // The setters take no row number, so the edited row is selected first. Column 1 is not
      // handled, as its cells cannot be edited.
      certificates_.SelectCertificateRow(item->row());
      if (item->column() == 0) certificates_.SetCertificateCnpj(FromQt(item->text()));
      if (item->column() == 2) certificates_.SetCertificateSenha(FromQt(item->text()));
    });
    Refresh();
  });
  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
    // The certificate column is set by clicking, not typing; clicks elsewhere are left to the
    // normal selection.
    if (column != 1) return;
    RunHandler([&] {
      certificates_.SelectCertificateRow(row);
      certificates_.CertificateCellClick();
    });
    if (column == 1) grid_->setFocus();
    Refresh();
  });
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  auto* remove = new QPushButton(QStringLiteral("&Excluir"), page);
  remove->setObjectName("BtnExcluir");
  auto* add = new QPushButton(QStringLiteral("&Incluir"), page);
  add->setObjectName("BtnIncluir");
  connect(remove, &QPushButton::clicked, this, [this] {
    // No row is passed: the controller knows the current one from the SelectCertificateRow calls
    // of the grid's slots.
    RunHandler([&] { certificates_.BtnExcluirCertificadoClick(); });
    Refresh();
  });
  connect(add, &QPushButton::clicked, this, [this] {
    RunHandler([&] { certificates_.BtnIncluirCertificadoClick(); });
    Refresh();
  });
  buttons->addStretch();
  buttons->addWidget(remove);
  buttons->addWidget(add);
  layout->addLayout(buttons);
  return page;
}

// The CNPJ as the mask shows it: 99.999.999/9999-99.
static QString MaskedCnpj(const std::string& digits) {
  // Texts of another length, such as a number not fully typed, are shown unchanged;
  // "11222333000144" becomes "11.222.333/0001-44".
  if (digits.size() != 14) return ToQt(digits);
  const QString d = ToQt(digits);
  return QStringLiteral("%1.%2.%3/%4-%5")
      .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

void SettingsScreenWindow::RefreshGrid() {
  // There is nothing to fill until CertificateGridPage has made the grid.
  if (!grid_) return;
  // Refresh calls this with the flag already set; restoring the earlier value instead of clearing
  // it keeps the flag up for the caller.
  const bool was = refreshing_;
  refreshing_ = true;
  const auto rows = certificates_.CertificateGridRows();
  // A smaller count removes surplus rows with their items; setItem below replaces the items of the
  // rows that stay.
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    grid_->setItem(r, 0, new QTableWidgetItem(MaskedCnpj(row.cnpj)));
    auto* certificate = new QTableWidgetItem(ToQt(row.certificado));
    // Takes away just the edit flag, so the cell can still be selected and clicked.
    certificate->setFlags(certificate->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(r, 1, certificate);
    grid_->setItem(r, 2, new QTableWidgetItem(ToQt(row.senha)));
  }
  const int current = certificates_.CurrentCertificateRow();
  // A negative row means no current certificate; the grid's current cell is then left as it is.
  if (current >= 0) grid_->setCurrentCell(current, 0);
  refreshing_ = was;
}

QWidget* SettingsScreenWindow::EmailTab() {
  Builder b{&refreshers_, &refreshing_, [this] { Refresh(); }};
  SettingsScreenFields& s = screen_.Fields;
  auto* page = new QWidget;
  page->setObjectName("TabSheet7");
  QVBoxLayout* layout = Column(page);
  layout->addWidget(b.ValueRadio(page, "edUtilizaEmail", "Envio Automático dos XMLs por E-mail",
                                 kNoSim, kNS, s.edUtilizaEmail));
  auto* fields = new QGridLayout;
  fields->addWidget(Labelled("E-mail do Emitente", b.Edit(page, "edEmail", s.edEmail), page), 0, 0);
  // The caption is the setting's key text, as for the port, subject and message below, so renaming
  // a key renames its label.
  fields->addWidget(Labelled(kKeySenha->key, b.Edit(page, "EdSenha", s.EdSenha, kKeySenha), page), 0, 1);
  fields->addWidget(
      Labelled("Host SMTP (ex.: smtp.gmail.com)", b.Edit(page, "EdHost", s.EdHost), page), 1, 0);
  fields->addWidget(Labelled(kKeyPorta->key, b.Edit(page, "edPorta", s.edPorta), page), 1, 1);
  fields->addWidget(Labelled(kKeyAssunto->key, b.Edit(page, "EdAssunto", s.EdAssunto), page), 2, 0, 1, 2);
  layout->addLayout(fields);

  auto* memo = new QPlainTextEdit(page);
  memo->setObjectName("EdMensagem");
  // Joins the lines with line breaks, the reverse of the split below. Without the comparison,
  // setPlainText would reset the cursor on each refresh.
  refreshers_.push_back([memo, &s] {
    QStringList lines;
    for (const std::string& line : s.EdMensagem) lines << ToQt(line);
    const QString text = lines.join(QLatin1Char('\n'));
    if (memo->toPlainText() != text) memo->setPlainText(text);
  });
  // textChanged is raised by setPlainText too, hence the flag. The list of lines is rebuilt from
  // the whole text on each change.
  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, &s] {
    if (refreshing_) return;
    s.EdMensagem.clear();
    const QString text = memo->toPlainText();
    // Splitting an empty text would give one empty line; leaving here keeps the list empty
    // instead. A blank line between two others is kept as an empty entry.
    if (text.isEmpty()) return;
    for (const QString& line : text.split(QLatin1Char('\n'))) s.EdMensagem.push_back(FromQt(line));
  });
  layout->addWidget(Labelled(kKeyMensagemPrefix->key, memo, page), 1);
  layout->addWidget(b.ValueRadio(page, "edConexaoSegura", "Conexão Segura (TSL/SSL)", kNoSim, kNS,
                                 s.edConexaoSegura));
  QGroupBox* copy = Group("Cópia do E-mail (Cc)", page);
  auto* copyLayout = new QVBoxLayout(copy);
  copyLayout->addWidget(Labelled(
      "Informe um E-mail para que uma Cópia do XML e PDF sejam enviados",
      b.Edit(copy, "EdCCEmail", s.EdCCEmail), copy));
  layout->addWidget(copy);
  return page;
}

QWidget* SettingsScreenWindow::OtherTab() {
  Builder b{&refreshers_, &refreshing_, [this] { Refresh(); }};
  SettingsScreenFields& s = screen_.Fields;
  auto* page = new QWidget;
  page->setObjectName("TabSheet8");
  QVBoxLayout* layout = Column(page);
  // The first choice stores "T", the second "A"; another stored value shows neither as chosen.
  QGroupBox* messages = b.ValueRadio(
      page, "edMensagens", "Mensagens de Erro das Transmissões",
      {"Mostrar na Tela e gravar no arq. de Recibo", "Gravar apenas no arquivo de Recibo"},
      {"T", "A"}, s.edMensagens);
  layout->addWidget(messages);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  layout->addLayout(columns);

  QGroupBox* decimals = Group("Número de Casas Decimais", page);
  auto* decimalsLayout = new QHBoxLayout(decimals);
  decimalsLayout->addWidget(new QLabel(QStringLiteral("Valor Unitário"), decimals));
  decimalsLayout->addWidget(
      b.Spin(decimals, "EdCasasDecVlUnit", s.EdCasasDecVlUnit, kCasasDecVlUnitRange));
  decimalsLayout->addWidget(new QLabel(QStringLiteral("Quantidade"), decimals));
  decimalsLayout->addWidget(b.Spin(decimals, "EdCasasDecQdte", s.EdCasasDecQdte, kCasasDecQdteRange));
  left->addWidget(decimals);

  QGroupBox* web = Group(kSectionWebServices, page);
  auto* webLayout = new QFormLayout(web);
  webLayout->addRow(QStringLiteral("TimeOut (milisseg.)"),
                    b.Spin(web, "EdTimeOut", s.EdTimeOut, kTimeOutRange));
  webLayout->addRow(ToQt(kKeyTentativas->key),
                    b.Spin(web, "EdTentativas", s.EdTentativas, kTentativasRange));
  webLayout->addRow(QStringLiteral("Interv.Tentativas (milisseg.)"),
                    b.Spin(web, "EdIntervaloTentativas", s.EdIntervaloTentativas,
                           kIntervaloTentativasRange));
  webLayout->addRow(QStringLiteral("Aguarda Consulta Ret. (milesseg.)"),
                    b.Spin(web, "EdAguardaConsRet", s.EdAguardaConsRet, kAguardaConsRetRange));
  left->addWidget(web);

  QGroupBox* tags = Group("Criar tags vBCSTRet|pST|vICMSSubstituto|vICMSSTRet", page);
  auto* tagsLayout = new QVBoxLayout(tags);
  // Not editable, so the field holds an index into kTagsRejeicao938Items; reordering that list
  // changes what a stored number means.
  auto* tagsList = new QComboBox(tags);
  tagsList->setObjectName("CbTagsRejeicao938");
  for (const std::string& item : kTagsRejeicao938Items) tagsList->addItem(ToQt(item));
  refreshers_.push_back([tagsList, &s] { tagsList->setCurrentIndex(s.CbTagsRejeicao938); });
  connect(tagsList, &QComboBox::currentIndexChanged, this, [this, &s](int item) {
    // The refresher's setCurrentIndex raises this signal as well, so the flag is needed.
    if (!refreshing_) s.CbTagsRejeicao938 = item;
  });
  tagsLayout->addWidget(tagsList);
  left->addWidget(tags);

  QGroupBox* printers = Group("Impressora Padrão do Velnor", page);
  auto* printersLayout = new QVBoxLayout(printers);
  // The item list is empty because PrinterComboBox fills itself when opened; until then the box
  // shows just the text of the field.
  printersLayout->addWidget(Labelled(
      "Impressora Padrão Danfe A4",
      b.Combo(printers, "EdImpA4", {}, s.EdImpA4, {}, new PrinterComboBox(printers)), printers));
  printersLayout->addWidget(Labelled(
      "Impressora Padrão Danfe Reduzido",
      b.Combo(printers, "EdImpRed", {}, s.EdImpRed, {}, new PrinterComboBox(printers)), printers));
  right->addWidget(printers);

  QGroupBox* ssl = Group("SSL / Comunicação DLL", page);
  auto* sslLayout = new QFormLayout(ssl);
  // Each change of text runs CbSSLLibChange and then a refresh, so fields it changes show at once.
  sslLayout->addRow(ToQt(kKeySSLLib->key), b.Combo(ssl, "CbSSLLib", kSslLibItems, s.CbSSLLib,
                                                   [this] { screen_.CbSSLLibChange(); }));
  sslLayout->addRow(ToQt(kKeySSLType->key), b.Combo(ssl, "CbSSLType", kSslTypeItems, s.CbSSLType));
  right->addWidget(ssl);

  right->addWidget(b.ValueRadio(page, "edPdfNotas", "Salvar PDF das Notas", kNoSim, kNS, s.edPdfNotas));
  // The field is the index, and 0 is Sim here, the reverse of the N/S groups, where Não comes
  // first.
  right->addWidget(b.Radio(
      page, "RadioGroupLog", "Gravar Log (LOG_VELNOR.TXT)", {"Sim", "Não"}, 2,
      [&s] { return s.RadioGroupLog; }, [&s](int item) { s.RadioGroupLog = item; }));

  QGroupBox* sync = Group("Modo Síncrono", page);
  auto* syncLayout = new QVBoxLayout(sync);
  syncLayout->addWidget(
      b.Check(sync, "CheckBoxSincronoNFe", "Enviar NF-e modo Síncrono", s.CheckBoxSincronoNFe));
  syncLayout->addWidget(
      b.Check(sync, "CheckBoxSincronoNFCe", "Enviar NFC-e modo Síncrono", s.CheckBoxSincronoNFCe));
  left->addWidget(sync);
  // The stretches push the groups of both columns to the top.
  left->addStretch();
  right->addStretch();
  layout->addStretch();
  return page;
}

}  // namespace velnor
