#include "shell/prompt_dialogs.h"

#include <gtest/gtest.h>

#include "tests/shell/recording_dialogs.h"

namespace velnor {
namespace {

class PromptDialogsTest : public ::testing::Test {
 protected:
  PromptDialogsTest() {
    auto recording = std::make_unique<test::RecordingDialogs>();
    dialogs_ = recording.get();
    scoped_ = std::make_unique<ScopedDialogs>(std::move(recording));
  }
  test::RecordingDialogs* dialogs_;
  std::unique_ptr<ScopedDialogs> scoped_;
};

TEST_F(PromptDialogsTest, EmailPromptHandsBackTheAddressOnlyAfterOk) {
  dialogs_->promptReply = {DialogButton::Ok, "cliente@example.com"};
  EXPECT_EQ(TfrmEmail::AskAddress(), "cliente@example.com");
  // Cancel after typing withdraws the address.
  dialogs_->promptReply = {DialogButton::Cancel, "cliente@example.com"};
  EXPECT_EQ(TfrmEmail::AskAddress(), "");
  dialogs_->promptReply = {DialogButton::Ok, ""};
  EXPECT_EQ(TfrmEmail::AskAddress(), "");

  const TextPromptRequest& r = dialogs_->prompts.at(0);
  EXPECT_EQ(r.caption, "Endereço de E-mail do Destinatário");
  EXPECT_EQ(r.label, "Informe o endereço de E-mail  do Destinatário:");
  EXPECT_EQ(r.okCaption, "&OK");
  EXPECT_EQ(r.cancelCaption, "&Cancelar");
  EXPECT_EQ(r.initialText, "");
}

TEST_F(PromptDialogsTest, MessageWindowStaysFourSeconds) {
  TfrmMensagem::ShowFor("135 - Cancelamento de NFe Homologado");
  const TimedMessageRequest& r = dialogs_->timed.at(0);
  EXPECT_EQ(r.caption, "Retorno SEFAZ");
  EXPECT_EQ(r.text, "135 - Cancelamento de NFe Homologado");
  EXPECT_EQ(r.milliseconds, 4000);
  EXPECT_EQ(r.clientWidth, 255);
}

}  // namespace
}  // namespace velnor
