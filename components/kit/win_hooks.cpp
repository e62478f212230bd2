#include "components/kit/win_hooks.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>

#include "platform/exceptions.h"
#include "platform/winmsg.h"

namespace kit {

using platform::TComponent;
using platform::TControl;
using platform::TMessage;

class THookList;

// One per watched control: replaces the control's window procedure while
// hooks are attached and calls their handlers around the previous one.
class TControlHook {
public:
  explicit TControlHook(THookList* list) : list_(list) {}
  ~TControlHook();
  TControlHook(const TControlHook&) = delete;
  TControlHook& operator=(const TControlHook&) = delete;

  TControl* Control() const { return control_; }
  bool HasHooks() const { return !hooks_.empty(); }
  void AttachHook(TKitWindowHook* Hook);
  void DetachHook(TKitWindowHook* Hook);
  void SetHookedControl(TControl* Control);
  void Subclass();
  void Unsubclass();

private:
  // What the procedure installed on the control knows. When the control
  // hook lets go while another procedure sits on top of ours, ours stays in
  // that chain as a mere pass-through to the procedure it had replaced, so
  // nothing is left calling a freed object.
  struct TThunkState {
    TControlHook* hook;
    TControl::TWndMethod prev;
    TControl* control;
  };
  struct Thunk {
    std::shared_ptr<TThunkState> state;
    void operator()(TMessage& m) const {
      const std::shared_ptr<TThunkState> s = state;  // the functor may be replaced during the call
      if (s->hook) s->hook->SubclassProc(m);
      else if (s->prev) s->prev(m);
      else if (s->control) s->control->DefaultWindowProc(m);
    }
  };

  bool Installed() const;
  void SubclassProc(TMessage& m);
  void CallHooks(TMessage& m, bool& handled, bool before);
  bool Dying() const { return destroying_ || !control_ || control_->Destroying(); }

  THookList* list_;
  TControl* control_ = nullptr;
  // The procedure in place when the control was subclassed is state_->prev.
  std::shared_ptr<TThunkState> state_;
  std::vector<TKitWindowHook*> hooks_;
  bool destroying_ = false;
};

// The list of control hooks; it owns them, and as a component it is the
// window the deferred messages are posted to.
class THookList : public platform::TNonVisualComponent {
public:
  THookList() : platform::TNonVisualComponent(nullptr) {
    // Freed with the application object at the latest.
    setParent(QCoreApplication::instance());
  }
  ~THookList() override;

  TControlHook* FindForControl(TControl* Control) const {
    if (!Control) return nullptr;
    for (TControlHook* h : hooks_)
      if (h->Control() == Control) return h;
    return nullptr;
  }
  TControlHook* ObtainForControl(TControl* Control) {
    if (TControlHook* h = FindForControl(Control)) return h;
    auto* h = new TControlHook(this);
    hooks_.push_back(h);
    try {
      h->SetHookedControl(Control);
    } catch (...) {
      Free(h);
      throw;
    }
    return h;
  }
  bool Contains(TControlHook* h) const { return std::find(hooks_.begin(), hooks_.end(), h) != hooks_.end(); }
  void Free(TControlHook* h) {
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), h), hooks_.end());
    delete h;
  }
  int Count() const { return int(hooks_.size()); }

protected:
  void Dispatch(TMessage& m) override {
    try {
      auto* h = reinterpret_cast<TControlHook*>(m.LParam);
      if (m.Msg == CM_RECREATEWINDOW) {
        if (Contains(h)) h->Subclass();
      } else if (m.Msg == CM_DESTROYHOOK) {
        if (Contains(h) && !h->HasHooks()) Free(h);
      } else {
        platform::TNonVisualComponent::Dispatch(m);
      }
    } catch (...) {
      platform::HandleCurrentException(this);
    }
  }

private:
  std::vector<TControlHook*> hooks_;
};

namespace {
THookList* GlobalHookList = nullptr;

THookList* HookList() {
  if (!GlobalHookList) GlobalHookList = new THookList;
  return GlobalHookList;
}
}  // namespace

THookList::~THookList() {
  while (!hooks_.empty()) {
    TControlHook* h = hooks_.back();
    hooks_.pop_back();
    delete h;
  }
  if (GlobalHookList == this) GlobalHookList = nullptr;
}

void FreeHookList() { delete GlobalHookList; }

int ControlHookCount() { return GlobalHookList ? GlobalHookList->Count() : 0; }

// --- TControlHook

TControlHook::~TControlHook() {
  destroying_ = true;
  for (TKitWindowHook* hook : hooks_) hook->controlHook_ = nullptr;
  hooks_.clear();
  Unsubclass();
}

void TControlHook::AttachHook(TKitWindowHook* Hook) {
  if (std::find(hooks_.begin(), hooks_.end(), Hook) == hooks_.end()) {
    hooks_.push_back(Hook);
    Hook->controlHook_ = this;
    SetHookedControl(Hook->control_);
  }
  Subclass();
}

void TControlHook::DetachHook(TKitWindowHook* Hook) {
  Hook->controlHook_ = nullptr;
  hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), Hook), hooks_.end());
  if (hooks_.empty()) Unsubclass();
}

void TControlHook::SetHookedControl(TControl* Control) {
  if (Control == control_) return;
  Unsubclass();
  control_ = Control;
  if (!hooks_.empty()) Subclass();
}

