// The tool window: docked and floating states and the change between them,
// visibility while floating, and sizing around its controls.
#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include "components/docking/dockcmn.h"
#include "components/docking/dockcnst.h"
#include "components/docking/dockwin.h"
#include "components/docking/first_float_place.h"
#include "platform/exceptions.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/taskbar.h"

using namespace platform;

namespace docking {

namespace {

// How long after its show a floating window waits before it asks the
// window manager for its taskbar state: the state asked for while the
// window manager maps it was lost.
constexpr int TaskbarAskDelayMs = 100;

// The windows whose parent is a floating host. UpdateFloatingMembership keeps the list in step
// with parent_, and the destructor removes the window, so no entry outlives it.
std::vector<TCustomToolWindowEx*>& FloatingToolWindows() {
  static std::vector<TCustomToolWindowEx*> list;
  return list;
}

// The outermost form holding the dock.
TCustomForm* OuterFormOf(TDockEx* dock) {
  // The walk does not stop at the first form: with one form inside another the last one found
  // wins. Null when no form holds the dock.
  TCustomForm* outer = nullptr;
  for (QWidget* w = dock; w; w = w->parentWidget())
    if (auto* f = dynamic_cast<TCustomForm*>(w)) outer = f;
  return outer;
}

// Raises a counter for a scope and lowers it on the way out, an exception included. Being a count,
// it can be nested.
struct Lock {
  int& v;
  explicit Lock(int& value) : v(value) { ++v; }
  ~Lock() { --v; }
};

}  // namespace

TToolWindowEnvironment& ToolWindowEnvironment() {
  static TToolWindowEnvironment env{[] { return QGuiApplication::applicationState() == Qt::ApplicationHidden; },
                                    platform::NearestWorkArea};
  return env;
}

// The form is also kept as a plain component, so that Notification can match a form being
// destroyed by its address.
void TFloatingWindowParent::SetAttachedForm(TCustomForm* Form) {
  attachedForm_ = Form;
  attachedComponent_ = Form;
}

TFloatingWindowParent::TFloatingWindowParent(TCustomForm* Form) : TComponent(this, nullptr) {
  SetAttachedForm(Form);
  SetName(QStringLiteral("DkFloatingWindowParent_%1").arg(quintptr(this) & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')));
}

static void HookThunk(docking::THookProcCode Code, QWidget* Wnd, std::uintptr_t, std::intptr_t) {
  TCustomToolWindowEx::ToolWindowHookHandler(int(Code), Wnd);
}

void TCustomToolWindowEx::ToolWindowHookHandler(int Code, QWidget* Wnd) {
  // A copy is walked, since showing or hiding a window may run code that changes the list and
  // would invalidate the loop's iterators.
  const std::vector<TCustomToolWindowEx*> list = FloatingToolWindows();
  for (TCustomToolWindowEx* w : list) {
    if (Code == docking::hpSendActivateApp) {
      w->UpdateVisibility();
    } else if (Code == docking::hpSendWindowPosChanged && w->floatingMode_ == fmOnTopOfParentForm) {
      TCustomForm* f = GetToolWindowParentForm(w);
      // The form may itself sit inside the window that changed, so a change to one of its
      // ancestors counts too.
      if (f && Wnd && (Wnd == f || Wnd->isAncestorOf(f))) w->UpdateVisibility();
    } else if (Code == docking::hpPreDestroy && Wnd) {
      // A window owned by the one going would go with it: the floating
      // window is nobody's then (its host has no window of its own).
      QWindow* own = w->windowHandle();
      if (own && Wnd->windowHandle() && own->transientParent() == Wnd->windowHandle()) own->setTransientParent(nullptr);
    }
  }
}

TCustomToolWindowEx::TCustomToolWindowEx(TComponent* AOwner) : TNonClientControl(AOwner, nullptr) {
  InitColor(clBtnFace, false);
  hide();
  InstallPressFilter();
  // Each window installs the same thunk and uninstalls it in its destructor. The thunk serves all
  // floating windows through the shared list, whichever window installed it.
  docking::InstallHookProc(HookThunk,
                           {docking::hpSendActivateApp, docking::hpSendWindowPosChanged, docking::hpPreDestroy}, false);
  GetParams(params_);
  WatchActivation();
  docking::GetToolbarDockPosProc = [](TControl* Control) {
    for (QWidget* w = Control ? Control->Widget() : nullptr; w; w = w->parentWidget())
      if (auto* t = dynamic_cast<TCustomToolWindowEx*>(ControlOf(w))) {
        if (!t->Docked()) return docking::gtpNone;
        // The cast relies on both enumerations giving the dock positions the same values.
        return docking::TGetToolbarDockPosType(t->DockedTo()->Position());
      }
    return docking::gtpNone;
  };
}

TCustomToolWindowEx::~TCustomToolWindowEx() {
  // Docks keep pointers to this window and must drop them before it is gone. The parent and the
  // last dock can be the same dock, which is then told twice.
  if (auto* dock = dynamic_cast<TDockEx*>(parent_)) dock->Notification(this, opRemove);
  if (lastDock_) lastDock_->Notification(this, opRemove);
  auto& list = FloatingToolWindows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  delete floatingHost_;
  docking::UninstallHookProc(HookThunk);
}

// A floating window answers with the form attached to its host, which is null once Notification
// has cleared it; a docked one with the outermost form around its dock. Null without a parent.
TCustomForm* GetToolWindowParentForm(const TCustomToolWindowEx* ToolWindow) {
  TComponent* p = ToolWindow->ParentComponent();
  if (auto* host = dynamic_cast<TFloatingWindowParent*>(p)) return host->AttachedForm();
  if (auto* dock = dynamic_cast<TDockEx*>(p)) return OuterFormOf(dock);
  return nullptr;
}

// For callers that cannot go on without a form: it throws where GetToolWindowParentForm returns
// null.
TCustomForm* ValidToolWindowParentForm(const TCustomToolWindowEx* ToolWindow) {
  TCustomForm* f = GetToolWindowParentForm(ToolWindow);
  if (!f) throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(ToolWindow->Name()));
  return f;
}

// Null means float: the form the window belongs to now is passed on, and SetParentComponent puts a
// floating host in its place. A window that has no form throws.
void TCustomToolWindowEx::SetDockedTo(TDockEx* Value) {
  if (Value) SetParentComponent(Value);
  else SetParentComponent(ValidToolWindowParentForm(this));
}

// Carries out the change between docked, floating and no parent. A form as AParent stands for
// floating and is replaced by a host; null takes the parent away. The window is hidden, leaves the
// old dock, gets its new Qt parent, enters the new dock or the floating list and is shown again.
// Updates of both docks are held meanwhile, so that they do not arrange a window whose fields are
// half changed.
void TCustomToolWindowEx::SetParentComponent(TComponent* AParent) {
  auto* form = dynamic_cast<TCustomForm*>(AParent);
  if (AParent && !form && !dynamic_cast<TDockEx*>(AParent) && !dynamic_cast<TFloatingWindowParent*>(AParent))
    throw EInvalidOperation(docking::LoadStr(docking::STToolwinParentNotAllowed));
  if (form) {
    // A host is reused while it is attached to the same form. One that is still parent_ is not
    // deleted here but further down, after the window has left it.
    if (!floatingHost_ || floatingHost_->AttachedForm() != form) {
      auto* host = new TFloatingWindowParent(form);
      if (floatingHost_ && floatingHost_ != parent_) delete floatingHost_;
      floatingHost_ = host;
    }
    FreeNotification(form);
    AParent = floatingHost_;
  }
  TDockEx* oldDock = dynamic_cast<TDockEx*>(parent_);
  TDockEx* newDock = dynamic_cast<TDockEx*>(AParent);
  // The parent stays the same, so no events run; only the fields derived from it are brought in
  // line.
  if (AParent == parent_) {
    dockedTo_ = newDock;
    docked_ = newDock != nullptr;
    UpdateFloatingMembership();
    return;
  }
  const bool events = !Destroying() && AParent;
  if (events) {
    if (OnDockChanging) OnDockChanging(this);
    if (OnDockChangingEx) OnDockChangingEx(this, newDock);
    if (OnRecreating) OnRecreating(this);
  }
  // hideLock_ makes GetShowingState false, so the UpdateVisibility below hides the window before
  // it changes parents. moveNotifyLock_ holds back OnMove until the single Moved call at the end.
  ++hideLock_;
  ++moveNotifyLock_;
  try {
    UpdateVisibility();
    if (oldDock) oldDock->BeginUpdate();
    if (newDock) newDock->BeginUpdate();
    ++ArrangeLock;
    try {
      if (AParent) {
        if (!Destroying() && OnDockChangingHidden) OnDockChangingHidden(this, newDock);
        // Orders the controls for the new dock without resizing the window. On the first parent
        // there is no former dock type yet, so this is left out.
        if (priorDockTypeValid_) CustomArrangeControls(priorDockType_, newDock, false);
      }
      BeginUpdate();
      if (oldDock) {
        // With useLastDock_ the old dock keeps the window in its list after it leaves, and is only
        // told that its visibility changed.
        if (!useLastDock_) oldDock->ChangeDockList(false, this);
        oldDock->ToolbarVisibilityChanged(this, true);
      }
      TComponent* oldParent = parent_;
      parent_ = nullptr;
      dockedTo_ = newDock;
      docked_ = newDock != nullptr;
      parent_ = AParent;
      if (newDock) {
        QWidget::setParent(newDock->ClientWidget());
      } else {
        // A floating window has no Qt parent: it is a frameless tool window that takes no focus.
        // Its tie to the form is made later, as the transient parent in ApplyWindowState.
        Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
        QWidget::setParent(nullptr, flags);
        setAttribute(Qt::WA_ShowWithoutActivating);
      }
      RecalcFrame();
      // A new parent frames the window anew: its size follows at EndUpdate.
      arrangePending_ = true;
      if (auto* oldHost = dynamic_cast<TFloatingWindowParent*>(oldParent)) {
        // The field is cleared before the host is deleted, or it would point at freed memory. When
        // floating on another form it already holds the new host and must be left as it is.
        if (oldHost == floatingHost_ && floatingHost_ != AParent) floatingHost_ = nullptr;
        if (oldHost != AParent) delete oldHost;
      }
      if (newDock) {
        if (useLastDock_) {
          SetLastDock(newDock);
          newDock->ToolbarVisibilityChanged(this, false);
        } else {
          newDock->ChangeDockList(true, this);
        }
      } else {
        if (oldDock) lastDockForm_ = OuterFormOf(oldDock);
        // Only a bar that floats needs a place; without a parent (its form
        // being freed) the form may already be half destroyed.
        if (AParent) ChooseFirstFloatPlace(lastDockForm_ ? lastDockForm_.data() : form);
        // A stored place was clear of the windows as they were then: it is
        // checked against them as they are when the window shows. A place
        // the user dropped it at stays.
        floatPlaceToCheck_ = AParent && !keepDroppedPlace_;
      }
      UpdateFloatingMembership();
      // arrangePending_ was set above, so this arranges the controls once, for the new dock and
      // frame, unless an outer update is still open.
      EndUpdate();
      if (parent_) {
        // Kept for the next change of parent, which passes it on as the former dock type.
        priorDockType_ = GetDockTypeOf(newDock);
        priorDockTypeValid_ = true;
      }
    } catch (...) {
      --ArrangeLock;
      if (newDock) newDock->EndUpdate();
      if (oldDock) oldDock->EndUpdate();
      throw;
    }
    --ArrangeLock;
    if (newDock) newDock->EndUpdate();
    if (oldDock) oldDock->EndUpdate();
  } catch (...) {
    // Both locks are given back before the exception goes on; otherwise the window would stay
    // hidden and OnMove silent for good.
    --moveNotifyLock_;
    --hideLock_;
    UpdateVisibility();
    throw;
  }
  --moveNotifyLock_;
  --hideLock_;
  UpdateVisibility();
  if (parent_) Moved();
  if (events) {
    if (OnRecreated) OnRecreated(this);
    if (OnDockChanged) OnDockChanged(this);
  }
}

// Takes the window off its dock without calling the dock or running the docking events. It is
// hidden first, while its parent is still known. Releasing the lock needs no second
// UpdateVisibility, as GetShowingState is false without a parent.
void TCustomToolWindowEx::DetachFromDock() {
  ++hideLock_;
  UpdateVisibility();
  QWidget::setParent(nullptr);
  parent_ = nullptr;
  dockedTo_ = nullptr;
  docked_ = false;
  --hideLock_;
}

// Expects parent_ to be set already. Looking the window up first keeps it from being listed twice,
// so a repeated call only puts it back at its floating place.
void TCustomToolWindowEx::UpdateFloatingMembership() {
  auto& list = FloatingToolWindows();
  auto it = std::find(list.begin(), list.end(), this);
  if (dynamic_cast<TFloatingWindowParent*>(parent_)) {
    if (it == list.end()) list.push_back(this);
    SetBounds(floatLeft_, floatTop_, width(), height());
  } else if (it != list.end()) {
    list.erase(it);
  }
}

// Does nothing once a place is chosen, or when neither the given form nor the owner is on the
// screen; ApplyWindowState then tries again when the window is to be shown. Only the fields are
// set here, and the caller moves the window.
void TCustomToolWindowEx::ChooseFirstFloatPlace(TCustomForm* beside) {
  auto* owner = dynamic_cast<TCustomForm*>(Owner());
  auto shown = [](const TCustomForm* f) { return f && f->isVisible() && !f->isMinimized(); };
  // Beside the owner where the form it leaves is not on the screen.
  if (!shown(beside)) beside = owner;
  if (floatPlaceChosen_ || !shown(beside)) return;
  const QRect near = beside->frameGeometry();
  // The owner's frame counts separately only when it is a second visible window; when the place is
  // sought beside the owner itself, this stays empty.
  const QRect ownerRect = owner && owner != beside && owner->isVisible() ? owner->frameGeometry() : QRect();
  const QRect area = ToolWindowEnvironment().WorkAreaNearRect(near);
  const QPoint p = ClearFloatingPlace(size(), FirstFloatingPlace(size(), near, area, ownerRect), area, KeptClear());
  floatLeft_ = p.x();
  floatTop_ = p.y();
  floatPlaceChosen_ = true;
}

// Collects what a floating window should not cover: the owner's frame, the other visible floating
// windows with a chosen place and, of each dock form, only the strip above its client area. With a
// frame top of 100 and a client top of 130 the strip is 30 high. A form without a caption would
// give 0, so at least 1 is used.
std::vector<QRect> TCustomToolWindowEx::KeptClear() const {
  std::vector<QRect> clear;
  auto shown = [](const TCustomForm* f) { return f && f->isVisible() && !f->isMinimized(); };
  if (auto* owner = dynamic_cast<TCustomForm*>(Owner()); shown(owner)) clear.push_back(owner->frameGeometry());
  for (const TCustomToolWindowEx* other : FloatingToolWindows())
    if (other != this && other->Visible() && other->floatPlaceChosen_)
      clear.emplace_back(other->floatLeft_, other->floatTop_, other->width(), other->height());
  for (const TCustomForm* form : dockForms_) {
    if (!shown(form) || form == Owner()) continue;
    const QRect frame = form->frameGeometry();
    const int clientTop = form->ClientWidget()->mapToGlobal(QPoint(0, 0)).y();
    clear.emplace_back(frame.left(), frame.top(), frame.width(), std::max(1, clientTop - frame.top()));
  }
  return clear;
}

// Corrects the stored place only; the caller must still apply it with SetBounds.
void TCustomToolWindowEx::KeepFloatPlaceClear() {
  const QRect r(floatLeft_, floatTop_, width(), height());
  const QPoint p = ClearFloatingPlace(r.size(), r.topLeft(), ToolWindowEnvironment().WorkAreaNearRect(r), KeptClear());
  floatLeft_ = p.x();
  floatTop_ = p.y();
}

// Moves the window itself, unlike KeepFloatPlaceClear, and leaves it where it is if it overlaps
// nothing.
void TCustomToolWindowEx::MoveClearOfOthers() {
  if (docked_) return;
  const QRect r = geometry();
  const std::vector<QRect> clear = KeptClear();
  if (std::none_of(clear.begin(), clear.end(), [&](const QRect& c) { return r.intersects(c); })) return;
  const QPoint p = ClearFloatingPlace(r.size(), r.topLeft(), ToolWindowEnvironment().WorkAreaNearRect(r), clear);
  SetBounds(p.x(), p.y(), r.width(), r.height());
}

void TCustomToolWindowEx::SetLastDock(TDockEx* Value) {
  // While it is docked in this mode, the last dock is the dock it is in, whatever the caller
  // passes.
  if (useLastDock_ && docked_) Value = dockedTo_;
  if (Value == lastDock_) return;
  // The former last dock drops the window from its list, unless it is the parent and still holds
  // it.
  if (lastDock_ && lastDock_ != parent_) lastDock_->ChangeDockList(false, this);
  lastDock_ = Value;
  if (Value) {
    useLastDock_ = true;
    FreeNotification(Value);
    Value->ChangeDockList(true, this);
  }
}

// The flag must change before SetLastDock, which reads it. Switched on while docked, the present
// dock becomes the last one; switched off, the null gets through and clears it.
void TCustomToolWindowEx::SetUseLastDock(bool Value) {
  if (Value == useLastDock_) return;
  useLastDock_ = Value;
  SetLastDock(Value ? dockedTo_ : nullptr);
}

void TCustomToolWindowEx::SetDefaultDock(TDockEx* Value) {
  defaultDock_ = Value;
  if (Value) FreeNotification(Value);
}

// The row is stored while floating too, but only a docked window has a dock to arrange.
void TCustomToolWindowEx::SetDockRow(int Value) {
  dockRow_ = Value;
  if (docked_) dockedTo_->ArrangeToolbars(false);
}

void TCustomToolWindowEx::SetDockPos(int Value) {
  dockPos_ = Value;
  if (docked_) dockedTo_->ArrangeToolbars(false);
}

void TCustomToolWindowEx::SetFullSize(bool Value) {
  if (Value == fullSize_) return;
  fullSize_ = Value;
  ArrangeControls();
  if (docked_) dockedTo_->ArrangeToolbars(false);
}

void TCustomToolWindowEx::SetFloatingMode(TToolWindowFloatingMode Value) {
  if (Value == floatingMode_) return;
  floatingMode_ = Value;
  ApplyWindowState();
}

void TCustomToolWindowEx::SetHideWhenInactive(bool Value) {
  hideWhenInactive_ = Value;
  UpdateVisibility();
}

// Sets the wish, not the state on the screen, which GetShowingState works out from it.
// OnVisibleChanged therefore runs even if the window stays hidden, for instance because its form
// is minimized.
void TCustomToolWindowEx::SetVisible(bool Value) {
  if (Value == visibleWanted_) return;
  visibleWanted_ = Value;
  if (docked_) dockedTo_->ToolbarVisibilityChanged(this, false);
  UpdateVisibility();
  if (OnVisibleChanged) OnVisibleChanged(this);
}

// Calls must come in pairs, as they are counted: after two holds and one release the window is
// still hidden.
void TCustomToolWindowEx::HoldHidden(bool Hold) {
  hideLock_ += Hold ? 1 : -1;
  UpdateVisibility();
}

// Null and forms already listed are ignored. FreeNotification has Notification take the form off
// the list when it is destroyed.
void TCustomToolWindowEx::AddDockForm(TCustomForm* Form) {
  if (!Form || std::find(dockForms_.begin(), dockForms_.end(), Form) != dockForms_.end()) return;
  dockForms_.push_back(Form);
  FreeNotification(Form);
}

void TCustomToolWindowEx::RemoveDockForm(TCustomForm* Form) {
  dockForms_.erase(std::remove(dockForms_.begin(), dockForms_.end(), Form), dockForms_.end());
}

void TCustomToolWindowEx::BeginUpdate() { ++updateLevel_; }

// Updates nest: only the outermost end arranges, and only if arranging was asked for meanwhile.
void TCustomToolWindowEx::EndUpdate() {
  if (--updateLevel_ == 0 && arrangePending_) ArrangeControls();
}

void TCustomToolWindowEx::ArrangeControls() { CustomArrangeControls(GetDockTypeOf(dockedTo_), dockedTo_, true); }

// Orders the controls and, with Resize, fits the window around them. A call that comes too early
// is only noted in arrangePending_; after an update EndUpdate makes up for it.
void TCustomToolWindowEx::CustomArrangeControls(TDockType FormerDockType, TDockEx* TargetDock, bool Resize) {
  if (updateLevel_ > 0 || Loading() || Destroying() || !parent_) {
    arrangePending_ = true;
    return;
  }
  arrangePending_ = false;
  // While the level is raised, a request to arrange made from within is only noted and does not
  // recurse.
  Lock level(updateLevel_);
  QPoint size = OrderControls(true, FormerDockType, TargetDock);
  if (!Resize) return;
  if (docked_) {
    int rowSize = 0;
    GetDockRowSize(rowSize);
    // In a left or right dock the row size is a width, and full size stretches the height. A dock
    // 300 high with 2 bound lines and a frame of 6 gives 292 for the controls; the frame is added
    // again below, which makes the window 298.
    if (GetDockTypeOf(dockedTo_) == dtLeftRight) {
      size.setX(std::max(size.x(), rowSize));
      if (fullSize_) size.setY(dockedTo_->Height() - dockedTo_->BoundLineCountY() - nonClientY_);
    } else {
      size.setY(std::max(size.y(), rowSize));
      if (fullSize_) size.setX(dockedTo_->Width() - dockedTo_->BoundLineCountX() - nonClientX_);
    }
  }
  size += QPoint(nonClientX_, nonClientY_);
  if (size.x() != width() || size.y() != height()) {
    // Under the lock SetBounds neither calls SizeChanging nor takes the position for a new
    // floating place.
    Lock arrange(ArrangeLock);
    SetBounds(Left(), Top(), size.x(), size.y());
  }
  if (docked_) dockedTo_->ArrangeToolbars(false);
}

// A docked window gets the size of its row, with the row information built anew first; a floating
// one gets its own bar size.
void TCustomToolWindowEx::GetDockRowSize(int& Size) {
  if (docked_) {
    dockedTo_->BuildRowInfo();
    Size = dockedTo_->GetRowSize(dockRow_, this);
  } else {
    GetBarSize(Size, dtNotDocked);
  }
}

void TCustomToolWindowEx::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ArrangeLock == 0 && (AWidth != width() || AHeight != height())) SizeChanging(AWidth, AHeight);
  // Compared before the base class sets the new bounds, after which the old position is gone.
  const bool moved = ALeft != Left() || ATop != Top();
  TNonClientControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Positions inside a dock, while loading or during arranging are not floating places and must
  // not overwrite the stored one.
  if (!docked_ && !Loading() && ArrangeLock == 0) {
    floatLeft_ = ALeft;
    floatTop_ = ATop;
    // A place seen on the screen is the window's own from now on.
    if (isVisible()) floatPlaceChosen_ = true;
  }
  if (moved && UsingDockBackground()) {
    // The part of the pattern the window shows changed.
    InvalidateDockedNCArea();
    Invalidate();
  }
  if (moved) Moved();
}

