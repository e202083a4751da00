/*
 * Shows information and error messages: both public calls go through ShowWithOk, which copies the
 * text into a request under the application title and passes it to Dialogs().
 */
#include "shell/application.h"

#include <string>

#include "platform/base/dialogs.h"

namespace velnor {

namespace {

void ShowWithOk(std::string_view text, MessageKind kind) {
  MessageBoxRequest request;
  request.caption = std::string(kApplicationTitle);
  request.text = std::string(text);
  request.kind = kind;
  Dialogs().ShowMessage(request);
}

}  // namespace

void ShowInformation(std::string_view text) { ShowWithOk(text, MessageKind::Information); }

void ShowError(std::string_view text) { ShowWithOk(text, MessageKind::Error); }

}  // namespace velnor
