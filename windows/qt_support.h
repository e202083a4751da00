#pragma once

// Small helpers the windows share.

#include <QString>

#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace velnor {

inline QString ToQt(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) { return text.toStdString(); }

void CentreOnScreen(QWidget& window);

// Runs a handler; an error it raises is shown as an error message and the
// window stays.
void RunHandler(const std::function<void()>& handler);

}  // namespace velnor

namespace velnor {
struct SaveFileRequest;
// The platform's save dialog; the chosen path, empty when cancelled.
std::string SaveFileWithDialog(const SaveFileRequest& request);
}  // namespace velnor
