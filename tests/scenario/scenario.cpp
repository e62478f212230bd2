/*
 * Runs the whole program inside the test process and drives its windows from a script. Run
 * prepares the settings, sets one hook that installs the message box recorder and one that starts
 * the script from the message loop, then calls the program and returns its exit code once the
 * script has ended and the windows are closed. Script and program share one thread, so waits keep
 * processing events instead of blocking, and work meant for a modal dialog is queued before the
 * dialog opens. Mouse input is played as timed steps, and pictures go to a folder named after the
 * running test.
 */
#include "tests/scenario/scenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unordered_set>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include "app/document/udbuffer.h"

#include "app/services/preferences.h"
#include "app/startup.h"
#include "platform/component.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "platform/registry.h"
#include "program/run.h"
#include "tests/support/x_input.h"

#ifndef PIXMORA_SCENARIO_SHOTS
// Has to be a string literal, as the constructor joins it to "/" at compile time.
#define PIXMORA_SCENARIO_SHOTS "scenario-shots"
#endif

namespace scenario {

// Records every box into the scenario and answers with its BoxAnswer.
class Scenario::BoxRecorder : public platform::TMessageBoxService {
public:
  explicit BoxRecorder(Scenario& s) : s_(s) {}
  // With ShowBoxes off, no window appears and the answer is returned at once. Otherwise the real
  // box opens, and a timer set up beforehand shoots and answers it while the call is waiting. The
  // box is recorded first, so the pictures count from one: the first box is "box-1" and
  // "box-1-screen".
  int Show(QWidget* parent, const QString& text, const QString& caption, unsigned flags) override {
    s_.boxes_.push_back({text, caption, flags});
    if (!s_.ShowBoxes) return s_.BoxAnswer;
    // Once the box is up and painted: its shots, then the answer's button.
    const QString name = QStringLiteral("box-%1").arg(s_.boxes_.size());
    // Copied before the box opens, so a change to BoxAnswer while it is up counts only for the
    // next box.
    const int answer = s_.BoxAnswer;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The box is not up yet; the next tick looks again.
      if (!box) return;
      // Stopped before the box is handled, so no later tick shoots or answers it a second time.
      poll.stop();
      Pump(200);
      s_.ShootWindow(box, name);
      s_.Shoot(name + QStringLiteral("-screen"));
      static const std::pair<int, QMessageBox::StandardButton> buttons[] = {{platform::IDOK, QMessageBox::Ok},
                                                                            {platform::IDCANCEL, QMessageBox::Cancel},
                                                                            {platform::IDYES, QMessageBox::Yes},
                                                                            {platform::IDNO, QMessageBox::No}};
      for (const auto& [id, button] : buttons)
        if (id == answer && box->button(button)) return box->button(button)->click();
      // Reached when the answer is not one of the four ids or the box lacks that button. The box
      // must still be closed, or Show would never return.
      box->reject();
    });
    poll.start();
    return qt_.Show(parent, text, caption, flags);
  }

private:
  Scenario& s_;
  platform::TQtMessageBoxService qt_;
};

namespace {

// Gives "Suite.Test", which becomes the name of the picture folder. Outside a running test there
// is no test info, hence the fixed name.
QString TestName() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return QStringLiteral("scenario");
  return QString::fromStdString(std::string(info->test_suite_name()) + "." + info->name());
}