void TCustomToolWindowEx::Moved() {
  if (!Loading() && moveNotifyLock_ == 0 && OnMove) OnMove(this);
}

void TCustomToolWindowEx::MoveOnScreen(bool OnlyWhenOffScreen) {
  if (docked_) return;
  QRect r = geometry();
  const QRect w = ToolWindowEnvironment().WorkAreaNearRect(r);
  // A window that shows even in part counts as on the screen here.
  if (OnlyWhenOffScreen && r.intersects(w)) return;
  // Left and top come last, so they win when the window is larger than the area. One 500 wide in
  // an area from 0 to 399 first goes to left -100 and then back to 0, keeping its top left corner
  // in view.
  if (r.right() > w.right()) r.moveRight(w.right());
  if (r.bottom() > w.bottom()) r.moveBottom(w.bottom());
  if (r.left() < w.left()) r.moveLeft(w.left());
  if (r.top() < w.top()) r.moveTop(w.top());
  SetBounds(r.left(), r.top(), r.width(), r.height());
}

// Works out whether the window should be on the screen now. A docked window needs only the wish, a
// parent and no lock. A floating one in fmOnTopOfParentForm also needs its form visible and not
// minimized, and with hideWhenInactive_ an active application.
bool TCustomToolWindowEx::GetShowingState() const {
  if (!visibleWanted_ || hideLock_ > 0 || !parent_) return false;
  if (docked_) return true;
  if (floatingMode_ == fmOnTopOfParentForm) {
    TCustomForm* f = GetToolWindowParentForm(this);
    if (!f || ToolWindowEnvironment().ApplicationMinimized()) return false;
    if (!f->isVisible() || f->isMinimized()) return false;
  }
  if (hideWhenInactive_ && !docking::ApplicationIsActive()) return false;
  return true;
}

