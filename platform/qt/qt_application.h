#pragma once

// The process's one Qt application object, shared by the dialogs and the
// reports and created by the first of them that needs it. Without a reachable
// display it starts on the "offscreen" platform. Windows need a QApplication,
// which only Qt's widgets library makes: a run with no display, which shows no
// window, makes a QGuiApplication and never loads the widgets.

namespace velnor {

// Creates the application when there is none yet: with a display the one the
// windows need (EnsureWidgetApplication), else a QGuiApplication. Qt then
// takes no plugin from the program folder; a first use of Qt that may look
// for plugins (an image reader) comes after it.
void EnsureQtApplication();

// Creates a QApplication when there is none yet. Defined with the widgets
// (platform/qt/widget_application.cpp), which the program loads with its
// windows library.
void EnsureWidgetApplication();

// What the application needs before it is made: the background work done (the
// environment changes), the window platforms to try, a runtime folder. Returns
// the arguments to make it with.
struct QtArguments {
  int* argc;
  char** argv;
};
QtArguments PrepareQtApplication();

// Takes the program folder out of Qt's plugin search once the application is
// made (Qt adds it then when it was asked for plugins before).
void ForgetProgramFolderPlugins();

// Reads the system's font configuration, once per process; any thread may ask,
// and a later caller waits for one under way. The first font lookup needs it.
void LoadFontConfiguration();

// True when windows can be shown (not offscreen, not minimal).
bool QtHasDisplay();

}  // namespace velnor