// A doubled "&&" stands for a real ampersand, so it is parked as a control character while the
// single marks are removed. "Cut && &Paste" becomes "Cut & Paste".
QString WithoutAccelerators(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Every object reachable from the top-level widgets (Qt children) and from
// the application's components (ownership: a menu item's parent need not be
// a widget).
void Collect(QObject* object, std::unordered_set<QObject*>& seen, std::vector<QObject*>& out) {
  // An object can be reached both as a Qt child and as an owned component. The set lets it in
  // once, which also ends the recursion should the two relations form a circle.
  if (!object || !seen.insert(object).second) return;
  out.push_back(object);
  for (QObject* child : object->children()) Collect(child, seen, out);
  if (platform::TComponent* c = platform::ComponentOf(object))
    for (int i = 0; i < c->ComponentCount(); ++i) Collect(c->Components(i)->Object(), seen, out);
}

// The application's tree comes before the widgets' trees, and this order decides which of several
// matches Trigger takes. The pointers are not guarded, so the list should not be used after events
// have run.
std::vector<QObject*> AllObjects() {
  std::unordered_set<QObject*> seen;
  std::vector<QObject*> out;
  if (platform::TApplication* app = platform::Application()) Collect(app, seen, out);
  for (QWidget* w : QApplication::topLevelWidgets()) Collect(w, seen, out);
  return out;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or 0.
xcb_window_t CheckWindow(xcb_connection_t* c, xcb_window_t of, xcb_atom_t atom) {
  // Asks for one 32-bit unit, so a good value is exactly 4 bytes long. An absent property has
  // length 0, and a window that no longer exists gives a null reply; both end as 0.
  xcb_get_property_reply_t* check =
      xcb_get_property_reply(c, xcb_get_property(c, 0, of, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t window = 0;
  if (check && xcb_get_property_value_length(check) == 4)
    window = *static_cast<const xcb_window_t*>(xcb_get_property_value(check));
  std::free(check);
  return window;
}

// Whether a window manager has announced itself on the display: the root
// window's _NET_SUPPORTING_WM_CHECK names a window that names itself. The
// server is not reset between clients, so the root can still name the
// window of a manager that has ended.
bool WindowManagerRuns() {
  // Opens a connection of its own for each test. xcb_connect returns an object even on failure, so
  // the error is asked for separately and the disconnect below is needed in both cases.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  bool found = false;
  if (!xcb_connection_has_error(c)) {
    static const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks only for an existing atom: if no client has ever created it, no manager has
    // announced itself. The length leaves out the closing zero of the string.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
      const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
      const xcb_window_t check = CheckWindow(c, root, atom->atom);
      // The second lookup tells a living manager from a stale entry: a window that is gone cannot
      // name itself.
      found = check && CheckWindow(c, check, atom->atom) == check;
    }
    std::free(atom);
  }
  xcb_disconnect(c);
  return found;
}

// openbox on this display, its output in the log; 0 (with a test failure)
// when it cannot start or has not taken the screen after 30 seconds, which a
// machine busy with the rest of the suite can take.
pid_t StartWindowManager(const QString& log) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const QByteArray logPath = log.toLocal8Bit();
  posix_spawn_file_actions_addopen(&files, 1, logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Error output joins standard output in the same log; the file must be opened on descriptor 1
  // first.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  char program[] = "openbox", option[] = "--sm-disable";
  char* argv[] = {program, option, nullptr};
  pid_t pid = 0;
  // Returns the error number itself, 0 meaning success, and searches the PATH for the program.
  const int failed = posix_spawnp(&pid, program, &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) {
    ADD_FAILURE() << "openbox does not start (scripts/deps.sh installs it)";
    return 0;
  }
  // 300 rounds with a pause of 100 ms make the 30 seconds. Each round also checks whether the
  // process has ended, which reaps it and saves waiting out the full time.
  for (int i = 0; i < 300; ++i) {
    if (WindowManagerRuns()) return pid;
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      ADD_FAILURE() << "openbox ended at once; see " << log.toStdString();
      return 0;
    }
    QThread::msleep(100);
  }
  ADD_FAILURE() << "openbox did not take the screen; see " << log.toStdString();
  // The process is still alive here, so it is ended and reaped before 0 tells the caller that
  // there is none.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return 0;
}

}  // namespace

// The picture folder is fixed here, so a scenario has to be created inside the test whose name it
// should carry.
Scenario::Scenario() : shotDir_(QStringLiteral(PIXMORA_SCENARIO_SHOTS "/") + TestName()) {}

Scenario::~Scenario() = default;

// Returns the program's exit code, or -1 when a window manager was asked for and did not start;
// the program is not run then. The order matters: settings first, then the window manager, then
// the hooks, since the program reads all of them as it starts.
int Scenario::Run(const QStringList& args, const Script& script) {
  // KeepSettings counts only once an earlier Run has made a folder; on the first Run a new one is
  // made anyway.
  const bool again = KeepSettings && settings_;
  if (!again) settings_ = std::make_unique<test_support::SettingsFolder>();
  settingsDir_ = QString::fromStdString(settings_->path());
  // Written only into a new folder, so a second start with kept settings finds the value the
  // program left there.
  if (!FirstRun && !again) {
    platform::TRegistry reg;
    if (reg.OpenKey(QString::fromLatin1(pixmora::PreferencesKey), true)) reg.WriteInteger(QStringLiteral("Level"), 0);
    reg.CloseKey();
  }
  scriptRan_ = false;
  if (!ShowTipAtStart) {
    platform::TRegistry reg;
    if (reg.OpenKey(QString::fromLatin1(pixmora::PreferencesKey), true)) {
      reg.WriteBool(QStringLiteral("ShowTOD"), false);
      reg.CloseKey();
    }
  }
  // Comes after the defaults above, so a test can overwrite them.
  if (Prepare) Prepare();
  pid_t windowManager = 0;
  if (WindowManager) {
    QDir().mkpath(shotDir_);
    windowManager = StartWindowManager(shotDir_ + QStringLiteral("/openbox.log"));
    if (!windowManager) return -1;
  }
  BoxRecorder boxes(*this);
  // The hook is static while the recorder lives in this frame, so it has to be cleared before Run
  // returns. The same holds for the message loop hook, which refers to the script.
  platform::TApplication::OnCreated = [&boxes](platform::TApplication& app) { app.SetMessageBoxService(&boxes); };
  pixmora::OnMessageLoop = [this, &script] { RunScript(script); };

  // Owns the bytes that argv points to, so it is filled completely before the pointers are taken
  // and must outlive the program. The closing null pointer is not counted in argc.
  std::vector<QByteArray> storage{QByteArrayLiteral("pixmora")};
  for (const QString& a : args) storage.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : storage) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = int(storage.size());
  const int code = pixmora::RunPixmora(argc, argv.data());

  platform::TApplication::OnCreated = nullptr;
  pixmora::OnMessageLoop = nullptr;
  if (windowManager) {
    kill(windowManager, SIGTERM);
    waitpid(windowManager, nullptr, 0);
  }
  return code;
}

