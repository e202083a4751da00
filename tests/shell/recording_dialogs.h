#pragma once

#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace velnor::test {

// Records every request and answers with preset replies.
class RecordingDialogs : public DialogService {
 public:
  std::vector<MessageBoxRequest> messages;
  std::vector<TextPromptRequest> prompts;
  std::vector<TimedMessageRequest> timed;
  TextPromptResult promptReply;

  DialogButton ShowMessage(const MessageBoxRequest& request) override {
    messages.push_back(request);
    return request.defaultButton;
  }
  TextPromptResult PromptText(const TextPromptRequest& request) override {
    prompts.push_back(request);
    return promptReply;
  }
  void ShowTimedMessage(const TimedMessageRequest& request) override { timed.push_back(request); }
};

}  // namespace velnor::test
