/*
 * Keeps the one dialog service of the process, at first a headless one that writes each text to
 * standard error and answers at once without waiting for anybody. Callers reach it through
 * Dialogs(); SetDialogs swaps it and hands back the old one, which can be set again later.
 */
#include "platform/dialogs.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace velnor {
namespace {

std::unique_ptr<DialogService>& Current() {
  static std::unique_ptr<DialogService> service = std::make_unique<HeadlessDialogs>();
  return service;
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

HeadlessDialogs::HeadlessDialogs() : out_(&std::cerr) {}

DialogButton HeadlessDialogs::ShowMessage(const MessageBoxRequest& request) {
  *out_ << request.text << '\n' << std::flush;
  return request.defaultButton;
}

TextPromptResult HeadlessDialogs::PromptText(const TextPromptRequest& request) {
  *out_ << request.label << '\n' << std::flush;
  return {DialogButton::Ok, request.initialText};
}

void HeadlessDialogs::ShowTimedMessage(const TimedMessageRequest& request) {
  *out_ << request.text << '\n' << std::flush;
}

int DialogService::ChooseFromList(const ListChoiceRequest&) { return -1; }

int HeadlessDialogs::ChooseFromList(const ListChoiceRequest& request) {
  *out_ << request.prompt << '\n' << std::flush;
  return -1;
}

DialogService& Dialogs() { return *Current(); }

std::unique_ptr<DialogService> SetDialogs(std::unique_ptr<DialogService> service) {
  std::unique_ptr<DialogService> previous = std::move(Current());
  // Null brings back the headless service, so Dialogs() still has an object to dereference after
  // the swap.
  Current() = service ? std::move(service) : std::make_unique<HeadlessDialogs>();
  return previous;
}

bool DisplayAvailable() {
  if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) {
    const std::string_view platform(qpa);
    // A screenless Qt platform wins over both display variables: "offscreen" with DISPLAY=:0 gives
    // false. The prefix test also accepts options after the name.
    if (platform.starts_with("offscreen") || platform.starts_with("minimal")) return false;
  }
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace velnor