// The flag is set before the script starts, so it says that the message loop was reached, not that
// the script passed. A failed ASSERT in the script's body only returns from it, and the windows
// are still closed afterwards.
void Scenario::RunScript(const Script& script) {
  scriptRan_ = true;
  Pump(100);  // the first paints
  script(*this);
  CloseWhatIsLeft();
}

void Scenario::CloseWhatIsLeft() {
  // Nothing the script made is kept: questions are answered No.
  BoxAnswer = platform::IDNO;
  // Closes modal dialogs from the innermost outwards. If the same dialog is still active after
  // close(), the loop gives up rather than run forever.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    Pump(20);
    if (QApplication::activeModalWidget() == modal) break;
  }
  QApplication::closeAllWindows();
  // A program may keep running with no window (or open a new one): end it
  // as its last window closing would.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

// Accepts an object name, a class name or the name of a base class. Qt's own class name includes
// the namespace, so the platform's name for the class is tried as well. An empty name matches
// nothing.
bool Scenario::Named(const QObject* object, const QString& classOrName) {
  if (!object || classOrName.isEmpty()) return false;
  if (object->objectName() == classOrName) return true;
  const QString cls = QString::fromLatin1(object->metaObject()->className());
  if (cls == classOrName || platform::ClassName(object) == classOrName) return true;
  return object->inherits(classOrName.toLatin1().constData());
}

std::vector<QWidget*> Scenario::Windows(const QString& classOrName) const {
  std::vector<QWidget*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && Named(w, classOrName)) out.push_back(w);
  return out;
}

// The Caption property is compared as well as the window title, since a form's caption may differ
// from what Qt holds as its title.
QWidget* Scenario::WindowTitled(const QString& text) const {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    const QVariant caption = w->property("Caption");
    if (w->windowTitle() == text || (caption.isValid() && caption.toString() == text)) return w;
  }
  return nullptr;
}

// Of several matches the last is taken. A timeout adds a test failure and returns null without
// ending the script, so callers that go on to use the window should assert on it.
QWidget* Scenario::WaitForWindow(const QString& classOrName, int timeoutMs) {
  QWidget* found = nullptr;
  WaitUntil(
      [&] {
        const auto all = Windows(classOrName);
        found = all.empty() ? nullptr : all.back();
        return found != nullptr;
      },
      timeoutMs);
  if (!found) ADD_FAILURE() << "no window " << classOrName.toStdString() << " after " << timeoutMs << " ms";
  return found;
}

QWidget* Scenario::Child(QWidget* parent, const QString& classOrName) {
  if (!parent) return nullptr;
  for (QWidget* w : parent->findChildren<QWidget*>())
    if (Named(w, classOrName)) return w;
  return nullptr;
}

