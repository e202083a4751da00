#pragma once

// The Qt application object, made by the first window the run shows.

#include <memory>
#include <string>

class QApplication;

namespace velnor {

// Makes the application into `owner` when none exists yet; a display that
// cannot be reached falls back to "offscreen" instead of aborting. True when
// windows can be shown: a real platform, or any with `windowsOffscreen`.
bool EnsureQtApplication(std::unique_ptr<QApplication>& owner, const std::string& displayName,
                         bool windowsOffscreen);

}  // namespace velnor
