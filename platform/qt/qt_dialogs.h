#pragma once

// The dialogs on Qt 6 Widgets. The application object is created with the first
// window, so a run that shows none never starts Qt. When Qt finds no usable
// display (or runs offscreen) the dialogs behave as the headless ones.

#include <string>

#include "platform/base/dialogs.h"

namespace velnor {

class QtDialogs : public DialogService {
 public:
  // `applicationName` names the program to the window system. `windowsOffscreen`
  // keeps the windows even on the offscreen platform (tests drive them there).
  explicit QtDialogs(std::string applicationName, bool windowsOffscreen = false);
  ~QtDialogs() override;

  DialogButton ShowMessage(const MessageBoxRequest& request) override;
  TextPromptResult PromptText(const TextPromptRequest& request) override;
  void ShowTimedMessage(const TimedMessageRequest& request) override;
  int ChooseFromList(const ListChoiceRequest& request) override;

 private:
  // Creates the application when needed; false when there is no display.
  bool EnsureApplication();

  std::string applicationName_;
  bool windowsOffscreen_;
  HeadlessDialogs headless_;
};

}  // namespace velnor