// The condition is tested before the deadline: one that already holds succeeds even with a timeout
// of 0, and without processing any events. Since events run between tests, the condition may see
// windows come and go.
bool Scenario::WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Makes at least one pass, even for 0 ms. The short sleep keeps the loop from using a whole
// processor when no events are waiting.
void Scenario::Pump(int ms) {
  QDeadlineTimer deadline(ms);
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  } while (!deadline.hasExpired());
}

// Press and release are separate steps, so the program can handle events between them. The
// captures are by value because the steps run later, from the timer.
void Scenario::Click(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  RunSteps({[=] { QTest::mousePress(widget, button, modifiers, at); },
            [=] { QTest::mouseRelease(widget, button, modifiers, at); }});
}

void Scenario::DoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button) {
  RunSteps({[=] { QTest::mouseDClick(widget, button, Qt::NoModifier, at); }});
}

// Without a widget the key goes to the one with the focus, else to the active window. It is sent
// directly and not as a timed step, so a key that opens a modal dialog returns only when that
// dialog closes.
void Scenario::Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  if (!widget) widget = QApplication::focusWidget();
  if (!widget) widget = QApplication::activeWindow();
  if (!widget) {
    ADD_FAILURE() << "no widget to press a key on";
    return;
  }
  QTest::keyClick(widget, Qt::Key(key), modifiers);
  Pump(20);
}

void Scenario::Type(QWidget* widget, const QString& text) {
  if (!widget) widget = QApplication::focusWidget();
  if (!widget) {
    ADD_FAILURE() << "no widget to type into";
    return;
  }
  QTest::keyClicks(widget, text);
  Pump(20);
}

void Scenario::Drag(QWidget* widget, QPoint from, QPoint to, Qt::MouseButton button, int steps) {
  std::vector<std::function<void()>> list;
  list.push_back([=] { QTest::mousePress(widget, button, Qt::NoModifier, from); });
  // Multiplies before dividing, so the last move lands exactly on the end point. From (0,0) to
  // (100,40) in 4 steps the moves go to (25,10), (50,20), (75,30) and (100,40).
  for (int i = 1; i <= steps; ++i) list.push_back([=] { QTest::mouseMove(widget, from + (to - from) * i / steps); });
  list.push_back([=] { QTest::mouseRelease(widget, button, Qt::NoModifier, to); });
  RunSteps(list);
}

void Scenario::RealClick(QWidget* widget, QPoint at) {
  // Shared by all the steps, so the input connection lives until the last of them is gone.
  auto input = std::make_shared<test_support::XInput>();
  if (!input->Ready()) {
    ADD_FAILURE() << "no X test extension";
    return;
  }
  const QPoint p = widget->mapToGlobal(at);
  RunSteps({[=] { input->MoveTo(p); }, [=] { input->Button(true); }, [=] { input->Button(false); }});
}

void Scenario::RealDrag(QWidget* widget, QPoint from, QPoint to, int steps) {
  auto input = std::make_shared<test_support::XInput>();
  if (!input->Ready()) {
    ADD_FAILURE() << "no X test extension";
    return;
  }
  // Both ends are turned into screen coordinates before the first step; a window that moves during
  // the drag does not shift the path.
  const QPoint a = widget->mapToGlobal(from), b = widget->mapToGlobal(to);
  std::vector<std::function<void()>> list{[=] { input->MoveTo(a); }, [=] { input->Button(true); }};
  for (int i = 1; i <= steps; ++i) list.push_back([=] { input->MoveTo(a + (b - a) * i / steps); });
  list.push_back([=] { input->Button(false); });
  RunSteps(list);
}

void Scenario::RealKeys(const std::vector<unsigned long>& keysyms) {
  auto input = std::make_shared<test_support::XInput>();
  if (!input->Ready()) {
    ADD_FAILURE() << "no X test extension";
    return;
  }
  std::vector<std::function<void()>> list;
  // Each key is released before the next is pressed, so this types a sequence and cannot hold one
  // key while pressing another.
  for (unsigned long keysym : keysyms) {
    list.push_back([=] { input->Key(true, keysym); });
    list.push_back([=] { input->Key(false, keysym); });
  }
  RunSteps(list);
}

