#include "shell/prompt_dialogs.h"

#include <gtest/gtest.h>

#include "tests/shell/recording_dialogs.h"

namespace velnor {
namespace {

class PromptDialogsTest : public ::testing::Test {
 protected:
  test::ScopedRecordingDialogs recording_;
  // Must stay declared after recording_, since members are initialized in that order.
  test::RecordingDialogs* dialogs_ = recording_.get();
};

TEST_F(PromptDialogsTest, EmailPromptHandsBackTheAddressOnlyAfterOk) {
  dialogs_->promptReply = {DialogButton::Ok, "cliente@example.com"};
  EXPECT_EQ(TfrmEmail::AskAddress(), "cliente@example.com");
  // Cancel after typing withdraws the address.
  dialogs_->promptReply = {DialogButton::Cancel, "cliente@example.com"};
  EXPECT_EQ(TfrmEmail::AskAddress(), "");
  dialogs_->promptReply = {DialogButton::Ok, ""};
  EXPECT_EQ(TfrmEmail::AskAddress(), "");

  // The first of the three requests; at() throws if nothing was recorded.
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
