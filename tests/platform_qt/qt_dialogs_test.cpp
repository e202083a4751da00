/*
 * Drives the Qt dialogs through their real widgets on the offscreen platform. A test first hands a
 * callback to OnModalWindow, then makes the dialog call, which returns only once the dialog has
 * closed; the callback fills the widgets and clicks a button meanwhile. The timed message is the
 * exception, as it must close with no click. The tests share one QApplication.
 */
#include "platform/qt/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/modal_window.h"

namespace velnor {
namespace {

using test::OnModalWindow;

class QtDialogsTest : public ::testing::Test {
 protected:
  // The platform variable must be set before QApplication is built, because Qt picks its platform
  // plugin in that constructor. argc and argv are static because QApplication keeps referring to
  // them for as long as it lives.
  static void SetUpTestSuite() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  // Compares the whole text, mnemonic ampersand included, so "&OK" and "OK" are different buttons
  // here. Gives null when none matches.
  static QAbstractButton* ButtonWithText(QWidget* window, const QString& text) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
      if (button->text() == text) return button;
    return nullptr;
  }

  QtDialogs dialogs_{"Velnor", true};
  static QApplication* app_;
};

QApplication* QtDialogsTest::app_ = nullptr;

TEST_F(QtDialogsTest, PromptReportsTheButtonAndTheTypedText) {
  TextPromptRequest request;
  request.caption = "Endereço de E-mail do Destinatário";
  request.label = "Informe:";
  QString title;
  QSize size;
  // Title and size are read while the dialog is open; the locals captured by reference outlive the
  // PromptText call.
  OnModalWindow([&](QWidget* window) {
    title = window->windowTitle();
    size = window->size();
    window->findChild<QLineEdit*>()->setText("cliente@example.com");
    ButtonWithText(window, "&Cancelar")->click();
  });
  TextPromptResult result = dialogs_.PromptText(request);
  EXPECT_EQ(result.button, DialogButton::Cancel);
  // Cancelling still hands back what was typed.
  EXPECT_EQ(result.text, "cliente@example.com");
  EXPECT_EQ(title.toStdString(), request.caption);
  EXPECT_EQ(size, QSize(369, 87));

  OnModalWindow([&](QWidget* window) {
    window->findChild<QLineEdit*>()->setText("outro@example.com");
    ButtonWithText(window, "&OK")->click();
  });
  result = dialogs_.PromptText(request);
  EXPECT_EQ(result.button, DialogButton::Ok);
  EXPECT_EQ(result.text, "outro@example.com");
}

TEST_F(QtDialogsTest, MessageBoxHasPortugueseButtons) {
  MessageBoxRequest request;
  request.caption = "Velnor";
  request.text = "Deseja continuar?";
  request.kind = MessageKind::Confirmation;
  request.buttons = {DialogButton::Yes, DialogButton::No};
  request.defaultButton = DialogButton::Yes;
  bool hasYes = false;
  OnModalWindow([&](QWidget* window) {
    hasYes = ButtonWithText(window, "Sim") != nullptr;
    ButtonWithText(window, "Não")->click();
  });
  // The default button is Yes, so No can only come from the click.
  EXPECT_EQ(dialogs_.ShowMessage(request), DialogButton::No);
  EXPECT_TRUE(hasYes);
}

TEST_F(QtDialogsTest, TimedMessageClosesByItself) {
  TimedMessageRequest request;
  request.caption = "Retorno SEFAZ";
  request.text = "Erro ao Enviar o Email - uma mensagem longa que precisa quebrar em linhas";
  request.milliseconds = 20;
  dialogs_.ShowTimedMessage(request);
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
}

TEST_F(QtDialogsTest, ListChoiceGivesTheChosenRowOrNone) {
  ListChoiceRequest request;
  request.caption = "Selecione um Certificado";
  request.prompt = "Selecione o Certificado que deseja utilizar:";
  request.columns = {"Emitido para", "Número de série"};
  request.rows = {{"EMPRESA A", "01"}, {"EMPRESA B", "02"}};
  // Rows count from zero: selecting row 1 picks "EMPRESA B" and returns 1. Cancelling returns -1,
  // which no row can have.
  OnModalWindow([&](QWidget* window) {
    window->findChild<QTableWidget*>()->selectRow(1);
    ButtonWithText(window, "OK")->click();
  });
  EXPECT_EQ(dialogs_.ChooseFromList(request), 1);
  OnModalWindow([&](QWidget* window) { ButtonWithText(window, "Cancelar")->click(); });
  EXPECT_EQ(dialogs_.ChooseFromList(request), -1);
}

}  // namespace
}  // namespace velnor
