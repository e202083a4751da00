#pragma once

// Message boxes and small forms behind one interface, so that the program runs
// the same with a display (Qt) and without one (headless: the text goes to
// stderr and the run goes on as the user's default answer would).

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace velnor {

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class DialogButton { None, Ok, Cancel, Yes, No };

struct MessageBoxRequest {
  std::string caption;
  std::string text;
  MessageKind kind = MessageKind::Information;
  std::vector<DialogButton> buttons{DialogButton::Ok};
  DialogButton defaultButton = DialogButton::Ok;
};

// A fixed-size window with a label, a one-line edit and OK / Cancel buttons.
struct TextPromptRequest {
  std::string caption;
  std::string label;
  std::string initialText;
  std::string okCaption = "&OK";
  std::string cancelCaption = "&Cancelar";
  int clientWidth = 369;
  int clientHeight = 87;
  int editWidth = 353;
};

struct TextPromptResult {
  DialogButton button = DialogButton::Ok;
  std::string text;
};

// A message shown without waiting for the user, closed after `milliseconds`.
struct TimedMessageRequest {
  std::string caption;
  std::string text;
  std::string buttonCaption = "&OK";
  int clientWidth = 255;
  int clientHeight = 79;
  int milliseconds = 4000;
};

// A table of rows to choose one from (the certificate picker).
struct ListChoiceRequest {
  std::string caption;
  std::string prompt;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // Modal; the button the user chose.
  virtual DialogButton ShowMessage(const MessageBoxRequest& request) = 0;
  // Modal; the button that closed the window and the edit's text.
  virtual TextPromptResult PromptText(const TextPromptRequest& request) = 0;
  // Shows the message, keeps the caller asleep for the time, then closes it.
  virtual void ShowTimedMessage(const TimedMessageRequest& request) = 0;
  // Modal; the index of the chosen row, -1 when the user cancels. Without an
  // implementation of its own, a service cancels.
  virtual int ChooseFromList(const ListChoiceRequest& request);
};

// No window: each text is written to the stream (stderr by default), its
// carriage returns (alone or before a line feed) written as line feeds, and
// each question answered with its default; timed messages do not wait.
class HeadlessDialogs : public DialogService {
 public:
  HeadlessDialogs();
  explicit HeadlessDialogs(std::ostream& out) : out_(&out) {}
  DialogButton ShowMessage(const MessageBoxRequest& request) override;
  TextPromptResult PromptText(const TextPromptRequest& request) override;
  void ShowTimedMessage(const TimedMessageRequest& request) override;
  // Writes the prompt; chooses nothing.
  int ChooseFromList(const ListChoiceRequest& request) override;

 private:
  std::ostream* out_;
};

// The process's dialogs: headless until replaced.
DialogService& Dialogs();
// Replaces them; null restores the headless ones. Returns the previous service.
std::unique_ptr<DialogService> SetDialogs(std::unique_ptr<DialogService> service);

// Whether windows can be shown: a display is named (DISPLAY or WAYLAND_DISPLAY)
// and QT_QPA_PLATFORM does not ask for a platform without one (offscreen, minimal).
bool DisplayAvailable();

// Replaces the process's dialogs for a scope (tests).
class ScopedDialogs {
 public:
  explicit ScopedDialogs(std::unique_ptr<DialogService> service)
      : previous_(SetDialogs(std::move(service))) {}
  ~ScopedDialogs() { SetDialogs(std::move(previous_)); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;

 private:
  std::unique_ptr<DialogService> previous_;
};

}  // namespace velnor
