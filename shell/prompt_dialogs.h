#pragma once

// The two small windows the operations show while the main form stays hidden.

#include <string>
#include <string_view>

namespace velnor {

// Asks for the recipient's e-mail address when a document carries none.
class TfrmEmail {
 public:
  // Modal. The typed address after OK; empty after "&Cancelar" or the close box,
  // so that no e-mail goes to an address the user withdrew.
  static std::string AskAddress(std::string_view initialText = {});
};

// Shows a result or an error for a few seconds without waiting for the user.
class TfrmMensagem {
 public:
  static constexpr int kDisplayMilliseconds = 4000;
  // Shows `text` (wrapped to the window's width), keeps the caller asleep for
  // `milliseconds`, then closes the window.
  static void ShowFor(std::string_view text, int milliseconds = kDisplayMilliseconds);
};

}  // namespace velnor
