// What presses, keys and activation do to a tool window: a floating window
// takes no activation but keeps its form's caption active, hands Esc and
// closing to its form.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>

#include "components/docking/dockwin.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/keys.h"
#include "platform/messages.h"

using namespace platform;

namespace docking {

namespace {

// Qt tells a window that it was activated, not which one lost it: the
// focus window's changes are followed to know.
struct ActivationTracker {
  QPointer<QWindow> current, previous;
};

ActivationTracker& Tracker() {
  static ActivationTracker t;
  return t;
}

QWidget* WidgetOfWindow(QWindow* w) {
  if (!w) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == w) return top;
  return nullptr;
}

}  // namespace

void TCustomToolWindowEx::WatchActivation() {
  static bool connected = false;
  if (connected || !qApp) return;
  connected = true;
  Tracker().current = QGuiApplication::focusWindow();
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* w) {
    ActivationTracker& t = Tracker();
    if (w == t.current) return;
    t.previous = t.current;
    t.current = w;
  });
}

QWidget* TCustomToolWindowEx::LastDeactivatedWindow() {
  ActivationTracker& t = Tracker();
  // Asked while the new window is active, or just before the change is
  // reported.
  QWidget* active = QApplication::activeWindow();
  QWindow* lost = active && active->windowHandle() == t.current ? t.previous : t.current;
  return WidgetOfWindow(lost);
}

QWidget* TCustomToolWindowEx::PickWindowToActivate(const QWidget* Except) {
  QWidget* topmost = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == Except || !w->isVisible() || !w->isEnabled()) continue;
    // Menus, hints and windows that never take activation are no candidates.
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
    if (w->windowFlags() & Qt::WindowDoesNotAcceptFocus) continue;
    if (!(w->windowFlags() & Qt::WindowStaysOnTopHint)) return w;
    if (!topmost) topmost = w;
  }
  return topmost;
}

void TCustomToolWindowEx::GetParams(TToolWindowParams& Params) {
  Params.CallInheritedAlign = true;
  Params.EightWaySizing = true;
  Params.ConfineCursorWhileSizing = true;
}

void TCustomToolWindowEx::Loaded() {
  TNonClientControl::Loaded();
  InitializeOrdering();
  ArrangeControls();
}

void TCustomToolWindowEx::ColorChanged() {
  if (docked_) InvalidateDockedNCArea();
  TNonClientControl::ColorChanged();
}

void TCustomToolWindowEx::WatchFloatingWindow() {
  QWindow* w = windowHandle();
  if (!isWindow() || !w || w == watchedWindow_) return;
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  watchedWindow_ = w;
  w->installEventFilter(this);
}

bool TCustomToolWindowEx::eventFilter(QObject* watched, QEvent* event) {
  // Every press on the floating window, on its frame or a control, first
  // asks how the window is to be activated.
  if (watched == watchedWindow_ && event->type() == QEvent::MouseButtonPress && isWindow())
    Guarded(this, [this] { TControl::Perform(WM_MOUSEACTIVATE); });
  return TNonClientControl::eventFilter(watched, event);
}

void TCustomToolWindowEx::HandleMouseActivate(TMessage& Message) {
  if (docked_ || !dynamic_cast<TFloatingWindowParent*>(parent_)) {
    TNonClientControl::Dispatch(Message);
    return;
  }
  Message.Result = MA_NOACTIVATE;
  raise();
  if (floatingMode_ == fmOnTopOfParentForm && ActivateParent && QApplication::activeWindow() != this)
    if (TCustomForm* f = GetToolWindowParentForm(this)) f->activateWindow();
}

void TCustomToolWindowEx::HandleActivate(TMessage& Message) {
  TCustomForm* form = GetToolWindowParentForm(this);
  if (docked_ || !dynamic_cast<TFloatingWindowParent*>(parent_) || !form) {
    TNonClientControl::Dispatch(Message);
    return;
  }
  const bool activating = LoWord(std::intptr_t(Message.WParam)) != WA_INACTIVE;
  // The form's caption stays active together with the window's; never shown
  // inactive while the form itself is the active window.
  SendMessage(form, WM_NCACTIVATE, activating || form->isActiveWindow() ? 1 : 0);
  if (!activating) return;
  if (!isVisible()) {
    if (QWidget* other = PickWindowToActivate(this)) other->activateWindow();
  } else if (reinterpret_cast<QWidget*>(Message.LParam) != form) {
    form->activateWindow();
  }
}

void TCustomToolWindowEx::closeEvent(QCloseEvent* event) {
  // The window is never closed by Qt. A floating bar asked to close (by the
  // window manager) hides, as its own close button does: only the form's
  // own window ends the program.
  event->ignore();
  Guarded(this, [this] {
    if (!docked_ && dynamic_cast<TFloatingWindowParent*>(parent_)) Close();
    else TControl::Perform(WM_CLOSE);
  });
}

void TCustomToolWindowEx::keyPressEvent(QKeyEvent* event) {
  auto* host = dynamic_cast<TFloatingWindowParent*>(parent_);
  if (host && event->key() == Qt::Key_Escape) {
    TShiftState shift;
    if (event->modifiers() & Qt::ShiftModifier) shift |= ssShift;
    if (event->modifiers() & Qt::AltModifier) shift |= ssAlt;
    if (event->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
    if (host->DialogKey(VK_ESCAPE, shift)) {
      event->accept();
      return;
    }
  }
  TNonClientControl::keyPressEvent(event);
}

bool TFloatingWindowParent::DialogKey(std::uint16_t Key, TShiftState Shift) {
  if (Key != VK_ESCAPE || (Shift & (ssShift | ssAlt | ssCtrl)) || !attachedForm_) return false;
  attachedForm_->activateWindow();
  attachedForm_->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace docking
