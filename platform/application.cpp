#include "platform/application.h"

#include <QAction>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>

#include "platform/app_style.h"
#include "platform/colors.h"
#include "platform/dialog_place.h"
#include "platform/exceptions.h"
#include "platform/focus_return.h"
#include "platform/font_warmup.h"
#include "platform/forms.h"
#include "platform/graphics.h"
#include "platform/handling.h"
#include "platform/help.h"
#include "platform/messages.h"
#include "platform/screen.h"
#include "platform/shown_over.h"
#include "platform/termination.h"

namespace platform {

TMessageBoxService::~TMessageBoxService() = default;

int TQtMessageBoxService::Show(QWidget* parent, const QString& Text, const QString& Caption, unsigned Flags) {
  using B = QMessageBox::StandardButton;
  struct Choice {
    B button;
    int id;
  };
  std::vector<Choice> choices;
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: choices = {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}}; break;
    case MB_YESNOCANCEL: choices = {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}}; break;
    case MB_YESNO: choices = {{B::Yes, IDYES}, {B::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}}; break;
    default: choices = {{B::Ok, IDOK}}; break;
  }
  // On the heap: the parent (the active window, perhaps a tool panel) can be
  // freed while the box is up, and takes its children with it.
  const QPointer<QMessageBox> box = new QMessageBox(ShownOver(parent));
  box->setWindowTitle(Caption);
  box->setText(Text);
  switch (Flags & MB_ICONMASK) {
    case MB_ICONSTOP: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
    default: break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box->setStandardButtons(buttons);
  const size_t def = (Flags & MB_DEFMASK) >> 8;
  box->setDefaultButton(choices[def < choices.size() ? def : 0].button);
  const auto pressed = B(box->exec());
  const bool answered = !box.isNull();
  delete box.data();
  if (answered)
    for (const Choice& c : choices)
      if (c.button == pressed) return c.id;
  // Closed without a button (or gone with its parent): what Escape means for
  // these buttons.
  return choices.size() == 1 ? choices[0].id : (Flags & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL;
}

TCustomForm* TApplication::MainForm() const { return dynamic_cast<TCustomForm*>(mainForm_.data()); }

TCustomForm* TApplication::CreateForm(const TFormClass& FormClass) {
  if (!FormClass) throw EInvalidOperation("No form class to create");
  TCustomForm* form = FormClass.Create(this);
  if (!mainForm_) mainForm_ = form;
  return form;
}

void PreferXcbUnderWayland() {
  // Own-frame windows place and move themselves, which Wayland does not let
  // a client do; XWayland does.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  qputenv("QT_QPA_PLATFORM", "xcb");
}

namespace {

int& BeforeQApplication(int& argc) {
  PreferXcbUnderWayland();
  // The menu bar lies in the main window's own panel: never in a desktop's
  // global menu, whose look-up on the session bus also cost the start a
  // connection (or the bus's launch) before the first window.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  BeginFontConfigLoad();
  return argc;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(BeforeQApplication(argc), argv), TComponent(this, nullptr) {
  title_ = QFileInfo(applicationFilePath()).completeBaseName();
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) setStyle(new TAppStyle(style));
  setPalette(ClassicPalette());
  // The classic dialog font has no free twin; Liberation Sans has the metrics
  // of the faces the layouts were made with.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  // Qt's own dialogs scale the default font by its point size (the page
  // set-up's preview to a quarter of it), which a font made by pixels lacks:
  // it gets the size its pixels have on the screen.
  QFont font = TFont().ToQFont();
  if (const QScreen* screen = primaryScreen(); screen && font.pixelSize() > 0)
    font.setPointSizeF(font.pixelSize() * 72.0 / screen->logicalDotsPerInchY());
  setFont(font);
  KeepFocusAcrossModals(this);
  PlaceDialogsOverTheirWindows(this);
  // Qt's font database is first used after this: the font configuration's
  // load is waited for here, which puts it before every use (the toolkit's
  // start above usually takes longer than the load).
  EndFontConfigLoad();
  if (OnCreated) OnCreated(*this);
}

std::function<void(TApplication&)> TApplication::OnCreated;

TApplication::~TApplication() {
  // Free the forms while the application is still whole, and the cursors
  // (their pictures are the window system's) before it goes.
  DestroyComponents();
  Screen()->ClearCursors();
}

namespace {
// A modal form disables the windows beneath it, and their menus' shortcut
// keys with them; Qt lets an application-wide shortcut of a blocked window
// through while a pop-up menu is open (a field's own, over the modal form),
// so such shortcuts are dropped here.
bool ShortcutOfBlockedWindow(QObject* receiver, const QEvent* event) {
  if (event->type() != QEvent::Shortcut) return false;
  const auto* action = qobject_cast<const QAction*>(receiver);
  const QWidget* modal = QApplication::activeModalWidget();
  if (!action || !modal) return false;
  // The modal form's own actions, and those of its pop-up menus, still work.
  for (const QObject* o : action->associatedObjects())
    for (auto* w = qobject_cast<const QWidget*>(o); w; w = w->parentWidget())
      if (w == modal) return false;
  return true;
}
}  // namespace

bool TApplication::notify(QObject* receiver, QEvent* event) {
  const THandlingScope handling(receiver);
  try {
    if (DeliverPostedMessage(receiver, event)) return true;
    if (ShortcutOfBlockedWindow(receiver, event)) return true;
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(ComponentOf(receiver));
    return false;
  }
}

void TApplication::ProcessMessages() { processEvents(); }

bool TApplication::HelpContext(int Context) {
  if (Context == 0) return false;
  if (!OnHelp) return ShowHelp(helpFile_, Context);
  OnHelp(Context);
  return true;
}

bool TApplication::HelpContents() {
  // Through OnHelp as a context is: its failures are said the same way.
  if (!OnHelp) return ShowHelp(helpFile_, 0);
  OnHelp(0);
  return true;
}

void TApplication::HandleException(TComponent* Sender) {
  try {
    try {
      throw;
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      if (OnException) OnException(Sender, e);
      else ShowException(e);
    } catch (...) {
      const Exception unknown("Unknown exception");
      if (OnException) OnException(Sender, unknown);
      else ShowException(unknown);
    }
  } catch (...) {
    // Reporting must not fail the event loop in turn.
  }
}

void TApplication::ShowException(const std::exception& E) {
  QString text = ExceptionMessage(E);
  if (!text.isEmpty() && text.back() > u'.') text += u'.';
  MessageBox(text, title_, MB_OK | MB_ICONSTOP);
}

namespace {

// The answer that changes least.
int Unasked(unsigned Flags) {
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

}  // namespace

int TApplication::MessageBox(const QString& Text, const QString& Caption, unsigned Flags, QWidget* Over) {
  // Nothing is asked of a user while the program ends, and a box that was up
  // when the end came is not taken as answered.
  if (TerminationRequested()) return Unasked(Flags);
  const int answer = boxes_->Show(Over ? Over : activeWindow(), Text, Caption, Flags);
  return TerminationRequested() ? Unasked(Flags) : answer;
}

TMessageBoxService* TApplication::SetMessageBoxService(TMessageBoxService* service) {
  TMessageBoxService* previous = boxes_ == &qtBoxes_ ? nullptr : boxes_;
  boxes_ = service ? service : &qtBoxes_;
  return previous;
}

TApplication* Application() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

void HandleCurrentException(TComponent* Sender) {
  if (TApplication* app = Application()) {
    app->HandleException(Sender);
    return;
  }
  // Without the application object there is no loop to report to.
  try {
    throw;
  } catch (const std::exception& e) {
    qWarning("unhandled exception: %s", e.what());
  } catch (...) {
    qWarning("unhandled exception");
  }
}

}  // namespace platform

#include "moc_application.cpp"