bool TControlHook::Installed() const {
  const Thunk* t = control_ ? control_->WindowProc.target<Thunk>() : nullptr;
  return t && state_ && t->state == state_;
}

void TControlHook::Subclass() {
  if (!control_ || control_->Destroying() || destroying_) return;
  if (Installed()) return;
  if (state_) state_->hook = nullptr;
  state_ = std::make_shared<TThunkState>(TThunkState{this, control_->WindowProc, control_});
  control_->WindowProc = Thunk{state_};
}

void TControlHook::Unsubclass() {
  if (!state_) return;
  // A procedure someone installed over ours stays; ours then only passes on.
  if (control_ && state_->prev && Installed()) {
    const TControl::TWndMethod prev = state_->prev;
    state_->hook = nullptr;
    state_->prev = nullptr;
    control_->WindowProc = prev;
  } else {
    state_->hook = nullptr;
  }
  state_.reset();
}

void TControlHook::CallHooks(TMessage& m, bool& handled, bool before) {
  if (hooks_.empty() || Dying()) return;
  // The last attached first; a handler may detach hooks meanwhile.
  const std::vector<TKitWindowHook*> hooks = hooks_;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    TKitWindowHook* hook = *it;
    if (std::find(hooks_.begin(), hooks_.end(), hook) == hooks_.end()) continue;
    try {
      if (before) hook->DoBeforeMessage(m, handled);
      else hook->DoAfterMessage(m, handled);
    } catch (...) {
      platform::HandleCurrentException(hook);
    }
    if (handled) break;
  }
}

void TControlHook::SubclassProc(TMessage& m) {
  bool handled = false;
  if (m.Msg != platform::WM_QUIT) CallHooks(m, handled, true);
  if (!handled || m.Msg == platform::WM_DESTROY) {
    // A copy: the chain may change while the previous procedure runs.
    const TControl::TWndMethod prev = state_ ? state_->prev : nullptr;
    try {
      if (prev) prev(m);
      else if (control_) control_->DefaultWindowProc(m);
    } catch (...) {
      CallHooks(m, handled, false);
      throw;
    }
    CallHooks(m, handled, false);
  }
  if (m.Msg != platform::WM_DESTROY) return;
  const bool controlGoing = control_ && control_->Destroying();
  Unsubclass();
  if (!GlobalHookList || destroying_) return;
  if (!controlGoing) {
    platform::PostMessage(GlobalHookList, CM_RECREATEWINDOW, 0, reinterpret_cast<std::intptr_t>(this));
  } else {
    // The control is going: nothing may find it here any more; the hooks
    // still attached let go when they hear of it.
    control_ = nullptr;
    platform::PostMessage(GlobalHookList, CM_DESTROYHOOK, 0, reinterpret_cast<std::intptr_t>(this));
  }
}

// --- TKitWindowHook

TKitWindowHook::TKitWindowHook(TComponent* AOwner) : platform::TNonVisualComponent(AOwner) {}

TKitWindowHook::~TKitWindowHook() {
  SetActive(false);
  SetWinControl(nullptr);
}

void TKitWindowHook::SetActive(bool Value) {
  if (Value == active_) return;
  if (Value) HookControl();
  else UnhookControl();
}

void TKitWindowHook::HookControl() {
  if (control_ && !Destroying()) HookList()->ObtainForControl(control_)->AttachHook(this);
  active_ = true;
}

void TKitWindowHook::UnhookControl() {
  if (TControlHook* left = controlHook_) {
    left->DetachHook(this);
    // Freed later: this may run inside the control hook's own procedure.
    if (!left->HasHooks() && GlobalHookList)
      platform::PostMessage(GlobalHookList, CM_DESTROYHOOK, 0, reinterpret_cast<std::intptr_t>(left));
  }
  active_ = false;
}

TControl* TKitWindowHook::WinControl() const {
  return controlHook_ && controlHook_->Control() ? controlHook_->Control() : control_;
}

void TKitWindowHook::SetWinControl(TControl* Value) {
  if (Value == control_) return;
  const bool wasActive = active_;
  UnhookControl();
  if (control_) RemoveFreeNotification(control_);
  control_ = Value;
  if (control_) FreeNotification(control_);
  if (wasActive) HookControl();
}

QWidget* TKitWindowHook::WinControlWidget() const {
  TControl* c = WinControl();
  return c ? c->Widget() : nullptr;
}

void TKitWindowHook::SetWinControlWidget(QWidget* Value) { SetWinControl(platform::ControlOf(Value)); }

std::intptr_t TKitWindowHook::GetHookHandle() {
  return GlobalHookList ? reinterpret_cast<std::intptr_t>(GlobalHookList) : -1;
}

void TKitWindowHook::Notification(TComponent* AComponent, platform::TOperation Operation) {
  platform::TNonVisualComponent::Notification(AComponent, Operation);
  if (Operation != platform::opRemove) return;
  if ((control_ && AComponent == control_) || !Owner() || AComponent == Owner()) SetWinControl(nullptr);
}

void TKitWindowHook::DoBeforeMessage(TMessage& Msg, bool& Handled) {
  if (BeforeMessage) BeforeMessage(this, Msg, Handled);
}

void TKitWindowHook::DoAfterMessage(TMessage& Msg, bool& Handled) {
  if (AfterMessage) AfterMessage(this, Msg, Handled);
}

}  // namespace kit

#include "moc_win_hooks.cpp"
