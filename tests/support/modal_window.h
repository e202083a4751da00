#pragma once

// Drives the modal windows a test opens on Qt's offscreen platform.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace velnor::test {

// Runs `act` on the next modal window once it is up.
inline void OnModalWindow(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* window = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(window);
    }
  });
  timer->start(5);
}

}  // namespace velnor::test
