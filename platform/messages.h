// Private window messages. A posted message is one custom Qt event carrying
// (msg, wParam, lParam) to a component; the application hands it to the
// component (ReceiveMessage: a control's window procedure, else Dispatch)
// after the events before it. Sending is a direct call.
#pragma once

#include <cstdint>
#include <memory>

#include <QEvent>

namespace platform {

class TComponent;

struct TMessage {
  unsigned Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

constexpr unsigned WM_USER = 0x0400;

// Queues the message for the target; it reaches target->ReceiveMessage on a later
// turn of the event loop (the application's notify delivers it). Messages to
// a target that is freed before then are dropped.
void PostMessage(TComponent* target, unsigned Msg, std::uintptr_t WParam = 0, std::intptr_t LParam = 0);

// Calls target->ReceiveMessage at once and returns the message's Result.
std::intptr_t SendMessage(TComponent* target, unsigned Msg, std::uintptr_t WParam = 0, std::intptr_t LParam = 0);

// Whether a message numbered MsgFirst..MsgLast is queued for the target.
bool HasPostedMessage(const TComponent* target, unsigned MsgFirst, unsigned MsgLast);

// Drops the queued messages numbered MsgFirst..MsgLast for the target, the
// oldest first and at most MaxCount of them (-1: all); returns how many.
int RemovePostedMessages(TComponent* target, unsigned MsgFirst, unsigned MsgLast, int MaxCount = -1);

// The Qt event type of posted messages.
QEvent::Type MessageEventType();

// Hands a posted-message event to its component's ReceiveMessage; false when the
// event is no posted message. Called by the application's notify.
bool DeliverPostedMessage(QObject* receiver, QEvent* event);

// Lets the window system's events through in the middle of a long operation
// that runs no loop: windows are mapped, exposed and painted, and what was
// painted reaches the screen. Nothing else runs: no input, timer or socket,
// and the posted messages wait for the loop.
void PaintPending();

// Held while an operation runs the message loop itself (a component's run
// pumps it at each step): PaintPending then lets nothing through on its own,
// so what the loop has queued keeps its order with the operation's steps.
class TOwnLoopRun {
public:
  TOwnLoopRun();
  ~TOwnLoopRun();
  TOwnLoopRun(const TOwnLoopRun&) = delete;
  TOwnLoopRun& operator=(const TOwnLoopRun&) = delete;
};

// One queued message, shared by the event and its target's list.
struct TPostedMessage {
  TMessage Message;
  bool Removed = false;
};

}  // namespace platform
