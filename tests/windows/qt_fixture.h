#pragma once

// One offscreen QApplication per test program, and helpers to find controls by
// object name.

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace velnor::test {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

// The named control; fails the test when missing.
template <class T>
T* Control(QWidget& window, const char* name) {
  T* control = window.findChild<T*>(QString::fromUtf8(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

// Saves the window's picture when VELNOR_SCREENSHOTS names a folder.
inline void SaveScreenshot(QWidget& window, const char* name) {
  const char* folder = std::getenv("VELNOR_SCREENSHOTS");
  if (!folder || !*folder) return;
  window.grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

}  // namespace velnor::test
