// Window hooks: a component that sees every message of a control's window
// procedure (platform::TControl::WindowProc) before and after the control
// handles it, without a new control class. Any number of hooks may watch one
// control; its window procedure is replaced once, by one shared control hook
// per control, kept in one application-wide list that also receives the
// posted messages for work that must wait until the current message is done.
//
// The window procedure carries what the layer sends and posts (frame, size
// and menu messages of own-frame forms, SendMessage, PostMessage); Qt's input
// and paint events do not pass through it.
#pragma once

#include <functional>

#include <QWidget>

#include "platform/component.h"
#include "platform/controls.h"

namespace kit {

// Posted to the list's window with the control hook as LParam: subclass its
// control again (after WM_DESTROY), free it when it has no hooks left.
constexpr unsigned CM_RECREATEWINDOW = 45138;  // 0xB052
constexpr unsigned CM_DESTROYHOOK = 45139;     // 0xB053

using THookMessageEvent = std::function<void(platform::TComponent* Sender, platform::TMessage& Msg, bool& Handled)>;

class TControlHook;

class TKitWindowHook : public platform::TNonVisualComponent {
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(QWidget* WinControl READ WinControlWidget WRITE SetWinControlWidget)
public:
  explicit TKitWindowHook(platform::TComponent* AOwner);
  ~TKitWindowHook() override;

  bool Active() const { return active_; }
  // True attaches to the control (HookControl), false detaches.
  void SetActive(bool Value);
  // The watched control (the one of the attached control hook, else the one
  // set). Changing it re-attaches when the hook was active.
  platform::TControl* WinControl() const;
  void SetWinControl(platform::TControl* Value);

  void HookControl();
  void UnhookControl();

  // An identifier of the list's window, -1 while there is no list.
  static std::intptr_t GetHookHandle();

  THookMessageEvent BeforeMessage;
  THookMessageEvent AfterMessage;

protected:
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  // Raise BeforeMessage and AfterMessage with the hook as sender.
  virtual void DoBeforeMessage(platform::TMessage& Msg, bool& Handled);
  virtual void DoAfterMessage(platform::TMessage& Msg, bool& Handled);

private:
  friend class TControlHook;
  QWidget* WinControlWidget() const;
  void SetWinControlWidget(QWidget* Value);

  platform::TControl* control_ = nullptr;
  TControlHook* controlHook_ = nullptr;
  bool active_ = true;
};

// Frees the list and every control hook in it, last first, which puts every
// replaced window procedure back (the kit's shutdown).
void FreeHookList();
// How many control hooks the list holds (0 without a list).
int ControlHookCount();

}  // namespace kit
