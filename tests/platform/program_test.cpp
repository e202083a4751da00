/*
 * Checks how the program tells its version and its folder, what the dialogs do without a screen,
 * and when a display counts as available. The folder and the environment belong to the whole
 * process, so the tests replace them through scoped objects that last for one block. The dialog
 * tests hand HeadlessDialogs a string stream and compare all it wrote once the calls are done.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "platform/base/dialogs.h"
#include "platform/base/program_folder.h"
#include "platform/base/program_version.h"
#include "tests/support/scoped_env.h"

namespace velnor {
namespace {

TEST(ProgramVersion, TextLeavesOutTheBuildNumber) {
  EXPECT_EQ(VersionText({4, 0, 12, 345}), "4.0.12");
  // Only the program's own file carries a version.
  const auto own = FileVersionOf(ProgramFile());
  // The optional is dereferenced next, so a missing version must end the test here.
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(VersionText(*own), VersionText(ProgramVersion()));
  // A file that exists but is not the program gives no version, just as a missing one does.
  EXPECT_FALSE(FileVersionOf("/bin/sh").has_value());
  EXPECT_FALSE(FileVersionOf("/no/such/file").has_value());
}

TEST(ProgramFolder, IsTheExecutablesFolderUnlessReplaced) {
  const std::string own = ProgramFolder();
  EXPECT_EQ(own, std::filesystem::path(ProgramFile()).parent_path().string() + "/");
  {
    // Given without its closing slash, the folder still comes back with one, so callers can append
    // a file name directly.
    const ScopedProgramFolder replaced("/opt/velnor");
    EXPECT_EQ(ProgramFolder(), "/opt/velnor/");
  }
  EXPECT_EQ(ProgramFolder(), own);
}

TEST(HeadlessDialogs, WriteTheTextAndAnswerWithTheDefault) {
  std::ostringstream out;
  HeadlessDialogs dialogs(out);
  MessageBoxRequest question;
  question.text = "Deseja continuar?";
  question.buttons = {DialogButton::Yes, DialogButton::No};
  question.defaultButton = DialogButton::No;
  EXPECT_EQ(dialogs.ShowMessage(question), DialogButton::No);

  TextPromptRequest prompt;
  prompt.label = "Informe:";
  prompt.initialText = "inicial";
  const TextPromptResult answer = dialogs.PromptText(prompt);
  EXPECT_EQ(answer.button, DialogButton::Ok);
  EXPECT_EQ(answer.text, "inicial");

  TimedMessageRequest timed;
  timed.text = "135 - Cancelamento de NFe Homologado";
  timed.milliseconds = 60000;  // not waited for
  dialogs.ShowTimedMessage(timed);
  // Each text is closed by one line feed. The prompt's initial text is returned as the answer but
  // not written.
  EXPECT_EQ(out.str(), "Deseja continuar?\nInforme:\n135 - Cancelamento de NFe Homologado\n");
}

TEST(HeadlessDialogs, CarriageReturnsAreWrittenAsLineFeeds) {
  std::ostringstream out;
  HeadlessDialogs dialogs(out);
  MessageBoxRequest box;
  // The two \r in a row give two line feeds, \r\n gives one, and the last \r gives one before the
  // line feed that closes the message.
  box.text = "Erro na chamada..\r\rlinha\r\nfim\r";
  dialogs.ShowMessage(box);
  EXPECT_EQ(out.str(), "Erro na chamada..\n\nlinha\nfim\n\n");
}

TEST(DisplayAvailable, NeedsADisplayAndAWindowPlatform) {
  struct Case {
    std::optional<std::string> display, wayland, qpa;
    bool expected;
  };
  // An empty DISPLAY counts as none, and the offscreen and minimal platforms rule a display out
  // even when DISPLAY is set.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, false},
      {":0", std::nullopt, std::nullopt, true},
      {std::nullopt, "wayland-0", std::nullopt, true},
      {"", std::nullopt, std::nullopt, false},
      {":0", std::nullopt, "offscreen", false},
      {":0", std::nullopt, "minimal", false},
      {":0", std::nullopt, "xcb", true},
  };
  for (const Case& c : cases) {
    const test::ScopedEnv display("DISPLAY", c.display);
    const test::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    const test::ScopedEnv qpa("QT_QPA_PLATFORM", c.qpa);
    EXPECT_EQ(DisplayAvailable(), c.expected)
        << c.display.value_or("-") << " " << c.qpa.value_or("-");
  }
}

}  // namespace
}  // namespace velnor
