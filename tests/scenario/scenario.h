// The scenario harness: pixmora's own start-up run in this process on a real
// display (Xvfb), driven like a user drives it, with screenshots written to
// the build folder. A test makes a Scenario, runs the program with arguments
// and a script; the script runs inside the program's message loop once its
// start-up windows are open, and uses the helpers below. Whatever the script
// leaves open is closed after it (message boxes answered No), and the program
// ends as it normally does. See tests/README.md.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPoint>
#include <QString>
#include <QStringList>

#include "platform/application.h"
#include "tests/support/env.h"

namespace pixmora {
class UDBuffer;
}

class QWidget;
class QObject;

namespace scenario {

struct ShownBox {
  QString text;
  QString caption;
  unsigned flags;
};

class Scenario {
public:
  using Script = std::function<void(Scenario&)>;

  // Screenshots go to <build>/scenario-shots/<Suite>.<Test>/ of the running test.
  Scenario();
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Runs pixmora with these command-line arguments in a settings folder of
  // its own, the script inside its message loop; returns its exit code.
  // When start-up opens no window there is no message loop: the script does
  // not run (ScriptRan() tells).
  int Run(const QStringList& args, const Script& script);
  bool ScriptRan() const { return scriptRan_; }
  // The settings folder starts empty, as on the program's first run, so the
  // level question comes up before the main window; else it holds the
  // novice level a returning user has.
  bool FirstRun = false;
  // The settings folder of the last run (removed when the Scenario goes).
  const QString& SettingsDir() const { return settingsDir_; }
  // The next Run starts in the last run's settings folder as that run left
  // it, as a program started again does.
  bool KeepSettings = false;
  // Runs in the new settings folder before the program starts: settings or
  // files a test wants there.
  std::function<void()> Prepare;
  // openbox manages the display during the run (started before the program,
  // ended after it): frames, window states and activation as on a desktop.
  // The run fails when it does not come up.
  bool WindowManager = false;

  // Message boxes are recorded, not shown; each is answered with BoxAnswer
  // (IDOK at first; IDNO while the harness closes what the script left).
  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  int BoxAnswer = platform::IDOK;
  // With ShowBoxes, each box is also shown as the program shows it, shot
  // ("box-N" the box, "box-N-screen" the screen) and then answered.
  bool ShowBoxes = false;
  // The tip of the day at start-up ("ShowTOD"); off unless a test wants it,
  // so the script meets no modal dialog it did not ask for.
  bool ShowTipAtStart = false;

  // --- Windows ---
  // Whether an object is the one named: its objectName, its class name with
  // or without namespaces, or a class it inherits.
  static bool Named(const QObject* object, const QString& classOrName);
  // The visible top-level windows so named, oldest first.
  std::vector<QWidget*> Windows(const QString& classOrName) const;
  // The visible top-level window whose title (or Caption property) is text.
  QWidget* WindowTitled(const QString& text) const;
  // Waits for a visible top-level window so named; null (and a test
  // failure) after the timeout.
  QWidget* WaitForWindow(const QString& classOrName, int timeoutMs = 5000);
  // A child so named inside the widget, or null.
  static QWidget* Child(QWidget* parent, const QString& classOrName);

  // --- Waiting ---
  // Runs the event loop until the condition holds; false after the timeout.
  static bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
  // Runs the event loop for a while (paints, timers, the window system).
  static void Pump(int ms);

  // --- Input, at the widget's coordinates ---
  // Synthetic events delivered to the widget, with the keyboard modifiers.
  void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void DoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
  // A key pressed and released on the widget (null: the focus widget).
  void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void Type(QWidget* widget, const QString& text);
  // Pressed at from, moved in steps, released at to (within the widget).
  // Every step runs from a timer, so a control that tracks the mouse in a
  // loop of its own gets them all.
  void Drag(QWidget* widget, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, int steps = 8);
  // Through the X server, as a user's pointer: window manager, grabs and the
  // cursor position see it. A test failure when the X test extension is missing.
  void RealClick(QWidget* widget, QPoint at);
  void RealDrag(QWidget* widget, QPoint from, QPoint to, int steps = 8);
  // Each key (an X key symbol) pressed and released, to whatever window has
  // the keyboard.
  void RealKeys(const std::vector<unsigned long>& keysyms);
  // Runs the steps one after another from a timer, interval apart, and
  // waits for the last one; a step may open a loop of its own.
  static void RunSteps(const std::vector<std::function<void()>>& steps, int intervalMs = 40);

  // --- Menus ---
  // Clicks the menu item (or action) whose object name, or whose text
  // without accelerators, is nameOrText; false when there is none or it is
  // disabled.
  bool Trigger(const QString& nameOrText);

  // --- Modal dialogs ---
  // Runs the action (a click, a key, a Trigger) that opens a modal dialog,
  // and inside it, once the dialog is up, runs inside (which must close it:
  // the action returns only then). A test failure when no modal dialog came.
  void WhileModal(const std::function<void()>& action, const std::function<void(QWidget* dialog)>& inside,
                  int timeoutMs = 5000);

  // --- Screenshots ---
  // The whole screen as <shots>/<name>.png; false when it cannot be written.
  bool Shoot(const QString& name);
  // One window (its own paint, without what covers it).
  bool ShootWindow(QWidget* window, const QString& name);
  const QString& ShotDir() const { return shotDir_; }

private:
  void RunScript(const Script& script);
  void CloseWhatIsLeft();

  class BoxRecorder;
  friend class BoxRecorder;
  std::vector<ShownBox> boxes_;
  std::unique_ptr<test_support::SettingsFolder> settings_;
  QString shotDir_;
  QString settingsDir_;
  bool scriptRan_ = false;
};

// Every pixel of a document, row by row: what a step changed or gave back.
std::vector<unsigned> Pixels(const pixmora::UDBuffer& doc);

// The PDF printer (the last of the list) chosen, portrait at dpi, writing to
// file; false when the last printer is not the PDF one.
bool UsePdfPrinter(int dpi, const QString& file);

}  // namespace scenario
