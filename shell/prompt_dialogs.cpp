/*
 * Fills in the wording, sizes and timing of two small windows and hands each request to the
 * backend that Dialogs() returns, which does the showing.
 */
#include "shell/prompt_dialogs.h"

#include "platform/base/dialogs.h"

namespace velnor {

std::string TfrmEmail::AskAddress(std::string_view initialText) {
  TextPromptRequest request;
  request.initialText = std::string(initialText);
  request.caption = "Endereço de E-mail do Destinatário";
  request.label = "Informe o endereço de E-mail  do Destinatário:";
  request.okCaption = "&OK";
  request.cancelCaption = "&Cancelar";
  request.clientWidth = 369;
  request.clientHeight = 87;
  request.editWidth = 353;
  TextPromptResult result = Dialogs().PromptText(request);
  // Text typed before a cancel is dropped. Empty can also mean OK on an empty box, so callers
  // cannot tell the two apart.
  return result.button == DialogButton::Ok ? std::move(result.text) : std::string();
}

void TfrmMensagem::ShowFor(std::string_view text, int milliseconds) {
  TimedMessageRequest request;
  request.caption = "Retorno SEFAZ";
  request.text = std::string(text);
  request.buttonCaption = "&OK";
  request.clientWidth = 255;
  request.clientHeight = 79;
  request.milliseconds = milliseconds;
  Dialogs().ShowTimedMessage(request);
}

}  // namespace velnor
