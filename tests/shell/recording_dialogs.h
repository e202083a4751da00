#pragma once

// Dialogs for tests: every request recorded, each answered with a preset reply.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/dialogs.h"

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

// Installs a RecordingDialogs as the process's dialogs for a scope.
class ScopedRecordingDialogs {
 public:
  ScopedRecordingDialogs() {
    auto recording = std::make_unique<RecordingDialogs>();
    dialogs_ = recording.get();
    scoped_ = std::make_unique<ScopedDialogs>(std::move(recording));
  }
  RecordingDialogs* get() const { return dialogs_; }

 private:
  RecordingDialogs* dialogs_ = nullptr;
  std::unique_ptr<ScopedDialogs> scoped_;
};

}  // namespace velnor::test
