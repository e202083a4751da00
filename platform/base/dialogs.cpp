/*
 * Holds the process's one dialog service in a function-local static that starts headless and that
 * Dialogs and SetDialogs both reach through Current. The headless service writes a request's text
 * to its stream and answers at once from the request's own defaults, so its callers go on without
 * a user.
 */
#include "platform/base/dialogs.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace velnor {
namespace {

std::unique_ptr<DialogService>& Current() {
  static std::unique_ptr<DialogService> service = std::make_unique<HeadlessDialogs>();
  return service;
}

// The text on its own lines: the Windows line ends ("\r\n") and bare
// carriage returns of the texts shown in boxes become line feeds.
void WriteLines(std::ostream& out, std::string_view text) {
  // Start of the piece not yet written: "a\r\nb\rc" comes out as "a", "b" and "c" on three lines,
  // the line feed after a carriage return being skipped with it.
  std::size_t run = 0;
  for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', run)) {
    out << text.substr(run, at - run) << '\n';
    run = at + 1;
    if (run < text.size() && text[run] == '\n') ++run;
  }
  out << text.substr(run) << '\n' << std::flush;
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

HeadlessDialogs::HeadlessDialogs() : out_(&std::cerr) {}

DialogButton HeadlessDialogs::ShowMessage(const MessageBoxRequest& request) {
  WriteLines(*out_, request.text);
  return request.defaultButton;
}

TextPromptResult HeadlessDialogs::PromptText(const TextPromptRequest& request) {
  WriteLines(*out_, request.label);
  return {DialogButton::Ok, request.initialText};
}

void HeadlessDialogs::ShowTimedMessage(const TimedMessageRequest& request) {
  WriteLines(*out_, request.text);
}

int DialogService::ChooseFromList(const ListChoiceRequest&) { return -1; }

int HeadlessDialogs::ChooseFromList(const ListChoiceRequest& request) {
  WriteLines(*out_, request.prompt);
  return -1;
}

DialogService& Dialogs() { return *Current(); }

std::unique_ptr<DialogService> SetDialogs(std::unique_ptr<DialogService> service) {
  // Taken out before the slot is refilled, so the caller owns it and can hand it back later, as
  // ScopedDialogs does.
  std::unique_ptr<DialogService> previous = std::move(Current());
  Current() = service ? std::move(service) : std::make_unique<HeadlessDialogs>();
  return previous;
}

bool DisplayAvailable() {
  if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) {
    const std::string_view platform(qpa);
    // A prefix match, so a platform name followed by options counts too.
    if (platform.starts_with("offscreen") || platform.starts_with("minimal")) return false;
  }
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace velnor
