/*
 * Runs a form's life from registration with the Screen to its deferred deletion, turning Qt's
 * show, hide, close, activation and key events into the form's own handlers. ShowModal runs a
 * nested event loop on its stack and lends its address to modalLoop_; SetModalResult, Close and
 * the destructor end that loop through the pointer. A window close request goes through Close,
 * which asks CloseQuery first. Keys that reach the form go to its own handlers, then to its
 * controls as dialog keys, and last to the base window.
 */
#include "platform/forms.h"

#include "platform/termination.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/exceptions.h"
#include "platform/handling.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/stdctrls.h"
#include "platform/termination.h"
#include "platform/winmsg.h"

namespace platform {

TCustomForm::TCustomForm(TComponent* AOwner) : TFrameWindow(AOwner) {
  InitColor(clBtnFace, false);
  SetParentFont(false);
  SetInitialVisible(false);
  Screen()->AddForm(this);
}

namespace {

std::vector<std::pair<int, TFormDestroyWatcher>>& DestroyWatchers() {
  static std::vector<std::pair<int, TFormDestroyWatcher>> watchers;
  return watchers;
}

}  // namespace

int AddFormDestroyWatcher(TFormDestroyWatcher Watcher) {
  static int lastId = 0;
  DestroyWatchers().emplace_back(++lastId, std::move(Watcher));
  return lastId;
}

void RemoveFormDestroyWatcher(int Id) {
  auto& list = DestroyWatchers();
  list.erase(std::remove_if(list.begin(), list.end(), [Id](const auto& w) { return w.first == Id; }), list.end());
}

TCustomForm::~TCustomForm() {
  MarkDestroying();
  {
    // A watcher may remove itself (or another) while it is called.
    const auto watchers = DestroyWatchers();
    for (const auto& [id, watcher] : watchers) Guarded(this, [&, &call = watcher] { call(this); });
  }
  Screen()->RemoveForm(this);
  if (OnDestroy) Guarded(this, [this] { OnDestroy(this); });
  // Lets a ShowModal still on the stack return; it finds its QPointer null and gives mrCancel.
  if (modalLoop_) modalLoop_->exit();
}

void TCustomForm::SetModalResult(TModalResult Value) {
  modalResult_ = Value;
  // Only stops the loop: ShowModal itself hides the form once exec returns. mrNone leaves the loop
  // running.
  if (Value != mrNone && modalLoop_) modalLoop_->exit();
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !isEnabled() || modalLoop_)
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  // No dialog opens while the program ends.
  if (TerminationRequested()) return mrCancel;
  // The form can be deleted inside the loop, after which no member may be touched, not even
  // modalLoop_.
  QPointer<QWidget> alive(this);
  modalResult_ = mrNone;
  // Set before showing, since Qt applies a changed modality only when the window is next shown.
  setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  QEventLoop loop;
  modalLoop_ = &loop;
  // An OnShow handler may have set a result already; the loop had not started then, so exec would
  // wait for another.
  if (modalResult_ == mrNone) loop.exec(QEventLoop::DialogExec);
  if (!alive) return mrCancel;  // freed while running
  modalLoop_ = nullptr;
  SetVisible(false);
  setWindowModality(Qt::NonModal);
  return TerminationRequested() ? mrCancel : modalResult_;
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (modalLoop_) {
    // A modal form skips OnClose: the result ends the loop and ShowModal does the hiding.
    if (CloseQuery()) SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caHide: SetVisible(false); break;
    case caFree: Release(); break;
    case caMinimize: showMinimized(); break;
    case caNone: break;
  }
}

void TCustomForm::Release() {
  // A handler of this form may be running a nested loop (a text drag out of
  // its memo, a message box) that closed it: a deferred delete posted from
  // there would free the form inside that loop, before the handler returns.
  AfterHandling(this, [form = QPointer<TCustomForm>(this)] {
    if (form) form->deleteLater();
  });
}

void TCustomForm::closeEvent(QCloseEvent* event) {
  // The form decides itself; Qt must not hide it behind Visible's back.
  event->ignore();
  Guarded(this, [this] { Close(); });
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::showEvent(QShowEvent* event) {
  TFrameWindow::showEvent(event);
  // Spontaneous events come from the window system, as when a minimized window is restored, and do
  // not count as showing the form.
  if (event->spontaneous()) return;
  Guarded(this, [this] {
    // DoShow comes first, so a size or position set in OnShow is what ApplyPosition starts from.
    DoShow();
    ApplyPosition();
  });
}

void TCustomForm::ApplyPosition() {
  const bool first = !shownBefore_;
  // Noted even when the form opens maximized or minimized, so the default placements below are not
  // made up for later.
  shownBefore_ = true;
  if (IsZoomed() || IsIconic()) return;
  const QRect area = DesktopWorkArea();
  QRect r = geometry();
  switch (position_) {
    case poDesigned: return;
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly: {
      // Default placement happens once; the centred ones are worked out again at each showing.
      if (!first) return;
      // The system's cascade: each default window a caption lower.
      static int cascade = 0;
      if (position_ != poDefaultPosOnly) r.setSize(QSize(area.width() * 3 / 4, area.height() * 3 / 4));
      if (position_ != poDefaultSizeOnly) {
        const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        // The count is shared by all forms and wraps: with a step of 30 the third window is offset
        // by 60, and the ninth starts at the corner again.
        const int n = cascade++ % 8;
        r.moveTopLeft(area.topLeft() + QPoint(n * step, n * step));
      }
      break;
    }
    case poScreenCenter:
      r.moveTopLeft(QPoint((Screen()->Width() - r.width()) / 2, (Screen()->Height() - r.height()) / 2));
      break;
    case poDesktopCenter: r.moveCenter(area.center()); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      QWidget* over = nullptr;
      // An owner that is no form gives null and falls back to the main form; with none, or when
      // that is this form, the work area serves.
      if (position_ == poOwnerFormCenter) over = dynamic_cast<TCustomForm*>(Owner());
      if (!over && Application()) over = Application()->MainForm();
      if (over == this || !over) over = nullptr;
      const QRect base = over ? over->geometry() : area;
      // A 400 by 300 form over an 800 by 600 base at (100, 50) lands at (300, 200).
      r.moveTopLeft(base.topLeft() + QPoint((base.width() - r.width()) / 2, (base.height() - r.height()) / 2));
      break;
    }
  }
  SetBounds(r.x(), r.y(), r.width(), r.height());
}

