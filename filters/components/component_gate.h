// The one way into a running tool's component. Each session has its gate: it
// counts the calls in progress and knows what the one running works on, so
// that a message the component sends acts only from inside its own call and
// only as that call may. What cannot go to the component while a call runs
// (changed values, B buttons, the Preview, OK and Cancel it asks for) waits
// in the gate's queue, which is worked through after the call has returned,
// for as long as the session lives. Requests of the component's own count as
// its rounds: past MaxOwnRounds in a row without the user it is not heard.
// The gate holds the stop of the call in progress, and leaves a call whose
// component ignores the user's leaving (component_messages.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/fault_guard.h"

namespace filters {

class TCompSession;
class TComponentModule;

// What a call into the component works on, which decides what its messages
// may change (component_messages.cpp).
enum class TCallScope {
  // No call runs.
  None,
  // The component tool's calls on the user's image under its dialog:
  // PXC_INIT, PXC_SETPARAMS, a click into the image, PXC_BUTTON, PXC_PRESET.
  Image,
  // The run on the image, with progress (Preview, OK, no parameters).
  Run,
  // Pictures of the call's own: the instant preview, a click into it, and
  // every call of the effect browser's thumbnails.
  OwnPicture,
  // The component brush's calls.
  Brush,
  // PXC_DONE: the component is leaving.
  Leaving,
};

// What the queue holds. Leave is the user's: the tool ends, then whatever
// the user closed goes on closing.
enum class TGateItem { None, Values, Button, Preview, Ok, Cancel, Leave };

// What became of a call into the component.
enum class TCallEnd {
  // It returned.
  Returned,
  // It was never made: another component's call runs, the component is not
  // loaded, or one of its calls was left.
  Refused,
  // A fault ended it; the call's Fault says which.
  Faulted,
  // The host left it: the component kept calling after it was told to stop
  // while the user was leaving. Nothing more is sent to it.
  Left,
};

struct TCallResult {
  TCallEnd End = TCallEnd::Refused;
  platform::TFault Fault;  // what happened, when it faulted
  bool Made() const { return End != TCallEnd::Refused; }
  bool Faulted() const { return End == TCallEnd::Faulted; }
};

// Things done for the component's own requests in a row, since the user last
// did something; in the last one it is no longer heard, so a component that
// always answers with another request still ends.
constexpr int MaxOwnRounds = 4;

class TCompGate {
public:
  explicit TCompGate(TCompSession& session);
  ~TCompGate();
  TCompGate(const TCompGate&) = delete;
  TCompGate& operator=(const TCompGate&) = delete;

  // Sends command to module as a call working on scope. Refused while any
  // component's call runs (nothing calls into one then), while module is
  // not loaded, and once one of this gate's calls was left.
  TCallResult Call(TComponentModule& module, std::int32_t command, void* data, TCallScope scope);
  // f as a call of this gate's component, for tests that stand in for it.
  template <class F>
  void Within(TCallScope scope, F f) {
    const TFrame frame(*this, scope, nullptr);
    f();
  }

  bool InCall() const { return depth_ > 0; }
  TCallScope Scope() const { return depth_ > 0 ? scope_ : TCallScope::None; }
  // The gate whose call runs, or null.
  static TCompGate* Calling();
  // A message sent from code at address from may be heard: the call's
  // component is what runs (not the host handling one of its messages) and
  // the address lies in the component's own file, or in host, the program's
  // code that called it (a component that ends its call by sending returns
  // there). Safe in a signal handler.
  bool HeardFrom(const void* from, bool (*host)(const void*)) const;
  TCompSession& Session() const { return session_; }
  // A reference that lapses with the gate (and its session), and the gate
  // it names while it lives, else null.
  std::weak_ptr<TCompGate*> Guard() const { return life_; }
  static TCompGate* Alive(const std::weak_ptr<TCompGate*>& guard);

  // The dialog's values changed while a call ran: one block goes after it.
  void QueueValues() { valuesQueued_ = true; }
  bool ValuesQueued() const { return valuesQueued_; }
  // The queued values are being sent (or no longer need to be).
  bool TakeValues();
  // A B button the user pressed while a call ran.
  void QueueButton(std::int32_t parameter);
  // The component asks for Preview, OK or Cancel from inside its call:
  // queued, or false when it is refused (its rounds are used up, or the
  // user stopped the call).
  bool Ask(TGateItem action);
  // The next thing to carry out; a button's number in parameter.
  TGateItem Take(std::int32_t& parameter);
  // Everything queued goes; while the call runs, the component's further
  // requests are refused.
  void Drop();
  // The user stopped the call in progress.
  bool Stopped() const { return stopped_; }
  // The run on the image was asked to stop, by the user or the component;
  // it stays so after the call until the next call begins.
  void StopRun() { runStopped_ = true; }
  bool RunStopped() const { return runStopped_; }
  // The user is leaving (Leave) and the call has not returned yet.
  bool Leaving() const { return leaving_; }
  // The component was answered with a stop while the user was leaving; one
  // more message from it and its call is left.
  void StopTold() { stopTold_ = true; }
  bool WasToldToStop() const { return stopTold_; }
  // The call is to be left once the message in hand has been answered
  // (host_record.cpp jumps out of it).
  void LeaveCall() { leaveCall_ = true; }
  bool CallToLeave() const { return leaveCall_ && depth_ > 0; }
  // The user closed something while the call runs: everything queued goes,
  // the component is not heard while its call lasts, and once it has
  // returned the tool ends and then goes on. Nothing of the component's
  // takes its place.
  void Leave(std::function<void()> then);
  // What goes on once the tool has ended.
  std::function<void()> TakeLeaving();

  // The user did something: the component's rounds start again.
  void UserActs() { ownRounds_ = 0; }
  // One more thing done for the component's own request.
  void OwnRound() { ++ownRounds_; }
  // The component is not heard: its rounds are used up or the user stopped it.
  bool Deaf() const { return ownRounds_ >= MaxOwnRounds || stopped_; }

private:
  class TFrame {
  public:
    TFrame(TCompGate& gate, TCallScope scope, TComponentModule* module);
    ~TFrame();
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

  private:
    TCompGate& gate_;
    std::weak_ptr<TCompGate*> life_;
  };
  // The queue's work once the outermost call has returned.
  void PostDrain();

  TCompSession& session_;
  int depth_ = 0;
  TCallScope scope_ = TCallScope::None;
  bool valuesQueued_ = false;
  std::deque<std::int32_t> buttons_;
  TGateItem action_ = TGateItem::None;
  bool leaving_ = false;
  std::function<void()> then_;
  int ownRounds_ = 0;
  bool stopped_ = false;
  bool runStopped_ = false;
  bool stopTold_ = false;
  bool leaveCall_ = false;
  // A call was left: the component gets no more.
  bool left_ = false;
  // The module of the call in progress.
  TComponentModule* module_ = nullptr;
  bool drainPosted_ = false;
  // What a posted drain holds: it does nothing once the gate is gone.
  std::shared_ptr<TCompGate*> life_;
};

// Carries out what the session's gate queued, as long as its session is the
// running tool's and no call runs (component_tool_run.cpp).
void DrainGate(TCompSession& session);

}  // namespace filters