void Scenario::RunSteps(const std::vector<std::function<void()>>& steps, int intervalMs) {
  // The timer's slot runs the steps even while one of them sits in a loop of
  // its own; this frame only waits.
  auto next = std::make_shared<std::size_t>(0);
  QTimer timer;
  timer.setInterval(intervalMs);
  QObject::connect(&timer, &QTimer::timeout, [&steps, next] {
    // The index moves on before the step is called, so a tick that arrives during a step takes the
    // following one and does not repeat it.
    if (*next < steps.size()) steps[(*next)++]();
  });
  timer.start();
  // The limit grows with the work: 3 steps at 50 ms give 3 * 50 * 4 + 5000 = 5600 ms. A step runs
  // on top of this wait, so if it opens a modal dialog, RunSteps returns only after that dialog
  // has closed.
  WaitUntil([&] { return *next >= steps.size(); }, int(steps.size()) * intervalMs * 4 + 5000);
  timer.stop();
  Pump(intervalMs);
}

// Looks through the menu items first and then through plain actions, by object name or by text
// without accelerators. The first match decides: if it is disabled the answer is false and no
// other is tried. The function returns right after triggering, because the command may have
// deleted objects in the list.
bool Scenario::Trigger(const QString& nameOrText) {
  for (QObject* o : AllObjects()) {
    if (auto* item = qobject_cast<platform::TMenuItem*>(o)) {
      if (item->objectName() != nameOrText && WithoutAccelerators(item->Caption()) != nameOrText) continue;
      if (!item->Enabled()) return false;
      item->Action()->trigger();
      Pump(20);
      return true;
    }
  }
  for (QObject* o : AllObjects()) {
    if (auto* action = qobject_cast<QAction*>(o)) {
      if (action->objectName() != nameOrText && WithoutAccelerators(action->text()) != nameOrText) continue;
      if (!action->isEnabled()) return false;
      action->trigger();
      Pump(20);
      return true;
    }
  }
  return false;
}

// The timer is queued before the action, as the action blocks for as long as its dialog is modal.
// The inside function therefore has to close the dialog, or the action never returns.
void Scenario::WhileModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inside,
                          int timeoutMs) {
  bool came = false;
  QTimer::singleShot(0, qApp, [&] {
    if (!WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, timeoutMs)) return;
    came = true;
    Pump(50);  // painted
    // Asked for again after the pumping, which may have changed the active dialog.
    inside(QApplication::activeModalWidget());
  });
  action();
  // When the action opened nothing, the timer's wait runs here.
  WaitUntil([&] { return came; }, timeoutMs + 100);
  if (!came) ADD_FAILURE() << "no modal dialog came up";
}

// Takes the whole primary screen, so open menus and overlapping windows are in the picture.
// ShootWindow instead has the widget paint itself, which leaves out other windows and the window
// manager's frame.
bool Scenario::Shoot(const QString& name) {
  Pump(50);
  QScreen* screen = QGuiApplication::primaryScreen();
  QDir().mkpath(shotDir_);
  const QString path = QDir(shotDir_).filePath(name + QStringLiteral(".png"));
  if (screen && screen->grabWindow(0).save(path)) return true;
  ADD_FAILURE() << "cannot write " << path.toStdString();
  return false;
}

bool Scenario::ShootWindow(QWidget* window, const QString& name) {
  if (!window) {
    ADD_FAILURE() << "no window to shoot as " << name.toStdString();
    return false;
  }
  Pump(50);
  QDir().mkpath(shotDir_);
  const QString path = QDir(shotDir_).filePath(name + QStringLiteral(".png"));
  if (window->grab().save(path)) return true;
  ADD_FAILURE() << "cannot write " << path.toStdString();
  return false;
}

// Row by row from the top, so pixel (x, y) is at y * Width + x: in an image 100 wide, (10, 2) is
// at 210. All the bits are copied, and callers that care only for the colour mask them.
std::vector<unsigned> Pixels(const pixmora::UDBuffer& doc) {
  std::vector<unsigned> v;
  for (int y = 0; y < doc.Height(); ++y)
    for (int x = 0; x < doc.Width(); ++x) v.push_back(*doc.PixelAt(x, y));
  return v;
}

bool UsePdfPrinter(int dpi, const QString& file) {
  platform::TPrinter* printer = platform::Printer();
  // Picks the last printer in the list and then checks that it is the PDF one. On false the
  // selection has already changed, while resolution, orientation and output file have not been
  // touched.
  printer->SetPrinterIndex(int(printer->Printers().size()) - 1);
  if (!printer->IsPdfPrinter()) return false;
  printer->SetResolution(dpi);
  printer->SetOrientation(platform::poPortrait);
  printer->SetOutputFileName(file);
  return true;
}

}  // namespace scenario