void TCustomToolWindowEx::UpdateVisibility() {
  // Only a floating window that stays up while the application is inactive gets the inactive
  // caption; one that hides then has no need of it.
  const bool inactive = !docked_ && parent_ && !hideWhenInactive_ && !docking::ApplicationIsActive();
  if (inactive != captionInactive_) {
    captionInactive_ = inactive;
    RedrawFrame();
  }
  ApplyWindowState();
}

// Brings the real window in line with GetShowingState. For a floating window the place, the
// transient parent and the topmost flag come first, so that it appears with them already in
// effect.
void TCustomToolWindowEx::ApplyWindowState() {
  const bool s = GetShowingState();
  if (auto* host = dynamic_cast<TFloatingWindowParent*>(parent_)) {
    // A window shown floating for the first time goes beside its forms; one
    // that floats again keeps its place where nothing is in the way now.
    if (s && !isVisible() && (!floatPlaceChosen_ || floatPlaceToCheck_)) {
      if (floatPlaceChosen_) KeepFloatPlaceClear();
      else ChooseFirstFloatPlace(lastDockForm_ ? lastDockForm_.data() : dynamic_cast<TCustomForm*>(Owner()));
      if (floatPlaceChosen_) SetBounds(floatLeft_, floatTop_, width(), height());
      floatPlaceToCheck_ = false;
    }
    if (s && floatingMode_ == fmOnTopOfParentForm && host->AttachedForm()) {
      TCustomForm* f = host->AttachedForm();
      // Without a native window windowHandle() is null and could take no transient parent.
      if (!windowHandle()) create();
      if (f->windowHandle() && windowHandle()->transientParent() != f->windowHandle())
        windowHandle()->setTransientParent(f->windowHandle());
      // Above its form only: raised over the form when shown.
      raise();
    }
    UpdateTopmostFlag();
    host->ShowWanted = s;
  }
  // Read before hiding, which would change the answer. If the active window goes, another one is
  // activated in its place.
  const bool wasActive = isVisible() && QApplication::activeWindow() == this;
  // This is Qt's setVisible, not SetVisible: the wish in visibleWanted_ stays untouched.
  if (isVisible() != s) setVisible(s);
  if (s) WatchFloatingWindow();
  if (!s && wasActive)
    if (QWidget* other = PickWindowToActivate(this)) other->activateWindow();
}

