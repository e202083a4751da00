#include "shell/application.h"

#include <string>

#include "platform/dialogs.h"

namespace velnor {

TApplication& Application() {
  static TApplication application;
  return application;
}

void ShowInformation(std::string_view text) {
  MessageBoxRequest request;
  request.caption = std::string(kApplicationTitle);
  request.text = std::string(text);
  request.kind = MessageKind::Information;
  Dialogs().ShowMessage(request);
}

}  // namespace velnor