void TCustomForm::hideEvent(QHideEvent* event) {
  TFrameWindow::hideEvent(event);
  if (!event->spontaneous()) Guarded(this, [this] { DoHide(); });
}

void TCustomForm::changeEvent(QEvent* event) {
  TFrameWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  Guarded(this, [this] { isActiveWindow() ? Activate() : Deactivate(); });
}

bool TCustomForm::DialogKey(std::uint16_t Key) {
  // A focused button takes Enter itself, as the default button would.
  if (Key == VK_RETURN)
    if (auto* focused = dynamic_cast<TButton*>(QApplication::focusWidget());
        focused && focused->window() == this && focused->isVisible() && focused->isEnabled()) {
      focused->Click();
      return true;
    }
  // Searches nested children too and stops at the first that takes the key.
  for (QWidget* w : findChildren<QWidget*>()) {
    // Dialogs parented to this form are found as well, but their controls belong to another
    // window.
    if (w->window() != this) continue;
    if (auto* c = dynamic_cast<TControl*>(w); c && c->DialogKey(Key, TShiftState())) return true;
  }
  return false;
}

bool TCustomForm::DialogChar(char16_t Key) {
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w->window() != this) continue;
    if (auto* c = dynamic_cast<TControl*>(w); c && c->DialogChar(Key)) return true;
  }
  return false;
}

namespace {

// Whether a key that reached the form is its own: nothing of it has the
// focus. A focused control hands its keys to the form's preview itself, and
// a focused form's own filter gives them to it.
bool FormHasTheKeyboard(const QWidget* form) {
  QWidget* focus = QApplication::focusWidget();
  if (focus == form) return false;
  // A focused plain widget with no control between it and the form counts as no focus.
  for (QWidget* w = focus; w && w != form; w = w->parentWidget())
    if (ControlOf(w)) return false;
  return true;
}

}  // namespace

void TCustomForm::keyPressEvent(QKeyEvent* event) {
  // The form's own OnKeyDown, as for a form that has the focus itself.
  if (FormHasTheKeyboard(this) && !KeyPreviewedByForm(event, this)) {
    std::uint16_t key = VirtualKeyOf(event);
    if (key != 0) {
      Guarded(this, [&] { KeyDown(key, ShiftStateOf(event->modifiers())); });
      // KeyDown can set key to 0 to use it up; dialog keys and the base class then never see it.
      if (key == 0) return;
    }
  }
  // The keypad's Enter carries KeypadModifier, which would otherwise fail the comparisons with
  // NoModifier.
  const auto mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  bool taken = false;
  if (mods == Qt::NoModifier && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
    Guarded(this, [&] { taken = DialogKey(key == Qt::Key_Escape ? VK_ESCAPE : VK_RETURN); });
  } else if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) {
    if (const char16_t ch = AccelCharOf(event)) Guarded(this, [&] { taken = DialogChar(ch); });
  } else if (mods == Qt::NoModifier && key == Qt::Key_F1 && helpContext_ != 0) {
    // F1 that no control took: the form's help.
    if (TApplication* app = Application()) Guarded(this, [&] { taken = app->HelpContext(helpContext_); });
  }
  if (!taken) TFrameWindow::keyPressEvent(event);
}

void TCustomForm::keyReleaseEvent(QKeyEvent* event) {
  if (FormHasTheKeyboard(this) && !KeyPreviewedByForm(event, this)) {
    std::uint16_t key = VirtualKeyOf(event);
    if (key != 0) {
      Guarded(this, [&] { KeyUp(key, ShiftStateOf(event->modifiers())); });
      if (key == 0) return;
    }
  }
  TFrameWindow::keyReleaseEvent(event);
}

void SendCancelMode(TCustomForm* Form, TControl* Sender) {
  if (!Form) return;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != Form->Widget()->window()) return;
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (TControl* c = ControlOf(w)) {
      // Only the innermost control around the focus hears it, with Sender as the last argument.
      c->Perform(CM_CANCELMODE, 0, reinterpret_cast<std::intptr_t>(Sender));
      return;
    }
}

TCustomForm* GetParentForm(const TControl* Control) {
  if (!Control) return nullptr;
  // window() is the top-level widget, so null comes back when that is no form.
  return dynamic_cast<TCustomForm*>(Control->Widget()->window());
}

}  // namespace platform

#include "moc_forms.cpp"