// In fmOnTopOfAllForms the window is topmost only while it is enabled and no modal dialog blocks
// it, so that it does not cover the dialog. In the other modes it follows its form's stay-on-top
// hint.
void TCustomToolWindowEx::UpdateTopmostFlag() {
  if (!dynamic_cast<TFloatingWindowParent*>(parent_)) return;
  bool want = false;
  if (floatingMode_ == fmOnTopOfAllForms) {
    want = isEnabled() && !blocked_;
  } else if (TCustomForm* f = GetToolWindowParentForm(this)) {
    want = (f->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
  }
  if (want == topmost_) return;
  topmost_ = want;
  const Qt::WindowFlags flags =
      want ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
  // A window on the screen is only told: made anew, it would be hidden and
  // shown again, and the window manager may drop the state it had (no
  // taskbar entry) meanwhile.
  if (isVisible() && windowHandle()) {
    overrideWindowFlags(flags);
    windowHandle()->setFlags(flags);
  } else {
    setWindowFlags(flags);
  }
}

void TCustomToolWindowEx::changeEvent(QEvent* event) {
  TNonClientControl::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && floatingMode_ == fmOnTopOfAllForms) UpdateTopmostFlag();
  // Only real changes: Qt may also report a tool window as sharing its
  // parent's activation.
  const bool active = isWindow() && QApplication::activeWindow() == this;
  // windowActive_ holds the state last reported, so a repeated event sends no second WM_ACTIVATE.
  if (event->type() == QEvent::ActivationChange && active != windowActive_) {
    windowActive_ = active;
    Guarded(this, [&] {
      TControl::Perform(
          WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE,
          reinterpret_cast<std::intptr_t>(active ? LastDeactivatedWindow() : QApplication::activeWindow()));
    });
  }
}

bool TCustomToolWindowEx::event(QEvent* event) {
  // A modal dialog blocks the window as disabling it would.
  if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
    blocked_ = event->type() == QEvent::WindowBlocked;
    if (floatingMode_ == fmOnTopOfAllForms) UpdateTopmostFlag();
  }
  // Shown floating (its window made anew when it was made topmost): the
  // window manager is asked once it manages the window.
  // The state is written at once too, before the mapping, and not when the
  // window is made: asking for its native window then would fix its place
  // before its floating place is set.
  if (event->type() == QEvent::Show && isWindow()) {
    SetTaskbarEntry(this, false);
    QTimer::singleShot(TaskbarAskDelayMs, this, [this] {
      if (isWindow() && isVisible()) SetTaskbarEntry(this, false);
    });
  }
  return TNonClientControl::event(event);
}

// Closing hides the window and does not destroy it, so SetVisible(true) brings it back. A handler
// of OnCloseQuery can refuse by setting can to false.
void TCustomToolWindowEx::Close() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  if (!can) return;
  SetVisible(false);
  if (OnClose) OnClose(this);
}

void TCustomToolWindowEx::Notification(TComponent* AComponent, TOperation Operation) {
  TNonClientControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A dock that goes is only forgotten here as the default and the last dock.
  if (auto* dock = dynamic_cast<TDockEx*>(AComponent)) {
    if (defaultDock_ == dock) defaultDock_ = nullptr;
    if (lastDock_ == dock) lastDock_ = nullptr;
    return;
  }
  // A form being destroyed is no longer a TCustomForm: it is known by its
  // address.
  dockForms_.erase(std::remove_if(dockForms_.begin(), dockForms_.end(),
                                  [AComponent](TCustomForm* f) { return static_cast<TComponent*>(f) == AComponent; }),
                   dockForms_.end());
  // The host's form is going. A host not in use is deleted. One that holds the window stays
  // without a form in fmOnTopOfAllForms, which does not need one to show; in the other modes the
  // window loses its parent and is hidden.
  if (floatingHost_ && floatingHost_->AttachedComponent() == AComponent) {
    if (floatingHost_ != parent_) {
      delete floatingHost_;
      floatingHost_ = nullptr;
    } else if (floatingMode_ == fmOnTopOfAllForms) {
      floatingHost_->SetAttachedForm(nullptr);
    } else {
      SetParentComponent(nullptr);
    }
  }
}

}  // namespace docking
